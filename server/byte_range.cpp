#include "byte_range.h"

#include <algorithm>

namespace {

// A run of decimal digits only: no sign, no blanks, no overflow.
bool parseDigits(const QByteArray &text, qint64 *value)
{
    if (text.isEmpty() || !std::all_of(text.cbegin(), text.cend(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    bool ok = false;
    *value = text.toLongLong(&ok);
    return ok;
}

} // namespace

ByteRange ByteRange::parse(const QByteArray &header, qint64 size)
{
    ByteRange whole;
    whole.last = size - 1;

    const QByteArray trimmed = header.trimmed();
    if (!trimmed.startsWith("bytes="))
        return whole;
    const QByteArray bounds = trimmed.mid(6).trimmed();
    const qsizetype dash = bounds.indexOf('-');
    if (dash < 0 || bounds.contains(','))
        return whole;
    const QByteArray from = bounds.left(dash).trimmed();
    const QByteArray to = bounds.mid(dash + 1).trimmed();

    ByteRange range;
    range.kind = Kind::Partial;
    if (from.isEmpty()) {
        // "bytes=-n": the last n bytes.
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
