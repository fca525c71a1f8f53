// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/player.h"

#include <memory>

// One libVLC player with an instance of its own, made with the given
// command-line options. libVLC's types stay inside media_player.cpp.
//
// libVLC reports events on its own threads. The callbacks only copy the
// event's data and post it to this object on the GUI thread; the signals
// below are emitted there, and every libVLC call is made there too.
// release() (also run by the destructor) tears down in the order stop,
// detach events, release media, release player, release instance; after it
// every call is ignored and no signal is emitted, so a late caller cannot
// reach a released player.
class MediaPlayer : public Player
{
    Q_OBJECT

public:
    MediaPlayer(int id, const QStringList &options, QObject *parent = nullptr);
    ~MediaPlayer() override;

    // A player with a random id below kIdBound (the id names the player in
    // the debug log), for the screens.
    static PlayerFactory factory();
    static constexpr int kIdBound = 100000000;

    int id() const { return m_id; }
    // The command-line options the engine runs with now.
    QStringList options() const override;

    // Makes a new engine instance and player with options (the media
    // address, position, playing state, rate and volume survive it when
    // carry is Media; the current media is dropped when it is Nothing).
    // Nothing happens when options are those in use. False when libVLC
    // could not be started with them.
    bool setOptions(const QStringList &options, Carry carry) override;
    // The latest picture of the media, when the options let the engine
    // decode one (null otherwise, and after a change of options or media).
    // Pictures are decoded into memory at most kMaxPictureWidth wide and
    // drawn by the video view, so that whatever lies over the view (the
    // drawer, the notices) is drawn over the picture as over anything else.
    QImage picture() const override;
    static constexpr unsigned kMaxPictureWidth = 1280;
    // False when libVLC could not be started, and after release().
    bool isValid() const override;

    // Makes a network media of url with metadata parsing requested (bounded
    // at 10 seconds), puts it in the player and starts playing. False when
    // url is not a playable address or no media can be made of it; the
    // player then keeps what it had. libVLC is given the media's bytes, read
    // by our own HTTP client (MediaFeed), never the address: whatever the
    // server answers, the engine opens no file, share or device.
    bool open(const QString &url) override;
    QString mediaUrl() const override;
    // Only http and https addresses that name a host are handed to libVLC.
    static bool isPlayableAddress(const QString &url);

    // Plays the current media; a media that has ended or was stopped starts
    // again from the beginning.
    void play() override;
    void playOrPause() override;
    void pause() override;
    void stop() override;
    void setRate(double rate) override;
    double rate() const override;
    void seek(qint64 positionMs) override;
    // 0..100; kept even when there is no audio output to take it.
    void setVolume(int volume) override;
    int volume() const override;

    bool isPlaying() const override;
    bool isCompleted() const override;
    // Stopped by stop(), by an error, or not started yet.
    bool isStopped() const override;
    qint64 position() const override;
    qint64 duration() const override;

    void release() override;

private:
    struct Private;
    struct Event;
    void handle(const Event &event);
    bool create(const QStringList &options);
    void takePicture(quint64 generation);
    void clearPicture();
    // The video track's display aspect ratio; 0 while it is not known.
    double trackAspect() const;

    const int m_id;
    std::unique_ptr<Private> d;
};
