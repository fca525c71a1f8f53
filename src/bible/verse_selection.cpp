// SPDX-License-Identifier: GPL-3.0-or-later
#include "verse_selection.h"

#include <algorithm>

namespace VerseSelection {

// Builds verse reference strings, reads them back, and works out a new selection after a click.
// The functions keep no state: click copies the list it is given, changes the copy and returns it.
// An addition in multi-select mode is sorted through placeOf, which parses both strings at each
// comparison.
int verseNumberOf(const QString &reference)
{
    const QString head = reference.section(QStringLiteral("】"), 0, 0);
    return head.mid(head.lastIndexOf(QLatin1Char(':')) + 1).toInt();
}

QString reference(const QString &shortName, qint64 chapter, qint64 verse, const QString &text)
{
    return QStringLiteral("【") + shortName + QString::number(chapter) + QLatin1Char(':') + QString::number(verse)
        + QStringLiteral("】") + text;
}

Place placeOf(const QString &reference, const QStringList &shortNames)
{
    Place place;
    const QString head = reference.section(QStringLiteral("】"), 0, 0).mid(1); // drop "【"
    const int colon = head.lastIndexOf(QLatin1Char(':'));
    place.verse = head.mid(colon + 1).toInt();
    // The short name is the text before the chapter's digits.
    int digits = colon;
    // For "【创12:3】" head is "创12:3" and colon is 3; digits steps back to 1, giving chapter 12 and
    // the name "创". A short name ending in a digit would lose that digit to the chapter.
    while (digits > 0 && head.at(digits - 1).isDigit())
        --digits;
    place.chapter = head.mid(digits, colon - digits).toInt();
    // A name not in shortNames gives -1, which sorts before the known books.
    place.book = int(shortNames.indexOf(head.left(digits)));
    return place;
}

void sortInBibleOrder(QStringList &selected, const QStringList &shortNames)
{
    std::stable_sort(selected.begin(), selected.end(), [&](const QString &a, const QString &b) {
        const Place pa = placeOf(a, shortNames);
        const Place pb = placeOf(b, shortNames);
        return std::tie(pa.book, pa.chapter, pa.verse) < std::tie(pb.book, pb.chapter, pb.verse);
    });
}

QStringList click(const QStringList &selected, const QString &clicked, bool multiSelectMode,
                  const QStringList &shortNames)
{
    const bool present = selected.contains(clicked);
    QStringList result = selected;
    if (multiSelectMode) {
        if (present) {
            result.removeAll(clicked);
        } else {
            result.append(clicked);
            sortInBibleOrder(result, shortNames);
        }
    } else {
        result.clear();
        // A click on a selected verse clears the whole selection, even when several were selected.
        if (!present)
            result.append(clicked);
    }
    return result;
}

QString copyText(const QStringList &selected)
{
    QString text;
    for (const QString &reference : selected)
        text += reference + QLatin1Char('\n');
    return text;
}

} // namespace VerseSelection
