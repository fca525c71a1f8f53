// SPDX-License-Identifier: GPL-3.0-or-later
// The reading plans' arithmetic over the shape of the real Bible asset (its
// chapter and verse counts only), and the days of a plan over leap years.
#include "study/reading_plan.h"

#include <QTest>

#include <algorithm>

// Checks how the reading plans are split into days and how a reader's place in them is worked out.
// All tests share m_shape, loaded once before them and only read afterwards. The portion tests
// join the days again to look for gaps and repeats, and weigh them with verses(), since balance is
// meant in verses and not in chapters. The day tests pass the portions on to ReadingPlan::progress
// together with a start, a date and the keys of the chapters read.
class TestReadingPlan : public QObject
{
    Q_OBJECT

private:
    BibleShape m_shape;

    int verses(const QList<ChapterRef> &day) const
    {
        int total = 0;
        for (const ChapterRef &c : day)
            total += m_shape.verseCount(c.book, c.chapter);
        return total;
    }

private Q_SLOTS:
    // Qt Test runs this once before the other slots and runs none of them if it fails, so they can
    // rely on a filled shape.
    void initTestCase()
    {
        QString error;
        m_shape = BibleShape::read(qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/assets/bible.db"), &error);
        QVERIFY2(!m_shape.isEmpty(), qPrintable(error));
        QCOMPARE(m_shape.totalChapters(), 1189);
    }

    // Every chapter once, in order, every day something, and days of like
    // length by verses: no day is far from the mean except where a single
    // chapter is longer than it (Psalm 119).
    void portionsCoverThePlanEvenly_data()
    {
        QTest::addColumn<PlanKind>("kind");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("chapters");
        QTest::newRow("whole Bible in a year") << PlanKind::WholeBibleYear << 365 << 1189;
        QTest::newRow("New Testament in 90 days") << PlanKind::NewTestament90 << 90 << 260;
        // 150 psalms and 31 chapters of Proverbs make 181, close to six chapters a day over 31
        // days.
        QTest::newRow("Psalms and Proverbs in a month") << PlanKind::PsalmsProverbsMonth << 31 << 181;
    }

    void portionsCoverThePlanEvenly()
    {
        QFETCH(PlanKind, kind);
        QFETCH(int, days);
        QFETCH(int, chapters);
        const auto portions = ReadingPlan::portions(kind, m_shape);
        QCOMPARE(portions.size(), days);
        QList<ChapterRef> all;
        int total = 0;
        for (const auto &day : portions) {
            QVERIFY(!day.isEmpty());
            all.append(day);
            total += verses(day);
        }
        QCOMPARE(all.size(), chapters);
        // Sorting a copy brings equal chapters side by side, so adjacent_find reveals a repeat.
        // With the count above, this also rules out a chapter left out.
        QList<ChapterRef> sorted = all;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
        // Psalms and Proverbs are not held to book order. For the other two plans the joined days
        // must already be sorted.
        if (kind != PlanKind::PsalmsProverbsMonth)
            QCOMPARE(all, sorted);
        const double mean = double(total) / days;
        for (const auto &day : portions) {
            int longest = 0;
            for (const ChapterRef &c : day)
                longest = qMax(longest, m_shape.verseCount(c.book, c.chapter));
            // With a mean of 80 a day may hold 40 to 120 verses. A day containing Psalm 119 may be
            // up to 176 away from the mean, because a chapter is not split.
            QVERIFY2(std::abs(verses(day) - mean) <= qMax(0.5 * mean, double(longest)),
                     qPrintable(QStringLiteral("%1 verses against a mean of %2").arg(verses(day)).arg(mean)));
        }
    }

    // Balanced by verses, not chapters: the year's portions differ in
    // chapters (Psalm 117 is 2 verses, Psalm 119 is 176).
    void balancedByVerses()
    {
        const auto portions = ReadingPlan::portions(PlanKind::WholeBibleYear, m_shape);
        int fewest = 1000;
        int most = 0;
        QList<int> dayVerses;
        for (const auto &day : portions) {
            fewest = qMin(fewest, int(day.size()));
            most = qMax(most, int(day.size()));
            dayVerses.append(verses(day));
        }
        // An even split by chapters would give 3 or 4 a day (1189 / 365 is about 3.3), a spread of
        // 1, and fail here.
        QVERIFY(most - fewest >= 3);
        std::sort(dayVerses.begin(), dayVerses.end());
        // The middle half of the days lie within a quarter of the median.
        const int median = dayVerses[dayVerses.size() / 2];
        // With 365 days the quartiles are at indexes 91 and 273 and the median at 182. For a
        // median of 85, integer division gives bounds of 63 and 106, both exclusive.
        QVERIFY(dayVerses[dayVerses.size() / 4] > median * 3 / 4);
        QVERIFY(dayVerses[dayVerses.size() * 3 / 4] < median * 5 / 4);
    }

    void daysOfAPlan_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("day");
        QTest::addColumn<bool>("finished");
        QTest::newRow("first day") << QDate(2027, 1, 3) << QDate(2027, 1, 3) << 1 << false;
        QTest::newRow("before the start") << QDate(2027, 1, 3) << QDate(2027, 1, 2) << 0 << false;
        // Days count from 1: 28 February is day 1, the 29th day 2 and 1 March day 3.
        QTest::newRow("over 29 February 2028") << QDate(2028, 2, 28) << QDate(2028, 3, 1) << 3 << false;
        QTest::newRow("started on 29 February, next day") << QDate(2028, 2, 29) << QDate(2028, 3, 1) << 2 << false;
        QTest::newRow("started on 29 February, a year on") << QDate(2028, 2, 29) << QDate(2029, 2, 27) << 365 << false;
        QTest::newRow("started on 29 February, done") << QDate(2028, 2, 29) << QDate(2029, 2, 28) << 366 << true;
        QTest::newRow("leap year, 31 December") << QDate(2028, 1, 1) << QDate(2028, 12, 30) << 365 << false;
        // The plan has 365 portions whatever the calendar, so day 366 lies past the last one and
        // the plan is finished.
        QTest::newRow("leap year, the extra day") << QDate(2028, 1, 1) << QDate(2028, 12, 31) << 366 << true;
        QTest::newRow("common year") << QDate(2027, 1, 1) << QDate(2027, 12, 31) << 365 << false;
    }

    void daysOfAPlan()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, date);
        QFETCH(int, day);
        QFETCH(bool, finished);
        const auto portions = ReadingPlan::portions(PlanKind::WholeBibleYear, m_shape);
        // Nothing is marked as read, so finished has to follow from the date alone.
        const PlanProgress p = ReadingPlan::progress(portions, start, date, {});
        QCOMPARE(p.day, day);
        QCOMPARE(p.finished, finished);
        QCOMPARE(p.today.isEmpty(), day < 1 || finished);
        // The last portion must end with the last chapter of the Bible, Revelation 22.
        if (day == 365)
            QCOMPARE(p.today.last(), (ChapterRef{66, 22}));
    }

    void progressAndCatchUp()
    {
        const auto portions = ReadingPlan::portions(PlanKind::NewTestament90, m_shape);
        const QDate start(2028, 2, 29);
        QSet<int> read;
        // Days 1 to 3 read, day 4 half read, day 5 is today.
        for (int d = 0; d < 3; ++d)
            for (const ChapterRef &c : portions[d])
                read.insert(c.key());
        // Day 4 needs more than one chapter for this to leave it half read; otherwise it would
        // count as done.
        read.insert(portions[3].first().key());
        // The start is day 1, so four days later is day 5.
        PlanProgress p = ReadingPlan::progress(portions, start, start.addDays(4), read);
        QCOMPARE(p.day, 5);
        // Only day 4 has chapters left over. Today's unread portion does not count as being
        // behind.
        QCOMPARE(p.daysBehind, 1);
        QCOMPARE(p.catchUp, portions[3].mid(1));
        QCOMPARE(p.today, portions[4]);
        QVERIFY(!p.todayDone);
        // The percentage is rounded down: 11 chapters read would give 1100 / 260 = 4.
        QCOMPARE(p.percent, p.readChapters * 100 / 260);
        QCOMPARE(ReadingPlan::progressText(p), QStringLiteral("第 5 天 · 已读 %1%").arg(p.percent));
        for (const ChapterRef &c : portions[4])
            read.insert(c.key());
        QVERIFY(ReadingPlan::progress(portions, start, start.addDays(4), read).todayDone);
    }
};

QTEST_GUILESS_MAIN(TestReadingPlan)
#include "tst_reading_plan.moc"
