// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/bible_database.h"
#include "bible/bible_rows.h"
#include "bible/chapter_loader.h"
#include "bible/first_load.h"
#include "bible/reader_go_to.h"
#include "bible/reader_jobs.h"
#include "bible/reader_names.h"
#include "bible/reader_place.h"
#include "bible/reader_search.h"
#include "bible/reader_selection.h"
#include "bible/reader_settings.h"
#include "bible/script_choice.h"
#include "bible/search_scope.h"
#include "bible/reading_position.h"

#include <QObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

// The reader's state, composed of its parts: the place (ReaderPlace), the
// chapter shown (ChapterLoader), the search (ReaderSearch), the selection
// (ReaderSelection) and the look (ReaderSettings), over the database work
// (ReaderJobs). It runs what spans the parts (the start sequence and the
// switch of script) and passes the rest to them; each part's signals come
// out here too, so the screen may follow either. It knows no widgets:
// failures come out as errorOccurred, running loads as busyChanged.
//
// Loads overlap; each carries a generation, and one that ends after a newer
// load of the same thing started is dropped: the last chapter, search or
// script asked for is the one shown, whichever finishes last.
class BibleHomePageState : public QObject
{
    Q_OBJECT

public:
    using JobRunner = ReaderJobs::JobRunner;
    static JobRunner workerThread() { return ReaderJobs::workerThread(); }

    explicit BibleHomePageState(QObject *parent = nullptr);
    explicit BibleHomePageState(JobRunner jobs, QObject *parent = nullptr);
    ~BibleHomePageState() override;

    ReaderPlace *place() const { return m_place; }
    ChapterLoader *chapter() const { return m_chapter; }
    ReaderSearch *readerSearch() const { return m_search; }
    ReaderSelection *selection() const { return m_selection; }
    ReaderSettings *settings() const { return m_settings; }
    ReaderJobs *jobs() const { return m_jobs; }
    ReaderGoTo *goTo() const { return m_goTo; }
    ReaderNames *names() const { return m_names; }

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
    QCoro::Task<> queryDbById() { co_await m_chapter->load(false); }
    // Searches for the keyword when the state's keyword is not empty.
    QCoro::Task<> queryDbByKeyWord(QString keyword) { co_await m_search->queryDbByKeyWord(keyword); }

    // --- Reading --------------------------------------------------------
    const QList<Book> &bookList() const { return m_place->bookList(); }
    // The chapter shown: its verses, section titles and proper names.
    const QList<Verse> &verseList() const { return m_chapter->verseList(); }
    const QList<SectionTitle> &titleList() const { return m_chapter->titleList(); }
    const QList<NameSpan> &nameSpanList() const { return m_chapter->nameSpanList(); }
    // The place asked for last (the book and grid selection); the rows
    // above are those of shownVolumeSN/shownChapterSN until its load ends.
    qint64 volumeSN() const { return m_place->volumeSN(); }
    qint64 chapterSN() const { return m_place->chapterSN(); }
    qint64 shownVolumeSN() const { return m_chapter->shownVolumeSN(); }
    qint64 shownChapterSN() const { return m_chapter->shownChapterSN(); }
    QString shortNameOf(qint64 volume) const { return m_place->shortNameOf(volume); }
    QString currentShortName() const { return m_place->currentShortName(); }
    qint64 currentChapterCount() const { return m_place->currentChapterCount(); }
    QStringList shortNames() const { return m_place->shortNames(); }
    // The verse reference string of a verse of the shown chapter.
    QString verseReference(const Verse &verse) const { return m_chapter->verseReference(verse); }
    const QStringList &properNames() const { return m_properNames; }

    // Sets the place and loads it (no scroll).
    QCoro::Task<> goToChapter(qint64 volume, qint64 chapter);
    // One chapter back within the book; nothing on the first.
    QCoro::Task<> previousChapter();
    // One chapter on within the book, then asks for the verse list to scroll
    // to its top; nothing on the last.
    QCoro::Task<> nextChapter();

    // Goes to a passage: its chapter shows, with the passage's first verse at
    // the top of the verse list and its verses marked (passageShown, or
    // chapterChanged when another chapter loads).
    QCoro::Task<> goToPassage(Passage passage);
    // The passage gone to, once its chapter shows; handed out once. marked:
    // whether its verses are to be marked (a history step only brings its
    // verse to the top).
    std::optional<Passage> takeShownPassage(bool *marked = nullptr);

    // --- History --------------------------------------------------------
    const PlaceHistory &history() const { return m_place->history(); }
    // Back (positive) or forward (negative) that many places: the chapter
    // with the verse that was at the top. Nothing when there is none.
    QCoro::Task<> stepHistory(int by);
    // The verse now at the top of the verse list, kept for the place shown
    // (the screen answers leavingPlace with it).
    void noteTopVerse(qint64 verse);

    // --- Selection ------------------------------------------------------
    const QStringList &selectedVerses() const { return m_selection->selectedVerses(); }
    bool multiSelectMode() const { return m_selection->multiSelectMode(); }
    void setMultiSelectMode(bool on) { m_selection->setMultiSelectMode(on); }
    QString clickVerse(const QString &reference) { return m_selection->clickVerse(reference); }
    void selectWholeChapter() { m_selection->selectWholeChapter(); }

    // --- Search ---------------------------------------------------------
    QString keyword() const { return m_search->keyword(); }
    const QList<SearchHit> &searchVerseList() const { return m_search->searchVerseList(); }
    const HighlightTable &highlightWords() const { return m_search->highlightWords(); }
    QCoro::Task<> search(QString text) { co_await m_search->search(std::move(text)); }
    void tapHighlight(int index) const { m_search->tapHighlight(index); }
    SearchScope searchScope() const { return m_search->searchScope(); }
    void setSearchScope(SearchScope scope) { m_search->setSearchScope(scope); }
    void preloadSearch() { m_search->preloadSearch(); }
    bool isSearching() const { return m_search->isSearching(); }
    bool searchWithinResults() const { return m_search->searchWithinResults(); }
    void setSearchWithinResults(bool within) { m_search->setSearchWithinResults(within); }
    const QStringList &searchedKeywords() const { return m_search->searchedKeywords(); }

    // --- Settings -------------------------------------------------------
    double fontSize() const { return m_settings->fontSize(); }
    void setFontSize(double size) { m_settings->setFontSize(size); }
    Script script() const { return m_settings->script(); }
    // Shows the text in another script: the book list, the chapter, the
    // selected verses (so the copied text follows) and the search results
    // are loaded again from that script's database, whose installed copy is
    // written first when this run has not written it yet; the choice is
    // stored once it shows. True when the script was changed; a failure is
    // reported as a load failure and leaves everything as it was.
    QCoro::Task<bool> setScript(Script script);
    // This run's installed copy of a script's text.
    static QString installedDatabase(Script script) { return ReaderSettings::installedDatabase(script); }
    bool resumeReading() const { return m_place->resumeReading(); }
    void setResumeReading(bool resume) { m_place->setResumeReading(resume); }

    // Keeps the shown chapter, with the verse at the top of the verse list,
    // as the place to open at the next start. Nothing is written when the
    // place is the one kept last.
    void rememberPosition(qint64 topVerse);
    qint64 takeStartTopVerse() { return m_place->takeStartTopVerse(); }

    bool isBusy() const { return m_jobs->isBusy(); }

    static QString dataErrorText();

Q_SIGNALS:
    // Sent by the parts (see there) and passed on.
    void bookListChanged();
    void placeChanged();
    void historyChanged();
    // A move or a history step is about to leave the place shown.
    void leavingPlace();
    void chapterChanged();
    void selectionChanged();
    void searchResultsChanged();
    void highlightsChanged();
    void fontSizeChanged(double size);
    void scriptChanged();
    void searchScopeChanged();
    void searchWithinResultsChanged();
    void busyChanged(bool busy);
    void errorOccurred(const QString &text);
    void searchScrollToTopRequested();
    void verseScrollToTopRequested();
    // The passage gone to is in the chapter shown already.
    void passageShown();
    // initDb has ended, whether it showed the chapter or failed (its signals
    // come first), or the start ended before it.
    void startFinished();

private:
    void startWith(const QStringList &properNames);
    // The book list and the chapter, and book 1, chapter 1 too when a stored
    // place is to be tried that may not exist.
    static QList<BibleDatabase::Statement> startStatements(qint64 volume, qint64 chapter, bool withFallback);

    // Built in this order: each part uses those before it.
    ReaderSettings *m_settings;
    ReaderJobs *m_jobs;
    ReaderPlace *m_place;
    ChapterLoader *m_chapter;
    ReaderSearch *m_search;
    ReaderSelection *m_selection;
    ReaderGoTo *m_goTo;
    ReaderNames *m_names;

    QStringList m_properNames;
    bool m_started = false;
    quint64 m_scriptGeneration = 0;
    std::optional<Passage> m_pendingPassage;
    bool m_pendingMarked = true;
    // Sets the place and loads it; a move records a step in the history.
    QCoro::Task<> moveTo(qint64 volume, qint64 chapter, qint64 topVerse, bool scrollToTop);
};
