// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <compare>

// A verse by its numbers (book 1–66, chapter, verse), the same in either
// script: what every annotation is attached to.
struct VerseRef
{
    int book = 0;
    int chapter = 0;
    int verse = 0;

    bool isValid() const { return book > 0 && chapter > 0 && verse > 0; }
    auto operator<=>(const VerseRef &) const = default;
};

enum class AnnotationKind { Bookmark = 0, Highlight = 1, Note = 2 };

// The five highlight colours, by role; the theme gives each its paint.
enum class HighlightColor { None = 0, Yellow, Green, Blue, Pink, Purple };
inline constexpr int kHighlightColorCount = 5;

// A label of the reader's own, with a colour ("#rrggbb", or empty for the
// default look).
struct Label
{
    QString name;
    QString color;
    bool operator==(const Label &) const = default;
};

// One bookmark, highlight or note. A note may cover a range of verses
// (start to end, in Bible order); the others cover one verse (end == start).
struct Annotation
{
    QString id; // a UUID text, kept through export and import
    AnnotationKind kind = AnnotationKind::Bookmark;
    VerseRef start;
    VerseRef end;
    HighlightColor color = HighlightColor::None; // highlights only
    QString text;                                // notes only, any length
    QStringList labels;                          // bookmarks only, names of labels
    qint64 created = 0;                          // ms since the epoch, UTC
    qint64 modified = 0;

    bool covers(const VerseRef &ref) const { return start <= ref && ref <= end; }
    bool operator==(const Annotation &) const = default;
};

namespace AnnotationText {
// Fixed names used in files and in the UI.
QString kindKey(AnnotationKind kind);                  // "bookmark", "highlight", "note"
bool kindFromKey(const QString &key, AnnotationKind *kind);
QString colorKey(HighlightColor color);                // "yellow", …; "" for None
bool colorFromKey(const QString &key, HighlightColor *color);
QString kindName(AnnotationKind kind);                 // "书签", "标记", "笔记"
QString colorName(HighlightColor color);               // "黄色", …
QString newId();
} // namespace AnnotationText

Q_DECLARE_METATYPE(Annotation)
Q_DECLARE_METATYPE(VerseRef)
