// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "study/bible_shape.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

// A chapter of the Bible by its numbers.
struct ChapterRef
{
    int book = 0;
    int chapter = 0;
    auto operator<=>(const ChapterRef &) const = default;
    // One number per chapter, for sets and stored rows.
    int key() const { return book * 1000 + chapter; }
    static ChapterRef fromKey(int key) { return {key / 1000, key % 1000}; }
};

enum class PlanKind { WholeBibleYear = 0, NewTestament90, PsalmsProverbsMonth };

// A plan the reader runs: which plan, and the day it started (day 1).
struct PlanRecord
{
    QString id;
    PlanKind kind = PlanKind::WholeBibleYear;
    QDate start;
    qint64 created = 0;
    bool operator==(const PlanRecord &) const = default;
};

// Where a plan stands on a given day.
struct PlanProgress
{
    int day = 0;             // 1-based day of the plan for the date; < 1 before it starts
    int totalDays = 0;
    bool started = false;
    bool finished = false;   // the date lies after the last day
    int readChapters = 0;
    int totalChapters = 0;
    int percent = 0;         // read chapters of all, rounded down
    int daysBehind = 0;      // earlier days with a chapter still unread
    QList<ChapterRef> today; // the day's portion (empty before the start and after the end)
    QList<ChapterRef> catchUp; // unread chapters of earlier days, in plan order
    bool todayDone = false;  // every chapter of today's portion read
};

// The built-in plans as pure arithmetic over the Bible's shape: no clock, no
// storage. Portions are balanced by verse count, so a day of Psalm 119 holds
// fewer chapters than a day of short psalms.
namespace ReadingPlan {

QString key(PlanKind kind);              // "bible-year", "nt-90", "psalms-proverbs-month"
bool fromKey(const QString &key, PlanKind *kind);
QString name(PlanKind kind);             // "一年读完圣经", …
int dayCount(PlanKind kind);             // 365, 90, 31

// The chapters a plan reads, in order.
QList<ChapterRef> chaptersOf(PlanKind kind, const BibleShape &shape);
// Splits chapters (each weighed by its verse count) into days contiguous
// portions of at least one chapter each, as near the mean day in verses as
// the chapters allow (least squares).
QList<QList<ChapterRef>> balance(const QList<ChapterRef> &chapters, const BibleShape &shape, int days);
// The portion of every day of a plan.
QList<QList<ChapterRef>> portions(PlanKind kind, const BibleShape &shape);

// The 1-based day of a plan started on start, for date (leap days count as
// days like any other).
int dayOf(const QDate &start, const QDate &date);
PlanProgress progress(const QList<QList<ChapterRef>> &portions, const QDate &start, const QDate &date,
                      const QSet<int> &readChapterKeys);
// "第 37 天 · 已读 10%"
QString progressText(const PlanProgress &progress);

} // namespace ReadingPlan

Q_DECLARE_METATYPE(PlanKind)
