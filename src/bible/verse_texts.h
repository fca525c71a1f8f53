// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/bible_rows.h"
#include "bible/text_characters.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// The verse texts of one script's database in memory, in the table's stored
// order, and the keyword search over them. A search finds the rows the
// database's own keyword statement (BibleDatabase::keywordStatement) finds,
// in the same order: a form matches a verse as SQLite's built-in
// LIKE '%form%' does, with % (any run of characters) and _ (one character)
// as wildcards and letter case folded for the ASCII letters only.
//
// The texts are one string, verse after verse: one search is one pass over
// about 1.3 million characters, a millisecond.
class VerseTexts
{
public:
    // Verse positions (0 is the table's first row), ascending.
    using Matches = std::vector<int>;

    // Reads every verse of the database at path; blocking, for a worker. A
    // database that cannot be read gives an empty store saying why.
    static VerseTexts read(const QString &databasePath);

    bool isLoaded() const { return m_loaded; }
    // Why the store is empty; empty once it is loaded.
    QString error() const { return m_error; }
    int size() const { return int(m_places.size()); }

    // The verses one form occurs in.
    Matches find(const QString &form) const;
    // The verses any of the forms occurs in, each once. A form holding a
    // character the text never uses finds nothing, without a pass.
    Matches find(const QStringList &forms) const;
    // Whether a text can occur in a verse (see TextCharacters::canOccur).
    bool canOccur(const QString &text) const { return m_characters.canOccur(text); }

    // The row of a verse as the keyword statement gives it.
    SearchHit hit(int position) const;
    QList<SearchHit> hits(const Matches &matches) const;
    QStringView lection(int position) const;

    // The bytes the store holds on the heap.
    qsizetype memoryBytes() const;

private:
    struct Place
    {
        qint64 volumeSN = 0;
        qint64 chapterSN = 0;
        qint64 verseSN = 0;
    };
    // The verse whose text holds the character at offset.
    int verseAt(qsizetype offset) const;
    Matches findLiteral(const QString &form) const;
    Matches findPattern(const QString &form) const;

    bool m_loaded = false;
    QString m_error;
    QString m_text;
    // Where each verse's text starts in m_text, and one entry more for the
    // end of the last.
    std::vector<qsizetype> m_starts;
    std::vector<Place> m_places;
    // A verse without text (NULL) matches no pattern, not even "%".
    std::vector<bool> m_null;
    TextCharacters m_characters;
};
