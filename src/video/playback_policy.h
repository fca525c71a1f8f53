// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// The detail screen's playback choices, kept apart from widgets and from
// libVLC so that their rules can be exercised directly.

namespace PlaybackRate {

// 1.0 → 1.5 → 2.0 → 0.5 → 1.0: a rate at 2.0 or above wraps to 0.5.
inline double next(double rate) { return rate >= 2.0 ? 0.5 : rate + 0.5; }

// The range of the rate button, in steps of 0.5.
inline constexpr double kMinimum = 0.5;
inline constexpr double kMaximum = 2.0;
inline constexpr double kStep = 0.5;
// The button's step above / below rate, held at the ends of the range; a
// rate between two steps goes to the nearer step in that direction.
double stepUp(double rate);
double stepDown(double rate);

// The shortest decimal form with at least one decimal, then "X": "1.0X".
QString label(double rate);

} // namespace PlaybackRate

// What happens when the current media ends: -1 nothing, 0 the same media
// again, 1 the next item of the playlist (after the last one, the first).
namespace LoopMode {

inline constexpr qint64 kNone = -1;
inline constexpr qint64 kRepeatOne = 0;
inline constexpr qint64 kRepeatAll = 1;

// -1 → 0 → 1 → -1.
inline qint64 next(qint64 mode) { return mode >= kRepeatAll ? kNone : mode + 1; }

QString label(qint64 mode);

struct EndAction
{
    enum Kind { Nothing, Replay, Load };
    Kind kind = Nothing;
    qint64 index = 0; // for Load: the position to load
};

// The answer to "the current media has completed" in mode, with the
// playlist at currentIndex of count items. A playlist of one item in mode 1
// loads that item again.
EndAction onMediaEnded(qint64 mode, qint64 currentIndex, qsizetype count);

// The item a "next" / "previous" request moves to from currentIndex, or -1
// when there is none: past either end only mode 1 wraps around.
qint64 nextIndex(qint64 mode, qint64 currentIndex, qsizetype count);
qint64 previousIndex(qint64 mode, qint64 currentIndex, qsizetype count);

} // namespace LoopMode
