// SPDX-License-Identifier: GPL-3.0-or-later
#include "bible/bible_database.h"
#include "bible/bible_home_page_state.h"
#include "held_jobs.h"
#include "utils/detached_task.h"
#include "test_support.h"

#include <QDir>
#include <QPromise>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <memory>


// The reader state's rules with held database jobs: late answers are
// dropped, the busy flag spans the running loads, and each aspect has its
// own signal.
class TestReaderState : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Each case starts as a first run: preferences of its own.
    std::unique_ptr<QTemporaryDir> m_preferences;
    std::unique_ptr<HeldJobs> m_jobs;
    std::unique_ptr<BibleHomePageState> m_state;

    // A state whose start has shown book 1, chapter 1.
    bool startState()
    {
        m_jobs = std::make_unique<HeldJobs>();
        m_state = std::make_unique<BibleHomePageState>(m_jobs->runner());
        QSignalSpy finished(m_state.get(), &BibleHomePageState::startFinished);
        m_state->start({}, {});
        if (!QTest::qWaitFor([&] { return m_jobs->count() == 1; }, 10000))
            return false;
        m_jobs->release(0);
        return QTest::qWaitFor([&] { return !finished.isEmpty(); }, 10000) && !m_state->verseList().isEmpty();
    }

    static QString firstVerse(const BibleHomePageState &state)
    {
        return state.verseList().value(0).lection;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(writeBible(m_dir.filePath(QStringLiteral("plain.db")), QStringLiteral("plain")));
        QVERIFY(writeBible(m_dir.filePath(QStringLiteral("ornate.db")), QStringLiteral("ornate")));
    }

    void init()
    {
        m_preferences = std::make_unique<QTemporaryDir>();
        usePrivatePreferences(*m_preferences);
        QDir(BibleDatabase::databasesPath()).removeRecursively();
        BibleDatabase::setAssetPath(Script::Simplified, m_dir.filePath(QStringLiteral("plain.db")));
        BibleDatabase::setAssetPath(Script::Traditional, m_dir.filePath(QStringLiteral("ornate.db")));
    }

    void cleanup()
    {
        if (m_jobs)
            m_jobs->releaseAll();
        m_state.reset();
        m_jobs.reset();
    }

    void startShowsTheFirstChapterOnce()
    {
        m_jobs = std::make_unique<HeldJobs>();
        m_state = std::make_unique<BibleHomePageState>(m_jobs->runner());
        QSignalSpy books(m_state.get(), &BibleHomePageState::bookListChanged);
        QSignalSpy chapters(m_state.get(), &BibleHomePageState::chapterChanged);
        QSignalSpy busy(m_state.get(), &BibleHomePageState::busyChanged);
        m_state->start({QStringLiteral("Aaron")}, {QStringLiteral("Zion")});
        WAIT_COMPARE(m_jobs->count(), 1);
        QCOMPARE(busy.size(), 1);
        QCOMPARE(busy.first().first().toBool(), true);
        QVERIFY(m_state->isBusy());
        QVERIFY(books.isEmpty());

        m_jobs->release(0);
        WAIT_COMPARE(chapters.size(), 1);
        QCOMPARE(books.size(), 1);
        QCOMPARE(busy.size(), 2);
        QCOMPARE(busy.last().first().toBool(), false);
        QCOMPARE(m_state->properNames(), (QStringList{"Aaron", "Zion"}));
        QCOMPARE(m_state->bookList(), (QList<Book>{{"A", "plain Aleph", 3}, {"B", "plain Beth", 2}}));
        QCOMPARE(m_state->verseList().size(), 3);
        QCOMPARE(m_state->titleList(), (QList<SectionTitle>{{1, "plain heading 1.1"}}));
        QCOMPARE(m_state->verseReference(m_state->verseList().first()), QStringLiteral("【A1:1】plain 1.1.1 alpha"));
    }

    // Two chapter loads in flight: whichever ends first, the rows shown are
    // those of the chapter asked for last, and they are signalled once.
    void aLateChapterIsDropped_data()
    {
        QTest::addColumn<bool>("newerFirst");
        QTest::newRow("older ends last") << true;
        QTest::newRow("older ends first") << false;
    }

    void aLateChapterIsDropped()
    {
        QFETCH(bool, newerFirst);
        QVERIFY(startState());
        QSignalSpy chapters(m_state.get(), &BibleHomePageState::chapterChanged);
        QSignalSpy places(m_state.get(), &BibleHomePageState::placeChanged);
        QSignalSpy busy(m_state.get(), &BibleHomePageState::busyChanged);
        Async::detach(m_state->goToChapter(2, 2));
        Async::detach(m_state->goToChapter(1, 3));
        QCOMPARE(m_jobs->count(), 2);
        QCOMPARE(places.size(), 2);
        QCOMPARE(m_state->volumeSN(), 1);
        QCOMPARE(m_state->chapterSN(), 3);

        m_jobs->release(newerFirst ? 1 : 0);
        QTest::qWait(20);
        m_jobs->release(0);
        WAIT_VERIFY(!m_state->isBusy());
        QCOMPARE(chapters.size(), 1);
        QCOMPARE(m_state->shownVolumeSN(), 1);
        QCOMPARE(m_state->shownChapterSN(), 3);
        QCOMPARE(m_state->verseList().size(), 5);
        QCOMPARE(firstVerse(*m_state), QStringLiteral("plain 1.3.1 alpha"));
        QCOMPARE(m_state->titleList(), (QList<SectionTitle>{{1, "plain heading 1.3"}}));
        QCOMPARE(busy.size(), 2); // on with the first load, off with the last
    }

    // A double click on "下一章" lands two chapters on, with that chapter's
    // rows, and scrolls once; stepping stops at the book's ends.
    void nextChapterTwiceLandsTwoChaptersOn()
    {
        QVERIFY(startState());
        QSignalSpy chapters(m_state.get(), &BibleHomePageState::chapterChanged);
        QSignalSpy scrolls(m_state.get(), &BibleHomePageState::verseScrollToTopRequested);
        Async::detach(m_state->nextChapter());
        Async::detach(m_state->nextChapter());
        Async::detach(m_state->nextChapter()); // already on the last chapter: nothing
        QCOMPARE(m_jobs->count(), 2);
        QCOMPARE(m_state->chapterSN(), 3);
        m_jobs->release(1);
        QTest::qWait(20);
        m_jobs->release(0);
        WAIT_VERIFY(!m_state->isBusy());
        QCOMPARE(chapters.size(), 1);
        QCOMPARE(scrolls.size(), 1);
        QCOMPARE(m_state->shownChapterSN(), 3);
        QCOMPARE(firstVerse(*m_state), QStringLiteral("plain 1.3.1 alpha"));

        Async::detach(m_state->previousChapter());
        QCOMPARE(m_state->chapterSN(), 2);
        m_jobs->releaseAll();
        WAIT_COMPARE(m_state->shownChapterSN(), 2);
        QCOMPARE(scrolls.size(), 1); // only "下一章" scrolls
    }

    // Two searches in flight: the later keyword's results stay with the
    // later keyword's highlights, whichever query ends last.
    void aLateSearchIsDropped_data()
    {
        QTest::addColumn<bool>("newerFirst");
        QTest::newRow("older ends last") << true;
        QTest::newRow("older ends first") << false;
    }

    void aLateSearchIsDropped()
    {
        QFETCH(bool, newerFirst);
        QVERIFY(startState());
        QSignalSpy results(m_state.get(), &BibleHomePageState::searchResultsChanged);
        QSignalSpy scrolls(m_state.get(), &BibleHomePageState::searchScrollToTopRequested);
        Async::detach(m_state->search(QStringLiteral(" alpha ")));
        WAIT_COMPARE(m_jobs->count(), 1);
        Async::detach(m_state->search(QStringLiteral("beta")));
        WAIT_COMPARE(m_jobs->count(), 2);
        QCOMPARE(m_state->keyword(), QStringLiteral("beta"));
        QCOMPARE(scrolls.size(), 2);

        m_jobs->release(newerFirst ? 1 : 0);
        QTest::qWait(20);
        m_jobs->release(0);
        WAIT_VERIFY(!m_state->isBusy());
        QCOMPARE(results.size(), 1);
        QCOMPARE(m_state->highlightWords().size(), 1);
        QCOMPARE(m_state->highlightWords().first().first, QStringLiteral("beta"));
        QCOMPARE(m_state->searchVerseList().size(), 5); // verse 2 of every chapter
        for (const SearchHit &hit : m_state->searchVerseList()) {
            QCOMPARE(hit.verseSN, 2);
            QVERIFY(hit.lection.endsWith(QStringLiteral("beta")));
        }
    }

    // A script switch that a later choice overtook leaves the script, the
    // rows and the stored choice as the later choice has them.
    void aLateScriptSwitchIsDropped()
    {
        QVERIFY(startState());
        QSignalSpy scripts(m_state.get(), &BibleHomePageState::scriptChanged);
        QSignalSpy chapters(m_state.get(), &BibleHomePageState::chapterChanged);
        Async::detach([](BibleHomePageState *s) -> QCoro::Task<> { co_await s->setScript(Script::Traditional); }(m_state.get()));
        QCOMPARE(m_jobs->count(), 1); // the traditional copy
        bool back = true;
        Async::detach([](BibleHomePageState *s, bool *result) -> QCoro::Task<> {
            *result = co_await s->setScript(Script::Simplified);
        }(m_state.get(), &back));
        QVERIFY(!back); // already shown: nothing to load
        m_jobs->releaseAll();
        WAIT_VERIFY(!m_state->isBusy());
        QCOMPARE(m_state->script(), Script::Simplified);
        QCOMPARE(scripts.size(), 0);
        QCOMPARE(chapters.size(), 0);
        QCOMPARE(firstVerse(*m_state), QStringLiteral("plain 1.1.1 alpha"));
        QCOMPARE(await(Utils::spReadData(QStringLiteral("bibleScript"))), QVariant());
    }

    // A chapter asked for while a switch runs shows in the new script; the
    // old script's rows for it, ending late, are dropped.
    void aChapterDuringASwitchShowsInTheNewScript()
    {
        QVERIFY(startState());
        Async::detach([](BibleHomePageState *s) -> QCoro::Task<> { co_await s->setScript(Script::Traditional); }(m_state.get()));
        QCOMPARE(m_jobs->count(), 1);
        m_jobs->release(0); // the copy is written
        WAIT_COMPARE(m_jobs->count(), 1); // the switch's own load
        Async::detach(m_state->goToChapter(2, 1));
        QCOMPARE(m_jobs->count(), 2); // the chapter in the old script
        m_jobs->release(0);
        WAIT_COMPARE(m_state->script(), Script::Traditional);
        QCOMPARE(m_state->bookList().first().fullName, QStringLiteral("ornate Aleph"));
        WAIT_COMPARE(m_jobs->count(), 2); // the chapter again, in the new script
        m_jobs->release(1);
        QTest::qWait(20);
        m_jobs->release(0);
        WAIT_VERIFY(!m_state->isBusy());
        QCOMPARE(m_state->shownVolumeSN(), 2);
        QCOMPARE(m_state->shownChapterSN(), 1);
        QCOMPARE(firstVerse(*m_state), QStringLiteral("ornate 2.1.1 alpha"));
        WAIT_COMPARE(await(Utils::spReadData(QStringLiteral("bibleScript"))), QVariant(QStringLiteral("zh-Hant")));
    }

    // A passage in the chapter shown needs no load; another chapter's is
    // handed out once its rows show.
    void goingToAPassage()
    {
        QVERIFY(startState());
        QSignalSpy shown(m_state.get(), &BibleHomePageState::passageShown);
        QSignalSpy chapters(m_state.get(), &BibleHomePageState::chapterChanged);
        const Passage here{1, 1, 2, 1, 3};
        Async::detach(m_state->goToPassage(here));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(m_jobs->count(), 0);
        QCOMPARE(m_state->takeShownPassage(), std::optional<Passage>(here));
        QCOMPARE(m_state->takeShownPassage(), std::nullopt);

        const Passage there{2, 2, 3, 2, 3};
        Async::detach(m_state->goToPassage(there));
        QCOMPARE(m_jobs->count(), 1);
        QCOMPARE(m_state->takeShownPassage(), std::nullopt); // not shown yet: dropped
        Async::detach(m_state->goToPassage(there));
        m_jobs->releaseAll();
        WAIT_COMPARE(m_state->shownChapterSN(), 2);
        QCOMPARE(m_state->shownVolumeSN(), 2);
        QCOMPARE(shown.size(), 1);
        QVERIFY(chapters.size() >= 1);
        QCOMPARE(m_state->takeShownPassage(), std::optional<Passage>(there));
    }

    // The selection follows the rules and names its own aspect; the font
    // size is stored under its key.
    void selectionAndFontSizeSignalTheirAspect()
    {
        QVERIFY(startState());
        QSignalSpy selection(m_state.get(), &BibleHomePageState::selectionChanged);
        QSignalSpy sizes(m_state.get(), &BibleHomePageState::fontSizeChanged);
        QSignalSpy chapters(m_state.get(), &BibleHomePageState::chapterChanged);
        const QString copy = m_state->clickVerse(m_state->verseReference(m_state->verseList().at(1)));
        QCOMPARE(m_state->selectedVerses(), QStringList{"【A1:2】plain 1.1.2 beta"});
        QCOMPARE(copy, QStringLiteral("【A1:2】plain 1.1.2 beta\n"));
        QCOMPARE(selection.size(), 1);
        m_state->selectWholeChapter();
        QCOMPARE(m_state->selectedVerses().size(), 3);
        QCOMPARE(selection.size(), 2);

        m_state->setFontSize(19.0);
        QCOMPARE(sizes.size(), 1);
        QCOMPARE(sizes.first().first().toDouble(), 19.0);
        QCOMPARE(m_state->fontSize(), 19.0);
        WAIT_COMPARE(await(Utils::spReadData(QStringLiteral("fontSize"))), QVariant(19.0));
        QCOMPARE(chapters.size(), 0);
        QCOMPARE(m_jobs->count(), 0); // no load for either
    }
};

QTEST_GUILESS_MAIN(TestReaderState)
#include "tst_reader_state.moc"
