// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/bible_rows.h"

#include <QString>
#include <QVariant>

#include <optional>

struct ReadingPositionRead;

// The place the reader last showed: book, chapter and the verse at the top of
// the verse list. Kept in the preferences as a small JSON text that carries
// its format number, so that a later version can change the shape and an
// older one recognises what it cannot read.
struct ReadingPosition
{
    qint64 volumeSN = 1;
    qint64 chapterSN = 1;
    qint64 verseSN = 1;

    static constexpr int kFormat = 1;

    // What a stored value names.
    static ReadingPositionRead fromStored(const QVariant &stored);
    QString toStored() const;

    // Why this place is not in the Bible whose books (rows with
    // ChapterNumber, in book order) are given; empty when it is.
    QString problemIn(const QList<Book> &books) const;

    // {volumeSN: .., chapterSN: .., verseSN: ..} as a debug value.
    QVariant debugValue() const;

    friend bool operator==(const ReadingPosition &, const ReadingPosition &) = default;
};

// A position read from the preferences: a position, nothing (never stored),
// or the reason the value names none.
struct ReadingPositionRead
{
    std::optional<ReadingPosition> position;
    QString problem; // empty when the value was absent or is good
};
