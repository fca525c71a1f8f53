// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/bible_rows.h"
#include "bible/reading_position.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

struct PlaceHistoryRead;

// The places the reader has been, oldest first, each with the verse at the
// top of the verse list, and which of them is the current one: back and
// forward walk it as a browser's history does. A move from the middle
// drops the places ahead. At most kLimit places are kept.
//
// Kept in the preferences beside the reading position as a small JSON text
// with its own format number.
class PlaceHistory
{
public:
    static constexpr int kLimit = 100;
    static constexpr int kFormat = 1;

    const QList<ReadingPosition> &places() const { return m_places; }
    int current() const { return m_current; }
    std::optional<ReadingPosition> currentPlace() const;
    bool isEmpty() const { return m_places.isEmpty(); }

    // A move to a place; false when it is the current place already.
    bool visit(const ReadingPosition &place);
    // The verse now at the top of the current place (the reader scrolled).
    void setTopVerse(qint64 book, qint64 chapter, qint64 verse);

    bool canGoBack() const { return m_current > 0; }
    bool canGoForward() const { return m_current >= 0 && m_current + 1 < m_places.size(); }
    // Steps to the place that many places back (negative: forward) and
    // hands it out; nothing when there is none.
    std::optional<ReadingPosition> step(int by);
    // The places behind the current one, nearest first, at most count.
    QList<ReadingPosition> backList(int count) const;

    static PlaceHistoryRead fromStored(const QVariant &stored);
    QString toStored() const;
    // Why the history names a place not in the Bible whose books are
    // given; empty when every place is there.
    QString problemIn(const QList<Book> &books) const;

    friend bool operator==(const PlaceHistory &, const PlaceHistory &) = default;

private:
    QList<ReadingPosition> m_places;
    int m_current = -1;
};

// A history read from the preferences, or the reason the value names none.
struct PlaceHistoryRead
{
    std::optional<PlaceHistory> history;
    QString problem; // empty when the value was absent or is good
};
