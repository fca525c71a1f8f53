#include "playback_policy.h"

#include "utils/debug_log.h"

QString PlaybackRate::label(double rate)
{
    return DebugLog::textOfDouble(rate) + QLatin1Char('X');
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
