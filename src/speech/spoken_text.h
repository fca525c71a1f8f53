// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What of a verse's text is read aloud. The respect blank before 神 (U+3000)
// and the dot between the parts of a name (U+30FB) are marks for the eye,
// not sounds; the translators' notes in full-width parentheses （…） are read
// only when asked for.
namespace SpokenText {

QString ofVerse(const QString &text, bool withNotes);

} // namespace SpokenText
