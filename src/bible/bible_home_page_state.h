#pragma once

#include "bible/bible_database.h"
#include "bible/script_choice.h"
#include "bible/search_scope.h"
#include "bible/text_characters.h"
#include "bible/reading_position.h"

#include <QColor>
#include <QObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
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

// Everything the reader screen shows, and the loads that fill it. Widget-free:
// the screen listens to changed() ("rebuild") and to the scroll requests, and
// reads the fields. Loads run their database work on worker threads and store
// their rows here on the GUI thread; they are not serialised, so the last one
// to finish wins.
class BibleHomePageState : public QObject
{
    Q_OBJECT

public:
    explicit BibleHomePageState(QObject *parent = nullptr);
    ~BibleHomePageState() override;

    // Creation hook: fills properNames, then starts _init without waiting.
    void start();
    void start(const QStringList &persons, const QStringList &places);

    QCoro::Task<> _init();
    void _getData();

    QCoro::Task<> initDb();
    QCoro::Task<> queryDbById();
    QCoro::Task<> queryDbByKeyWord(QString keyword);

    // The script the text is shown in; read from the preferences at start.
    Script script() const { return m_script; }
    // Shows the text in another script: the book list, the chapter, the
    // selected verses (so the copied text follows) and the search results
    // are loaded again from that script's database, whose installed copy is
    // written first when this run has not written it yet. True when the
    // script was changed; a failure is reported as a load failure and leaves
    // everything as it was. Storing the choice is the caller's.
    QCoro::Task<bool> setScript(Script script);
    // This run's installed copy of a script's text.
    static QString installedDatabase(Script script);

    // Which search results are shown; narrowing needs no new query.
    SearchScope searchScope() const { return m_searchScope; }
    void setSearchScope(SearchScope scope);

    // The verse reference string of a row of verseList: the book and
    // chapter are those the rows were loaded for.
    QString verseReference(const OrderedMap &verseRow) const;
    QString shortNameOf(qint64 volume) const;
    QString currentShortName() const { return shortNameOf(volumeSN); }
    qint64 currentChapterCount() const;
    QStringList shortNames() const;

    // Fields, in the reader's order.
    RowList bookList;
    RowList verseList;
    RowList searchVerseList;
    RowList titleList;
    // Where the verses of verseList name a person (Kind 1) or a place (Kind
    // 2): rows Verse, Start, Length, Kind, loaded and replaced with verseList.
    RowList nameSpanList;
    qint64 volumeSN = 1;
    qint64 chapterSN = 1;
    // The place verseList and titleList were loaded for. Loads overlap, so
    // until the last one ends this can differ from volumeSN/chapterSN.
    qint64 shownVolumeSN = 1;
    qint64 shownChapterSN = 1;
    double fontSize = 16.0;
    QString keyword;
    HighlightTable highlightWords;
    QStringList properNames;
    bool multiSelectMode = false;
    QStringList selectedVerses;
    // Whether the start opens the place last shown (else book 1, chapter 1).
    bool resumeReading = true;

    // Bumped whenever the matching list is replaced, so views rebuild only
    // what changed.
    quint64 bookListVersion = 0;
    quint64 chapterVersion = 0;
    quint64 searchVersion = 0;

    static QString dataErrorText();

    // A click on a verse: changes the selection by the selection rules and
    // returns the text to copy (empty: nothing to copy).
    QString clickVerse(const QString &reference);
    // Every verse of the shown chapter becomes the selection, in verse order.
    void selectWholeChapter();

    // Keeps the shown chapter, with the verse at the top of the verse list,
    // as the place to open at the next start. Nothing is written when the
    // place is the one kept last.
    void rememberPosition(qint64 topVerse);
    // Stores the choice of opening at the last place.
    void setResumeReading(bool resume);
    // The verse the start's chapter is to show at the top of the verse list,
    // handed out once; 0 when the start opens at the top.
    qint64 takeStartTopVerse() { return std::exchange(m_startTopVerse, 0); }

Q_SIGNALS:
    void changed();                       // rebuild the screen
    // initDb has ended, whether it showed the chapter or failed (its rebuild
    // or its toast comes first), or the start ended before it.
    void startFinished();
    void searchScrollToTopRequested();    // animate the result list to its top (300 ms)
    void scriptChanged();
    void searchScopeChanged();

private:
    void rebuild() { Q_EMIT changed(); }
    void reportOpenFailure(const QString &error);
    // The results of a database job once it ends; nothing when the state went
    // meanwhile or the database did not open (then reported).
    QCoro::Task<std::optional<QList<BibleDatabase::StatementResult>>> resultsOf(QFuture<BibleDatabase::Outcome> job);
    static QList<BibleDatabase::Statement> chapterStatements(qint64 volume, qint64 chapter);
    // Stores the verse, title and name rows of a chapter load; whether the
    // verses and titles arrived.
    bool storeChapter(const QList<BibleDatabase::StatementResult> &results, qint64 volume, qint64 chapter);
    // The keyword's forms searched in the shown script and stored; scrolls
    // the results to the top first when asked.
    QCoro::Task<> searchForms(QString keyword, bool scrollToTop);
    // Writes this run's copy of a script's asset once; later calls wait for
    // that copy. The error text, empty when the copy is there.
    QCoro::Task<QString> installOnce(Script script);
    Highlight keywordHighlight() const;
    // The characters of a script's installed text, read once per copy.
    QFuture<TextCharacters> charactersOf(Script script);

    Script m_script = ScriptChoice::kDefault;
    // The last script asked for; a switch that ends after another request
    // leaves its rows unused.
    Script m_requestedScript = ScriptChoice::kDefault;
    SearchScope m_searchScope = SearchScope::All;
    // The copy of each script's asset written in this run, or being written.
    QFuture<BibleDatabase::Outcome> m_installs[2];
    bool m_installStarted[2] = {false, false};
    QFuture<TextCharacters> m_characters[2];
    bool m_charactersStarted[2] = {false, false};
    // Counts searches started, so that a search's converted forms join the
    // highlight table only while that search is the latest.
    quint64 m_searchesStarted = 0;
    // Reads the choice and the place to open at; sets volumeSN/chapterSN.
    QCoro::Task<> readStartPosition();

    // The stored place the start opens at, until the book list shows
    // whether it exists.
    std::optional<ReadingPosition> m_resumeFrom;
    std::optional<ReadingPosition> m_remembered;
    qint64 m_startTopVerse = 0;
};
