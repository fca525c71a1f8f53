// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader_keys.h"

#include <QKeyEvent>
#include <QKeySequence>

#include <algorithm>
#include <cmath>

namespace ReaderKeys {

// Turns a key event into an Action by trying the platform's bindings first, then Ctrl
// combinations, Shift+Space and finally unmodified keys. The other functions work on that Action:
// one tells reading keys from commands, one turns a page key at the list's edge into a chapter
// step, and one computes the new font size. None keeps state, so the caller supplies the scroll
// position and current size.
Action actionFor(const QKeyEvent *event)
{
    // The platform's own bindings first (Ctrl+C, Ctrl+A, Ctrl+F, Ctrl++ and
    // Ctrl+- here; Cmd on a Mac).
    if (event->matches(QKeySequence::Copy))
        return Action::Copy;
    if (event->matches(QKeySequence::SelectAll))
        return Action::SelectAll;
    if (event->matches(QKeySequence::Find))
        return Action::Find;
    if (event->matches(QKeySequence::ZoomIn))
        return Action::FontLarger;
    if (event->matches(QKeySequence::ZoomOut))
        return Action::FontSmaller;

    // Keypad keys carry a modifier of their own; left in, it would make the exact comparisons
    // below fail for the keypad's plus or arrows.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_Equal: // Ctrl+= : the plus key without Shift
        case Qt::Key_Plus:
            return Action::FontLarger;
        case Qt::Key_Minus:
            return Action::FontSmaller;
        case Qt::Key_0:
            return Action::FontDefault;
        case Qt::Key_R:
            return Action::ReadAloud;
        default:
            return Action::None;
        }
    }
    if (modifiers == Qt::ShiftModifier && event->key() == Qt::Key_Space)
        return Action::ScreenUp;
    // Other combinations are left alone, so Alt+Left does not change the chapter.
    if (modifiers != Qt::NoModifier)
        return Action::None;
    switch (event->key()) {
    case Qt::Key_Left:
        return Action::PreviousChapter;
    case Qt::Key_Right:
        return Action::NextChapter;
    case Qt::Key_Up:
        return Action::LineUp;
    case Qt::Key_Down:
        return Action::LineDown;
    case Qt::Key_Space:
        return Action::ScreenDown;
    case Qt::Key_PageDown:
        return Action::PageDown;
    case Qt::Key_PageUp:
        return Action::PageUp;
    case Qt::Key_Home:
        return Action::Top;
    case Qt::Key_End:
        return Action::Bottom;
    default:
        return Action::None;
    }
}

// A new reading action must be listed here, as the default treats it as a command.
bool isReadingKey(Action action)
{
    switch (action) {
    case Action::PreviousChapter:
    case Action::NextChapter:
    case Action::LineUp:
    case Action::LineDown:
    case Action::PageUp:
    case Action::PageDown:
    case Action::ScreenUp:
    case Action::ScreenDown:
    case Action::Top:
    case Action::Bottom:
        return true;
    default:
        return false;
    }
}

Action pageKeyAt(Action page, bool atTop, bool atBottom)
{
    // The direction decides when a short chapter is at top and bottom at once. ScreenUp and
    // ScreenDown pass through unchanged.
    if (page == Action::PageUp && atTop)
        return Action::PreviousChapter;
    if (page == Action::PageDown && atBottom)
        return Action::NextChapter;
    return page;
}

double fontSizeAfter(Action command, double current)
{
    switch (command) {
    case Action::FontLarger:
        // Floor and ceil bring a fractional size to the next whole step: 14.5 goes up to 15 or
        // down to 14, while 15 goes to 16 or 14. At 20 a further increase is clamped back to 20.
        return std::clamp(std::floor(current) + 1, kSmallestFont, kLargestFont);
    case Action::FontSmaller:
        return std::clamp(std::ceil(current) - 1, kSmallestFont, kLargestFont);
    case Action::FontDefault:
        return kDefaultFont;
    default:
        return current;
    }
}

} // namespace ReaderKeys
