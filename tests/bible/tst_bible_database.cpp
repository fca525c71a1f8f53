// SPDX-License-Identifier: GPL-3.0-or-later
#include "bible/bible_database.h"
#include "bible/bible_home_page_state.h"
#include "bible/first_load.h"
#include "bible/proper_names.h"
#include "bible/reader_preferences.h"
#include "bible/reading_position.h"
#include "bible/search_query.h"
#include "bible/verse_list_view.h"
#include "test_support.h"
#include "utils/preference_store.h"
#include "utils/utils.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QtConcurrent>

#include <limits>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// The reader's database operations: installing the asset, the chapter and
// keyword statements, their failures and overlapping loads.
class TestBibleDatabase : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The database that init() sets as the asset before each test; its path is worked out once, in
    // initTestCase().
    QString m_asset;
    // A second database with known section titles, used only by sectionTitlesOfAChapter().
    QString m_titlesAsset;

    // A file that cannot be opened gives an empty array, not a failure, so a comparison needs one
    // side that is known to be readable. For the asset, initTestCase() checks at least that it
    // exists.
    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A reader state that has finished its start sequence.
    std::unique_ptr<BibleHomePageState> startedState()
    {
        // The result is null when no chapter arrives within ten seconds, so callers must QVERIFY
        // it before they use it. The spy is connected before start(), since a signal sent during
        // that call would otherwise be lost.
        auto state = std::make_unique<BibleHomePageState>();
        QSignalSpy changed(state.get(), &BibleHomePageState::chapterChanged);
        // The two empty lists stand for the persons and places names; start() without arguments,
        // as in the last test, fills them from the shipped lists.
        state->start({}, {});
        // (The signal may come before a wait could start: count, do not wait.)
        if (!QTest::qWaitFor([&] { return !changed.isEmpty(); }, 10000))
            return nullptr;
        return state;
    }

    // Runs a chapter load to its end.
    static void load(BibleHomePageState &state, qint64 book, qint64 chapter)
    {
        // A load that fails also ends here without failing the test. Callers that care watch
        // errorOccurred or look at the rows.
        await(state.goToChapter(book, chapter));
    }

    static QString folder() { return BibleDatabase::databasesPath(); }

    // The rows of a data file (book, chapter, then the named columns) for one
    // chapter, as the reader's statements give them: numbers as integers.
    // Read at run time from the data the asset was made from.
    static RowList dataRows(const QString &file, int book, int chapter, const QStringList &columns)
    {
        RowList rows;
        // The data folder comes from the environment, so the same test can run where the data is
        // absent; see the early return below.
        QFile tsv(qEnvironmentVariable("PELMORA_CUV_DIR") + QLatin1Char('/') + file);
        if (!tsv.open(QIODevice::ReadOnly | QIODevice::Text))
            return rows; // no such data: the asset has no rows either
        // The tab after each number closes its field. For book 1, chapter 1 the prefix is "1, tab,
        // 1, tab", which matches neither chapter 10 of book 1 nor chapter 1 of book 11.
        const QString prefix = QStringLiteral("%1\t%2\t").arg(book).arg(chapter);
        tsv.readLine(); // header
        // The file is read to its end even after the chapter was found, so its rows need not be
        // grouped by chapter. The result keeps the order of the file.
        while (!tsv.atEnd()) {
            // readLine() keeps the newline and chopped(1) takes it off, so each line, the last
            // included, has to end in one.
            const QString line = QString::fromUtf8(tsv.readLine()).chopped(1);
            if (!line.startsWith(prefix))
                continue;
            // Drops book and chapter, so columns[0] names the third field of the file. Columns are
            // matched by position alone: a caller cannot leave one out in the middle.
            const QStringList fields = line.split(QLatin1Char('\t')).mid(2);
            OrderedMap row;
            for (int i = 0; i < columns.size(); ++i) {
                bool number = false;
                // value(i) gives an empty string for a field the line does not have. That is no
                // number, so the column is stored as empty text.
                const int value = fields.value(i).toInt(&number);
                row.insert(columns[i], number ? QVariant(value) : QVariant(fields.value(i)));
            }
            rows.append(row);
        }
        return rows;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Both paths are checked here because Qt Test runs none of the test functions once
        // initTestCase() has failed: one clear message in place of a failure in each test.
        m_asset = qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/assets/bible.db");
        m_titlesAsset = qEnvironmentVariable("PELMORA_TEST_DATA") + QStringLiteral("/bible_titles.db");
        QVERIFY2(QFile::exists(m_asset), qPrintable(m_asset));
        QVERIFY2(QFile::exists(m_titlesAsset), qPrintable(m_titlesAsset));
    }

    // Qt Test calls this before each test function and again before each data row, so a row never
    // finds the copy installed by the row before it.
    void init()
    {
        usePrivatePreferences(m_dir);
        QDir(folder()).removeRecursively();
        QFile::remove(folder()); // a test may have put a file in its place
        // Undoes the change made by tests that point the database at another asset.
        BibleDatabase::setAssetPath(m_asset);
    }

    void installsAFreshCopyAndLoadsGenesisOne()
    {
        // Created before the start, so that the lines logged during it are caught.
        DebugLines log;
        auto state = startedState();
        QVERIFY(state);
        QCOMPARE(state->bookList().size(), 66);
        QCOMPARE(state->bookList().first(), (Book{"创", "创世记", 50}));
        QCOMPARE(state->bookList().last().fullName, QStringLiteral("启示录"));
        QCOMPARE(state->verseList().size(), 31);
        // The key order is that of the columns in the select statement, so this also fails if the
        // two columns change places.
        QCOMPARE(BibleRows::toRows(state->verseList()).first().keys(), (QStringList{"VerseSN", "Lection"}));
        QCOMPARE(state->verseList().first().verseSN, 1);
        QVERIFY(state->verseList().first().lection.startsWith(QStringLiteral("起初")));
        // When there is no titles file the expected list is empty, and the reader must then show
        // no titles either.
        const RowList titles = dataRows(QStringLiteral("titles.tsv"), 1, 1, {"Verse", "Scripture"});
        QCOMPARE(state->titleList(), BibleRows::titles(titles));

        const QString installed = BibleDatabase::installedPath(folder());
        QCOMPARE(readAll(installed), readAll(m_asset));
        QCOMPARE(log.startingWith("databasesPath: "), QStringList{"databasesPath: " + folder()});
        QVERIFY(log.startingWith("list ").value(0).startsWith("list [{ShortName: 创, FullName: 创世记, ChapterNumber: 50}, {ShortName: 出,"));
        // The expected line is built from the same rows and the same text routine as the log, so
        // it holds for whatever titles the data contains.
        QCOMPARE(log.startingWith("titleList= "),
                 QStringList{"titleList= " + DebugLog::textOf(QVariant(toVariantList(titles)))});

        // A second start deletes and writes the copy again: one file, the asset's bytes.
        QFile garbage(installed);
        // The extra bytes make the old copy differ from the asset. A start that kept a file it
        // found there would fail the comparison below.
        QVERIFY(garbage.open(QIODevice::Append));
        garbage.write("trailing garbage");
        garbage.close();
        QVERIFY(startedState());
        // Also shows that the installation leaves no temporary file next to the copy.
        QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList{"asset_bible.db"});
        QCOMPARE(readAll(installed), readAll(m_asset));

#ifdef Q_OS_UNIX
        // Whatever stands in its place goes too, without holding the start up:
        // a pipe (opening one to read would wait for a writer), a link.
        QVERIFY(QFile::remove(installed));
        QCOMPARE(::mkfifo(QFile::encodeName(installed).constData(), 0600), 0);
        QVERIFY(startedState());
        // isFile() is false for a pipe, so this shows that the pipe was replaced and not written
        // into.
        QVERIFY(QFileInfo(installed).isFile());
        QCOMPARE(readAll(installed), readAll(m_asset));
        QVERIFY(QFile::remove(installed));
        // The link points at the asset itself: a start that wrote through it would write into its
        // own source.
        QVERIFY(QFile::link(m_asset, installed));
        QVERIFY(startedState());
        // isFile() follows links and would accept one, so the link is asked for directly.
        QVERIFY(!QFileInfo(installed).isSymLink());
        QCOMPARE(readAll(installed), readAll(m_asset));
        QCOMPARE(readAll(m_asset).size(), QFileInfo(m_asset).size()); // the asset itself untouched
#endif
    }

    // The load begun at program start, before the reader exists: the reader
    // takes it over when it asks for the same work, and runs its own, after
    // it, when it asks for other work.
    void anEarlyFirstLoadIsTakenOverOrWaitedFor_data()
    {
        QTest::addColumn<bool>("plannedAlike");
        QTest::addColumn<bool>("readLate"); // the stored values come after the reader's start
        QTest::newRow("the same work") << true << false;
        QTest::newRow("other work") << false << false;
        QTest::newRow("other work, its values read late") << false << true;
    }

    void anEarlyFirstLoadIsTakenOverOrWaitedFor()
    {
        QFETCH(bool, plannedAlike);
        QFETCH(bool, readLate);
        auto forget = qScopeGuard([this] {
            PreferenceStore::instance().waitForSaves();
            QFile::remove(m_dir.filePath(QStringLiteral("preferences.conf")));
            PreferenceStore::instance().reset();
        });
        // A stored place: the start opens at Psalms 119, with Genesis 1 as
        // the fallback it reads along.
        await(Utils::spWriteData(ReaderPreferences::kReadingPosition, ReadingPosition{19, 119, 1}.toStored()));
        PreferenceStore::instance().waitForSaves();
        PreferenceStore::instance().reset();
        const QString installed = BibleDatabase::installedPath(folder());

        FirstLoad::Planner plan = &BibleHomePageState::firstLoadWork;
        if (!plannedAlike) {
            // Another chapter, and slow to run: the reader's own load must
            // not write the copy while this one still does.
            plan = [](const QMap<QString, QVariant> &stored) {
                FirstLoad::Work work = BibleHomePageState::firstLoadWork(stored);
                work.statements = {{BibleDatabase::verseSql(1, 2), {}}};
                QThread::msleep(300);
                return work;
            };
        }
        QFuture<QMap<QString, QVariant>> stored = PreferenceStore::instance().storedValues();
        if (readLate) {
            // The early load has not begun when the reader starts: it waits
            // for the values (as on a machine busy at start-up).
            const QMap<QString, QVariant> values = stored.result();
            stored = QtConcurrent::run([values] {
                QThread::msleep(200);
                return values;
            });
        }
        QFuture<void> early = FirstLoad::begin(stored, plan);
        if (plannedAlike) {
            // Marks the early copy: a second copy would not have the mark.
            early.waitForFinished();
            QFile copy(installed);
            QVERIFY(copy.open(QIODevice::Append));
            copy.write("mark");
            copy.close();
        }

        auto state = startedState();
        QVERIFY(state);
        QCOMPARE(state->shownVolumeSN(), 19);
        QCOMPARE(state->shownChapterSN(), 119);
        QCOMPARE(state->verseList().size(), 176);
        QCOMPARE(state->bookList().size(), 66);
        QVERIFY(early.isFinished());
        QCOMPARE(readAll(installed).endsWith("mark"), plannedAlike);
        if (!plannedAlike)
            QCOMPARE(readAll(installed), readAll(m_asset));

        // Taken once: a later start makes its own copy.
        QVERIFY(startedState());
        QCOMPARE(readAll(installed), readAll(m_asset));
    }

    // Book and chapter are numbers and are written into the statement text, while the keyword is
    // passed as a bound value.
    void statementsAreExact()
    {
        QCOMPARE(BibleDatabase::bookListSql(), QStringLiteral("select ShortName,FullName,ChapterNumber from BibleID ORDER BY SN"));
        QCOMPARE(BibleDatabase::verseSql(43, 8),
                 QStringLiteral("select VerseSN, Lection from Bible where VolumeSN=43 and ChapterSN=8 ORDER BY VerseSN"));
        QCOMPARE(BibleDatabase::titleSql(1, 12),
                 QStringLiteral("select Verse, Scripture from Titles where Book=1 and Chapter=12 ORDER BY Verse"));
        // The keyword is wrapped in percent signs to match anywhere in a verse: it's becomes
        // %it's%, with the apostrophe left as it is because it never enters the SQL text.
        const auto keyword = BibleDatabase::keywordStatement(QStringLiteral("it's"));
        QVERIFY(!keyword.sql.contains(QStringLiteral("it's")));
        QCOMPARE(keyword.bindings, QVariantList{QStringLiteral("%it's%")});
    }

    void sectionTitlesOfAChapter()
    {
        // Must come before the start, which is when the asset is copied; changing the path
        // afterwards would not affect this state's first chapter.
        BibleDatabase::setAssetPath(m_titlesAsset);
        DebugLines log;
        auto state = startedState();
        QVERIFY(state);
        // Titles are not checked against the verses: two share verse 26, and 99 lies beyond the 31
        // verses of Genesis 1, yet all four come through.
        QCOMPARE(state->titleList(),
                 (QList<SectionTitle>{{1, "起初的创造"}, {26, "造人"}, {26, "按着形像造人"}, {99, "不存在的经节"}}));
        QCOMPARE(log.startingWith("titleList= ").value(0),
                 QStringLiteral("titleList= [{Verse: 1, Scripture: 起初的创造}, {Verse: 26, Scripture: 造人}, "
                                "{Verse: 26, Scripture: 按着形像造人}, {Verse: 99, Scripture: 不存在的经节}]"));

        load(*state, 43, 3);
        QCOMPARE(state->titleList(), (QList<SectionTitle>{{16, "永生的应许"}}));
        QCOMPARE(state->verseList().size(), 36);
        // Goes from a chapter with a title to one without, so a list left over from John 3 would
        // be noticed.
        load(*state, 1, 3);
        QVERIFY(state->titleList().isEmpty());
    }

    void keywordIsAlwaysBound_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("hits");

        QTest::newRow("name") << "以马内利" << 3;
        QTest::newRow("nowhere") << "nothing-like-this" << 0;
        QTest::newRow("apostrophe") << "'" << 0;
        QTest::newRow("quote") << "\"" << 0;
        QTest::newRow("backslash") << "\\" << 0;
        QTest::newRow("injection") << "'; DROP TABLE Bible; --" << 0;
        QTest::newRow("injection without blanks") << "';DROP/**/TABLE/**/Bible;--" << 0;
        QTest::newRow("percent keeps its wildcard meaning") << "%" << 31032;
        QTest::newRow("underscore keeps its wildcard meaning") << "以_内利" << 3;
    }

    void keywordIsAlwaysBound()
    {
        QFETCH(QString, keyword);
        QFETCH(int, hits);
        auto state = startedState();
        QVERIFY(state);
        QSignalSpy changed(state.get(), &BibleHomePageState::searchResultsChanged);
        QSignalSpy scrolled(state.get(), &BibleHomePageState::searchScrollToTopRequested);

        await(state->search(keyword));
        QCOMPARE(state->searchVerseList().size(), hits);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(scrolled.size(), 1);
        // A keyword with blanks marks each of its parts; one without, itself.
        QStringList marked;
        for (const auto &[text, highlight] : state->highlightWords()) {
            marked.append(text);
            // No colour of its own: the results draw it in the theme's keyword colour.
            QVERIFY(!highlight.color.isValid());
        }
        QCOMPARE(marked, SearchQuery::parse(keyword).markedParts());
        if (!keyword.contains(u' '))
            QCOMPARE(marked, QStringList{keyword});
        if (hits > 0)
            QCOMPARE(BibleRows::toRows(state->searchVerseList()).first().keys(),
                     (QStringList{"VolumeSN", "ChapterSN", "VerseSN", "Lection"}));

        // The table is still there and reads as before.
        load(*state, 1, 2);
        QCOMPARE(state->verseList().size(), 25);
    }

    // The search runs over the texts in memory; its debug line lists the
    // rows the keyword statement gives, in the statement's order.
    void searchWritesTheStatementsRows_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::newRow("name") << "以马内利";
        QTest::newRow("typed in the other script") << "以馬內利";
        QTest::newRow("wildcard") << "以_内利";
        QTest::newRow("words") << "爱 世人";
    }

    void searchWritesTheStatementsRows()
    {
        QFETCH(QString, keyword);
        auto state = startedState();
        QVERIFY(state);
        const auto outcome = BibleDatabase::runNow(BibleHomePageState::installedDatabase(Script::Simplified),
                                                   {SearchQuery::statement({keyword}, Script::Simplified)});
        QVERIFY(outcome.openError.isEmpty());
        const QList<SearchHit> expected = BibleRows::searchHits(outcome.results.first().rows);
        QVERIFY(!expected.isEmpty());
        DebugLines log;
        await(state->search(keyword));
        QCOMPARE(state->searchVerseList(), expected);
        QCOMPARE(log.startingWith(QStringLiteral("searchVerseList= ")),
                 QStringList{QStringLiteral("searchVerseList= ") + DebugLog::textOf(BibleRows::debugValue(expected))});
    }

    // Within results, a search keeps the verses that also hold the new
    // keyword, and the chips count those; off again, it starts afresh.
    void searchWithinResultsNarrows()
    {
        auto state = startedState();
        QVERIFY(state);
        await(state->search(QStringLiteral("爱")));
        const int all = int(state->searchVerseList().size());
        QCOMPARE(all, 827);
        state->setSearchWithinResults(true);
        await(state->search(QStringLiteral("世人")));
        QCOMPARE(state->searchVerseList().size(), 8);
        QCOMPARE(state->searchedKeywords(), (QStringList{"爱", "世人"}));
        QStringList marked;
        for (const auto &entry : state->highlightWords())
            marked.append(entry.first);
        QCOMPARE(marked, (QStringList{"世人", "爱"}));
        await(state->search(QStringLiteral("\"世人\"")));
        QCOMPARE(state->searchVerseList().size(), 8);
        await(state->search(QStringLiteral("-弟兄 神")));
        const int narrowed = int(state->searchVerseList().size());
        QVERIFY(narrowed > 0 && narrowed < 8);
        QCOMPARE(SearchScopes::count(state->searchVerseList(), 1).all, narrowed);
        // Nothing found within: the next search starts afresh.
        await(state->search(QStringLiteral("nothing-like-this")));
        QVERIFY(state->searchVerseList().isEmpty());
        await(state->search(QStringLiteral("以马内利")));
        QCOMPARE(state->searchVerseList().size(), 3);
        state->setSearchWithinResults(false);
        await(state->search(QStringLiteral("世人")));
        QCOMPARE(state->searchVerseList().size(), 116);
    }

    void emptyKeywordChangesNothing()
    {
        auto state = startedState();
        QVERIFY(state);
        // Gives the state results and a highlight that the blank search could wrongly clear.
        await(state->search(QStringLiteral("以马内利")));
        const QList<SearchHit> before = state->searchVerseList();
        QSignalSpy changed(state.get(), &BibleHomePageState::searchResultsChanged);
        QSignalSpy highlights(state.get(), &BibleHomePageState::highlightsChanged);
        QSignalSpy errors(state.get(), &BibleHomePageState::errorOccurred);

        // Two spaces count as an empty keyword. The stored keyword does become empty, while the
        // hits and the highlight of the previous search stay.
        await(state->search(QStringLiteral("  ")));
        QCOMPARE(state->keyword(), QString());
        QCOMPARE(state->searchVerseList(), before);
        QCOMPARE(state->highlightWords().first().first, QStringLiteral("以马内利"));
        QCOMPARE(changed.size(), 0);
        QCOMPARE(highlights.size(), 0);
        QCOMPARE(errors.size(), 0);
    }

    void startFailuresReportOneError_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("missing asset") << "missing";
        QTest::newRow("asset is not a database") << "garbage";
        // (A databases folder that cannot be made is no failure: the asset
        // is read where it lies; see tst_bible_install.)
    }

    void startFailuresReportOneError()
    {
        QFETCH(QString, failure);
        if (failure == QLatin1String("missing")) {
            BibleDatabase::setAssetPath(m_dir.filePath(QStringLiteral("no-such.db")));
        } else if (failure == QLatin1String("garbage")) {
            const QString fake = m_dir.filePath(QStringLiteral("fake.db"));
            QFile file(fake);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(8192, 'x'));
            file.close();
            BibleDatabase::setAssetPath(fake);
        }

        BibleHomePageState state;
        QSignalSpy errors(&state, &BibleHomePageState::errorOccurred);
        QSignalSpy books(&state, &BibleHomePageState::bookListChanged);
        QSignalSpy changed(&state, &BibleHomePageState::chapterChanged);
        QSignalSpy finished(&state, &BibleHomePageState::startFinished);
        state.start({}, {});
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 10000);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().first().toString(), QStringLiteral("数据读取出错，请稍后重试"));
        QVERIFY(state.bookList().isEmpty());
        QVERIFY(state.verseList().isEmpty());
        QCOMPARE(books.size(), 0);
        QCOMPARE(changed.size(), 0);
    }

    void chapterLoadWithoutTheInstalledFile()
    {
        auto state = startedState();
        QVERIFY(state);
        const QList<Verse> verses = state->verseList();
        // Removed after a successful start, so the next load is the first to miss it.
        QVERIFY(QFile::remove(BibleDatabase::installedPath(folder())));
        QSignalSpy errors(state.get(), &BibleHomePageState::errorOccurred);
        QSignalSpy changed(state.get(), &BibleHomePageState::chapterChanged);
        load(*state, 2, 1);
        QCOMPARE(errors.size(), 1);
        // A failed load leaves the chapter on screen as it was and announces no change.
        QCOMPARE(state->verseList(), verses);
        QCOMPARE(changed.size(), 0);
        // Opening read-only never leaves an empty database file behind.
        QVERIFY(!QFile::exists(BibleDatabase::installedPath(folder())));
    }

    // Many loads in flight at once on the worker threads: each uses its own
    // connection, and the rows shown are those of the last chapter asked
    // for, never a mix.
    void overlappingLoadsNeverMix()
    {
        auto state = startedState();
        QVERIFY(state);
        std::vector<QCoro::Task<>> loads;
        qint64 last = 0;
        for (int i = 0; i < 40; ++i) {
            // Steps of 37 through the 150 Psalms: 1, 38, 75 and so on. As 37 and 150 share no
            // factor, the 40 chapters all differ, and the last one asked for is 1 + 1443 % 150 =
            // 94.
            last = 1 + (i * 37) % 150;
            // A QCoro task starts running when it is called, so the loads pile up while this loop
            // goes on. Keeping the tasks lets them be awaited afterwards.
            loads.push_back(state->goToChapter(19, last)); // Psalms
            if (i % 10 == 0)
                loads.push_back(state->search(QStringLiteral("神")));
        }
        // Awaited in the order they were started, whatever order they finish in; the checks wait
        // until none is left running.
        for (auto &load : loads)
            await(std::move(load));

        const QString installed = BibleDatabase::installedPath(folder());
        // Reads the last chapter without going through the state, as a reference for what it
        // should show.
        const auto direct = BibleDatabase::runNow(installed, {{BibleDatabase::verseSql(19, last), {}}});
        QCOMPARE(state->shownChapterSN(), last);
        QCOMPARE(state->verseList(), BibleRows::verses(direct.results.first().rows));
        QCOMPARE(state->searchVerseList().size(), 4007);
    }

    // The names a verse shows come from the name table: ordinary words that
    // share characters with a name stay plain, names side by side stay apart.
    void nameSpansMarkExactlyTheNames_data()
    {
        QTest::addColumn<int>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("verse");
        QTest::addColumn<QString>("names");    // name/kind, in text order
        QTest::addColumn<QString>("ordinary"); // characters of the verse that name no one

        // The rows work in pairs: the same character is a plain word in one verse and a name in
        // another, such as 但 in Daniel 5:20 and in Judges 18:29. An empty names column means that
        // nothing may be marked.
        QTest::newRow("但 as 'but'") << 27 << 5 << 20 << "" << "但";
        QTest::newRow("但以理 whole") << 27 << 5 << 17 << "但以理/person" << "";
        QTest::newRow("the town 但 beside its people") << 7 << 18 << 29 << "以色列/person|但/place|但/place|拉亿/place" << "";
        QTest::newRow("含 the son of Noah") << 1 << 10 << 1 << "挪亚/person|闪/person|含/person|雅弗/person" << "";
        QTest::newRow("含 as 'hold'") << 18 << 20 << 13 << "" << "含";
        QTest::newRow("含 beside places") << 14 << 32 << 21 << "亚述/place|亚述/place" << "含";
        QTest::newRow("祭便 in 燔祭便蒙悦纳") << 3 << 1 << 4 << "" << "祭便";
        QTest::newRow("persons side by side") << 40 << 1 << 1 << "亚伯拉罕/person|大卫/person|耶稣/person|基督/person" << "";
        QTest::newRow("a place beside a person") << 7 << 1 << 16
                                                 << "摩西/person|犹大/person|亚拉得/place|以南/person|犹大/person" << "";
    }

    void nameSpansMarkExactlyTheNames()
    {
        QFETCH(int, book);
        QFETCH(int, chapter);
        QFETCH(int, verse);
        QFETCH(QString, names);
        QFETCH(QString, ordinary);
        auto state = startedState();
        QVERIFY(state);
        load(*state, book, chapter);
        VerseListModel model;
        model.setChapter(state->verseList(), state->titleList(), state->nameSpanList(), QStringLiteral("书"), chapter, {});
        // The space after the number keeps verse 1 from matching the row of verse 10 or 16.
        const QString verseNumber = QString::number(verse) + QLatin1Char(' ');
        int row = 0;
        while (row < model.rowCount() && !model.item(row).text.startsWith(verseNumber))
            ++row;
        // The search stops at rowCount() when the verse is not found, which is no valid row for
        // item().
        QVERIFY(row < model.rowCount());
        const VerseListModel::Item &item = model.item(row);
        QStringList shown;
        for (const auto &name : item.names)
            shown.append(item.text.mid(name.start, name.length)
                         + (name.kind == VerseListModel::Name::Place ? QStringLiteral("/place") : QStringLiteral("/person")));
        // Comparing the joined text checks the order, the kind and the number of names at once, so
        // an extra or split name fails too.
        QCOMPARE(shown.join(QLatin1Char('|')), names);
        if (!ordinary.isEmpty()) {
            qsizetype at = item.text.indexOf(ordinary);
            QVERIFY2(at >= 0, "the verse must hold the ordinary word for this row to mean anything");
            // Checks each place where the word occurs, moving on by one character so that
            // overlapping matches are not skipped.
            for (; at >= 0; at = item.text.indexOf(ordinary, at + 1)) {
                // Word and name may touch but not overlap. A one-character word at 5 ends at 6, so
                // a name starting at 6 passes and one starting at 5 fails.
                for (const auto &name : item.names)
                    QVERIFY2(at + ordinary.size() <= name.start || at >= name.start + name.length,
                             qPrintable(QStringLiteral("%1 at %2 is underlined").arg(ordinary).arg(at)));
            }
        }
    }

    // Every span of a chapter in the data marks the same characters on screen
    // (the verse number in front of the text shifts every offset).
    void everyNameOfAChapterIsShown_data()
    {
        QTest::addColumn<int>("book");
        QTest::addColumn<int>("chapter");
        QTest::newRow("names joined by dots") << 1 << 4;
        QTest::newRow("verse numbers of two digits") << 7 << 18;
        QTest::newRow("a genealogy") << 42 << 3;
        QTest::newRow("a chapter of names") << 13 << 1;
    }

    void everyNameOfAChapterIsShown()
    {
        QFETCH(int, book);
        QFETCH(int, chapter);
        // Start and Length are not compared below, but they have to be listed because dataRows()
        // assigns columns by position; without them Kind and Name would get the wrong fields.
        const RowList expected = dataRows(QStringLiteral("name_spans.tsv"), book, chapter,
                                          {"Verse", "Start", "Length", "Kind", "Name"});
        // dataRows() gives no rows for a file it cannot open, and without this check two empty
        // lists could compare equal.
        QVERIFY(!expected.isEmpty());
        auto state = startedState();
        QVERIFY(state);
        load(*state, book, chapter);
        VerseListModel model;
        model.setChapter(state->verseList(), state->titleList(), state->nameSpanList(), QStringLiteral("书"), chapter, {});
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row) {
            const VerseListModel::Item &item = model.item(row);
            // The verse number is the text before the first space, "12" for a row that begins with
            // "12 ".
            const QString number = item.text.section(QLatin1Char(' '), 0, 0);
            for (const auto &name : item.names)
                shown.append(number + QLatin1Char(' ') + item.text.mid(name.start, name.length)
                             + (name.kind == VerseListModel::Name::Place ? QStringLiteral(" place") : QStringLiteral(" person")));
        }
        QStringList data;
        for (const OrderedMap &row : expected)
            data.append(row.value("Verse").toString() + QLatin1Char(' ') + row.value("Name").toString() + QLatin1Char(' ')
                        + row.value("Kind").toString());
        // The order counts as well: the file's rows have to run by verse and, within a verse, by
        // position.
        QCOMPARE(shown, data);
    }

    void storedFontSizeIsUsedFromTheFirstRebuild_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<double>("expected");
        QTest::newRow("absent") << QVariant() << 16.0;
        QTest::newRow("20.0") << QVariant(20.0) << 20.0;
        // 18 would be in range, but it is stored as an integer and the font size is read only as a
        // double.
        QTest::newRow("another kind counts as absent") << QVariant(18) << 16.0;
        QTest::newRow("12.0, the smallest") << QVariant(12.0) << 12.0;
        // Values the settings never store count as absent.
        QTest::newRow("below the range") << QVariant(11.5) << 16.0;
        QTest::newRow("above the range") << QVariant(20.5) << 16.0;
        QTest::newRow("1e300") << QVariant(1e300) << 16.0;
        QTest::newRow("-1e300") << QVariant(-1e300) << 16.0;
        // Each ordering comparison with this value is false, so a check for "too small or too
        // large" alone would let it through.
        QTest::newRow("not a number") << QVariant(std::numeric_limits<double>::quiet_NaN()) << 16.0;
        QTest::newRow("infinite") << QVariant(std::numeric_limits<double>::infinity()) << 16.0;
    }

    void storedFontSizeIsUsedFromTheFirstRebuild()
    {
        QFETCH(QVariant, stored);
        QFETCH(double, expected);
        if (stored.isValid()) {
            // The value goes through the file and is read back after a reset, so the state meets
            // it as a new run of the program would, with its stored kind.
            await(Utils::spWriteData(QStringLiteral("fontSize"), stored));
            PreferenceStore::instance().waitForSaves();
            PreferenceStore::instance().reset();
            PreferenceStore::instance().setFilePath(m_dir.filePath(QStringLiteral("preferences.conf")));
        }
        BibleHomePageState state;
        // Zero means that no rebuild has happened yet; it works as a mark because each expected
        // size is above zero.
        double sizeAtFirstRebuild = 0;
        // Only the first signal sets the size, so a wrong size at first is not hidden by a later
        // correction.
        connect(&state, &BibleHomePageState::chapterChanged, this, [&] {
            if (sizeAtFirstRebuild == 0)
                sizeAtFirstRebuild = state.fontSize();
        });
        // One name in each list is enough to show the order, persons before places. The joined
        // list is there as soon as start() returns, before any chapter is loaded.
        state.start({QStringLiteral("以利")}, {QStringLiteral("伯特利")});
        QCOMPARE(state.properNames(), (QStringList{"以利", "伯特利"}));
        QTRY_VERIFY_WITH_TIMEOUT(sizeAtFirstRebuild != 0, 10000);
        QCOMPARE(sizeAtFirstRebuild, expected);
    }

    // The start's list is the shipped persons list, then the places list,
    // line for line: read at the start, or read ahead on a worker (taken by
    // one start only; the next reads its own).
    void theStartFillsTheShippedNameLists()
    {
        // Blank lines are dropped and the rest trimmed. A missing file gives an empty list, which
        // the size check below catches.
        auto lines = [](const QString &file) {
            QFile list(qEnvironmentVariable("PELMORA_CUV_DIR") + QLatin1Char('/') + file);
            QStringList names;
            if (list.open(QIODevice::ReadOnly | QIODevice::Text))
                for (const QString &line : QString::fromUtf8(list.readAll()).split(QLatin1Char('\n')))
                    if (!line.trimmed().isEmpty())
                        names.append(line.trimmed());
            return names;
        };
        const QStringList expected = lines(QStringLiteral("persons.txt")) + lines(QStringLiteral("places.txt"));
        QVERIFY(expected.size() > 2000);
        ProperNames::readAhead();
        // The first pass can take the list read ahead, the second has to read its own, and both
        // must give the same names.
        for (int i = 0; i < 2; ++i) {
            BibleHomePageState state;
            state.start();
            // Checked without waiting, so the names have to be complete when start() returns.
            QCOMPARE(state.properNames(), expected);
        }
    }
};

// Runs with a core application only, so nothing in these tests may create a widget or a window.
QTEST_GUILESS_MAIN(TestBibleDatabase)
#include "tst_bible_database.moc"
