// SPDX-License-Identifier: GPL-3.0-or-later
#include "bible_home_page_state.h"

#include "bible/proper_names.h"
#include "bible/reader_preferences.h"
#include "bible/ui_texts.h"
#include "bible/verse_selection.h"
#include "utils/debug_log.h"
#include "utils/detached_task.h"
#include "utils/utils.h"

#include <QPointer>
#include <QScopeGuard>

#include <qcoro/qcorofuture.h>

#include <utility>

// Carries the reader from stored preferences to a shown chapter, then through moves, history steps
// and changes of script. start leads through _init and _getData to initDb, which loads the book
// list and chapter in one pass. Later moves set the place first and then let the chapter loader
// fetch it. The coroutines can outlive this object or be overtaken while suspended, so after a
// wait they test a QPointer, and where needed a generation number, before touching the parts. A
// passage to bring into view waits in m_pendingPassage until the screen collects it.
BibleHomePageState::BibleHomePageState(QObject *parent)
    : BibleHomePageState(workerThread(), parent)
{
}

// The lambda holds the settings pointer and asks for the script at each call, so jobs follow a
// later switch of script. It needs m_settings built before m_jobs.
BibleHomePageState::BibleHomePageState(JobRunner jobs, QObject *parent)
    : QObject(parent)
    , m_settings(new ReaderSettings(this))
    , m_jobs(new ReaderJobs(std::move(jobs), [settings = m_settings] { return settings->script(); }, this))
    , m_place(new ReaderPlace(this))
    , m_chapter(new ChapterLoader(m_jobs, m_place, m_settings, this))
    , m_search(new ReaderSearch(m_jobs, m_place, m_settings, this))
    , m_selection(new ReaderSelection(m_place, m_chapter, this))
    , m_goTo(new ReaderGoTo(m_jobs, m_place, m_settings, this))
    , m_names(new ReaderNames(m_jobs, m_settings, this))
{
    using S = BibleHomePageState;
    // These relays let the code below emit a signal on the part itself and still reach whoever
    // listens to this object.
    connect(m_place, &ReaderPlace::bookListChanged, this, &S::bookListChanged);
    connect(m_place, &ReaderPlace::placeChanged, this, &S::placeChanged);
    connect(m_place, &ReaderPlace::historyChanged, this, &S::historyChanged);
    connect(m_chapter, &ChapterLoader::chapterChanged, this, &S::chapterChanged);
    connect(m_chapter, &ChapterLoader::verseScrollToTopRequested, this, &S::verseScrollToTopRequested);
    connect(m_selection, &ReaderSelection::selectionChanged, this, &S::selectionChanged);
    connect(m_search, &ReaderSearch::searchResultsChanged, this, &S::searchResultsChanged);
    connect(m_search, &ReaderSearch::highlightsChanged, this, &S::highlightsChanged);
    connect(m_search, &ReaderSearch::searchScopeChanged, this, &S::searchScopeChanged);
    connect(m_search, &ReaderSearch::searchWithinResultsChanged, this, &S::searchWithinResultsChanged);
    connect(m_search, &ReaderSearch::searchScrollToTopRequested, this, &S::searchScrollToTopRequested);
    connect(m_settings, &ReaderSettings::fontSizeChanged, this, &S::fontSizeChanged);
    connect(m_settings, &ReaderSettings::scriptChanged, this, &S::scriptChanged);
    connect(m_jobs, &ReaderJobs::busyChanged, this, &S::busyChanged);
    connect(m_jobs, &ReaderJobs::errorOccurred, this, &S::errorOccurred);
}

BibleHomePageState::~BibleHomePageState() = default;

// Static, with no settings to ask, so the text comes in the default script.
QString BibleHomePageState::dataErrorText()
{
    return UiTexts::text(UiText::DataReadError, ScriptChoice::kDefault);
}

void BibleHomePageState::start()
{
    if (!m_started)
        startWith(ProperNames::all());
}

void BibleHomePageState::start(const QStringList &persons, const QStringList &places)
{
    if (!m_started)
        startWith(persons + places);
}

void BibleHomePageState::startWith(const QStringList &properNames)
{
    // Flag and names are set before _init begins, because a QCoro task runs at once up to its
    // first suspension. A second start changes nothing, even with other names.
    m_started = true;
    m_properNames = properNames;
    Async::detach(_init());
}

QCoro::Task<> BibleHomePageState::_init()
{
    // The state may be destroyed while a read is awaited. The local pointer survives in the
    // coroutine frame and turns null then, so it is tested before members are used again.
    QPointer<BibleHomePageState> self(this);
    QVariant stored;
    QVariant storedScript;
    const QString key = ReaderPreferences::kFontSize;
    const QString scriptKey = ReaderPreferences::kScript;
    try {
        stored = co_await Utils::spReadData(key);
        storedScript = co_await Utils::spReadData(scriptKey);
    } catch (const std::exception &e) {
        // Without the preference the start ends here; the indicator stays.
        DebugLog::line(QString::fromUtf8(e.what()));
        // The guard that sends startFinished lives in initDb, which this path never reaches.
        if (self)
            Q_EMIT self->startFinished();
        co_return;
    }
    if (!self)
        co_return;
    // Must come before _getData: initDb takes the script from the settings and would otherwise
    // open the text of the script set before.
    m_settings->applyStored(stored, storedScript);
    co_await m_place->readStartPosition();
    if (!self)
        co_return;
    _getData();
}

FirstLoad::Work BibleHomePageState::firstLoadWork(const QMap<QString, QVariant> &stored)
{
    const Script script = ScriptChoice::read(stored.value(ReaderPreferences::kScript));
    const ReaderPlace::StartPlace place = ReaderPlace::startPlace(stored.value(ReaderPreferences::kResumeReading),
                                                                  stored.value(ReaderPreferences::kReadingPosition));
    // Without a stored position the plan is book 1, chapter 1. The choice of statements has to
    // stay in step with initDb, which builds its own work from the place and settings.
    const qint64 volume = place.position ? place.position->volumeSN : 1;
    const qint64 chapter = place.position ? place.position->chapterSN : 1;
    return {BibleDatabase::assetPath(script), BibleDatabase::installedPath(BibleDatabase::databasesPath(), script),
            startStatements(volume, chapter, place.position && (volume != 1 || chapter != 1))};
}

void BibleHomePageState::_getData()
{
    try {
        Async::detach(initDb());
    } catch (const std::exception &e) {
        DebugLog::line(QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> BibleHomePageState::initDb()
{
    QPointer<BibleHomePageState> self(this);
    // On every way out: after the chapter's signals or the failure.
    auto finished = qScopeGuard([self] {
        if (self)
            Q_EMIT self->startFinished();
    });
    // Declared after the guard and therefore destroyed before it, so startFinished goes out once
    // this load's Busy has ended.
    ReaderJobs::Busy busy(m_jobs);
    const QString folder = BibleDatabase::databasesPath();
    DebugLog::line(QStringLiteral("databasesPath: ") + folder);
    const Script script = m_settings->script();
    const QString path = BibleDatabase::installedPath(folder, script);
    const qint64 volume = m_place->volumeSN();
    const qint64 chapter = m_place->chapterSN();
    // Taken before the wait, so the comparison further down can tell whether another chapter load
    // began while the database was being installed.
    const quint64 generation = m_chapter->beginLoad();

    // (Everything an awaited call takes is made before the co_await: g++ 12
    // rejects braced lists there, and can destroy temporaries twice.)
    // A stored place may not exist in this Bible; the first chapter comes
    // along in the same pass, so a fallback costs no second load.
    const std::optional<ReadingPosition> resumeFrom = m_place->takeResumeFrom();
    // The first chapter is its own fallback, so a stored place of 1:1 adds no extra statements.
    const bool withFallback = resumeFrom && (volume != 1 || chapter != 1);
    const FirstLoad::Work work{BibleDatabase::assetPath(script), path, startStatements(volume, chapter, withFallback)};
    ReaderSettings::Install install{{}, std::make_shared<BibleDatabase::Outcome>()};
    // Begun early at program start, the load is usually done by now.
    install.done = FirstLoad::install(work, install.outcome, m_jobs->runner());
    m_settings->setInstall(script, install);
    m_search->forgetTexts(script); // the copy is new
    QFuture<void> installing = install.done;
    co_await installing;
    if (!self)
        co_return;
    if (!install.outcome->openError.isEmpty()) {
        m_jobs->reportOpenFailure(install.outcome->openError);
        co_return;
    }
    if (m_settings->script() != script)
        co_return; // (after a switch of script, the switch has loaded everything)

    const QList<BibleDatabase::StatementResult> &results = install.outcome->results;
    if (results.size() < 1 || !results[0].ok)
        co_return;
    m_place->setBookList(results[0].rows);
    qint64 shownVolume = volume;
    qint64 shownChapter = chapter;
    // Entry 0 is the book list, 1 to 3 belong to the chapter asked for, and 4 to 6 to chapter 1:1
    // when the fallback was added. The indexes follow the order in startStatements.
    QList<BibleDatabase::StatementResult> chapterResults = results.mid(1, 3);
    if (resumeFrom) {
        const QString problem = resumeFrom->problemIn(m_place->bookList());
        if (problem.isEmpty()) {
            DebugLog::line(QStringLiteral("reading position "), resumeFrom->debugValue());
            m_place->setStartTopVerse(resumeFrom->verseSN);
        } else {
            DebugLog::line(QStringLiteral("reading position ignored: ") + problem);
            // Only the start has moved the reader so far.
            if (m_place->volumeSN() == volume && m_place->chapterSN() == chapter)
                m_place->setPlace(1, 1);
            shownVolume = 1;
            shownChapter = 1;
            // Without the fallback the place asked for was 1:1 already, so entries 1 to 3 are the
            // right rows as they stand.
            if (withFallback)
                chapterResults = results.mid(4, 3);
        }
    }
    const qint64 topVerse = m_place->startTopVerse();
    // A start with no verse to return to counts as verse 1: a topVerse of 0 becomes 1, while 16
    // stays 16.
    m_place->setRemembered(ReadingPosition{shownVolume, shownChapter, topVerse > 0 ? topVerse : 1});
    m_place->startHistory(ReadingPosition{shownVolume, shownChapter, topVerse > 0 ? topVerse : 1});
    // A chapter asked for meanwhile shows its own rows when they come.
    if (generation != m_chapter->generation())
        co_return;
    // The chapter first: the screen builds its body when the book list
    // comes, from everything stored by then.
    if (m_chapter->storeChapter(chapterResults, shownVolume, shownChapter)) {
        Q_EMIT m_chapter->chapterChanged();
        Q_EMIT m_place->bookListChanged();
    }
}

// initDb picks the results by position, so a change of order or number here needs the same change
// there. A stored 19:23 gives seven statements, a start at 1:1 gives four.
QList<BibleDatabase::Statement> BibleHomePageState::startStatements(qint64 volume, qint64 chapter, bool withFallback)
{
    QList<BibleDatabase::Statement> statements{{BibleDatabase::bookListSql(), {}}};
    statements += ChapterLoader::chapterStatements(volume, chapter);
    if (withFallback)
        statements += ChapterLoader::chapterStatements(1, 1);
    return statements;
}

QCoro::Task<> BibleHomePageState::moveTo(qint64 volume, qint64 chapter, qint64 topVerse, bool scrollToTop)
{
    // Sent before the place or history changes, so that the screen can still answer with
    // noteTopVerse for the chapter being left.
    Q_EMIT leavingPlace();
    // Asking for the chapter one is in is no move.
    const std::optional<ReadingPosition> here = m_place->history().currentPlace();
    if (!here || here->volumeSN != volume || here->chapterSN != chapter)
        m_place->visit(ReadingPosition{volume, chapter, topVerse});
    // load is given no volume or chapter and goes by the place, so the place has to be set first.
    // This also runs when no visit was recorded, and the chapter is then loaded again.
    m_place->setPlace(volume, chapter);
    co_await m_chapter->load(scrollToTop);
}

QCoro::Task<> BibleHomePageState::goToChapter(qint64 volume, qint64 chapter)
{
    co_await moveTo(volume, chapter, 1, false);
}

QCoro::Task<> BibleHomePageState::previousChapter()
{
    // Counted from the place asked for last, not from the rows on screen: two quick steps back
    // from chapter 5 ask for 4 and then 3, even if 4 has not arrived.
    if (m_place->chapterSN() <= 1)
        co_return;
    co_await moveTo(m_place->volumeSN(), m_place->chapterSN() - 1, 1, false);
}

QCoro::Task<> BibleHomePageState::nextChapter()
{
    // The limit is the chapter count of the current book: in a book of 50, chapter 49 leads to 50
    // and chapter 50 leads nowhere.
    if (m_place->chapterSN() >= m_place->currentChapterCount())
        co_return;
    co_await moveTo(m_place->volumeSN(), m_place->chapterSN() + 1, 1, true);
}

QCoro::Task<> BibleHomePageState::goToPassage(Passage passage)
{
    // Stored before either way out, since listeners to passageShown or chapterChanged fetch it
    // through takeShownPassage.
    m_pendingPassage = passage;
    m_pendingMarked = true;
    const bool shown = m_chapter->shownVolumeSN() == passage.book && m_chapter->shownChapterSN() == passage.chapter;
    // The rows can be reused only if they belong to this chapter, no other chapter has been asked
    // for since, and they are not empty. Otherwise the chapter is loaded.
    if (shown && m_place->volumeSN() == passage.book && m_place->chapterSN() == passage.chapter
        && !m_chapter->verseList().isEmpty()) {
        Q_EMIT leavingPlace();
        // Passed to the history without moveTo's test for the same chapter, so a jump between
        // verses of one chapter is noted as well. A verse below 1 is taken as 1.
        m_place->visit(ReadingPosition{passage.book, passage.chapter, qMax(1, passage.verse)});
        Q_EMIT passageShown();
        co_return;
    }
    co_await moveTo(passage.book, passage.chapter, qMax(1, passage.verse), false);
}

std::optional<Passage> BibleHomePageState::takeShownPassage(bool *marked)
{
    // Emptied even when the chapter shown is a different one, so an overtaken passage cannot turn
    // up later. marked is written in that case too and means something only with a returned
    // passage.
    const std::optional<Passage> passage = std::exchange(m_pendingPassage, std::nullopt);
    if (marked)
        *marked = m_pendingMarked;
    if (passage && passage->book == m_chapter->shownVolumeSN() && passage->chapter == m_chapter->shownChapterSN())
        return passage;
    return std::nullopt;
}

QCoro::Task<> BibleHomePageState::stepHistory(int by)
{
    Q_EMIT leavingPlace();
    // The history has moved once this returns a place, so the rest avoids moveTo, which could
    // record the step as a new visit. Without a place, the pending passage and the chapter stay
    // untouched.
    const std::optional<ReadingPosition> place = m_place->stepHistory(by);
    if (!place)
        co_return;
    const int chapter = int(place->chapterSN);
    const int verse = int(place->verseSN);
    // One verse serves as both start and end: 43:3:16 becomes a passage from 3:16 to 3:16.
    m_pendingPassage = Passage{int(place->volumeSN), chapter, verse, chapter, verse};
    m_pendingMarked = false;
    if (m_chapter->shownVolumeSN() == place->volumeSN && m_chapter->shownChapterSN() == place->chapterSN
        && m_place->volumeSN() == place->volumeSN && m_place->chapterSN() == place->chapterSN
        && !m_chapter->verseList().isEmpty()) {
        Q_EMIT passageShown();
        co_return;
    }
    m_place->setPlace(place->volumeSN, place->chapterSN);
    co_await m_chapter->load(false);
}

void BibleHomePageState::noteTopVerse(qint64 verse)
{
    if (m_chapter->verseList().isEmpty())
        return;
    // Filed under the chapter shown, not the one asked for: while chapter 4 loads, the verse at
    // the top still belongs to chapter 3.
    m_place->setTopVerse(m_chapter->shownVolumeSN(), m_chapter->shownChapterSN(), verse);
}

QCoro::Task<bool> BibleHomePageState::setScript(Script target)
{
    QPointer<BibleHomePageState> self(this);
    // Raised before the test for the same script, so choosing the current script again cancels a
    // switch under way. With A shown, choosing B makes this 1 and choosing A makes it 2; B's call
    // then finds 2 instead of 1 and stops.
    const quint64 generation = ++m_scriptGeneration;
    if (target == m_settings->script())
        co_return false;
    ReaderJobs::Busy busy(m_jobs);
    // As in initDb, a newly begun install makes texts held from an earlier copy of that script out
    // of date.
    if (m_settings->beginInstall(target, m_jobs->runner()))
        m_search->forgetTexts(target);
    const QString installError = co_await m_settings->waitForInstall(target);
    if (!self || generation != m_scriptGeneration)
        co_return false; // another choice came meanwhile
    if (!installError.isEmpty()) {
        m_jobs->reportOpenFailure(installError);
        co_return false;
    }

    // The book list, the chapter, and the text of every selected verse, in
    // the new script, in one go.
    const qint64 volume = m_place->volumeSN();
    const qint64 chapter = m_place->chapterSN();
    // Only read, not raised: the switch leaves running chapter loads valid until its own rows have
    // come, and can still see whether a newer one began.
    const quint64 chapterGeneration = m_chapter->generation();
    // The selected references are written with the old script's short names, so these are needed
    // to parse them and must be taken before setBookList replaces the list.
    const QStringList names = m_place->shortNames();
    const QStringList selected = m_selection->selectedVerses();
    QList<BibleDatabase::Statement> statements{{BibleDatabase::bookListSql(), {}}};
    statements += ChapterLoader::chapterStatements(volume, chapter);
    // With three chapter statements this is 4, so the text of selected verse i is found at result
    // 4 + i.
    const int firstSelected = int(statements.size());
    QList<VerseSelection::Place> places;
    for (const QString &reference : selected) {
        const VerseSelection::Place place = VerseSelection::placeOf(reference, names);
        places.append(place);
        // place.book counts from 0 and VolumeSN from 1, hence book 0 asks for volume 1. A
        // reference with no known book still adds its statement, which keeps the results in step
        // with the selection; it is skipped when renaming.
        statements.append({QStringLiteral("select Lection from Bible where VolumeSN=? and ChapterSN=? and VerseSN=?"),
                           {place.book + 1, place.chapter, place.verse}});
    }
    const QString path = installedDatabase(target);
    // Shared with the job, which captures copies of everything it uses, so the results stay valid
    // even if this coroutine ends first.
    auto outcome = std::make_shared<BibleDatabase::Outcome>();
    QFuture<void> loading = m_jobs->run([outcome, path, statements] { *outcome = BibleDatabase::runNow(path, statements); });
    co_await loading;
    if (!self || generation != m_scriptGeneration)
        co_return false;
    if (!outcome->openError.isEmpty()) {
        m_jobs->reportOpenFailure(outcome->openError);
        co_return false;
    }
    // A failing statement ends the switch without a toast, as it ends a load.
    for (const BibleDatabase::StatementResult &result : outcome->results) {
        if (!result.ok) {
            DebugLog::line(result.error);
            co_return false;
        }
    }

    // Up to here a failure leaves the old script in place. No wait follows, so script, book list,
    // rows and selection are all replaced before the signals below go out.
    m_settings->setShownScript(target);
    m_place->setBookList(outcome->results[0].rows);
    // The switch's chapter is the one to show unless another was asked for
    // while it ran; that one is loaded again, in the new script.
    const bool chapterCurrent = chapterGeneration == m_chapter->generation();
    if (chapterCurrent) {
        m_chapter->beginLoad(); // loads of the old script still running are stale
        m_chapter->storeChapter(outcome->results.mid(1, firstSelected - 1), volume, chapter);
    }
    // The selection names the same verses in the new script, so that what a
    // click copies next is in that script too.
    QHash<QString, QString> renamed;
    for (int i = 0; i < selected.size(); ++i) {
        const RowList &rows = outcome->results[firstSelected + i].rows;
        const VerseSelection::Place &place = places[i];
        if (rows.isEmpty() || place.book < 0)
            continue;
        // shortNameOf reads the book list just stored, so the new reference carries the new
        // script's name. A verse with no row in the new text is left out of the map.
        renamed.insert(selected[i], VerseSelection::reference(m_place->shortNameOf(place.book + 1), place.chapter, place.verse,
                                                              rows.first().value(QStringLiteral("Lection")).toString()));
    }
    m_selection->rename(renamed);
    Q_EMIT m_settings->scriptChanged();
    Q_EMIT m_place->bookListChanged();
    if (chapterCurrent)
        Q_EMIT m_chapter->chapterChanged();
    if (!renamed.isEmpty())
        Q_EMIT m_selection->selectionChanged();
    m_search->textsOf(target);

    // Both reloads run detached, so true means that the script was changed, not that the other
    // chapter or the search results have arrived.
    if (!chapterCurrent)
        Async::detach(m_chapter->load(false));
    if (!m_search->keyword().isEmpty())
        Async::detach(m_search->searchAgain());
    // Stored only once the text shows in it: a choice that cannot be shown
    // would leave the next start without a book list.
    ReaderSettings::storeScript(target);
    co_return true;
}

void BibleHomePageState::rememberPosition(qint64 topVerse)
{
    if (m_place->bookList().isEmpty() || m_chapter->verseList().isEmpty())
        return; // nothing shown yet: the stored place stays
    // Takes the chapter on screen, because the verse was read from its rows and a chapter still
    // loading would not match it.
    m_place->rememberPosition(ReadingPosition{m_chapter->shownVolumeSN(), m_chapter->shownChapterSN(), qMax<qint64>(1, topVerse)});
}
