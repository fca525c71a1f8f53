// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

class ChapterLoader;
class ReaderPlace;

// The selected verses, as reference strings in Bible order, and whether a
// click adds to them (multi-select mode); the rules are VerseSelection's.
class ReaderSelection : public QObject
{
    Q_OBJECT

public:
    ReaderSelection(const ReaderPlace *place, const ChapterLoader *chapter, QObject *parent = nullptr);

    const QStringList &selectedVerses() const { return m_selectedVerses; }
    bool multiSelectMode() const { return m_multiSelectMode; }
    void setMultiSelectMode(bool on) { m_multiSelectMode = on; }
    // A click on a verse: changes the selection by the selection rules and
    // returns the text to copy (empty: nothing to copy).
    QString clickVerse(const QString &reference);
    // Every verse of the shown chapter becomes the selection, in verse order.
    void selectWholeChapter();
    // Each selected reference found in the table becomes its new text (the
    // same verse in another script); selectionChanged is the caller's to
    // send.
    void rename(const QHash<QString, QString> &renamed);

Q_SIGNALS:
    void selectionChanged();

private:
    const ReaderPlace *m_place;
    const ChapterLoader *m_chapter;
    bool m_multiSelectMode = false;
    QStringList m_selectedVerses;
};
