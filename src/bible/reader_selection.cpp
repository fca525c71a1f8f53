// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader_selection.h"

#include "bible/chapter_loader.h"
#include "bible/reader_place.h"
#include "bible/verse_selection.h"

// Keeps the selection as a list of reference strings: clicks pass it through VerseSelection's
// rules, selecting the chapter rebuilds it from the loaded verses, and a script change rewrites
// the references in place.
ReaderSelection::ReaderSelection(const ReaderPlace *place, const ChapterLoader *chapter, QObject *parent)
    : QObject(parent)
    , m_place(place)
    , m_chapter(chapter)
{
}

void ReaderSelection::selectWholeChapter()
{
    QStringList all;
    all.reserve(m_chapter->verseList().size());
    for (const Verse &verse : m_chapter->verseList())
        all.append(m_chapter->verseReference(verse));
    m_selectedVerses = all;
    Q_EMIT selectionChanged();
}

QString ReaderSelection::clickVerse(const QString &reference)
{
    m_selectedVerses = VerseSelection::click(m_selectedVerses, reference, m_multiSelectMode, m_place->shortNames());
    Q_EMIT selectionChanged();
    return VerseSelection::copyText(m_selectedVerses);
}

void ReaderSelection::rename(const QHash<QString, QString> &renamed)
{
    // A reference missing from the table keeps its text, since it is its own default in the
    // lookup.
    for (QString &reference : m_selectedVerses)
        reference = renamed.value(reference, reference);
}
