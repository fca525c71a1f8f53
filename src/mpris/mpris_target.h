// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// What the desktop's media controls see of and do to one player of the
// program (the detail screen's, or the reader reading aloud). The D-Bus side (MprisService) checks every request against
// these answers before passing it on, so an implementation receives only
// requests that make sense for what it reports.
class MprisTarget
{
public:
    enum class Status { Playing, Paused, Stopped };
    enum class Loop { None, Track, Playlist };

    struct Track
    {
        bool present = false; // false: no current item
        QString id;           // unique within the playlist; letters, digits and '_'
        QString title;
        QString artist;
        QString artUrl;       // empty when the item has no cover address
        qint64 lengthMs = 0;  // 0 while unknown
    };

    virtual ~MprisTarget() = default;

    virtual Status playbackStatus() const = 0;
    virtual Track track() const = 0;
    virtual qint64 positionMs() const = 0;
    virtual double rate() const = 0;
    virtual double minimumRate() const = 0;
    virtual double maximumRate() const = 0;
    virtual Loop loop() const = 0;
    virtual int volumePercent() const = 0;
    virtual bool canGoNext() const = 0;
    virtual bool canGoPrevious() const = 0;
    virtual bool canPlay() const = 0;
    virtual bool canPause() const = 0;
    virtual bool canSeek() const = 0;

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void next() = 0;
    virtual void previous() = 0;
    virtual void seekTo(qint64 positionMs) = 0;
    virtual void setRate(double rate) = 0;
    virtual void setLoop(Loop loop) = 0;
    virtual void setVolumePercent(int volume) = 0;
    virtual void raise() = 0;
};
