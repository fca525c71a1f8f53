// SPDX-License-Identifier: GPL-3.0-or-later
#include "bible_rows.h"

namespace BibleRows {

namespace {

// Makes one typed value per row, in row order, without dropping or merging duplicates; no rows
// give an empty list. Row appears only in the return type, so callers must name it, while Make is
// deduced from the lambda.
template<typename Row, typename Make>
QList<Row> convert(const RowList &rows, Make make)
{
    QList<Row> typed;
    typed.reserve(rows.size());
    for (const OrderedMap &row : rows)
        typed.append(make(row));
    return typed;
}

} // namespace

// Row order matters to BookColumn: it takes a book's position in this list as the entry number it
// selects by and emits on a click.
QList<Book> books(const RowList &rows)
{
    return convert<Book>(rows, [](const OrderedMap &row) {
        return Book{row.value(QStringLiteral("ShortName")).toString(), row.value(QStringLiteral("FullName")).toString(),
                    row.value(QStringLiteral("ChapterNumber")).toLongLong()};
    });
}

QList<Verse> verses(const RowList &rows)
{
    return convert<Verse>(rows, [](const OrderedMap &row) {
        return Verse{row.value(QStringLiteral("VerseSN")).toLongLong(), row.value(QStringLiteral("Lection")).toString()};
    });
}

// Titles over the same verse all stay, in row order, since the last one is the one that counts.
QList<SectionTitle> titles(const RowList &rows)
{
    return convert<SectionTitle>(rows, [](const OrderedMap &row) {
        return SectionTitle{row.value(QStringLiteral("Verse")).toLongLong(),
                            row.value(QStringLiteral("Scripture")).toString()};
    });
}

QList<NameSpan> nameSpans(const RowList &rows)
{
    return convert<NameSpan>(rows, [](const OrderedMap &row) {
        const int kind = row.value(QStringLiteral("Kind")).toInt();
        // Kind 2 gives Place; every other number, including the 0 that toInt() returns for a value
        // it can't convert, gives Person.
        return NameSpan{row.value(QStringLiteral("Verse")).toLongLong(), row.value(QStringLiteral("Start")).toInt(),
                        row.value(QStringLiteral("Length")).toInt(),
                        kind == NameSpan::Place ? NameSpan::Place : NameSpan::Person};
    });
}

QList<SearchHit> searchHits(const RowList &rows)
{
    return convert<SearchHit>(rows, [](const OrderedMap &row) {
        // The values fill SearchHit by position. The first three share a type, so swapping two of
        // them would still compile.
        return SearchHit{row.value(QStringLiteral("VolumeSN")).toLongLong(),
                         row.value(QStringLiteral("ChapterSN")).toLongLong(),
                         row.value(QStringLiteral("VerseSN")).toLongLong(),
                         row.value(QStringLiteral("Lection")).toString()};
    });
}

// debugValue picks among the toRows overloads by row type; the order of the pairs here sets the
// column order.
RowList toRows(const QList<Book> &books)
{
    RowList rows;
    rows.reserve(books.size());
    for (const Book &book : books)
        rows.append({{QStringLiteral("ShortName"), book.shortName},
                     {QStringLiteral("FullName"), book.fullName},
                     {QStringLiteral("ChapterNumber"), book.chapterNumber}});
    return rows;
}

RowList toRows(const QList<Verse> &verses)
{
    RowList rows;
    rows.reserve(verses.size());
    for (const Verse &verse : verses)
        rows.append({{QStringLiteral("VerseSN"), verse.verseSN}, {QStringLiteral("Lection"), verse.lection}});
    return rows;
}

RowList toRows(const QList<SectionTitle> &titles)
{
    RowList rows;
    rows.reserve(titles.size());
    for (const SectionTitle &title : titles)
        rows.append({{QStringLiteral("Verse"), title.verse}, {QStringLiteral("Scripture"), title.scripture}});
    return rows;
}

// Keys and their order must stay in step with the text debugText writes by hand.
RowList toRows(const QList<SearchHit> &hits)
{
    RowList rows;
    rows.reserve(hits.size());
    for (const SearchHit &hit : hits)
        rows.append({{QStringLiteral("VolumeSN"), hit.volumeSN},
                     {QStringLiteral("ChapterSN"), hit.chapterSN},
                     {QStringLiteral("VerseSN"), hit.verseSN},
                     {QStringLiteral("Lection"), hit.lection}});
    return rows;
}

QString debugText(const QList<SearchHit> &hits)
{
    // Two for the brackets, then 64 per hit besides its verse text: labels, braces and separator
    // take 49, leaving 15 for the digits of the three numbers. Longer numbers only cost a
    // reallocation.
    qsizetype size = 2;
    for (const SearchHit &hit : hits)
        size += hit.lection.size() + 64;
    QString text;
    text.reserve(size);
    text += QLatin1Char('[');
    for (qsizetype i = 0; i < hits.size(); ++i) {
        const SearchHit &hit = hits[i];
        // The separator goes before each hit but the first, so an empty list gives "[]".
        if (i > 0)
            text += QLatin1String(", ");
        // One hit reads {VolumeSN: 1, ChapterSN: 2, VerseSN: 3, Lection: text}, with the verse
        // text put in unquoted and unescaped.
        text += QLatin1String("{VolumeSN: ") + QString::number(hit.volumeSN) + QLatin1String(", ChapterSN: ")
            + QString::number(hit.chapterSN) + QLatin1String(", VerseSN: ") + QString::number(hit.verseSN)
            + QLatin1String(", Lection: ") + hit.lection + QLatin1Char('}');
    }
    text += QLatin1Char(']');
    return text;
}

} // namespace BibleRows
