// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_breaks.h"

#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr QChar kZeroWidthSpace(0x200B);

// Blanks, and the CJK range, where a line may break between any two.
bool isBreakChance(QChar c)
{
    return c.isSpace() || c == kZeroWidthSpace || c.unicode() >= 0x2E80 || c == QLatin1Char('-');
}

// Where a break goes in text: before the offsets returned, in order.
QList<qsizetype> breakPoints(const QString &text)
{
    QList<qsizetype> points;
    int run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Never between the halves of a surrogate pair.
        if (c.isLowSurrogate())
            continue;
        run = isBreakChance(c) ? 0 : run + 1;
        if (run > TextBreaks::kLongestRun) {
            points.append(i);
            run = 1;
        }
    }
    return points;
}

} // namespace

namespace TextBreaks {

QString breakable(const QString &text)
{
    const QList<qsizetype> points = breakPoints(text);
    if (points.isEmpty())
        return text;
    QString out;
    out.reserve(text.size() + points.size());
    qsizetype from = 0;
    for (const qsizetype point : points) {
        out += QStringView(text).mid(from, point - from);
        out += kZeroWidthSpace;
        from = point;
    }
    out += QStringView(text).mid(from);
    return out;
}

bool addBreaks(QTextDocument &document)
{
    QList<int> positions;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (const qsizetype point : breakPoints(block.text()))
            positions.append(block.position() + int(point));
    }
    if (positions.isEmpty())
        return false;
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    // From the end, so that the positions still ahead stay where they were.
    for (qsizetype i = positions.size() - 1; i >= 0; --i) {
        cursor.setPosition(positions.at(i));
        cursor.insertText(QString(kZeroWidthSpace));
    }
    cursor.endEditBlock();
    return true;
}

} // namespace TextBreaks
