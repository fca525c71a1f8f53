#include "text_characters.h"

#include "bible/bible_database.h"

namespace {
constexpr char32_t kCodePoints = 0x110000;
}

TextCharacters TextCharacters::read(const QString &databasePath)
{
    const BibleDatabase::Outcome outcome =
        BibleDatabase::runNow(databasePath, {{QStringLiteral("select Lection from Bible"), {}}});
    TextCharacters characters;
    if (!outcome.openError.isEmpty() || outcome.results.isEmpty() || !outcome.results.first().ok)
        return characters;
    characters.m_used.assign(kCodePoints, false);
    for (const OrderedMap &row : outcome.results.first().rows) {
        for (const char32_t c : row.value(QStringLiteral("Lection")).toString().toUcs4())
            characters.m_used[c < kCodePoints ? c : 0] = true;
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
