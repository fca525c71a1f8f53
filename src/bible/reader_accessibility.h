// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QObject;
class QAccessibleInterface;

// What a screen reader is told about the reader's own views: the chapter
// grid as a table of buttons ("第 23 章", the chapter being read selected),
// the chapter buttons as disabled at the ends of a book. Installed once as
// an accessibility factory; the toolkit asks it only when an assistive tool
// is listening.
namespace ReaderAccessibility {

void install();
// The name of a chapter cell and of a verse item.
QString chapterName(int chapter);
QString verseName(const QString &title, const QString &text, const QStringList &persons, const QStringList &places);

} // namespace ReaderAccessibility
