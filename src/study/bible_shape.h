// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "study/annotation.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The books, chapters and verse counts of the Bible being read, and the
// short reference texts made from them ("约3:16", "约3:16-18"). Read from the
// Bible database; nothing of its text is kept.
class BibleShape
{
public:
    struct Book
    {
        QString shortName;       // the short name written in references
        QString fullName;
        QStringList otherNames;  // read too (the short name in the other script)
        QList<int> verseCounts;  // one per chapter
    };

    struct Range
    {
        VerseRef start;
        VerseRef end;
    };

    QList<Book> books;

    bool isEmpty() const { return books.isEmpty(); }
    int chapterCount(int book) const;
    int verseCount(int book, int chapter) const; // 0 when there is no such chapter
    bool contains(const VerseRef &ref) const;
    int totalChapters() const;

    // "约3:16", "约3:16-18" (same chapter), "约3:16-4:2" (same book).
    QString referenceText(const VerseRef &start, const VerseRef &end) const;
    QString referenceText(const VerseRef &ref) const { return referenceText(ref, ref); }
    // The reverse of referenceText, also with the other names; nothing for a
    // text that does not name verses of this Bible.
    std::optional<Range> parseReference(const QString &text) const;

    // Blocking, for a worker: the shape of a Bible database file (tables
    // BibleID and Bible). Empty when the file cannot be read; error says why.
    static BibleShape read(const QString &databasePath, QString *error = nullptr);
    // Adds the short names of another script's database as other names.
    void addOtherNames(const BibleShape &other);
};
