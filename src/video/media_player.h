#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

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
class MediaPlayer : public QObject
{
    Q_OBJECT

public:
    MediaPlayer(int id, const QStringList &options, QObject *parent = nullptr);
    ~MediaPlayer() override;

    int id() const { return m_id; }
    // The command-line options the engine runs with now.
    QStringList options() const;

    // What setOptions() keeps of the media in the player.
    enum class Carry { Nothing, Media };
    // Makes a new engine instance and player with options (the media
    // address, position, playing state, rate and volume survive it when
    // carry is Media; the current media is dropped when it is Nothing).
    // Nothing happens when options are those in use. False when libVLC
    // could not be started with them.
    bool setOptions(const QStringList &options, Carry carry);
    // The latest picture of the media, when the options let the engine
    // decode one (null otherwise, and after a change of options or media).
    // Pictures are decoded into memory at most kMaxPictureWidth wide and
    // drawn by the video view, so that whatever lies over the view (the
    // drawer, the notices) is drawn over the picture as over anything else.
    QImage picture() const;
    static constexpr unsigned kMaxPictureWidth = 1280;
    // False when libVLC could not be started, and after release().
    bool isValid() const;

    // Makes a network media of url with metadata parsing requested (bounded
    // at 10 seconds), puts it in the player and starts playing. False when
    // url is not a playable address or no media can be made of it; the
    // player then keeps what it had.
    bool open(const QString &url);
    QString mediaUrl() const;
    // Only http and https addresses that name a host are handed to libVLC.
    static bool isPlayableAddress(const QString &url);

    // Plays the current media; a media that has ended or was stopped starts
    // again from the beginning.
    void play();
    void playOrPause();
    void pause();
    void stop();
    void setRate(double rate);
    double rate() const;
    void seek(qint64 positionMs);
    // 0..100; kept even when there is no audio output to take it.
    void setVolume(int volume);
    int volume() const;

    bool isPlaying() const;
    bool isCompleted() const;
    // Stopped by stop(), by an error, or not started yet.
    bool isStopped() const;
    qint64 position() const;
    qint64 duration() const;

    void release();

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

private:
    struct Private;
    struct Event;
    void handle(const Event &event);
    bool create(const QStringList &options);
    void takePicture(quint64 generation);
    void clearPicture();

    const int m_id;
    std::unique_ptr<Private> d;
};
