// SPDX-License-Identifier: GPL-3.0-or-later
#include "bible/chapter_loader.h"
#include "bible/reader_jobs.h"
#include "bible/reader_place.h"
#include "bible/reader_preferences.h"
#include "bible/reader_search.h"
#include "bible/reader_selection.h"
#include "bible/reader_settings.h"
#include "held_jobs.h"
#include "utils/detached_task.h"
#include "test_support.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// The parts wired as the reader state wires them, over held jobs.
struct Parts
{
    // Declared first, so it exists before `jobs` takes its runner and is destroyed after the other
    // members, which may still have work waiting in it.
    HeldJobs held;
    ReaderSettings settings;
    // The script is asked for through the lambda when it is needed, not fixed at construction, so
    // a later setShownScript() is seen. The lambda holds `this`, so a Parts must stay where it was
    // built.
    ReaderJobs jobs{held.runner(), [this] { return settings.script(); }};
    ReaderPlace place;
    ChapterLoader chapter{&jobs, &place, &settings};
    ReaderSearch search{&jobs, &place, &settings};
    ReaderSelection selection{&place, &chapter};

    // A destructor's body runs before its members are destroyed, so work a test left held is let
    // go while the parts it reports to still exist.
    ~Parts() { held.releaseAll(); }
};

// Book numbers count from 1 in list order: A is book 1 with 3 chapters, B is book 2 with 2.
RowList bookRows()
{
    return BibleRows::toRows(QList<Book>{{"A", "plain Aleph", 3}, {"B", "plain Beth", 2}});
}

// A statement that succeeded, with no error text. The tests spell out a failed one as {false,
// "message", {}}.
BibleDatabase::StatementResult okRows(const RowList &rows)
{
    return {true, {}, rows};
}

} // namespace

// Each part of the reader's state on its own: the place, the chapter loader,
// the search, the selection, the settings and the database work.
class TestReaderParts : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Replaced before each test, so no stored preference reaches the next one. m_dir lasts for the
    // whole run instead, as its databases are written once and only copied from.
    std::unique_ptr<QTemporaryDir> m_preferences;

    // Both scripts' copies installed, as the start leaves them.
    void install()
    {
        QDir().mkpath(BibleDatabase::databasesPath());
        for (Script script : {Script::Simplified, Script::Traditional}) {
            // QFile::copy() does not overwrite an existing file, so an old copy has to go first or
            // the copy fails.
            QFile::remove(ReaderSettings::installedDatabase(script));
            QVERIFY(QFile::copy(m_dir.filePath(script == Script::Simplified ? "plain.db" : "ornate.db"),
                                ReaderSettings::installedDatabase(script)));
        }
    }

private Q_SLOTS:
    // The word given to writeBible() turns up in the verse texts, as in "plain 1.3.1 alpha", so an
    // expected row also tells which script's database it was read from.
    void initTestCase()
    {
        QVERIFY(writeBible(m_dir.filePath(QStringLiteral("plain.db")), QStringLiteral("plain")));
        QVERIFY(writeBible(m_dir.filePath(QStringLiteral("ornate.db")), QStringLiteral("ornate")));
    }

    void init()
    {
        m_preferences = std::make_unique<QTemporaryDir>();
        usePrivatePreferences(*m_preferences);
        // Each test starts with no installed database; those that read through real ones call
        // install() first. The asset paths are set again here because a test may point one at a
        // missing file.
        QDir(BibleDatabase::databasesPath()).removeRecursively();
        BibleDatabase::setAssetPath(Script::Simplified, m_dir.filePath(QStringLiteral("plain.db")));
        BibleDatabase::setAssetPath(Script::Traditional, m_dir.filePath(QStringLiteral("ornate.db")));
    }

    // --- ReaderPlace ----------------------------------------------------

    void placeSignalsOnlyAChange()
    {
        ReaderPlace place;
        QSignalSpy places(&place, &ReaderPlace::placeChanged);
        place.setBookList(bookRows());
        QCOMPARE(place.shortNames(), (QStringList{"A", "B"}));
        // The lookup counts from 1: 2 gives "B", while 3, past the end, and 0, before the start,
        // both give an empty string instead of failing.
        QCOMPARE(place.shortNameOf(2), QStringLiteral("B"));
        QCOMPARE(place.shortNameOf(3), QString());
        QCOMPARE(place.shortNameOf(0), QString());
        place.setPlace(1, 1);
        // A new place starts at book 1, chapter 1, so neither the book list nor setting that same
        // place has signalled so far.
        QCOMPARE(places.size(), 0);
        place.setPlace(2, 2);
        QCOMPARE(places.size(), 1);
        QCOMPARE(place.currentShortName(), QStringLiteral("B"));
        QCOMPARE(place.currentChapterCount(), 2);
        // setPlace() does not hold the number to the book list. Callers see a book that is not
        // there as a chapter count of 0.
        place.setPlace(3, 1); // no such book
        QCOMPARE(place.currentChapterCount(), 0);
    }

    void startPlaceReadsTheStoredValues_data()
    {
        QTest::addColumn<QVariant>("resume");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("resumeReading");
        QTest::addColumn<qint64>("chapter"); // 0: no position
        // Only the start of each problem is compared, since the text after "reading position
        // ignored: " is the reader's own account of what went wrong.
        QTest::addColumn<QStringList>("problemStarts");

        const QVariant place = ReadingPosition{2, 2, 3}.toStored();
        QTest::newRow("nothing stored") << QVariant() << QVariant() << true << qint64(0) << QStringList();
        QTest::newRow("a place, resuming by default") << QVariant() << place << true << qint64(2) << QStringList();
        // A good place is left out when resuming is off, and that is no problem to report.
        QTest::newRow("not resuming") << QVariant(false) << place << false << qint64(0) << QStringList();
        // Text is not taken for a boolean. The default, resuming, stands, so the stored place is
        // still used and chapter 2 is expected along with one problem.
        QTest::newRow("resume of another kind")
            << QVariant(QStringLiteral("yes")) << place << true << qint64(2)
            << QStringList{"resumeReading ignored: not a boolean but QString"};
        QTest::newRow("a place that does not read")
            << QVariant(true) << QVariant(QStringLiteral("{not json")) << true << qint64(0)
            << QStringList{"reading position ignored: "};
    }

    void startPlaceReadsTheStoredValues()
    {
        QFETCH(QVariant, resume);
        QFETCH(QVariant, stored);
        QFETCH(bool, resumeReading);
        QFETCH(qint64, chapter);
        QFETCH(QStringList, problemStarts);
        const ReaderPlace::StartPlace start = ReaderPlace::startPlace(resume, stored);
        QCOMPARE(start.resumeReading, resumeReading);
        // Chapter 0 in the data row means that no position is expected; otherwise the position
        // must be book 2, that chapter, verse 3.
        QCOMPARE(start.position.has_value(), chapter > 0);
        if (start.position)
            QCOMPARE(*start.position, (ReadingPosition{2, chapter, 3}));
        QCOMPARE(start.problems.size(), problemStarts.size());
        for (int i = 0; i < problemStarts.size(); ++i)
            QVERIFY2(start.problems[i].startsWith(problemStarts[i]), qPrintable(start.problems[i]));
    }

    // The start takes the stored place as the place asked for, and hands
    // the place out once for the check against the book list.
    void readStartPositionSetsThePlace()
    {
        await(Utils::spWriteData(ReaderPreferences::kReadingPosition, ReadingPosition{2, 2, 3}.toStored()));
        ReaderPlace place;
        QSignalSpy places(&place, &ReaderPlace::placeChanged);
        await(place.readStartPosition());
        // One signal, as 2:2 differs from the 1:1 a new place starts with.
        QCOMPARE(places.size(), 1);
        QCOMPARE(place.volumeSN(), 2);
        QCOMPARE(place.chapterSN(), 2);
        QCOMPARE(place.takeResumeFrom(), (std::optional<ReadingPosition>(ReadingPosition{2, 2, 3})));
        // Taking the position empties it, so a second caller gets nothing and the check cannot run
        // twice on the same place.
        QCOMPARE(place.takeResumeFrom(), std::nullopt);
    }

    // A place is written once; the place kept last is not written again.
    void rememberPositionWritesOnlyANewPlace()
    {
        ReaderPlace place;
        place.setRemembered({1, 1, 1});
        place.rememberPosition({1, 1, 1});
        // Had the call above begun a write, it would be finished by now, so the empty value read
        // next shows that none was begun rather than that it was late.
        PreferenceStore::instance().waitForSaves();
        QCOMPARE(await(Utils::spReadData(ReaderPreferences::kReadingPosition)), QVariant());
        place.rememberPosition({2, 1, 4});
        // The write goes on after rememberPosition() returns, so the read is repeated until the
        // new value is there.
        QTRY_COMPARE(await(Utils::spReadData(ReaderPreferences::kReadingPosition)), ReadingPosition({2, 1, 4}).toStored());
    }

    // --- ChapterLoader --------------------------------------------------

    // Two loads in flight: the rows shown are the chapter asked for last.
    void theLoaderDropsALateChapter()
    {
        install();
        Parts parts;
        QSignalSpy chapters(&parts.chapter, &ChapterLoader::chapterChanged);
        QSignalSpy scrolls(&parts.chapter, &ChapterLoader::verseScrollToTopRequested);
        parts.place.setBookList(bookRows());
        parts.place.setPlace(2, 2);
        // load() takes the place as it stands at the call: this one is for book 2, chapter 2, the
        // next for book 1, chapter 3. Both then wait in `held`.
        Async::detach(parts.chapter.load(false));
        parts.place.setPlace(1, 3);
        Async::detach(parts.chapter.load(true));
        QCOMPARE(parts.held.count(), 2);
        QVERIFY(parts.jobs.isBusy());
        // The newer load is let go first and given time to arrive, then the older one. If the
        // loader simply showed whatever came last, 2:2 would replace 1:3 and chapterChanged would
        // be counted twice.
        parts.held.release(1);
        QTest::qWait(20);
        parts.held.release(0);
        WAIT_VERIFY(!parts.jobs.isBusy());
        QCOMPARE(chapters.size(), 1);
        QCOMPARE(scrolls.size(), 1);
        QCOMPARE(parts.chapter.shownVolumeSN(), 1);
        QCOMPARE(parts.chapter.shownChapterSN(), 3);
        QCOMPARE(parts.chapter.verseList().value(0).lection, QStringLiteral("plain 1.3.1 alpha"));
        // The reference is built from the short name, the chapter and the verse: book 1, chapter
        // 3, verse 2 gives 【A3:2】 before the text.
        QCOMPARE(parts.chapter.verseReference(parts.chapter.verseList().at(1)), QStringLiteral("【A3:2】plain 1.3.2 beta"));
    }

    // Rows of a script no longer shown would mix the scripts on screen.
    void theLoaderDropsRowsOfTheOldScript()
    {
        install();
        Parts parts;
        QSignalSpy chapters(&parts.chapter, &ChapterLoader::chapterChanged);
        parts.place.setPlace(2, 1);
        Async::detach(parts.chapter.load(false));
        // The switch falls between asking and answering. The place is still 2:1, so only the
        // script tells the loader that these rows are out of date.
        parts.settings.setShownScript(Script::Traditional);
        parts.held.releaseAll();
        WAIT_VERIFY(!parts.jobs.isBusy());
        QCOMPARE(chapters.size(), 0);
        QVERIFY(parts.chapter.verseList().isEmpty());
    }

    // Verses without their titles are kept but not signalled; a missing
    // name table underlines nothing.
    void storeChapterKeepsWhatArrived()
    {
        Parts parts;
        const RowList verses = BibleRows::toRows(QList<Verse>{{1, "one"}, {2, "two"}});
        // The results come in a fixed order: verses, titles, name spans. Failed titles make
        // storeChapter() return false, yet the verses and their place are already stored.
        QVERIFY(!parts.chapter.storeChapter({okRows(verses), {false, "no titles", {}}}, 2, 1));
        QCOMPARE(parts.chapter.verseList().size(), 2);
        QCOMPARE(parts.chapter.shownVolumeSN(), 2);
        DebugLines lines;
        // Empty titles count as success, unlike failed ones. Failed name spans only leave a line
        // in the log, and the chapter is still reported as complete.
        QVERIFY(parts.chapter.storeChapter({okRows(verses), okRows({}), {false, "no such table", {}}}, 1, 2));
        QVERIFY(parts.chapter.nameSpanList().isEmpty());
        QVERIFY(lines.contains(QStringLiteral("name spans: no such table")));
        // When the verses themselves fail, nothing is replaced: the shown place stays 1:2 from the
        // call before and does not become 2:2.
        QVERIFY(!parts.chapter.storeChapter({{false, "gone", {}}}, 2, 2));
        QCOMPARE(parts.chapter.shownChapterSN(), 2); // the rows stored before stay with their place
        QCOMPARE(parts.chapter.shownVolumeSN(), 1);
    }

    // --- ReaderSearch ---------------------------------------------------

    // The keyword's highlight is drawn at the shown size; the results are
    // the verses holding it.
    void searchFindsTheKeyword()
    {
        install();
        Parts parts;
        parts.settings.applyStored(QVariant(18.0), QVariant());
        QSignalSpy results(&parts.search, &ReaderSearch::searchResultsChanged);
        QSignalSpy scrolls(&parts.search, &ReaderSearch::searchScrollToTopRequested);
        Async::detach(parts.search.search(QStringLiteral("  alpha ")));
        // The keyword is trimmed and its highlight set before the database work runs, as nothing
        // has been released yet.
        QCOMPARE(parts.search.keyword(), QStringLiteral("alpha"));
        QCOMPARE(parts.search.highlightWords().first().first, QStringLiteral("alpha"));
        QCOMPARE(parts.search.highlightWords().first().second.fontSize, 18.0);
        WAIT_COMPARE(parts.held.count(), 1);
        parts.held.releaseAll();
        WAIT_COMPARE(results.size(), 1);
        QCOMPARE(scrolls.size(), 1);
        QCOMPARE(parts.search.searchVerseList().size(), 5);
        QCOMPARE(parts.search.searchVerseList().first(), (SearchHit{1, 1, 1, "plain 1.1.1 alpha"}));

        // Listening starts only after the search, so the exact comparison below counts the taps'
        // lines alone: one for highlight 0, none for 7 or -1.
        DebugLines lines;
        parts.search.tapHighlight(0);
        parts.search.tapHighlight(7); // no such highlight: nothing
        parts.search.tapHighlight(-1);
        QCOMPARE(lines.all(), QStringList{"keyword clicked"});
    }

    // Blanks trim to nothing, so no job is queued and the highlights are left as they were.
    void anEmptyKeywordSearchesNothing()
    {
        Parts parts;
        QSignalSpy highlights(&parts.search, &ReaderSearch::highlightsChanged);
        Async::detach(parts.search.search(QStringLiteral("   ")));
        QCOMPARE(parts.held.count(), 0);
        QCOMPARE(highlights.size(), 0);
    }

    void searchScopeSignalsOnlyAChange()
    {
        Parts parts;
        QSignalSpy scopes(&parts.search, &ReaderSearch::searchScopeChanged);
        parts.search.setSearchScope(SearchScope::All);
        QCOMPARE(scopes.size(), 0);
        parts.search.setSearchScope(SearchScope::NewTestament);
        parts.search.setSearchScope(SearchScope::NewTestament);
        QCOMPARE(scopes.size(), 1);
        QCOMPARE(parts.search.searchScope(), SearchScope::NewTestament);
    }

    // --- ReaderSelection ------------------------------------------------

    void selectionFollowsTheShownChapter()
    {
        Parts parts;
        parts.place.setBookList(bookRows());
        const RowList verses = BibleRows::toRows(QList<Verse>{{1, "one"}, {2, "two"}, {3, "three"}});
        QVERIFY(parts.chapter.storeChapter({okRows(verses), okRows({})}, 2, 1));
        QSignalSpy selection(&parts.selection, &ReaderSelection::selectionChanged);
        parts.selection.setMultiSelectMode(true);
        parts.selection.clickVerse(QStringLiteral("【B1:3】three"));
        const QString copy = parts.selection.clickVerse(QStringLiteral("【B1:1】one"));
        // Verse 3 was clicked before verse 1, but the copy text follows the chapter's order, each
        // verse ending in a line break.
        QCOMPARE(copy, QStringLiteral("【B1:1】one\n【B1:3】three\n"));
        QCOMPARE(selection.size(), 2);
        parts.selection.selectWholeChapter();
        QCOMPARE(parts.selection.selectedVerses(), (QStringList{"【B1:1】one", "【B1:2】two", "【B1:3】three"}));
        // Renaming maps old references to new ones and keeps each in its place. The count stays at
        // 3: two clicks and the whole chapter.
        parts.selection.rename({{"【B1:2】two", "【B1:2】貳"}});
        QCOMPARE(parts.selection.selectedVerses(), (QStringList{"【B1:1】one", "【B1:2】貳", "【B1:3】three"}));
        QCOMPARE(selection.size(), 3); // renaming is the switch's to signal
    }

    // --- ReaderSettings -------------------------------------------------

    void settingsTakeOnlyGoodStoredValues_data()
    {
        QTest::addColumn<QVariant>("size");
        QTest::addColumn<QVariant>("script");
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<Script>("shown");

        QTest::newRow("nothing stored") << QVariant() << QVariant() << 16.0 << Script::Simplified;
        QTest::newRow("both stored") << QVariant(19.0) << QVariant(QStringLiteral("zh-Hant")) << 19.0 << Script::Traditional;
        // The type must match too: "19" would convert to a number, but stored as text it is
        // refused and 16 stays.
        QTest::newRow("size as text") << QVariant(QStringLiteral("19")) << QVariant() << 16.0 << Script::Simplified;
        QTest::newRow("size too large") << QVariant(25.0) << QVariant() << 16.0 << Script::Simplified;
        // NaN is neither below nor above any limit, so a range check that only looks for values
        // outside would let it through. The unknown script falls back to Simplified in the same
        // row.
        QTest::newRow("size not a number")
            << QVariant(std::numeric_limits<double>::quiet_NaN()) << QVariant(QStringLiteral("zh-Latn")) << 16.0
            << Script::Simplified;
    }

    void settingsTakeOnlyGoodStoredValues()
    {
        QFETCH(QVariant, size);
        QFETCH(QVariant, script);
        QFETCH(double, fontSize);
        QFETCH(Script, shown);
        ReaderSettings settings;
        QSignalSpy sizes(&settings, &ReaderSettings::fontSizeChanged);
        QSignalSpy scripts(&settings, &ReaderSettings::scriptChanged);
        settings.applyStored(size, script);
        QCOMPARE(settings.fontSize(), fontSize);
        QCOMPARE(settings.script(), shown);
        // A signal is expected only where the value leaves its default: 19 gives one, while a
        // refused 25 leaves 16 and gives none.
        QCOMPARE(sizes.size(), fontSize != 16.0 ? 1 : 0);
        QCOMPARE(scripts.size(), shown != Script::Simplified ? 1 : 0);
    }

    void fontSizeIsStored()
    {
        ReaderSettings settings;
        QSignalSpy sizes(&settings, &ReaderSettings::fontSizeChanged);
        settings.setFontSize(13.0);
        QCOMPARE(sizes.size(), 1);
        // setFontSize() returns before the value is stored, so the read is repeated until it shows
        // 13.
        WAIT_COMPARE(await(Utils::spReadData(ReaderPreferences::kFontSize)), QVariant(13.0));
    }

    // A copy is written once per run; one that failed is begun again.
    void anInstallIsBegunOnceUnlessItFailed()
    {
        HeldJobs held;
        ReaderSettings settings;
        BibleDatabase::setAssetPath(Script::Traditional, m_dir.filePath(QStringLiteral("missing.db")));
        QVERIFY(settings.beginInstall(Script::Traditional, held.runner()));
        // The first install has not run yet, as its job is still held, and that is enough to turn
        // a second request away.
        QVERIFY(!settings.beginInstall(Script::Traditional, held.runner()));
        QCOMPARE(held.count(), 1);
        // An empty error means success, so a text of its own is needed to tell "still waiting"
        // from "finished without error".
        QString error = QStringLiteral("not yet");
        // The lambda is a temporary, gone at the end of this statement while its coroutine may
        // still be suspended. The pointers are therefore passed as arguments, which the coroutine
        // keeps, and not captured.
        Async::detach([](ReaderSettings *s, QString *e) -> QCoro::Task<> {
            *e = co_await s->waitForInstall(Script::Traditional);
        }(&settings, &error));
        held.releaseAll();
        WAIT_VERIFY(error != QStringLiteral("not yet"));
        QVERIFY(!error.isEmpty());
        // The failure was reported to the waiter and then no longer blocks, so the same script can
        // be begun again.
        QVERIFY(settings.beginInstall(Script::Traditional, held.runner()));

        BibleDatabase::setAssetPath(Script::Traditional, m_dir.filePath(QStringLiteral("ornate.db")));
        QVERIFY(settings.beginInstall(Script::Simplified, held.runner()));
        held.releaseAll();
        QCOMPARE(await(settings.waitForInstall(Script::Simplified)), QString());
        // Success is remembered: with the copy in place, a further request in this run is refused.
        QVERIFY(!settings.beginInstall(Script::Simplified, held.runner()));
        QVERIFY(QFile::exists(ReaderSettings::installedDatabase(Script::Simplified)));
    }

    // --- ReaderJobs -----------------------------------------------------

    // The busy flag spans overlapping loads; a database that does not open
    // is logged and reported in the shown script.
    void jobsCountLoadsAndReportFailures()
    {
        HeldJobs held;
        Script shown = Script::Traditional;
        ReaderJobs jobs(held.runner(), [&shown] { return shown; });
        QSignalSpy busy(&jobs, &ReaderJobs::busyChanged);
        QSignalSpy errors(&jobs, &ReaderJobs::errorOccurred);
        {
            ReaderJobs::Busy first(&jobs);
            ReaderJobs::Busy second(&jobs);
            QVERIFY(jobs.isBusy());
        }
        QVERIFY(!jobs.isBusy());
        // Two guards overlap but only two signals come: one when the first load begins, one when
        // the last ends. Signalling for each guard would give four.
        QCOMPARE(busy.size(), 2);

        DebugLines lines;
        bool ended = false;
        bool gotRows = true;
        Async::detach([](ReaderJobs *j, bool *done, bool *rows) -> QCoro::Task<> {
            // An outcome with an error text stands for a database that did not open. The caller
            // then gets an empty optional, not an empty list of results, and can tell failure from
            // finding nothing.
            const auto results = co_await j->resultsOf([] { return BibleDatabase::Outcome{QStringLiteral("cannot open"), {}}; });
            *rows = results.has_value();
            *done = true;
        }(&jobs, &ended, &gotRows));
        held.releaseAll();
        WAIT_VERIFY(ended);
        QVERIFY(!gotRows);
        QVERIFY(lines.contains(QStringLiteral("cannot open")));
        QCOMPARE(errors.size(), 1);
        // The user sees a general message in Traditional, following `shown`, while the database's
        // own words, "cannot open", go to the log.
        QCOMPARE(errors.first().first().toString(), QStringLiteral("數據讀取出錯，請稍後重試"));
    }
};

// The parts need an event loop but no widgets, so a QCoreApplication is enough and the test runs
// without a display.
QTEST_GUILESS_MAIN(TestReaderParts)
#include "tst_reader_parts.moc"
