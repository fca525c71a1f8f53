// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback_policy.h"

#include "utils/debug_log.h"

#include <algorithm>
#include <cmath>

// Works out playback choices from the arguments alone and keeps no state: the rate steps move on a
// grid of 0.5, and the loop rules turn a mode and a playlist position into an index.
QString PlaybackRate::label(double rate)
{
    return DebugLog::textOfDouble(rate) + QLatin1Char('X');
}

double PlaybackRate::stepUp(double rate)
{
    // 1.2 gives floor(2.4) = 2, so 1.5; the 1e-9 lets a rate a hair under a step count as on it.
    const double up = std::floor(rate / kStep + 1e-9) * kStep + kStep;
    return std::clamp(up, kMinimum, kMaximum);
}

double PlaybackRate::stepDown(double rate)
{
    const double down = std::ceil(rate / kStep - 1e-9) * kStep - kStep;
    return std::clamp(down, kMinimum, kMaximum);
}

QString LoopMode::label(qint64 mode)
{
    return mode == kNone ? QStringLiteral("无循环") : QStringLiteral("循环播放");
}

LoopMode::EndAction LoopMode::onMediaEnded(qint64 mode, qint64 currentIndex, qsizetype count)
{
    switch (mode) {
    case kRepeatOne:
        return {EndAction::Replay, currentIndex};
    case kRepeatAll:
        if (count <= 0)
            return {};
        return {EndAction::Load, currentIndex < count - 1 ? currentIndex + 1 : 0};
    default:
        return {};
    }
}

qint64 LoopMode::nextIndex(qint64 mode, qint64 currentIndex, qsizetype count)
{
    if (count <= 0)
        return -1;
    // An index of -1 moves to the first item; of 3 items, index 2 wraps to 0 in mode 1 and gives
    // -1 otherwise.
    if (currentIndex + 1 < count)
        return std::max<qint64>(0, currentIndex + 1);
    return mode == kRepeatAll ? 0 : -1;
}

qint64 LoopMode::previousIndex(qint64 mode, qint64 currentIndex, qsizetype count)
{
    if (count <= 0)
        return -1;
    // An index past the end is held to the last item: 7 in a list of 3 gives 2.
    if (currentIndex > 0)
        return std::min<qint64>(count - 1, currentIndex - 1);
    return mode == kRepeatAll ? count - 1 : -1;
}
