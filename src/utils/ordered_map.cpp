// SPDX-License-Identifier: GPL-3.0-or-later
#include "ordered_map.h"

#include <algorithm>

// Keeps the entries in one list and finds a key by walking it from the front, so a lookup takes
// longer as the list grows. insert searches before it appends, which keeps keys unique and lets
// value stop at the first match.
OrderedMap::OrderedMap(std::initializer_list<Entry> entries)
{
    // A repeated key keeps its first place and takes its last value: a=1, b=2, a=3 gives a=3, b=2.
    for (const auto &entry : entries)
        insert(entry.first, entry.second);
}

void OrderedMap::insert(const QString &key, const QVariant &value)
{
    for (auto &entry : m_entries) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    m_entries.append({key, value});
}

bool OrderedMap::remove(const QString &key)
{
    return m_entries.removeIf([&](const Entry &e) { return e.first == key; }) > 0;
}

bool OrderedMap::contains(const QString &key) const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(), [&](const Entry &e) { return e.first == key; });
}

QVariant OrderedMap::value(const QString &key, const QVariant &fallback) const
{
    for (const auto &entry : m_entries) {
        if (entry.first == key)
            return entry.second;
    }
    return fallback;
}

QStringList OrderedMap::keys() const
{
    QStringList result;
    result.reserve(m_entries.size());
    for (const auto &entry : m_entries)
        result.append(entry.first);
    return result;
}
