// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLatin1StringView>
#include <QList>

// The Latin-letter names of the 66 books, in Protestant order: the OSIS code,
// the common English name, the usual English abbreviations, and the pinyin
// initials of the Chinese full name (as typed without a Chinese input
// method: 约翰福音 yuē hàn fú yīn is "yhfy"). All lower case, without spaces.
namespace ReferenceNames {

struct LatinNames
{
    QLatin1StringView osis;
    QLatin1StringView english;
    // Separated by single spaces.
    QLatin1StringView abbreviations;
    QLatin1StringView pinyinInitials;
};

// Entry i is book i + 1.
const QList<LatinNames> &books();

} // namespace ReferenceNames
