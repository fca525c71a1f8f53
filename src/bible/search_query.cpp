// SPDX-License-Identifier: GPL-3.0-or-later
#include "search_query.h"

#include "bible/script_converter.h"

#include <QHash>

#include <algorithm>
#include <iterator>

namespace {

// Turns a typed keyword into clauses and finds the verses that satisfy them, in memory or as an
// SQL statement. parse() cuts the keyword into tokens and groups them: alternatives within a
// clause are joined by "or", the clauses by "and", and excluded clauses are subtracted. run() and
// runAll() evaluate the clauses with set operations on match lists, which must therefore be sorted
// in one common order. statement() writes the same logic as conditions on the Bible table. Both
// routes expand each part to its script forms first.
const QString kOrWord = QStringLiteral("或");

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// A piece of a keyword: a part, or a bar between two parts.
struct Token
{
    QString text;
    bool excluded = false;
    bool quoted = false;
    bool bar = false;
};

// Cuts the keyword from left to right; each round moves i forward by at least one, so the loop
// ends. Quotes count only at the start of a part: ab"c d" gives the two words ab"c and d". Empty
// parts, such as "", are dropped.
QList<Token> tokensOf(const QString &keyword)
{
    QList<Token> tokens;
    const qsizetype n = keyword.size();
    qsizetype i = 0;
    while (i < n) {
        if (isBlank(keyword[i])) {
            ++i;
            continue;
        }
        Token token;
        if (keyword[i] == u'|') {
            token.bar = true;
            tokens.append(token);
            ++i;
            continue;
        }
        // A '-' alone is a word of its own.
        if (keyword[i] == u'-' && i + 1 < n && !isBlank(keyword[i + 1]) && keyword[i + 1] != u'|') {
            token.excluded = true;
            ++i;
        }
        if (keyword[i] == u'"') {
            // Up to the closing quote; an unclosed one runs to the end.
            qsizetype close = keyword.indexOf(u'"', i + 1);
            if (close < 0)
                close = n;
            // The text writes no ASCII blank; the blank it shows (before 神)
            // is the ideographic one, and that is what a blank in a phrase
            // stands for.
            token.text = keyword.mid(i + 1, close - i - 1).replace(u' ', u'\u3000');
            token.quoted = true;
            // For an unclosed quote close is n, so i becomes n + 1; the loop's i < n still ends
            // it.
            i = close + 1;
        } else {
            qsizetype end = i;
            while (end < n && !isBlank(keyword[end]) && keyword[end] != u'|')
                ++end;
            token.text = keyword.mid(i, end - i);
            i = end;
        }
        if (!token.text.isEmpty())
            tokens.append(token);
    }
    return tokens;
}

// Both lists must be sorted alike; a verse found in both is kept once.
VerseTexts::Matches unite(const VerseTexts::Matches &a, const VerseTexts::Matches &b)
{
    VerseTexts::Matches both;
    both.reserve(a.size() + b.size());
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
    return both;
}

} // namespace

SearchQuery SearchQuery::parse(const QString &keyword)
{
    SearchQuery query;
    // The size check keeps a lone quote mark from counting as both the opening and the closing
    // one.
    const bool wholeQuoted = keyword.size() >= 2 && keyword.startsWith(u'"') && keyword.endsWith(u'"');
    // Without a blank nothing is cut, so signs stay text: 摩西|亚伦 is one part with the bar in it,
    // and so is -彼得 with its '-'. An empty keyword also ends here, as one empty part.
    if (!wholeQuoted && std::none_of(keyword.begin(), keyword.end(), isBlank)) {
        query.m_clauses.append({{keyword}, false});
        return query;
    }
    const QList<Token> tokens = tokensOf(keyword);
    bool joinNext = false;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token &token = tokens[i];
        // 或 joins only when it stands between two parts; first or last it is a word.
        const bool orWord = !token.quoted && !token.excluded && token.text == kOrWord && !query.m_clauses.isEmpty()
            && i + 1 < tokens.size() && !tokens[i + 1].bar;
        if (token.bar || orWord) {
            // A bar with no part before it has nothing to join and is ignored; one at the end sets
            // the flag, but no part follows to use it. For 摩西 | 亚伦 耶稣 the result is two clauses,
            // {摩西, 亚伦} and {耶稣}.
            joinNext = !query.m_clauses.isEmpty();
            continue;
        }
        if (joinNext)
            query.m_clauses.last().alternatives.append(token.text); // a '-' here has no clause of its own to leave out
        else
            query.m_clauses.append({{token.text}, token.excluded});
        joinNext = false;
    }
    return query;
}

// An excluded part does not count as single, since the plain keyword statement would look for it
// instead of leaving it out.
bool SearchQuery::isSingle() const
{
    return m_clauses.size() == 1 && m_clauses.first().alternatives.size() == 1 && !m_clauses.first().excluded;
}

QStringList SearchQuery::markedParts() const
{
    QStringList parts;
    for (const Clause &clause : m_clauses) {
        if (clause.excluded)
            continue;
        for (const QString &part : clause.alternatives) {
            if (!parts.contains(part))
                parts.append(part);
        }
    }
    return parts;
}

VerseTexts::Matches SearchQuery::evaluate(const std::function<VerseTexts::Matches(const QString &)> &matchesOf) const
{
    // Keeps each part's matches, so that a part typed in several clauses is looked up once.
    QHash<QString, VerseTexts::Matches> found;
    const auto clauseMatches = [&](const Clause &clause) {
        VerseTexts::Matches any;
        for (const QString &part : clause.alternatives) {
            auto known = found.find(part);
            if (known == found.end())
                known = found.insert(part, matchesOf(part));
            any = any.empty() ? *known : unite(any, *known);
        }
        return any;
    };

    VerseTexts::Matches matches;
    // Tells "no clause read yet" from "nothing left": both have an empty list, but only the first
    // may take over a clause's matches whole.
    bool first = true;
    for (const Clause &clause : m_clauses) {
        // Once the intersection is empty no further clause can add to it, so the remaining lookups
        // are skipped.
        if (clause.excluded || (!first && matches.empty()))
            continue;
        const VerseTexts::Matches these = clauseMatches(clause);
        if (first) {
            matches = these;
            first = false;
            continue;
        }
        VerseTexts::Matches kept;
        std::set_intersection(matches.begin(), matches.end(), these.begin(), these.end(), std::back_inserter(kept));
        matches = std::move(kept);
    }
    // Exclusions come after all the intersections, wherever they were typed, because they can only
    // take away from verses already found.
    for (const Clause &clause : m_clauses) {
        if (!clause.excluded || matches.empty())
            continue;
        const VerseTexts::Matches these = clauseMatches(clause);
        VerseTexts::Matches kept;
        std::set_difference(matches.begin(), matches.end(), these.begin(), these.end(), std::back_inserter(kept));
        matches = std::move(kept);
    }
    return matches;
}

SearchQuery::Outcome SearchQuery::run(const VerseTexts &texts, Script shown) const
{
    Outcome outcome;
    // Filled for excluded parts too, since evaluate() looks those up as well. Each distinct part
    // is converted once and its forms serve both the search and the marks.
    QHash<QString, QStringList> forms;
    for (const Clause &clause : m_clauses) {
        for (const QString &part : clause.alternatives) {
            if (!forms.contains(part))
                forms.insert(part, ScriptConverter::keywordForms(part, shown));
        }
    }
    outcome.matches = evaluate([&](const QString &part) { return texts.find(forms.value(part)); });
    for (const QString &part : markedParts()) {
        for (const QString &form : forms.value(part)) {
            if (!outcome.marked.contains(form))
                outcome.marked.append(form);
        }
    }
    return outcome;
}

SearchQuery::Outcome SearchQuery::runAll(const QStringList &keywords, const VerseTexts &texts, Script shown)
{
    Outcome all;
    // Runs from the last keyword to the first so that the latest one's forms lead the marks. It
    // goes on even when no verse is left, as the marks of every keyword are still collected. An
    // empty list of keywords gives an empty outcome.
    for (qsizetype i = keywords.size() - 1; i >= 0; --i) {
        const Outcome one = parse(keywords[i]).run(texts, shown);
        if (i == keywords.size() - 1) {
            all.matches = one.matches;
        } else {
            VerseTexts::Matches kept;
            std::set_intersection(all.matches.begin(), all.matches.end(), one.matches.begin(), one.matches.end(),
                                  std::back_inserter(kept));
            all.matches = std::move(kept);
        }
        for (const QString &form : one.marked) {
            if (!all.marked.contains(form))
                all.marked.append(form);
        }
    }
    return all;
}

// Each clause becomes one bracketed condition with a "like" for every form of every alternative. 爱
// -彼得, with one form each, gives "(Lection like ?) and not (Lection like ?)". The values are bound
// in the order their question marks are written, so the two must be appended together.
BibleDatabase::Statement SearchQuery::statement(const QStringList &keywords, Script shown)
{
    if (keywords.size() == 1) {
        const SearchQuery query = parse(keywords.first());
        if (query.isSingle()) {
            const QString part = query.m_clauses.first().alternatives.first();
            return BibleDatabase::keywordStatement(ScriptConverter::keywordForms(part, shown));
        }
    }
    BibleDatabase::Statement statement{QStringLiteral("select VolumeSN, ChapterSN, VerseSN, Lection from Bible where "), {}};
    QStringList conditions;
    for (const QString &keyword : keywords) {
        const SearchQuery query = parse(keyword);
        // Also true for a keyword with no clauses at all, such as "". The 0 makes the whole "and"
        // chain false, which matches evaluate(): exclusions alone find nothing.
        if (std::all_of(query.m_clauses.begin(), query.m_clauses.end(), [](const Clause &c) { return c.excluded; }))
            conditions.append(QStringLiteral("0")); // nothing to look for
        for (const Clause &clause : query.m_clauses) {
            QStringList any;
            for (const QString &part : clause.alternatives) {
                for (const QString &form : ScriptConverter::keywordForms(part, shown)) {
                    any.append(QStringLiteral("Lection like ?"));
                    statement.bindings.append(QVariant(QLatin1Char('%') + form + QLatin1Char('%')));
                }
            }
            conditions.append((clause.excluded ? QStringLiteral("not (") : QStringLiteral("(")) + any.join(QStringLiteral(" or "))
                              + QLatin1Char(')'));
        }
    }
    statement.sql += conditions.join(QStringLiteral(" and "));
    return statement;
}
