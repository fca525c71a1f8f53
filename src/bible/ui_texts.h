// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/script_choice.h"

#include <QString>

// The reader window's own texts (toolbar, buttons, settings card, search
// drawer, toasts), each in both scripts.
enum class UiText {
    ReaderTitle,
    VideoCenter,
    Search,
    Settings,
    CheckForUpdates,
    OldTestament,
    NewTestament,
    PreviousChapter,
    NextChapter,
    FontSizeLabel,
    ScriptLabel,
    ThemeLabel,
    SampleVerse,
    Confirm,
    Close,
    SearchHint,
    Copied,
    DataReadError,
    ScopeAll,
    ScopeCurrentBook,
    ResumeReading,
    SearchSyntaxHint,
    SearchWithinResults,
    ReadAloud,
    ReadAloudMissing,
    ParallelLabel,
    ParallelNone,
    ReadAloudRate,
    ReadAloudVoice,
    VoiceDefault,
    ChapterEndLabel,
    ChapterEndStop,
    ChapterEndGoOn,
    ChapterEndSleep,
    Minutes,
    ReadNotes,
    ReadSecond,
    SearchParallel,
    ParallelSize,
    ParallelSizeSame,
    ParallelSizeName,
    ThemeStandard,
    ThemeDark,
    ThemeHighContrast,
};

namespace UiTexts {

QString text(UiText id, Script script);

// A text of the table given in its simplified form, in the given script; a
// text the table does not hold is returned as it is.
QString inScript(const QString &simplified, Script script);

} // namespace UiTexts
