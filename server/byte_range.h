// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QtGlobal>

// The one byte range of a "Range: bytes=..." request header, resolved
// against the size of the file it asks for.
struct ByteRange
{
    enum class Kind {
        Whole,          // no usable Range header: answer 200 with the whole file
        Partial,        // answer 206 with [first, last]
        Unsatisfiable,  // answer 416
    };

    Kind kind = Kind::Whole;
    qint64 first = 0;
    qint64 last = -1;   // inclusive

    qint64 length() const { return last - first + 1; }

    // Understands "bytes=a-b", "bytes=a-" and "bytes=-n". A header that is
    // malformed or asks for several ranges is ignored, as HTTP allows, and
    // the whole file is served.
    static ByteRange parse(const QByteArray &header, qint64 size);
};
