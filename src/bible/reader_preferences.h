// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The reader's preference keys, each named once.
namespace ReaderPreferences {

// The verse text size, a floating-point number from 12 to 20.
inline const QString kFontSize = QStringLiteral("fontSize");
// The script the text is shown in: a text, ScriptChoice::storedValue().
inline const QString kScript = QStringLiteral("bibleScript");
// The place last shown: a text, see ReadingPosition.
inline const QString kReadingPosition = QStringLiteral("readingPosition");
// Whether the reader opens at that place (boolean; absent means yes).
inline const QString kResumeReading = QStringLiteral("resumeReading");

} // namespace ReaderPreferences
