// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace SearchKeyword {

// The search box's text without leading and trailing white space as Unicode
// defines it (the ideographic space U+3000 included); inner spaces stay.
inline QString fromInput(const QString &text)
{
    // QChar::isSpace covers the Unicode White_Space set: the Zs, Zl and Zp
    // categories plus TAB..CR and NEL.
    return text.trimmed();
}

} // namespace SearchKeyword
