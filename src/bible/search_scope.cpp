// SPDX-License-Identifier: GPL-3.0-or-later
#include "search_scope.h"

#include "bible/ui_texts.h"

namespace SearchScopes {

// Book 39 falls in the Old Testament and book 40 in the New. A number below 1 belongs to neither
// testament, though All still takes it. currentVolumeSN matters for CurrentBook alone, so a caller
// asking about another scope gets the same answer whatever it passes there.
bool contains(SearchScope scope, qint64 volumeSN, qint64 currentVolumeSN)
{
    switch (scope) {
    case SearchScope::All:
        return true;
    case SearchScope::OldTestament:
        return volumeSN >= 1 && volumeSN <= kLastOldTestamentBook;
    case SearchScope::NewTestament:
        return volumeSN > kLastOldTestamentBook;
    case SearchScope::CurrentBook:
        return volumeSN == currentVolumeSN;
    }
    // Reached only by a value outside the enumerators, which then shows no rows.
    return false;
}

int Counts::of(SearchScope scope) const
{
    switch (scope) {
    case SearchScope::All:
        return all;
    case SearchScope::OldTestament:
        return oldTestament;
    case SearchScope::NewTestament:
        return newTestament;
    case SearchScope::CurrentBook:
        return currentBook;
    }
    return 0;
}

// The testament counts use the same contains() that picks the rows in
// SearchResultsModel::selectShown, so a count agrees with the rows its scope shows. The counts
// overlap: with book 40 being read, one hit in book 40 raises all, newTestament and currentBook.
Counts count(const QList<SearchHit> &results, qint64 currentVolumeSN)
{
    Counts counts;
    for (const SearchHit &hit : results) {
        const qint64 volume = hit.volumeSN;
        ++counts.all;
        if (contains(SearchScope::OldTestament, volume, currentVolumeSN))
            ++counts.oldTestament;
        if (contains(SearchScope::NewTestament, volume, currentVolumeSN))
            ++counts.newTestament;
        if (volume == currentVolumeSN)
            ++counts.currentBook;
    }
    return counts;
}

QString name(SearchScope scope, Script script)
{
    switch (scope) {
    case SearchScope::All:
        return UiTexts::text(UiText::ScopeAll, script);
    case SearchScope::OldTestament:
        return UiTexts::text(UiText::OldTestament, script);
    case SearchScope::NewTestament:
        return UiTexts::text(UiText::NewTestament, script);
    case SearchScope::CurrentBook:
        return UiTexts::text(UiText::ScopeCurrentBook, script);
    }
    return {};
}

QString chipText(SearchScope scope, int count, Script script)
{
    return name(scope, script) + QLatin1Char(' ') + QString::number(count);
}

} // namespace SearchScopes
