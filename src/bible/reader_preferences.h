#pragma once

#include <QString>

// The preference keys the reader stores its choices under, each named once.
namespace ReaderPreferences {

// Size of the verse text: a floating-point number from 12 to 20.
inline const QString kFontSize = QStringLiteral("fontSize");
// The script the text is shown in: a text, ScriptChoice::storedValue().
inline const QString kScript = QStringLiteral("bibleScript");

} // namespace ReaderPreferences
