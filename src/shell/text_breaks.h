// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QTextDocument;

// Break chances for text from the network. Qt lays out a run without one (a
// "word" of thousands of letters) as one piece: a label cannot wrap it, and
// a text view takes seconds to lay out a long one even when told to break
// anywhere. A zero-width space after every kLongestRun letters of such a run
// lets both wrap it at once; nothing else changes.
namespace TextBreaks {

constexpr int kLongestRun = 24;

QString breakable(const QString &text);
// The same inside a document. True when it added any.
bool addBreaks(QTextDocument &document);

} // namespace TextBreaks
