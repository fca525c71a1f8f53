// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Bibles other than the reader's own text, as a library of installed text
// modules offers them, in the reader's terms: books 1 to 66 in the order of
// the Protestant canon, chapters and verses counted as the reader's text
// counts them (the NRSV versification).

// One installed Bible text module.
struct BibleTextModule
{
    QString name;        // the module's own name, e.g. "engWEB2015eb"
    QString description; // what the module calls itself, for the user
    QString language;    // its language code, e.g. "en"
    bool available = false;
    QString problem;     // why it cannot be read, for the debug log
    friend bool operator==(const BibleTextModule &, const BibleTextModule &) = default;
};

// A chapter of a module, verse by verse in the reader's counting: entry i is
// verse i + 1; a verse the module has no counterpart for is empty.
struct ParallelChapter
{
    QString module;
    int book = 0;
    int chapter = 0;
    bool available = false; // false: the module could not be read at all
    QString bookName;       // the book's name in the module's references ("John")
    QStringList verses;
};

// A verse of a module that a search found, at its place in the reader's
// counting.
struct ModuleSearchHit
{
    QString bookName; // as the module's references name it ("John")
    int book = 0;
    int chapter = 0;
    int verse = 0;
    QString text;
    friend bool operator==(const ModuleSearchHit &, const ModuleSearchHit &) = default;
};

// The blocking source of those texts. One object is used from one thread at
// a time (SwordTexts keeps it on a worker of its own).
class BibleTextSource
{
public:
    virtual ~BibleTextSource() = default;
    // Every installed Bible text module, by description; unreadable ones
    // too, marked unavailable.
    virtual QList<BibleTextModule> modules() = 0;
    // A chapter of a module in plain text (no markup, no Strong's numbers,
    // no notes).
    virtual ParallelChapter chapter(const QString &module, int book, int chapter) = 0;
    // The verses of a module that hold the phrase (letter case ignored), in
    // the module's order.
    virtual QList<ModuleSearchHit> search(const QString &module, const QString &phrase) = 0;
    // What the library reported since the last call (rejected configuration
    // or locale files, unreadable modules), one line each.
    virtual QStringList takeProblems() = 0;
};
