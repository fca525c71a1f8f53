// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_characters.h"

#include "bible/bible_database.h"

namespace {
// Turns verse text into a table of one flag per Unicode code point, about 136 KiB as bits, filled
// either from database rows or from a string in memory. canOccur() then looks up a keyword's
// non-ASCII characters there, and a single absent one rules the keyword out.
constexpr char32_t kCodePoints = 0x110000;
}

TextCharacters TextCharacters::read(const QString &databasePath)
{
    // Verse by verse: the rows are not kept.
    std::vector<bool> used(kCodePoints, false);
    const QString error = BibleDatabase::forEachValue(
        databasePath, {QStringLiteral("select Lection from Bible"), {}}, [&used](const QVariant &lection) {
            for (const char32_t c : lection.toString().toUcs4())
                used[c < kCodePoints ? c : 0] = true;
        });
    TextCharacters characters;
    // On an error the set stays empty, even if some rows were read: a partial set would make
    // canOccur() reject words that stand in the unread verses.
    if (error.isEmpty())
        characters.m_used = std::move(used);
    return characters;
}

TextCharacters TextCharacters::of(QStringView text)
{
    TextCharacters characters;
    characters.m_used.assign(kCodePoints, false);
    // Code point by code point, without a copy of the text.
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        characters.m_used[c] = true;
    }
    return characters;
}

bool TextCharacters::canOccur(const QString &text) const
{
    if (!isKnown())
        return true;
    for (const char32_t c : text.toUcs4()) {
        if (c >= 0x80 && (c >= kCodePoints || !m_used[c]))
            return false;
    }
    return true;
}
