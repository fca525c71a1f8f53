// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/script_choice.h"

#include <QString>

// The texts of the reader's own marks and plans (the selection bar, a
// verse's menu, 我的标注, 今日读经, their dialogs and toasts), each in both
// scripts, as the reader window's own texts are (ui_texts.h).
enum class StudyText {
    Bookmark,
    RemoveBookmark,
    HighlightKind,
    HighlightColors,
    RemoveHighlight,
    Note,
    EditNote,
    Copy,
    Labels,
    LabelsField,
    LabelsMenu,
    LabelsPrefix,
    LabelColor,
    LabelColorHint,
    MyAnnotations,
    MyAnnotationsShortcut,
    TodayReading,
    TodayReadingWaiting,
    Removed,
    Undo,
    ExportJson,
    ExportMarkdown,
    ExportAnnotations,
    Import,
    ImportAnnotations,
    Exported,
    ExportFailed,
    FileTooLarge,
    CannotRead,
    NotImported,
    ImportSummary,
    ImportSkipped,
    SearchNotesAndLabels,
    NewestFirst,
    BibleOrder,
    Order,
    AllKinds,
    Kind,
    AllColors,
    Color,
    AllLabels,
    Count,
    Open,
    Remove,
    Save,
    Cancel,
    NoteTitle,
    NoteHint,
    Yellow,
    Green,
    Blue,
    Pink,
    Purple,
    Red,
    Orange,
    Grey,
    NoColor,
    Start,
    StartNewPlan,
    Plan,
    From,
    StartDay,
    NoPlans,
    PreparingPlan,
    StartsOn,
    PlanDone,
    PlanOver,
    DayProgress,
    ChapterRead,
    TodayDone,
    TodayPortion,
    CatchUp,
    StopPlan,
    WholeBibleYear,
    NewTestament90,
    PsalmsProverbsMonth,
    LabelsTitle,
    Understood,
    PlanStopped,
};

namespace StudyTexts {

QString text(StudyText id, Script script);

// A text of the table given in its simplified form (a kind, colour or plan
// name as the user store gives it), in the given script; a text the table
// does not hold is returned as it is.
QString inScript(const QString &simplified, Script script);

// A message of the user store (a failed save, a notice) in the given
// script: every known phrase in it takes that script's form, what it
// quotes (a file name, a date, the system's own error) stays as it is.
QString messageInScript(const QString &message, Script script);

} // namespace StudyTexts
