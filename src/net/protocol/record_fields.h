// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "json_fields.h"
#include "utils/ordered_map.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>
#include <type_traits>
#include <variant>

// Bounds of a text field from the network, in UTF-16 units.
inline constexpr qsizetype kMaxTextChars = 4096;
inline constexpr qsizetype kMaxHtmlChars = 256 * 1024;

// A record's table of JSON keys: each key once, with the member it fills.
// fromJson reads and toJson writes through the same table, so a key can
// neither be misspelt on one side nor forgotten on the other.
template <typename Record>
struct RecordField
{
    using Integer = std::optional<qint64> Record::*;
    using Text = std::optional<QString> Record::*;

    const char *key;
    std::variant<Integer, Text> member;
    // Where the field comes among the reads when that differs from its place
    // in the table (the first wrong field read is the one an error names).
    int readRank = -1;
    // A longer text is cut here: no title, name or address of ours needs
    // more, and a screen laying out megabytes of one freezes. HTML bodies
    // have a larger bound of their own (kMaxHtmlChars).
    qsizetype maxChars = kMaxTextChars;
};

template <typename Record, std::size_t N>
using RecordFields = std::array<RecordField<Record>, N>;

// Fills record from json, strictly (see json_fields.h), in read order.
template <typename Record, std::size_t N>
void readFields(Record &record, const QJsonObject &json, const RecordFields<Record, N> &fields, const char *name)
{
    std::array<std::size_t, N> order;
    std::iota(order.begin(), order.end(), std::size_t{0});
    const auto rank = [&](std::size_t i) { return fields[i].readRank < 0 ? int(i) : fields[i].readRank; };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return rank(a) < rank(b); });
    for (const std::size_t i : order) {
        const QString key = QString::fromLatin1(fields[i].key);
        std::visit(
            [&](auto member) {
                using Value = typename std::remove_reference_t<decltype(record.*member)>::value_type;
                if constexpr (std::is_same_v<Value, qint64>)
                    record.*member = JsonFields::integer(json, key, name);
                else {
                    record.*member = JsonFields::text(json, key, name);
                    if (record.*member && (record.*member)->size() > fields[i].maxChars)
                        (record.*member)->truncate(fields[i].maxChars);
                }
            },
            fields[i].member);
    }
}

// Every field of the table, in table order; absent ones as null.
template <typename Record, std::size_t N>
OrderedMap writeFields(const Record &record, const RecordFields<Record, N> &fields)
{
    OrderedMap json;
    for (const RecordField<Record> &field : fields) {
        std::visit(
            [&](auto member) {
                const auto &value = record.*member;
                json.insert(QString::fromLatin1(field.key), value ? QVariant(*value) : QVariant());
            },
            field.member);
    }
    return json;
}
