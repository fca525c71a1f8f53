// SPDX-License-Identifier: GPL-3.0-or-later
#include "bible_shape.h"

#include <QRegularExpression>

#include <sqlite3.h>

// Builds a table of verse counts per chapter from a SQLite Bible file and uses it to validate,
// write and parse references. Reading fills the book list by position, so book n is entry n - 1
// throughout, and chapters and verses count from 1 as well. Lookups outside the table give 0
// instead of failing, so the range check behind parsing needs no bounds tests of its own. Names
// from a second database can be merged in afterwards, and parsing then accepts them too.
int BibleShape::chapterCount(int book) const
{
    return book >= 1 && book <= books.size() ? int(books[book - 1].verseCounts.size()) : 0;
}

int BibleShape::verseCount(int book, int chapter) const
{
    if (chapter < 1 || chapter > chapterCount(book))
        return 0;
    return books[book - 1].verseCounts[chapter - 1];
}

bool BibleShape::contains(const VerseRef &ref) const
{
    return ref.verse >= 1 && ref.verse <= verseCount(ref.book, ref.chapter);
}

int BibleShape::totalChapters() const
{
    int total = 0;
    for (const Book &book : books)
        total += int(book.verseCounts.size());
    return total;
}

// The end is shortened by what it shares with the start: 3:16 to 3:18 gives "3:16-18", 3:16 to 4:2
// gives "3:16-4:2". An end in another book is dropped. An unknown book is written as its number
// and a space, which parseReference does not read back.
QString BibleShape::referenceText(const VerseRef &start, const VerseRef &end) const
{
    const QString name = start.book >= 1 && start.book <= books.size() ? books[start.book - 1].shortName
                                                                        : QString::number(start.book) + u' ';
    QString text = name + QString::number(start.chapter) + u':' + QString::number(start.verse);
    if (end == start || end.book != start.book)
        return text;
    if (end.chapter == start.chapter)
        return text + u'-' + QString::number(end.verse);
    return text + u'-' + QString::number(end.chapter) + u':' + QString::number(end.verse);
}

std::optional<BibleShape::Range> BibleShape::parseReference(const QString &text) const
{
    // Group 4 is the optional end chapter and group 5 the end verse: "约3:16-18" fills only 5,
    // "约3:16-4:2" fills both. At most three digits per number keeps toInt() from overflowing.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\D+?)\\s*(\\d{1,3})\\s*[:：]\\s*(\\d{1,3})(?:\\s*[-–]\\s*(?:(\\d{1,3})\\s*[:：]\\s*)?(\\d{1,3}))?\\s*$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString name = match.captured(1);
    int book = 0;
    for (int i = 0; i < books.size() && book == 0; ++i) {
        if (books[i].shortName == name || books[i].fullName == name || books[i].otherNames.contains(name))
            book = i + 1;
    }
    if (book == 0)
        return std::nullopt;
    Range range;
    range.start = {book, match.captured(2).toInt(), match.captured(3).toInt()};
    // Without a second part the range is one verse; otherwise the end keeps the start's book, and
    // its chapter too unless group 4 replaces it.
    range.end = range.start;
    if (match.hasCaptured(5)) {
        range.end.verse = match.captured(5).toInt();
        if (match.hasCaptured(4) && !match.captured(4).isEmpty())
            range.end.chapter = match.captured(4).toInt();
    }
    if (!contains(range.start) || !contains(range.end) || range.end < range.start)
        return std::nullopt;
    return range;
}

BibleShape BibleShape::read(const QString &databasePath, QString *error)
{
    BibleShape shape;
    sqlite3 *db = nullptr;
    const QByteArray path = databasePath.toUtf8();
    // The message must be copied before the close, because it belongs to the connection.
    auto fail = [&](const char *what) {
        if (error)
            *error = QString::fromUtf8(db ? sqlite3_errmsg(db) : what);
        sqlite3_close(db);
        return BibleShape();
    };
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return fail("cannot open");

    sqlite3_stmt *books = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT ShortName, FullName, ChapterNumber FROM BibleID ORDER BY SN", -1, &books,
                           nullptr)
        != SQLITE_OK)
        return fail("no books");
    while (sqlite3_step(books) == SQLITE_ROW) {
        Book book;
        book.shortName = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(books, 0)));
        book.fullName = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(books, 1)));
        // Every chapter starts at 0 verses, so one without rows in Bible stays known as a chapter
        // while contains() refuses its verses.
        book.verseCounts = QList<int>(qMax(0, sqlite3_column_int(books, 2)), 0);
        shape.books.append(book);
    }
    sqlite3_finalize(books);

    sqlite3_stmt *verses = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT VolumeSN, ChapterSN, max(VerseSN) FROM Bible GROUP BY VolumeSN, ChapterSN", -1,
                           &verses, nullptr)
        != SQLITE_OK)
        return fail("no verses");
    while (sqlite3_step(verses) == SQLITE_ROW) {
        const int book = sqlite3_column_int(verses, 0);
        const int chapter = sqlite3_column_int(verses, 1);
        // VolumeSN is taken as the position in SN order, and rows pointing outside the table are
        // skipped.
        if (book >= 1 && book <= shape.books.size() && chapter >= 1
            && chapter <= shape.books[book - 1].verseCounts.size())
            shape.books[book - 1].verseCounts[chapter - 1] = sqlite3_column_int(verses, 2);
    }
    sqlite3_finalize(verses);
    sqlite3_close(db);
    return shape;
}

// Books are paired by position, so both shapes must list them in the same order. Names already
// known are not added twice, which makes a repeated call harmless.
void BibleShape::addOtherNames(const BibleShape &other)
{
    for (int i = 0; i < books.size() && i < other.books.size(); ++i) {
        for (const QString &name : {other.books[i].shortName, other.books[i].fullName}) {
            if (!name.isEmpty() && name != books[i].shortName && !books[i].otherNames.contains(name))
                books[i].otherNames.append(name);
        }
    }
}
