// SPDX-License-Identifier: GPL-3.0-or-later
#include "verse_texts.h"

#include "bible/bible_database.h"

#include <QStringMatcher>

#include <algorithm>
#include <iterator>

namespace {

// A pattern's '_': any one character.
constexpr char32_t kAnyCharacter = 0xFFFFFFFF;
// The characters between two '%' of a pattern, letter case folded.
using Segment = std::vector<char32_t>;

// LIKE folds the ASCII letters only: "Ａ" and "ａ" (full width) stay apart.
char32_t folded(char32_t c)
{
    return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
}

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

// The code point at i and the UTF-16 units it takes (a '_' is one code
// point, as SQLite counts it, whatever its length in UTF-16).
char32_t codePointAt(QStringView text, qsizetype i, qsizetype &units)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        units = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    units = 1;
    return c.unicode();
}

// "%form%" cut at its '%' into the runs that must occur in order; empty runs
// go, so "%" and "%%" leave none (then any text matches).
std::vector<Segment> segmentsOf(QStringView form)
{
    std::vector<Segment> segments(1);
    for (qsizetype i = 0, units = 1; i < form.size(); i += units) {
        const char32_t c = codePointAt(form, i, units);
        if (c == U'%') {
            if (!segments.back().empty())
                segments.emplace_back();
            continue;
        }
        segments.back().push_back(c == U'_' ? kAnyCharacter : folded(c));
    }
    if (segments.back().empty())
        segments.pop_back();
    return segments;
}

// Where a segment laid at pos ends, or -1 when it does not fit there.
qsizetype endOfSegmentAt(QStringView text, qsizetype pos, const Segment &segment)
{
    for (const char32_t token : segment) {
        if (pos >= text.size())
            return -1;
        qsizetype units = 1;
        const char32_t c = codePointAt(text, pos, units);
        if (token != kAnyCharacter && token != folded(c))
            return -1;
        pos += units;
    }
    return pos;
}

// Whether the segments occur in text in order without overlapping. The
// earliest place of each leaves the most room for the next, and every
// place of a segment is equally long, so trying the earliest is enough.
bool matchesSegments(QStringView text, const std::vector<Segment> &segments)
{
    qsizetype from = 0;
    for (const Segment &segment : segments) {
        qsizetype end = -1;
        for (qsizetype pos = from, units = 1; pos < text.size() && end < 0; pos += units) {
            end = endOfSegmentAt(text, pos, segment);
            codePointAt(text, pos, units);
        }
        if (end < 0)
            return false;
        from = end;
    }
    return true;
}

} // namespace

VerseTexts VerseTexts::read(const QString &databasePath)
{
    VerseTexts texts;
    // The columns and the order of the keyword statement, without its test.
    const BibleDatabase::Statement all{QStringLiteral("select VolumeSN, ChapterSN, VerseSN, Lection from Bible"), {}};
    const QString error = BibleDatabase::forEachRow(databasePath, all, [&texts](const QVariantList &row) {
        const QVariant &lection = row.value(3);
        texts.m_places.push_back({row.value(0).toLongLong(), row.value(1).toLongLong(), row.value(2).toLongLong()});
        texts.m_null.push_back(lection.isNull());
        texts.m_starts.push_back(texts.m_text.size());
        texts.m_text.append(lection.toString());
    });
    if (!error.isEmpty()) {
        VerseTexts failed;
        failed.m_error = error;
        return failed;
    }
    texts.m_starts.push_back(texts.m_text.size());
    texts.m_text.squeeze();
    texts.m_starts.shrink_to_fit();
    texts.m_places.shrink_to_fit();
    texts.m_null.shrink_to_fit();
    texts.m_characters = TextCharacters::of(texts.m_text);
    texts.m_loaded = true;
    return texts;
}

QStringView VerseTexts::lection(int position) const
{
    const qsizetype start = m_starts[size_t(position)];
    return QStringView(m_text).sliced(start, m_starts[size_t(position) + 1] - start);
}

SearchHit VerseTexts::hit(int position) const
{
    const Place &place = m_places[size_t(position)];
    return {place.volumeSN, place.chapterSN, place.verseSN,
            m_null[size_t(position)] ? QString() : lection(position).toString()};
}

QList<SearchHit> VerseTexts::hits(const Matches &matches) const
{
    QList<SearchHit> rows;
    rows.reserve(qsizetype(matches.size()));
    for (const int position : matches)
        rows.append(hit(position));
    return rows;
}

int VerseTexts::verseAt(qsizetype offset) const
{
    // The last verse starting at or before offset: empty verses before it
    // share its start.
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
    return int(std::distance(m_starts.begin(), after)) - 1;
}

VerseTexts::Matches VerseTexts::find(const QString &form) const
{
    if (!m_loaded || !m_characters.canOccur(form))
        return {};
    const bool literal = std::none_of(form.begin(), form.end(), [](QChar c) {
        return c == u'%' || c == u'_' || isAsciiLetter(c);
    });
    return literal && !form.isEmpty() ? findLiteral(form) : findPattern(form);
}

VerseTexts::Matches VerseTexts::findLiteral(const QString &form) const
{
    // One pass over the whole text: after a find, the search goes on at the
    // next verse (a verse is listed once, and a find running over the end of
    // its verse means every later one in that verse does too).
    Matches matches;
    const QStringMatcher matcher(form, Qt::CaseSensitive);
    // One character is looked for with the vector search for a character.
    const bool oneCharacter = form.size() == 1;
    const qsizetype end = m_text.size();
    qsizetype from = 0;
    while (from < end) {
        const qsizetype found = oneCharacter ? m_text.indexOf(form.front(), from) : matcher.indexIn(m_text, from);
        if (found < 0)
            break;
        const int verse = verseAt(found);
        const qsizetype verseEnd = m_starts[size_t(verse) + 1];
        if (found + form.size() <= verseEnd)
            matches.push_back(verse);
        from = verseEnd;
    }
    return matches;
}

VerseTexts::Matches VerseTexts::findPattern(const QString &form) const
{
    Matches matches;
    const std::vector<Segment> segments = segmentsOf(form);
    for (int verse = 0; verse < size(); ++verse) {
        if (!m_null[size_t(verse)] && matchesSegments(lection(verse), segments))
            matches.push_back(verse);
    }
    return matches;
}

VerseTexts::Matches VerseTexts::find(const QStringList &forms) const
{
    Matches all;
    for (const QString &form : forms) {
        const Matches one = find(form);
        if (all.empty()) {
            all = one;
            continue;
        }
        Matches both;
        both.reserve(all.size() + one.size());
        std::set_union(all.begin(), all.end(), one.begin(), one.end(), std::back_inserter(both));
        all = std::move(both);
    }
    return all;
}

qsizetype VerseTexts::memoryBytes() const
{
    return m_text.capacity() * qsizetype(sizeof(QChar)) + qsizetype(m_starts.capacity() * sizeof(qsizetype))
        + qsizetype(m_places.capacity() * sizeof(Place)) + qsizetype(m_null.capacity() / 8)
        + m_characters.memoryBytes();
}
