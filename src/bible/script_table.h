// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/script_choice.h"

#include <QString>

#include <array>
#include <cstddef>

// A table of the program's own texts in both scripts: one row for each value
// of an enum, standing in the enum's order (checked at compile time with
// inEnumOrder).
namespace ScriptTable {

template <typename Id>
struct Entry
{
    Id id;
    const char16_t *simplified;
    const char16_t *traditional;
};

template <typename Id, std::size_t N>
constexpr bool inEnumOrder(const std::array<Entry<Id>, N> &table, Id last)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(table[i].id) != i)
            return false;
    }
    return N == static_cast<std::size_t>(last) + 1;
}

template <typename Id, std::size_t N>
QString text(const std::array<Entry<Id>, N> &table, Id id, Script script)
{
    const Entry<Id> &entry = table[static_cast<std::size_t>(id)];
    return QString::fromUtf16(script == Script::Traditional ? entry.traditional : entry.simplified);
}

// A text of the table given in its simplified form, in the given script; a
// text the table does not hold is returned as it is.
template <typename Id, std::size_t N>
QString inScript(const std::array<Entry<Id>, N> &table, const QString &simplified, Script script)
{
    if (script != Script::Traditional)
        return simplified;
    for (const Entry<Id> &entry : table) {
        if (simplified == QString::fromUtf16(entry.simplified))
            return QString::fromUtf16(entry.traditional);
    }
    return simplified;
}

} // namespace ScriptTable
