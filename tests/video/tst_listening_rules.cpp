// SPDX-License-Identifier: GPL-3.0-or-later
// The widget-free rules behind listening on the detail screen: where an
// item starts again (the stored positions, their pruning and checks), the
// rate steps of the [ and ] keys, and which item "next" and "previous"
// reach in each loop mode.

#include "test_support.h"

#include "video/playback_policy.h"
#include "video/resume_store.h"

#include <QTest>

// Checks three sets of rules by direct calls, with no window or player involved: the resume store,
// the rate steps and the loop-mode index arithmetic. Qt Test runs the private slots one by one; a
// slot whose name ends in _data fills the table for the slot of the same name without that ending,
// which then runs once for each row, so the two must be renamed together. The captured log lines
// are the only state the tests share, and some tests assert on them as well as on the returned
// values.
class TestListeningRules : public QObject
{
    Q_OBJECT

private:
    DebugLines m_lines;

private Q_SLOTS:
    // Qt Test calls this after every test function and every data row, so a line logged by one row
    // can't count towards the next one's expected number.
    void cleanup() { m_lines.clear(); }

    void rememberedPositionsSurviveTheStoredForm()
    {
        ResumeStore store;
        store.remember(ResumeStore::itemKey(true, 2101), 61000);
        store.remember(ResumeStore::itemKey(false, 2101), 95000);
        // An audio and a video record with the same number stay apart.
        QCOMPARE(store.positionOf(QStringLiteral("audio:2101")), std::optional<qint64>(61000));
        QCOMPARE(store.positionOf(QStringLiteral("video:2101")), std::optional<qint64>(95000));

        const QVariant stored = store.toStored();
        QCOMPARE(stored.typeId(), QMetaType::QStringList);
        // Most recent first.
        QCOMPARE(stored.toStringList(), (QStringList{"video:2101=95000", "audio:2101=61000"}));
        const ResumeStore back = ResumeStore::fromStored(stored);
        QCOMPARE(back.size(), 2);
        QCOMPARE(back.positionOf(QStringLiteral("audio:2101")), std::optional<qint64>(61000));
        QVERIFY(m_lines.all().isEmpty());
    }

    void rememberingAgainMovesAnItemToTheFront()
    {
        ResumeStore store;
        store.remember(QStringLiteral("audio:1"), 40000);
        store.remember(QStringLiteral("audio:2"), 50000);
        // The second call must replace the entry as well as move it: the stored form has one
        // audio:1, with 45000, and no leftover 40000.
        store.remember(QStringLiteral("audio:1"), 45000);
        QCOMPARE(store.toStored().toStringList(), (QStringList{"audio:1=45000", "audio:2=50000"}));
    }

    void onlyTheMostRecentItemsAreKept()
    {
        ResumeStore store;
        // Numbers 0 to kCapacity + 24 go in, oldest first, so 0 to 24 must drop out and 25 is the
        // oldest survivor. Each position is 40000 plus its number, so a mixed-up entry would show.
        for (int i = 0; i < ResumeStore::kCapacity + 25; ++i)
            store.remember(ResumeStore::itemKey(true, i), 40000 + i);
        QCOMPARE(store.size(), ResumeStore::kCapacity);
        // The 25 oldest are gone, the newest stays.
        QVERIFY(!store.positionOf(ResumeStore::itemKey(true, 24)));
        QCOMPARE(store.positionOf(ResumeStore::itemKey(true, 25)), std::optional<qint64>(40025));
        QCOMPARE(store.positionOf(ResumeStore::itemKey(true, ResumeStore::kCapacity + 24)),
                 std::optional<qint64>(40000 + ResumeStore::kCapacity + 24));
        // A stored list longer than the capacity (an older version, a hand edit) is cut too.
        QStringList tooMany;
        // The 300 entries only test the cut while kCapacity is below 300; raise this number along
        // with the capacity.
        for (int i = 0; i < 300; ++i)
            tooMany.append(QStringLiteral("audio:%1=40000").arg(i));
        QCOMPARE(ResumeStore::fromStored(tooMany).size(), ResumeStore::kCapacity);
    }

    void badStoredValuesAreIgnoredAndLogged_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QStringList>("kept");
        // The exact number of log lines expected: one for a value of the wrong type as a whole,
        // otherwise one for each entry dropped.
        QTest::addColumn<int>("logged");
        QTest::newRow("a number instead of a list") << QVariant(qint64(61000)) << QStringList{} << 1;
        QTest::newRow("a text instead of a list") << QVariant(QStringLiteral("audio:1=61000")) << QStringList{} << 1;
        QTest::newRow("a position that is not a number")
                << QVariant(QStringList{"audio:1=abc", "audio:2=61000"}) << QStringList{"audio:2"} << 1;
        QTest::newRow("a negative position")
                << QVariant(QStringList{"audio:1=-5000", "audio:2=61000"}) << QStringList{"audio:2"} << 1;
        // Two broken entries, one without "=" and one without a key, hence two lines; the good
        // entry after them must still be read.
        QTest::newRow("no position at all") << QVariant(QStringList{"audio:1", "=61000", "audio:2=61000"})
                                            << QStringList{"audio:2"} << 2;
        // An invalid QVariant is the normal first-run case, so it gives an empty store without
        // logging.
        QTest::newRow("nothing stored yet") << QVariant() << QStringList{} << 0;
    }

    void badStoredValuesAreIgnoredAndLogged()
    {
        QFETCH(QVariant, stored);
        QFETCH(QStringList, kept);
        QFETCH(int, logged);
        const ResumeStore store = ResumeStore::fromStored(stored);
        // Equal sizes plus every expected key present means nothing else was kept.
        QCOMPARE(store.size(), kept.size());
        for (const QString &key : kept)
            QVERIFY(store.positionOf(key));
        QCOMPARE(m_lines.all().size(), logged);
    }

    // Both 30 s limits are exclusive. With a length of 600000, a stored position resumes only
    // above 30000 and below 600000 - 30000 = 570000.
    void whereAnItemStarts_data()
    {
        QTest::addColumn<std::optional<qint64>>("stored");
        // Values streamed into a row must have exactly the column's type, hence the qint64 casts
        // on plain numbers.
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<std::optional<qint64>>("start");
        QTest::addColumn<bool>("logged");
        const auto at = [](qint64 ms) { return std::optional<qint64>(ms); };
        // An empty optional serves both as "nothing stored" and as the expected result "start at
        // the beginning".
        const std::optional<qint64> beginning;
        QTest::newRow("nothing stored") << beginning << qint64(600000) << beginning << false;
        QTest::newRow("in the middle") << at(300000) << qint64(600000) << at(300000) << false;
        QTest::newRow("just past the first 30 s") << at(30001) << qint64(600000) << at(30001) << false;
        QTest::newRow("within the first 30 s") << at(30000) << qint64(600000) << beginning << false;
        QTest::newRow("just before the last 30 s") << at(569999) << qint64(600000) << at(569999) << false;
        QTest::newRow("finished: within the last 30 s") << at(570000) << qint64(600000) << beginning << false;
        QTest::newRow("finished: at the end") << at(600000) << qint64(600000) << beginning << false;
        // Past the end can't come from normal listening to this media, so this row alone expects a
        // log line.
        QTest::newRow("beyond the media's length") << at(700000) << qint64(600000) << beginning << true;
        // 60000 - 30000 = 30000, so no position is both above the first limit and below the last.
        QTest::newRow("a media too short for either") << at(45000) << qint64(60000) << beginning << false;
        QTest::newRow("length not known") << at(300000) << qint64(0) << beginning << false;
    }

    void whereAnItemStarts()
    {
        QFETCH(std::optional<qint64>, stored);
        QFETCH(qint64, duration);
        QFETCH(bool, logged);
        // QTEST fetches the expected value from the named column itself, which is why "start" has
        // no QFETCH.
        QTEST(ResumeStore::startFrom(stored, duration), "start");
        QCOMPARE(!m_lines.all().isEmpty(), logged);
    }

    void rateKeysStepThroughTheButtonsSteps_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("up");
        QTest::addColumn<double>("down");
        // At either end of the steps the rate stays put: 0.5 down is 0.5, 2.0 up is 2.0.
        QTest::newRow("0.5") << 0.5 << 1.0 << 0.5;
        QTest::newRow("1.0") << 1.0 << 1.5 << 0.5;
        QTest::newRow("1.5") << 1.5 << 2.0 << 1.0;
        QTest::newRow("2.0") << 2.0 << 2.0 << 1.5;
        // A rate off the steps goes to the nearest step on the side asked for, not to one counted
        // from a rounded value.
        QTest::newRow("between steps (set from the desktop)") << 1.25 << 1.5 << 1.0;
    }

    void rateKeysStepThroughTheButtonsSteps()
    {
        QFETCH(double, rate);
        QTEST(PlaybackRate::stepUp(rate), "up");
        QTEST(PlaybackRate::stepDown(rate), "down");
    }

    void nextAndPreviousFollowTheLoopMode_data()
    {
        // The rows use -1 for no loop, 0 for repeat one and 1 for repeat all. In the result
        // columns -1 means there is no item to go to.
        QTest::addColumn<qint64>("mode");
        QTest::addColumn<qint64>("current");
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("next");
        QTest::addColumn<qint64>("previous");
        QTest::newRow("middle, no loop") << qint64(-1) << qint64(1) << 3 << qint64(2) << qint64(0);
        QTest::newRow("last, no loop") << qint64(-1) << qint64(2) << 3 << qint64(-1) << qint64(1);
        QTest::newRow("first, no loop") << qint64(-1) << qint64(0) << 3 << qint64(1) << qint64(-1);
        // Repeat one does not affect these two functions at the end of the list: next neither
        // wraps nor returns the same item.
        QTest::newRow("last, repeat one") << qint64(0) << qint64(2) << 3 << qint64(-1) << qint64(1);
        QTest::newRow("last, repeat all wraps") << qint64(1) << qint64(2) << 3 << qint64(0) << qint64(1);
        QTest::newRow("first, repeat all wraps") << qint64(1) << qint64(0) << 3 << qint64(1) << qint64(2);
        // Wrapping in a list of one leads back to index 0 in both directions.
        QTest::newRow("one item, repeat all") << qint64(1) << qint64(0) << 1 << qint64(0) << qint64(0);
        QTest::newRow("one item, no loop") << qint64(-1) << qint64(0) << 1 << qint64(-1) << qint64(-1);
        // With a count of 0 even repeat all must give -1, since there is no index to wrap to.
        QTest::newRow("empty list") << qint64(1) << qint64(0) << 0 << qint64(-1) << qint64(-1);
    }

    void nextAndPreviousFollowTheLoopMode()
    {
        QFETCH(qint64, mode);
        QFETCH(qint64, current);
        QFETCH(int, count);
        QTEST(LoopMode::nextIndex(mode, current, count), "next");
        QTEST(LoopMode::previousIndex(mode, current, count), "previous");
    }
};

// The guiless main creates a QCoreApplication only, so the test runs without a display; a test
// that needs widgets can't be added here without changing it.
QTEST_GUILESS_MAIN(TestListeningRules)
#include "tst_listening_rules.moc"
