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
// The places gone to before it: a text, see PlaceHistory.
inline const QString kReadingHistory = QStringLiteral("readingHistory");
// Whether the reader opens at that place (boolean; absent means yes).
inline const QString kResumeReading = QStringLiteral("resumeReading");

// The colour H highlights with, the last one chosen: a text, "yellow",
// "green", "blue", "pink" or "purple" (AnnotationText::colorKey()).
inline const QString kHighlightColor = QStringLiteral("highlightColor");

// The text shown beside the reader's own: a text, ParallelChoice::storedValue().
inline const QString kParallelText = QStringLiteral("parallelText");
// Its size step against the verse text's size: an integer from -3 to 3.
inline const QString kParallelSizeStep = QStringLiteral("parallelSizeStep");

// Reading aloud: the rate (floating-point, 0.5 to 2.0), the voice's name
// (text; empty: the engine's choice), what happens at a chapter's end
// ("stop", "goOn", "sleep"), the sleep timer's minutes (integer), and
// whether the notes in parentheses and the parallel column are read
// (booleans).
inline const QString kReadAloudRate = QStringLiteral("readAloudRate");
inline const QString kReadAloudVoice = QStringLiteral("readAloudVoice");
inline const QString kReadAloudChapterEnd = QStringLiteral("readAloudChapterEnd");
inline const QString kReadAloudSleepMinutes = QStringLiteral("readAloudSleepMinutes");
inline const QString kReadAloudNotes = QStringLiteral("readAloudNotes");
inline const QString kReadAloudSecond = QStringLiteral("readAloudSecond");

} // namespace ReaderPreferences
