// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/bible_database.h"
#include "bible/bible_rows.h"
#include "bible/first_load.h"
#include "bible/script_choice.h"
#include "bible/search_scope.h"
#include "bible/text_characters.h"
#include "bible/reading_position.h"

#include <QColor>
#include <QFuture>
#include <QObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// How one text of a highlight table is drawn, and what a click on it does.
struct Highlight
{
    QColor color;
    double fontSize = 16.0;
    double lineHeight = 1.0;
    std::function<void()> onTap;
};

// An insertion-ordered table from a text to its highlight.
using HighlightTable = QList<std::pair<QString, Highlight>>;

// The reader's state: the book list, the chapter shown with its titles and
// names, the search results with their highlights, the selection, the font
// size, the script and the search scope, with the loads that fill them. It
// knows no widgets: the screen reads it through the accessors, changes it
// through the intents and follows one signal per aspect; failures come out
// as errorOccurred, running loads as busyChanged.
//
// Database work runs through the job runner given at construction (a worker
// thread in the program). Loads overlap; each carries a generation, and one
// that ends after a newer load of the same thing started is dropped: the
// last chapter, search or script asked for is the one shown, whichever
// finishes last.
class BibleHomePageState : public QObject
{
    Q_OBJECT

public:
    // Runs one blocking job off the GUI thread; the future ends once it ran.
    using JobRunner = std::function<QFuture<void>(std::function<void()> job)>;
    // The program's runner: Qt's global thread pool.
    static JobRunner workerThread();

    explicit BibleHomePageState(QObject *parent = nullptr);
    explicit BibleHomePageState(JobRunner jobs, QObject *parent = nullptr);
    ~BibleHomePageState() override;

    // The start sequence: fills properNames, then starts _init without
    // waiting. Once.
    void start();
    void start(const QStringList &persons, const QStringList &places);

    QCoro::Task<> _init();
    void _getData();

    // The work the start's first load asks of the database, planned from the
    // stored preferences as _init and initDb plan it (for FirstLoad).
    static FirstLoad::Work firstLoadWork(const QMap<QString, QVariant> &stored);

    QCoro::Task<> initDb();
    // Loads the chapter at volumeSN/chapterSN.
    QCoro::Task<> queryDbById();
    // Searches for the keyword when the state's keyword is not empty.
    QCoro::Task<> queryDbByKeyWord(QString keyword);

    // --- Reading --------------------------------------------------------
    const QList<Book> &bookList() const { return m_bookList; }
    // The chapter shown: its verses, section titles and proper names.
    const QList<Verse> &verseList() const { return m_verseList; }
    const QList<SectionTitle> &titleList() const { return m_titleList; }
    const QList<NameSpan> &nameSpanList() const { return m_nameSpanList; }
    // The place asked for last (the book and grid selection); the rows
    // above are those of shownVolumeSN/shownChapterSN until its load ends.
    qint64 volumeSN() const { return m_volumeSN; }
    qint64 chapterSN() const { return m_chapterSN; }
    qint64 shownVolumeSN() const { return m_shownVolumeSN; }
    qint64 shownChapterSN() const { return m_shownChapterSN; }
    QString shortNameOf(qint64 volume) const;
    QString currentShortName() const { return shortNameOf(m_volumeSN); }
    qint64 currentChapterCount() const;
    QStringList shortNames() const;
    // The verse reference string of a verse of the shown chapter.
    QString verseReference(const Verse &verse) const;
    const QStringList &properNames() const { return m_properNames; }

    // Sets the place and loads it (no scroll).
    QCoro::Task<> goToChapter(qint64 volume, qint64 chapter);
    // One chapter back within the book; nothing on the first.
    QCoro::Task<> previousChapter();
    // One chapter on within the book, then asks for the verse list to scroll
    // to its top; nothing on the last.
    QCoro::Task<> nextChapter();

    // --- Selection ------------------------------------------------------
    const QStringList &selectedVerses() const { return m_selectedVerses; }
    bool multiSelectMode() const { return m_multiSelectMode; }
    void setMultiSelectMode(bool on) { m_multiSelectMode = on; }
    // A click on a verse: changes the selection by the selection rules and
    // returns the text to copy (empty: nothing to copy).
    QString clickVerse(const QString &reference);
    // Every verse of the shown chapter becomes the selection, in verse order.
    void selectWholeChapter();

    // --- Search ---------------------------------------------------------
    QString keyword() const { return m_keyword; }
    const QList<SearchHit> &searchVerseList() const { return m_searchVerseList; }
    const HighlightTable &highlightWords() const { return m_highlightWords; }
    // The trimmed text becomes the keyword and is searched when not empty.
    QCoro::Task<> search(QString text);
    // Runs the tap action of the highlight at a place of the table.
    void tapHighlight(int index) const;
    // Which search results are shown; narrowing needs no new query.
    SearchScope searchScope() const { return m_searchScope; }
    void setSearchScope(SearchScope scope);
    // Loads what the first search needs (OpenCC's dictionaries, the shown
    // text's characters) on workers, so that it need not wait for them.
    // Both take a core and megabytes for a while: the caller runs this once
    // the first chapter is on the screen. A search before that loads them
    // itself.
    void preloadSearch();

    // --- Settings -------------------------------------------------------
    double fontSize() const { return m_fontSize; }
    // Shows the verses and results at a size and stores it.
    void setFontSize(double size);
    // The script the text is shown in; read from the preferences at start.
    Script script() const { return m_script; }
    // Shows the text in another script: the book list, the chapter, the
    // selected verses (so the copied text follows) and the search results
    // are loaded again from that script's database, whose installed copy is
    // written first when this run has not written it yet; the choice is
    // stored once it shows. True when the script was changed; a failure is
    // reported as a load failure and leaves everything as it was.
    QCoro::Task<bool> setScript(Script script);
    // This run's installed copy of a script's text.
    static QString installedDatabase(Script script);
    // Whether the start opens the place last shown (else book 1, chapter 1).
    bool resumeReading() const { return m_resumeReading; }
    // Stores the choice of opening at the last place.
    void setResumeReading(bool resume);

    // Keeps the shown chapter, with the verse at the top of the verse list,
    // as the place to open at the next start. Nothing is written when the
    // place is the one kept last.
    void rememberPosition(qint64 topVerse);
    // The verse the start's chapter is to show at the top of the verse list,
    // handed out once; 0 when the start opens at the top.
    qint64 takeStartTopVerse() { return std::exchange(m_startTopVerse, 0); }

    bool isBusy() const { return m_running > 0; }

    static QString dataErrorText();

Q_SIGNALS:
    void bookListChanged();
    // volumeSN or chapterSN: the place asked for.
    void placeChanged();
    // The rows of the shown chapter and the place they belong to.
    void chapterChanged();
    void selectionChanged();
    void searchResultsChanged();
    // The keyword or its highlight table.
    void highlightsChanged();
    void fontSizeChanged(double size);
    void scriptChanged();
    void searchScopeChanged();
    // A database load started (true) or the last one running ended (false).
    void busyChanged(bool busy);
    // A load failed; the text is for the user.
    void errorOccurred(const QString &text);
    // initDb has ended, whether it showed the chapter or failed (its signals
    // come first), or the start ended before it.
    void startFinished();
    // Animate the result list to its top (300 ms).
    void searchScrollToTopRequested();
    // The chapter "下一章" asked for shows: animate the verse list to its top.
    void verseScrollToTopRequested();

private:
    void startWith(const QStringList &properNames);
    class Busy;
    struct Chapter;
    // A job's outcome once it ran; nothing when the state went meanwhile or
    // the database did not open (then reported).
    QCoro::Task<std::optional<QList<BibleDatabase::StatementResult>>> resultsOf(std::function<BibleDatabase::Outcome()> job);
    QCoro::Task<> loadChapter(bool scrollToTop);
    void reportOpenFailure(const QString &error);
    static QList<BibleDatabase::Statement> chapterStatements(qint64 volume, qint64 chapter);
    // The book list and the chapter, and book 1, chapter 1 too when a stored
    // place is to be tried that may not exist.
    static QList<BibleDatabase::Statement> startStatements(qint64 volume, qint64 chapter, bool withFallback);
    // Where the start opens, from the stored values: the stored place when
    // resuming is on and the place reads. Problems go to the debug log.
    struct StartPlace
    {
        bool resumeReading = true;
        std::optional<ReadingPosition> position;
        QStringList problems;
    };
    static StartPlace startPlace(const QVariant &resume, const QVariant &stored);
    // Stores the rows of a chapter load; whether the verses and titles
    // arrived (only then is the chapter signalled).
    bool storeChapter(const QList<BibleDatabase::StatementResult> &results, qint64 volume, qint64 chapter);
    void setPlace(qint64 volume, qint64 chapter);
    void setBookList(const RowList &rows);
    // The keyword's forms searched in the shown script and stored; scrolls
    // the results to the top first when asked.
    QCoro::Task<> searchForms(QString keyword, bool scrollToTop);
    // Writes this run's copy of a script's asset once; later calls wait for
    // that copy. The error text, empty when the copy is there.
    QCoro::Task<QString> installOnce(Script script);
    Highlight keywordHighlight() const;
    // The characters of a script's installed text, read once per copy.
    QFuture<TextCharacters> charactersOf(Script script);
    // Reads the choice and the place to open at; sets volumeSN/chapterSN.
    QCoro::Task<> readStartPosition();

    JobRunner m_jobs;
    QList<Book> m_bookList;
    QList<Verse> m_verseList;
    QList<SectionTitle> m_titleList;
    QList<NameSpan> m_nameSpanList;
    QList<SearchHit> m_searchVerseList;
    qint64 m_volumeSN = 1;
    qint64 m_chapterSN = 1;
    qint64 m_shownVolumeSN = 1;
    qint64 m_shownChapterSN = 1;
    double m_fontSize = 16.0;
    QString m_keyword;
    HighlightTable m_highlightWords;
    QStringList m_properNames;
    bool m_multiSelectMode = false;
    QStringList m_selectedVerses;
    bool m_resumeReading = true;
    bool m_started = false;

    // Generations: a load keeps the number current when it started and
    // stores its rows only while that number is still current.
    quint64 m_chapterGeneration = 0;
    quint64 m_searchGeneration = 0;
    quint64 m_scriptGeneration = 0;
    int m_running = 0;

    Script m_script = ScriptChoice::kDefault;
    SearchScope m_searchScope = SearchScope::All;
    // The copy of each script's asset written in this run, or being written.
    struct Install
    {
        QFuture<void> done;
        std::shared_ptr<BibleDatabase::Outcome> outcome;
    };
    std::optional<Install> m_installs[2];
    QFuture<TextCharacters> m_characters[2];
    bool m_charactersStarted[2] = {false, false};

    // The stored place the start opens at, until the book list shows
    // whether it exists.
    std::optional<ReadingPosition> m_resumeFrom;
    std::optional<ReadingPosition> m_remembered;
    qint64 m_startTopVerse = 0;
};
