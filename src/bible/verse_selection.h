// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The rules of verse selection, free of widgets.
//
// A verse reference string is "【" + short name + chapter + ":" + verse + "】"
// + verse text. Selection keeps such strings, never one twice.
namespace VerseSelection {

// The selection after a click on the verse whose reference string is clicked.
// In multi-select mode the click toggles the verse (and an added verse is put
// in order); otherwise it replaces the selection, or clears it when the verse
// was already selected. shortNames lists the books' short names in Bible
// order, which orders verses of different books.
QStringList click(const QStringList &selected, const QString &clicked, bool multiSelectMode,
                  const QStringList &shortNames);

// Bible order: book (its place in shortNames), chapter, verse. Within one
// chapter this is verse-number order.
void sortInBibleOrder(QStringList &selected, const QStringList &shortNames);

// Each string followed by a line feed, the last one included.
QString copyText(const QStringList &selected);

// A verse's reference as the reader writes it: "【" short name, chapter,
// ":", verse "】" and the verse text; placeOf reads it back.
QString reference(const QString &shortName, qint64 chapter, qint64 verse, const QString &text);

// The verse number: the text before the first "】", after its last ":".
int verseNumberOf(const QString &reference);

struct Place
{
    int book = -1; // place in shortNames; -1 when unknown
    int chapter = 0;
    int verse = 0;
};
Place placeOf(const QString &reference, const QStringList &shortNames);

} // namespace VerseSelection
