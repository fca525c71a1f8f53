// SPDX-License-Identifier: GPL-3.0-or-later
#include "byte_range.h"

#include <algorithm>
#include <limits>

namespace {

// A run of decimal digits only: no sign, no blanks. A number too large for
// 64 bits saturates instead of failing: it is still a well-formed position,
// only one past every file's end.
bool parseDigits(const QByteArray &text, qint64 *value)
{
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    if (text.isEmpty())
        return false;
    qint64 result = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        const int digit = c - '0';
        result = result > (kMax - digit) / 10 ? kMax : result * 10 + digit;
    }
    *value = result;
    return true;
}

} // namespace

ByteRange ByteRange::parse(const QByteArray &header, qint64 size)
{
    ByteRange whole;
    whole.last = size - 1;

    // The range unit is case-insensitive; any unit other than bytes is ignored.
    const QByteArray trimmed = header.trimmed();
    const qsizetype equals = trimmed.indexOf('=');
    if (equals < 0 || trimmed.left(equals).trimmed().compare("bytes", Qt::CaseInsensitive) != 0)
        return whole;
    const QByteArray bounds = trimmed.mid(equals + 1).trimmed();
    const qsizetype dash = bounds.indexOf('-');
    if (dash < 0 || bounds.contains(','))
        return whole;
    const QByteArray from = bounds.left(dash).trimmed();
    const QByteArray to = bounds.mid(dash + 1).trimmed();

    ByteRange range;
    range.kind = Kind::Partial;
    if (from.isEmpty()) {
        // "bytes=-n": the last n bytes, or the whole file when n exceeds it.
        qint64 suffix = 0;
        if (!parseDigits(to, &suffix))
            return whole;
        if (suffix == 0 || size == 0)
            return ByteRange{Kind::Unsatisfiable, 0, -1};
        range.first = std::max<qint64>(0, size - suffix);
        range.last = size - 1;
        return range;
    }
    if (!parseDigits(from, &range.first))
        return whole;
    if (to.isEmpty()) {
        range.last = size - 1;
    } else {
        if (!parseDigits(to, &range.last) || range.last < range.first)
            return whole;
        range.last = std::min(range.last, size - 1);
    }
    if (range.first >= size)
        return ByteRange{Kind::Unsatisfiable, 0, -1};
    return range;
}
