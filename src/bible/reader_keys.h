// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QKeyEvent;

// What a key does in the reader, free of widgets. Reading keys move through
// the verse list and between chapters; commands act on the whole reader
// wherever the focus is inside it.
namespace ReaderKeys {

enum class Action {
    None,
    // Reading keys.
    PreviousChapter,
    NextChapter,
    LineUp,
    LineDown,
    PageUp,   // or the previous chapter at the top of the list
    PageDown, // or the next chapter at the bottom of the list
    ScreenUp,   // a page up, never leaving the chapter
    ScreenDown, // a page down, never leaving the chapter
    Top,
    Bottom,
    // Commands.
    Find,
    Copy,
    SelectAll,
    FontLarger,
    FontSmaller,
    FontDefault,
    ReadAloud,
};

Action actionFor(const QKeyEvent *event);
bool isReadingKey(Action action);

// A page key at the end of the list it points past steps to the chapter
// beyond; elsewhere it scrolls a page.
Action pageKeyAt(Action page, bool atTop, bool atBottom);

// The verse text size after a font command, within the settings' range
// (12 to 20 in whole steps; back to 16 for the default).
double fontSizeAfter(Action command, double current);

constexpr double kSmallestFont = 12;
constexpr double kLargestFont = 20;
constexpr double kDefaultFont = 16;

} // namespace ReaderKeys
