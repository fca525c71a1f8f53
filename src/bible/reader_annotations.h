// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "study/annotation.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include <optional>

class UserStore;

// What the selection bar, its keys and a verse's menu do with verses, over
// the user store: bookmarks, highlights and notes of the reader's verses,
// and the marks of the chapter shown. Free of widgets.
class ReaderAnnotations : public QObject
{
    Q_OBJECT

public:
    // A verse's marks as the verse list draws them.
    struct Marks
    {
        int highlight = -1;   // HighlightColor - 1; -1: none
        bool bookmarked = false;
        QString note;         // the start of the verse's first note
    };

    explicit ReaderAnnotations(UserStore *store, QObject *parent = nullptr);

    UserStore *store() const { return m_store; }

    // The books' short names in Bible order (reference strings name books by them).
    void setShortNames(const QStringList &shortNames) { m_shortNames = shortNames; }
    void setShownChapter(int book, int chapter);

    // The verses named by reference strings (as the selection keeps them),
    // in Bible order; strings that name no book are left out.
    QList<VerseRef> versesOf(const QStringList &references) const;

    // The marks of the shown chapter, by verse number.
    QHash<qint64, Marks> shownMarks() const;

    // Bookmarks the verses that have none; when all have one, removes them.
    void toggleBookmark(const QList<VerseRef> &verses);
    // Colours the verses; when all have that colour already, removes it.
    // Remembered as the last colour (H uses it).
    void highlight(const QList<VerseRef> &verses, HighlightColor color);
    void removeHighlights(const QList<VerseRef> &verses);
    HighlightColor lastColor() const { return m_lastColor; }
    // The last colour of an earlier run; a colour chosen in this run wins.
    void restoreLastColor(HighlightColor color);
    bool allBookmarked(const QList<VerseRef> &verses) const;
    // The colour all the verses share, or None.
    HighlightColor sharedColor(const QList<VerseRef> &verses) const;

    // The note over the verses (first to last) when there is one.
    std::optional<Annotation> noteOn(const QList<VerseRef> &verses) const;
    // Writes a note over the verses (first to last): a new one, or the one
    // named by id. An empty text removes the named note.
    void saveNote(const QList<VerseRef> &verses, const QString &text, const QString &id = QString());

    // Removes any annotation; undoRemove() puts the last one removed back.
    void remove(const QString &id);
    bool canUndo() const { return m_removed.has_value(); }
    void undoRemove();

    // Labels of a bookmark, replaced.
    void setLabels(const QString &bookmarkId, const QStringList &labels);
    // The same, and each label's colour ("#rrggbb", empty: none) where it changed.
    void setLabels(const QString &bookmarkId, const QList<Label> &labels);
    // The labels named in a typed line, parted by commas, 顿号 or
    // semicolons: trimmed, each once, in the order typed.
    static QStringList labelNames(const QString &typed);

Q_SIGNALS:
    // The shown chapter's marks changed (from any change of the store).
    void marksChanged();
    // Another colour became the last one (to keep for the next run).
    void lastColorChanged(HighlightColor color);

private:
    Annotation fresh(AnnotationKind kind, const VerseRef &start, const VerseRef &end) const;
    QList<Annotation> at(const VerseRef &verse, AnnotationKind kind) const;

    UserStore *m_store;
    QStringList m_shortNames;
    int m_book = 0;
    int m_chapter = 0;
    HighlightColor m_lastColor = HighlightColor::Yellow;
    bool m_colorChosen = false; // in this run
    std::optional<Annotation> m_removed;
};
