/*
 * Starts one independent database search per form and later folds the row lists into one, using
 * book, chapter and verse numbers as a verse's identity.
 */
#include "keyword_search.h"

#include <algorithm>
#include <tuple>

namespace {

// Tuples compare from left to right and as numbers, so chapter 2 comes before chapter 10, which
// text order would reverse.
std::tuple<qint64, qint64, qint64> placeOf(const OrderedMap &row)
{
    return {row.value(QStringLiteral("VolumeSN")).toLongLong(), row.value(QStringLiteral("ChapterSN")).toLongLong(),
            row.value(QStringLiteral("VerseSN")).toLongLong()};
}

} // namespace

namespace KeywordSearch {

QList<QFuture<BibleDatabase::Outcome>> start(const QString &path, const QStringList &forms)
{
    QList<QFuture<BibleDatabase::Outcome>> jobs;
    for (const QString &form : forms) {
        const QList<BibleDatabase::Statement> statements{BibleDatabase::keywordStatement(form)};
        jobs.append(BibleDatabase::run(path, statements));
    }
    return jobs;
}

RowList merge(const QList<RowList> &perForm)
{
    // A single list is returned untouched, with no sorting or removal of duplicates.
    if (perForm.size() == 1)
        return perForm.first();
    RowList merged;
    for (const RowList &rows : perForm)
        merged += rows;
    // Each search returns Bible order already; a stable sort keeps the first
    // form's row of a verse first, and that one stays.
    std::stable_sort(merged.begin(), merged.end(),
                     [](const OrderedMap &a, const OrderedMap &b) { return placeOf(a) < placeOf(b); });
    // std::unique drops only neighbouring equals, so it relies on the sort above having brought
    // the rows of a verse together.
    merged.erase(std::unique(merged.begin(), merged.end(),
                             [](const OrderedMap &a, const OrderedMap &b) { return placeOf(a) == placeOf(b); }),
                 merged.end());
    return merged;
}

} // namespace KeywordSearch
