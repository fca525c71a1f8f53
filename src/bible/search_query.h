// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/bible_database.h"
#include "bible/script_choice.h"
#include "bible/verse_texts.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// A search keyword read as parts. A keyword without a blank (and not wholly
// in quotes) is one part, searched exactly as typed, wildcards and all. With
// blanks between them, the parts are words a verse must all hold, in any
// order:
//   爱 世人        verses holding 爱 and 世人
//   "的　神"       a part in quotes stands as written; a blank in it is the
//                  text's own (the ideographic blank, as before 神)
//   摩西 | 亚伦    either (also 摩西 或 亚伦, 或 standing between two parts)
//   耶稣 -彼得     a leading '-' leaves out the verses holding the part
// The text writes no ASCII blank, quote or bar, so none of these can be
// meant as text to find. The ideographic blank (U+3000) is text (the text
// writes it before 神) and never cuts a keyword.
class SearchQuery
{
public:
    // The parts one verse is tested for: any one of the alternatives. An
    // excluded clause keeps out the verses it matches.
    struct Clause
    {
        QStringList alternatives;
        bool excluded = false;
        friend bool operator==(const Clause &, const Clause &) = default;
    };

    static SearchQuery parse(const QString &keyword);

    const QList<Clause> &clauses() const { return m_clauses; }
    // Whether the keyword is one part, as typed: it searches as it always did.
    bool isSingle() const;
    // The parts a result row marks: the alternatives of every clause that is
    // not excluded, each once, in the order typed.
    QStringList markedParts() const;

    // The verses the query finds, given the verses each part occurs in: the
    // clauses' finds intersected, less the excluded clauses' finds, in the
    // table's order. A query that excludes only finds nothing.
    VerseTexts::Matches evaluate(const std::function<VerseTexts::Matches(const QString &part)> &matchesOf) const;

    // The whole search over a script's texts: every part is looked for as
    // typed and in the shown script (ScriptConverter::keywordForms), as a
    // single keyword always was. Blocking (OpenCC): for a worker.
    struct Outcome
    {
        VerseTexts::Matches matches;
        // Every form of every marked part, as typed first.
        QStringList marked;
    };
    Outcome run(const VerseTexts &texts, Script shown) const;
    // Several keywords at once (a search within results): the verses every
    // one of them finds; the marked forms of all, the latest keyword's first.
    static Outcome runAll(const QStringList &keywords, const VerseTexts &texts, Script shown);

    // The database's statement for the same search, for when the texts are
    // not in memory: one keyword without blanks gives exactly the keyword
    // statement of its forms (BibleDatabase::keywordStatement). Blocking
    // (OpenCC).
    static BibleDatabase::Statement statement(const QStringList &keywords, Script shown);

private:
    QList<Clause> m_clauses;
};
