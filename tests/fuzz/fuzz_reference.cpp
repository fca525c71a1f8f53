// SPDX-License-Identifier: GPL-3.0-or-later
// Typed references: any text gives passages that exist in the book table or
// one problem with its one-line answer, never both, never a crash; what the
// passages are described as reads back as the same passages.
#include "bible/reference_parser.h"
#include "fuzz_check.h"

#include <QFile>

namespace {

// Reads a tab-separated book table, dropping each row that does not have exactly four fields.
// Trimming takes off the line end, but also a trailing tab, so a row whose last field is empty
// counts three fields and is dropped. A file that cannot be opened gives an empty list.
QList<Book> readBooks(const char *path)
{
    QFile file(QString::fromUtf8(path));
    QList<Book> books;
    if (!file.open(QIODevice::ReadOnly))
        return books;
    // The first line is the column header, not a book.
    file.readLine();
    while (!file.atEnd()) {
        const QStringList fields = QString::fromUtf8(file.readLine()).trimmed().split(u'\t');
        if (fields.size() == 4)
            books.append({fields[1], fields[2], fields[3].toLongLong()});
    }
    return books;
}

// Set once before the first input and kept for the life of the process; the inputs only read it.
BookIndex *g_books = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QList<Book> hans = readBooks(PELMORA_BOOKS_HANS);
    QList<Book> hant = readBooks(PELMORA_BOOKS_HANT);
    if (hans.isEmpty()) // a small table of our own, when the data is not there
        hans = {{QStringLiteral("创"), QStringLiteral("创世记"), 50}, {QStringLiteral("约"), QStringLiteral("约翰福音"), 21},
                {QStringLiteral("约一"), QStringLiteral("约翰一书"), 5}};
    g_books = new BookIndex({hans, hant});
    QList<QList<int>> verses;
    // Books and chapters count from 1 in the index, hence book + 1. Each chapter gets 30 verses: a
    // book of 5 chapters adds {30, 30, 30, 30, 30}.
    for (int book = 0; book < g_books->bookCount(); ++book)
        verses.append(QList<int>(g_books->chapterCount(book + 1), 30));
    g_books->setVerseCounts(verses);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const ParsedReference parsed = ReferenceParser::parse(text, *g_books);
    const bool problem = parsed.problem.kind != ReferenceProblem::None;
    // Exactly one of the two holds: a problem, or a usable result.
    FUZZ_CHECK(problem != parsed.ok());
    FUZZ_CHECK(!problem || parsed.passages.isEmpty());
    if (problem) {
        FUZZ_CHECK(!ReferenceParser::problemText(parsed.problem, *g_books, Script::Simplified).isEmpty());
        FUZZ_CHECK(!ReferenceParser::problemText(parsed.problem, *g_books, Script::Traditional).contains(u'\n'));
        return 0;
    }
    FUZZ_CHECK(parsed.passages.size() <= ReferenceParser::kMaxPassages);
    for (const Passage &p : parsed.passages) {
        FUZZ_CHECK(p.book >= 1 && p.book <= g_books->bookCount());
        FUZZ_CHECK(p.chapter >= 1 && p.endChapter >= p.chapter && p.endChapter <= g_books->chapterCount(p.book));
        // A verse may be 0, while a chapter starts at 1. The end verse is measured against the end
        // chapter, since a passage may run across chapters.
        FUZZ_CHECK(p.verse >= 0 && p.verse <= g_books->verseCount(p.book, p.chapter));
        FUZZ_CHECK(p.endVerse >= 0 && p.endVerse <= g_books->verseCount(p.book, p.endChapter));
    }
    // The description must parse without a problem, to the same passages in the same order.
    const QString described = ReferenceParser::describe(parsed.passages, *g_books);
    const ParsedReference again = ReferenceParser::parse(described, *g_books);
    FUZZ_CHECK(again.ok() && again.passages == parsed.passages);
    return 0;
}
