// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/bible_rows.h"
#include "bible/script_choice.h"

#include <array>

// The parts of the Bible a search's results can be narrowed to: the whole
// Bible, the Old Testament (books 1 to 39), the New Testament (books 40 and
// up) and the book being read. Narrowing only hides result rows; the search
// itself always covers the whole Bible.
enum class SearchScope { All, OldTestament, NewTestament, CurrentBook };

namespace SearchScopes {

inline constexpr std::array<SearchScope, 4> kAll{SearchScope::All, SearchScope::OldTestament,
                                                  SearchScope::NewTestament, SearchScope::CurrentBook};
// The last book of the Old Testament (the book columns split there too).
inline constexpr qint64 kLastOldTestamentBook = 39;

bool contains(SearchScope scope, qint64 volumeSN, qint64 currentVolumeSN);

// The number of result rows in each scope, from one result list.
struct Counts
{
    int all = 0;
    int oldTestament = 0;
    int newTestament = 0;
    int currentBook = 0;
    int of(SearchScope scope) const;
};
Counts count(const QList<SearchHit> &results, qint64 currentVolumeSN);

// The chip of a scope: its name in the script and the count, "旧约 12".
QString name(SearchScope scope, Script script);
QString chipText(SearchScope scope, int count, Script script);

} // namespace SearchScopes
