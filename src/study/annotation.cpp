// SPDX-License-Identifier: GPL-3.0-or-later
#include "annotation.h"

#include <QUuid>

namespace {

// Translates annotation kinds and colours to the keys used in files and the names shown to the
// reader, and makes new ids. Both tables are indexed by the enum's number, so their order must
// follow the enums in the header.
const char *const kKindKeys[] = {"bookmark", "highlight", "note"};
const char *const kColorKeys[] = {"", "yellow", "green", "blue", "pink", "purple"};

} // namespace

namespace AnnotationText {

QString kindKey(AnnotationKind kind)
{
    // No range check: the kind must be one of the enumerators.
    return QString::fromLatin1(kKindKeys[int(kind)]);
}

bool kindFromKey(const QString &key, AnnotationKind *kind)
{
    // The bound is the length of kKindKeys and has to grow with it.
    for (int i = 0; i < 3; ++i) {
        if (key == QLatin1String(kKindKeys[i])) {
            *kind = AnnotationKind(i);
            return true;
        }
    }
    return false;
}

QString colorKey(HighlightColor color)
{
    return QString::fromLatin1(kColorKeys[int(color)]);
}

bool colorFromKey(const QString &key, HighlightColor *color)
{
    // Starts at 1 to pass over the empty key of None: an empty text returns false and leaves
    // *color alone, while "green" is found at 2, HighlightColor::Green.
    for (int i = 1; i <= kHighlightColorCount; ++i) {
        if (key == QLatin1String(kColorKeys[i])) {
            *color = HighlightColor(i);
            return true;
        }
    }
    return false;
}

QString kindName(AnnotationKind kind)
{
    switch (kind) {
    case AnnotationKind::Bookmark:
        return QStringLiteral("书签");
    case AnnotationKind::Highlight:
        return QStringLiteral("标记");
    case AnnotationKind::Note:
        return QStringLiteral("笔记");
    }
    return {};
}

QString colorName(HighlightColor color)
{
    switch (color) {
    case HighlightColor::None:
        return {};
    case HighlightColor::Yellow:
        return QStringLiteral("黄色");
    case HighlightColor::Green:
        return QStringLiteral("绿色");
    case HighlightColor::Blue:
        return QStringLiteral("蓝色");
    case HighlightColor::Pink:
        return QStringLiteral("粉色");
    case HighlightColor::Purple:
        return QStringLiteral("紫色");
    }
    return {};
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace AnnotationText
