// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/bible_rows.h"
#include "bible/script_choice.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A passage a reference names: from a verse (or a whole chapter) to a verse
// (or the end of a chapter), within one book. Books, chapters and verses
// count from 1.
struct Passage
{
    int book = 0;
    int chapter = 0;
    int verse = 0; // 0: from the chapter's start
    int endChapter = 0;
    int endVerse = 0; // 0: to endChapter's end
    friend bool operator==(const Passage &, const Passage &) = default;
};

// Why a text names no passage, with what the one-line answer needs.
struct ReferenceProblem
{
    enum Kind {
        None,
        Empty,
        NotUnderstood, // text: the part that reads as nothing
        NoBookFirst,
        UnknownBook, // text: the name
        AmbiguousBook, // text: the name; books: what it may mean
        NoSuchChapter, // book, count: its chapters
        NoSuchVerse, // book, chapter, count: its verses
        TooMany, // count: the most a list may hold
    };
    Kind kind = None;
    QString text;
    int book = 0;
    int chapter = 0;
    int count = 0;
    QList<int> books;
    friend bool operator==(const ReferenceProblem &, const ReferenceProblem &) = default;
};

struct ParsedReference
{
    QList<Passage> passages;
    ReferenceProblem problem;
    bool ok() const { return problem.kind == ReferenceProblem::None && !passages.isEmpty(); }
};

// What the parser knows of the books: the book tables of the scripts (each
// in book order; the first one names the books in answers), the Latin
// names of ReferenceNames and, when known, the number of verses of every
// chapter. Built once; looking a name up does not allocate.
class BookIndex
{
public:
    BookIndex() = default;
    explicit BookIndex(const QList<QList<Book>> &tables);

    int bookCount() const { return int(m_chapters.size()); }
    int chapterCount(int book) const;
    // 0 when not known.
    int verseCount(int book, int chapter) const;
    // verseCounts[book - 1][chapter - 1].
    void setVerseCounts(const QList<QList<int>> &verseCounts) { m_verses = verseCounts; }
    bool hasVerseCounts() const { return !m_verses.isEmpty(); }
    QString fullName(int book) const;
    QString shortName(int book) const;

    // The longest Chinese name at a place of a normalised text: the book
    // and the name's length; 0, 0 when none.
    std::pair<int, int> chineseNameAt(const QString &text, int at) const;
    // A name in Latin letters, as a whole: the book, or 0 with the books it
    // may mean (none: unknown).
    int latinName(const QString &name, QList<int> *candidates) const;

private:
    QList<int> m_chapters;
    QStringList m_fullNames;
    QStringList m_shortNames;
    QList<QList<int>> m_verses;
    // First character → names starting with it (longest first), with book.
    QHash<QChar, QList<std::pair<QString, int>>> m_chinese;
    QHash<QString, int> m_latin;
    QList<std::pair<QString, int>> m_english;
    QList<std::pair<QString, int>> m_pinyin;
};

namespace ReferenceParser {

// The most passages a list may name.
inline constexpr int kMaxPassages = 100;

// Reads a reference typed in either script: short and full book names,
// English names, abbreviations and OSIS codes, pinyin initials; chapter and
// verse with ":" or 章/节/篇, in Arabic, full-width or Chinese numerals;
// ranges (- – 至) within and across chapters; lists (; , 、). Whether the
// chapters (and verses, when the index knows them) exist is checked.
ParsedReference parse(const QString &text, const BookIndex &books);

// "约翰福音 3:16", "罗马书 8:28–39", "马太福音 5:1–7:29", "诗篇 23".
QString describe(const Passage &passage, const BookIndex &books);
// The passages joined by "；".
QString describe(const QList<Passage> &passages, const BookIndex &books);

// The one-line answer for a problem, in a script.
QString problemText(const ReferenceProblem &problem, const BookIndex &books, Script script);

} // namespace ReferenceParser
