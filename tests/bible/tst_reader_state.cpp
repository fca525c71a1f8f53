// SPDX-License-Identifier: GPL-3.0-or-later
#include "bible/bible_database.h"
#include "bible/bible_home_page_state.h"
#include "utils/detached_task.h"
#include "test_support.h"

#include <QDir>
#include <QPromise>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <memory>

// Waits for a condition in short steps (QTRY_* sleeps 50 ms at a time, and
// these rules wait for many short hops), then checks it as QCOMPARE does.
#define WAIT_VERIFY(condition) QVERIFY(QTest::qWaitFor([&] { return bool(condition); }, 5000))
#define WAIT_COMPARE(actual, expected)                                                                                 \
    do {                                                                                                               \
        static_cast<void>(QTest::qWaitFor([&] { return (actual) == (expected); }, 5000));                             \
        QCOMPARE(actual, expected);                                                                                    \
    } while (false)

namespace {

// Database jobs that wait until the test lets them run, in any order. A
// released job runs on the calling (GUI) thread; the state resumes on its
// next pass of the event loop, as it does after a worker's job.
class HeldJobs
{
public:
    BibleHomePageState::JobRunner runner()
    {
        return [this](std::function<void()> job) {
            auto promise = std::make_shared<QPromise<void>>();
            promise->start();
            m_jobs.append({std::move(job), promise});
            return promise->future();
        };
    }

    int count() const { return int(m_jobs.size()); }

    void release(int index)
    {
        auto [job, promise] = m_jobs.takeAt(index);
        job();
        promise->finish();
    }

    // Lets every job through, those started meanwhile too, so that no load
    // is left suspended when the state goes.
    void releaseAll()
    {
        while (!m_jobs.isEmpty()) {
            release(0);
            QTest::qWait(1);
        }
    }

private:
    QList<std::pair<std::function<void()>, std::shared_ptr<QPromise<void>>>> m_jobs;
};

// An invented two-book Bible: book 1 "Aleph" with 3 chapters, book 2 "Beth"
// with 2; chapter c of book b has c + 2 verses reading "<word> b.c.v ...".
// Verse 1 of every chapter holds "alpha", verse 2 "beta". The word tells
// the scripts apart.
bool writeBible(const QString &path, const QString &word)
{
    QFile::remove(path);
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        const QStringList schema{
            QStringLiteral("create table BibleID (SN integer, ShortName text, FullName text, ChapterNumber integer)"),
            QStringLiteral("create table Bible (VolumeSN integer, ChapterSN integer, VerseSN integer, Lection text)"),
            QStringLiteral("create table Titles (Book integer, Chapter integer, Verse integer, Scripture text)"),
            QStringLiteral("create table NameSpans (Book integer, Chapter integer, Verse integer, Start integer,"
                           " Length integer, Kind integer)"),
            QStringLiteral("insert into BibleID values (1, 'A', '%1 Aleph', 3), (2, 'B', '%1 Beth', 2)").arg(word)};
        ok = ok && db.transaction(); // one write to the disk, not one per row
        for (const QString &sql : schema)
            ok = ok && q.exec(sql);
        for (int book = 1; book <= 2; ++book) {
            for (int chapter = 1; chapter <= (book == 1 ? 3 : 2); ++chapter) {
                for (int verse = 1; verse <= chapter + 2; ++verse) {
                    const QString text = QStringLiteral("%1 %2.%3.%4 %5").arg(word).arg(book).arg(chapter).arg(verse)
                        .arg(verse == 1 ? QStringLiteral("alpha") : verse == 2 ? QStringLiteral("beta") : QString());
                    q.prepare(QStringLiteral("insert into Bible values (?, ?, ?, ?)"));
                    q.addBindValue(book);
                    q.addBindValue(chapter);
                    q.addBindValue(verse);
                    q.addBindValue(text);
                    ok = ok && q.exec();
                }
                q.prepare(QStringLiteral("insert into Titles values (?, ?, 1, ?)"));
                q.addBindValue(book);
                q.addBindValue(chapter);
                q.addBindValue(QStringLiteral("%1 heading %2.%3").arg(word).arg(book).arg(chapter));
                ok = ok && q.exec();
            }
        }
        ok = ok && db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    return ok;
}

} // namespace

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
