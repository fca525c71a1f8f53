// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// What the detail screen asks of a media player: open an address, the
// transport calls, the engine's options, and the signals that report back.
// MediaPlayer (libVLC) is the real one; tests use a player of their own that
// reports whatever the test tells it to, so that the screen's rules run
// without an engine.
//
// Signals are emitted on the GUI thread. After release() every call is
// ignored and no signal is emitted.
class Player : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // What setOptions() keeps of the media in the player.
    enum class Carry { Nothing, Media };

    // The command-line options the engine runs with now.
    virtual QStringList options() const = 0;
    // Restarts the engine with options (the media address, position,
    // playing state, rate and volume survive it when carry is Media; the
    // current media is dropped when it is Nothing). Nothing happens when
    // options are those in use. False when the engine could not start.
    virtual bool setOptions(const QStringList &options, Carry carry) = 0;
    // The latest picture of the media; null when the engine decodes none.
    virtual QImage picture() const = 0;
    // False when the engine could not be started, and after release().
    virtual bool isValid() const = 0;

    // Puts the media at url in the player and starts playing. False when
    // url is not a playable address; the player then keeps what it had.
    virtual bool open(const QString &url) = 0;
    virtual QString mediaUrl() const = 0;

    // A media that has ended or was stopped starts again from the beginning.
    virtual void play() = 0;
    virtual void playOrPause() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void setRate(double rate) = 0;
    virtual double rate() const = 0;
    virtual void seek(qint64 positionMs) = 0;
    // 0..100.
    virtual void setVolume(int volume) = 0;
    virtual int volume() const = 0;

    virtual bool isPlaying() const = 0;
    virtual bool isCompleted() const = 0;
    // Stopped by stop(), by an error, or not started yet.
    virtual bool isStopped() const = 0;
    virtual qint64 position() const = 0;
    virtual qint64 duration() const = 0;

    virtual void release() = 0;

Q_SIGNALS:
    // The address of the media now in the player, or "null".
    void currentMediaChanged(const QString &address);
    void playbackStateChanged(bool playing, bool completed);
    void positionChanged(qint64 positionMs, qint64 durationMs);
    void volumeChanged(int volume);
    // A jump by seek(), as opposed to the steady advance of playback.
    void seeked(qint64 positionMs);
    // picture() has changed.
    void pictureChanged();
    void errorOccurred();
};

// Makes the player a screen plays with, started with options and owned by
// parent. Whoever creates the screen chooses the kind.
using PlayerFactory = std::function<Player *(const QStringList &options, QObject *parent)>;
