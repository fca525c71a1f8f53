// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/bible_database.h"

#include <QList>
#include <QString>
#include <QVariant>

// The reader's rows, typed, as the statements of BibleDatabase give them.
// Each converts back to the statement's row map (same columns, same order)
// for the debug lines that write whole lists out.

// A row of the book list: ShortName, FullName, ChapterNumber.
struct Book
{
    QString shortName;
    QString fullName;
    qint64 chapterNumber = 0;
    friend bool operator==(const Book &, const Book &) = default;
};

// A row of a chapter's verses: VerseSN, Lection.
struct Verse
{
    qint64 verseSN = 0;
    QString lection;
    friend bool operator==(const Verse &, const Verse &) = default;
};

// A row of a chapter's section titles: Verse, Scripture. Several titles may
// stand over one verse; the last one counts.
struct SectionTitle
{
    qint64 verse = 0;
    QString scripture;
    friend bool operator==(const SectionTitle &, const SectionTitle &) = default;
};

// Where a verse names a person or a place: Verse, Start, Length (UTF-16
// units of Lection), Kind.
struct NameSpan
{
    enum Kind { Person = 1, Place = 2 };
    qint64 verse = 0;
    int start = 0;
    int length = 0;
    int kind = Person;
    friend bool operator==(const NameSpan &, const NameSpan &) = default;
};

// A row of a keyword search: VolumeSN, ChapterSN, VerseSN, Lection.
struct SearchHit
{
    qint64 volumeSN = 0;
    qint64 chapterSN = 0;
    qint64 verseSN = 0;
    QString lection;
    friend bool operator==(const SearchHit &, const SearchHit &) = default;
};

namespace BibleRows {

QList<Book> books(const RowList &rows);
QList<Verse> verses(const RowList &rows);
QList<SectionTitle> titles(const RowList &rows);
QList<NameSpan> nameSpans(const RowList &rows);
QList<SearchHit> searchHits(const RowList &rows);

// The row maps of the statements, in the statements' column order.
RowList toRows(const QList<Book> &books);
RowList toRows(const QList<Verse> &verses);
RowList toRows(const QList<SectionTitle> &titles);
RowList toRows(const QList<SearchHit> &hits);

// The search rows as DebugLog::textOf(debugValue(hits)) writes them, made
// straight from the rows (a megabyte of text for the commonest keywords,
// without a map per row on the way).
QString debugText(const QList<SearchHit> &hits);

// A list in the form the debug lines write.
template<typename Row>
QVariant debugValue(const QList<Row> &rows)
{
    return QVariant(toVariantList(toRows(rows)));
}

} // namespace BibleRows
