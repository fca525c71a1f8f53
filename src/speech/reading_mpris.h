// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mpris/mpris_target.h"

#include <QObject>

class MprisService;
class ReadAloud;

// Reading aloud as the desktop's media controls see it: while a chapter is
// being read the MPRIS interfaces are offered (the verse's reference as the
// title; play/pause, next and previous step through the verses), and the
// name is given back when reading stops.
class ReadingMpris : public QObject, public MprisTarget
{
    Q_OBJECT

public:
    explicit ReadingMpris(ReadAloud *reading, QObject *parent = nullptr);
    ~ReadingMpris() override;

    bool isOffered() const;

    Status playbackStatus() const override;
    Track track() const override;
    qint64 positionMs() const override { return 0; }
    double rate() const override;
    double minimumRate() const override;
    double maximumRate() const override;
    Loop loop() const override { return Loop::None; }
    int volumePercent() const override { return 100; }
    bool canGoNext() const override;
    bool canGoPrevious() const override;
    bool canPlay() const override;
    bool canPause() const override;
    bool canSeek() const override { return false; }

    void play() override;
    void pause() override;
    void stop() override;
    void next() override;
    void previous() override;
    void seekTo(qint64) override {}
    void setRate(double rate) override;
    void setLoop(Loop) override {}
    void setVolumePercent(int) override {}
    void raise() override;

Q_SIGNALS:
    // The desktop asked to show the window.
    void raiseRequested();

private:
    void follow();

    ReadAloud *m_reading;
    MprisService *m_service = nullptr;
};
