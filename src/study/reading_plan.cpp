// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading_plan.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Turns a plan kind and the Bible's shape into daily lists of chapters, and measures a reader's
// progress against them. A plan's chapters are collected in Bible order and cut into contiguous
// days of similar verse count; the psalms plan then adds Proverbs on top. Progress takes those
// portions, two dates and the set of read chapter keys, so the caller must pass the portions of
// the same plan. Nothing is kept between calls.
constexpr int kOldTestamentBooks = 39;
constexpr int kPsalms = 19;
constexpr int kProverbs = 20;

// Indexed by the value of PlanKind, so the order here must match the enum; fromKey() casts the
// index back.
const char *const kKeys[] = {"bible-year", "nt-90", "psalms-proverbs-month"};

QList<ChapterRef> chaptersOfBooks(const BibleShape &shape, int first, int last)
{
    QList<ChapterRef> chapters;
    for (int book = first; book <= last && book <= shape.books.size(); ++book) {
        for (int chapter = 1; chapter <= shape.chapterCount(book); ++chapter)
            chapters.append({book, chapter});
    }
    return chapters;
}

} // namespace

namespace ReadingPlan {

QString key(PlanKind kind)
{
    return QString::fromLatin1(kKeys[int(kind)]);
}

// Leaves *kind untouched when the text is no known key.
bool fromKey(const QString &text, PlanKind *kind)
{
    for (int i = 0; i < 3; ++i) {
        if (text == QLatin1String(kKeys[i])) {
            *kind = PlanKind(i);
            return true;
        }
    }
    return false;
}

QString name(PlanKind kind)
{
    switch (kind) {
    case PlanKind::WholeBibleYear:
        return QStringLiteral("一年读完圣经");
    case PlanKind::NewTestament90:
        return QStringLiteral("九十天读完新约");
    case PlanKind::PsalmsProverbsMonth:
        return QStringLiteral("一个月读完诗篇和箴言");
    }
    return {};
}

int dayCount(PlanKind kind)
{
    switch (kind) {
    case PlanKind::WholeBibleYear:
        return 365;
    case PlanKind::NewTestament90:
        return 90;
    case PlanKind::PsalmsProverbsMonth:
        return 31;
    }
    return 0;
}

QList<ChapterRef> chaptersOf(PlanKind kind, const BibleShape &shape)
{
    switch (kind) {
    case PlanKind::WholeBibleYear:
        return chaptersOfBooks(shape, 1, int(shape.books.size()));
    case PlanKind::NewTestament90:
        return chaptersOfBooks(shape, kOldTestamentBooks + 1, int(shape.books.size()));
    case PlanKind::PsalmsProverbsMonth:
        return chaptersOfBooks(shape, kPsalms, kProverbs);
    }
    return {};
}

QList<QList<ChapterRef>> balance(const QList<ChapterRef> &chapters, const BibleShape &shape, int days)
{
    QList<QList<ChapterRef>> result;
    const int n = int(chapters.size());
    if (days <= 0 || n == 0)
        return result;
    // Fewer chapters than days gives fewer portions, not empty ones, so callers must use the size
    // of the result.
    days = qMin(days, n);
    std::vector<qint64> running(n + 1, 0); // running[i]: verses of the first i chapters
    // A chapter with no known verses weighs 1, so it still counts as reading.
    for (int i = 0; i < n; ++i)
        running[i + 1] = running[i] + qMax(1, shape.verseCount(chapters[i].book, chapters[i].chapter));
    const double mean = double(running[n]) / days;

    // The split with the least sum of squared differences from the mean
    // day, by dynamic programming over (day, chapters so far). A day takes
    // at most a few times the average number of chapters, which keeps the
    // work small (a year: some 20 million steps).
    const int most = qMin(n - days + 1, qMax(40, 4 * ((n + days - 1) / days)));
    constexpr double kNone = std::numeric_limits<double>::infinity();
    // Costs need only the previous day's row, but from keeps each day's best cut so that the split
    // can be walked back at the end.
    std::vector<double> previous(n + 1, kNone);
    std::vector<double> current(n + 1, kNone);
    std::vector<std::vector<int>> from(days + 1, std::vector<int>(n + 1, -1));
    previous[0] = 0;
    for (int day = 1; day <= days; ++day) {
        std::fill(current.begin(), current.end(), kNone);
        // Day number day ends after at least day chapters and leaves one for each day still to
        // come.
        for (int i = day; i <= n - (days - day); ++i) {
            for (int j = qMax(day - 1, i - most); j < i; ++j) {
                if (previous[j] == kNone)
                    continue;
                // With chapters of 10, 20 and 30 verses in 2 days the mean is 30. Cutting after
                // the first costs 400 + 400, after the second 0 + 0, so the days become 10 + 20
                // and 30.
                const double off = double(running[i] - running[j]) - mean;
                const double cost = previous[j] + off * off;
                // On a tie the earlier cut stays: three chapters of 10 verses in two days give one
                // chapter, then two.
                if (cost < current[i]) {
                    current[i] = cost;
                    from[day][i] = j;
                }
            }
        }
        std::swap(previous, current);
    }
    if (previous[n] == kNone)
        return result;
    std::vector<int> ends(days + 1, 0);
    ends[days] = n;
    // Runs backwards because each entry in from names only where its own day began, which is where
    // the day before ended.
    for (int day = days; day >= 1; --day)
        ends[day - 1] = from[day][ends[day]];
    for (int day = 0; day < days; ++day)
        result.append(chapters.mid(ends[day], ends[day + 1] - ends[day]));
    return result;
}

QList<QList<ChapterRef>> portions(PlanKind kind, const BibleShape &shape)
{
    if (kind != PlanKind::PsalmsProverbsMonth)
        return balance(chaptersOf(kind, shape), shape, dayCount(kind));
    // A chapter of Proverbs a day beside the psalms shared out by length:
    // Proverbs has as many chapters as the month has days.
    auto days = balance(chaptersOfBooks(shape, kPsalms, kPsalms), shape, dayCount(kind));
    const int proverbs = shape.chapterCount(kProverbs);
    for (int day = 0; day < days.size(); ++day) {
        if (day < proverbs)
            days[day].append({kProverbs, day + 1});
    }
    // When Psalms yields fewer days than Proverbs has chapters, the rest go to the last day: with
    // 28 days, chapters 29 to 31 join day 28.
    for (int chapter = int(days.size()) + 1; chapter <= proverbs && !days.isEmpty(); ++chapter)
        days.last().append({kProverbs, chapter});
    return days;
}

int dayOf(const QDate &start, const QDate &date)
{
    // The start date itself is day 1 and the day before it is 0.
    return int(start.daysTo(date)) + 1;
}

PlanProgress progress(const QList<QList<ChapterRef>> &portions, const QDate &start, const QDate &date,
                      const QSet<int> &readChapterKeys)
{
    PlanProgress p;
    p.totalDays = int(portions.size());
    p.day = dayOf(start, date);
    p.started = p.day >= 1;
    // Depends on the date alone, not on whether everything was read.
    p.finished = p.day > p.totalDays;
    for (int index = 0; index < portions.size(); ++index) {
        bool dayDone = true;
        for (const ChapterRef &chapter : portions[index]) {
            ++p.totalChapters;
            // The set holds ChapterRef::key() numbers, for example 19119 for book 19, chapter 119.
            const bool read = readChapterKeys.contains(chapter.key());
            if (read)
                ++p.readChapters;
            else
                dayDone = false;
            // Index is 0-based and p.day 1-based, so this picks days strictly before today. After
            // the end that is every day, before the start none.
            if (!read && index + 1 < p.day)
                p.catchUp.append(chapter);
        }
        if (!dayDone && index + 1 < p.day)
            ++p.daysBehind;
        if (index + 1 == p.day) {
            p.today = portions[index];
            p.todayDone = dayDone;
        }
    }
    // Integer division rounds down, so 100 appears only once every chapter is read; an empty plan
    // gives 0.
    p.percent = p.totalChapters > 0 ? p.readChapters * 100 / p.totalChapters : 0;
    return p;
}

QString progressText(const PlanProgress &progress)
{
    // Before the start this shows day 1 and after the end the last day. The inner qMax keeps the
    // upper bound from falling below 1 for an empty plan.
    const int day = qBound(1, progress.day, qMax(1, progress.totalDays));
    return QStringLiteral("第 %1 天 · 已读 %2%").arg(day).arg(progress.percent);
}

} // namespace ReadingPlan
