// SPDX-License-Identifier: GPL-3.0-or-later
#include "media_player.h"

#include "media_feed.h"

#include "platform/vlc_library.h"

#include <QByteArray>
#include <QMetaObject>
#include <QMutex>
#include <QRandomGenerator>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstring>
#include <vector>

namespace {

struct InstanceRelease { void operator()(libvlc_instance_t *p) const { VlcLibrary::instance().libvlc_release(p); } };
struct PlayerRelease { void operator()(libvlc_media_player_t *p) const { VlcLibrary::instance().libvlc_media_player_release(p); } };
struct MediaRelease { void operator()(libvlc_media_t *p) const { VlcLibrary::instance().libvlc_media_release(p); } };

constexpr int kParseTimeoutMs = 10000;

const libvlc_event_type_t kEvents[] = {
    libvlc_MediaPlayerMediaChanged, libvlc_MediaPlayerPlaying,     libvlc_MediaPlayerPaused,
    libvlc_MediaPlayerStopped,      libvlc_MediaPlayerEndReached,  libvlc_MediaPlayerEncounteredError,
    libvlc_MediaPlayerTimeChanged,  libvlc_MediaPlayerLengthChanged,
};

} // namespace

// What a callback copies out of a libVLC event before handing it over.
struct MediaPlayer::Event
{
    libvlc_event_type_t type = 0;
    qint64 value = 0;          // time or length, in milliseconds
    quint64 generation = 0;    // which open() the event belongs to
};

struct MediaPlayer::Private
{
    // Declared in reverse order of release: members are destroyed bottom-up,
    // so the media goes first, then the player, then the instance.
    std::unique_ptr<libvlc_instance_t, InstanceRelease> instance;
    std::unique_ptr<libvlc_media_player_t, PlayerRelease> player;
    std::unique_ptr<libvlc_media_t, MediaRelease> media;
    bool attached = false;

    // The engine reads every media through a feed (see media_feed.h), never
    // from an address. Feeds stay until the instance is released: its
    // preparser may still open a media that the player has let go.
    std::unique_ptr<MediaNetwork> network;
    std::vector<std::unique_ptr<MediaFeed>> feeds;

    // Read by libVLC's threads: which media the player holds. open() and
    // play() stop the old input first (libVLC joins its thread there) and
    // only then raise it, so every event of an earlier input, including those
    // sent while it is torn down, carries an older number and is dropped.
    std::atomic<quint64> generation{0};

    // GUI-thread state, fed by the posted events.
    QString mediaUrl;
    bool playing = false;
    bool completed = false;
    bool stopped = true;
    qint64 position = 0;
    qint64 duration = 0;
    double rate = 1.0;
    int volume = 100;
    QStringList options;

    // The picture: decoded by libVLC's video thread into `decoded` between
    // lockPicture and unlockPicture (under the mutex), copied to `picture`
    // on the GUI thread. One copy is posted at a time; frames decoded while
    // one is on its way are skipped.
    QMutex pictureMutex;
    QImage decoded;
    QImage picture;
    // Width over height of the picture as it is meant to be seen (the video
    // track's size and pixel shape); 0 until the track is known. libVLC
    // hands the decoder's frame, whose height is padded to whole blocks
    // (180 lines decode as 194), with the picture stretched over it.
    double displayAspect = 0;
    std::atomic<bool> picturePosted{false};

    MediaPlayer *q = nullptr;

    libvlc_media_t *makeMedia(const QString &url)
    {
        if (!network)
            network = std::make_unique<MediaNetwork>();
        auto feed = std::make_unique<MediaFeed>(network.get(), QUrl(url, QUrl::StrictMode));
        libvlc_media_t *made = VlcLibrary::instance().libvlc_media_new_callbacks(
                instance.get(), &Private::feedOpen, &Private::feedRead, &Private::feedSeek, &MediaFeed::close, feed.get());
        if (made)
            feeds.push_back(std::move(feed));
        return made;
    }

    // Every read the engine waits on returns at once: it can stop now.
    void abortFeeds()
    {
        for (const auto &feed : feeds)
            feed->abort();
    }
    // Stops the player without waiting for a server: the current media's
    // reads fail first (the media can be played again).
    void stopEngine()
    {
        if (!feeds.empty())
            feeds.back()->interrupt();
        VlcLibrary::instance().libvlc_media_player_stop(player.get());
    }

    static int feedOpen(void *opaque, void **session, uint64_t *size)
    {
        return static_cast<MediaFeed *>(opaque)->open(session, size);
    }
    static ssize_t feedRead(void *session, unsigned char *buffer, size_t length)
    {
        return ssize_t(MediaFeed::read(session, buffer, length));
    }
    static int feedSeek(void *session, uint64_t offset)
    {
        return MediaFeed::seek(session, offset);
    }

    // Runs on a libVLC thread. Touches nothing but the event and the atomic:
    // q is alive because events are detached before it is destroyed, and a
    // posted call whose receiver has gone since is discarded by Qt.
    static void onEvent(const libvlc_event_t *event, void *opaque)
    {
        auto *d = static_cast<Private *>(opaque);
        Event copy;
        copy.type = event->type;
        copy.generation = d->generation.load();
        if (event->type == libvlc_MediaPlayerTimeChanged)
            copy.value = event->u.media_player_time_changed.new_time;
        else if (event->type == libvlc_MediaPlayerLengthChanged)
            copy.value = event->u.media_player_length_changed.new_length;
        MediaPlayer *q = d->q;
        QMetaObject::invokeMethod(q, [q, copy] { q->handle(copy); }, Qt::QueuedConnection);
    }

    // libVLC's video thread, before decoding starts: 32-bit RGB, scaled down
    // to kMaxPictureWidth when wider.
    static unsigned pictureFormat(void **opaque, char *chroma, unsigned *width, unsigned *height,
                                  unsigned *pitches, unsigned *lines)
    {
        auto *d = static_cast<Private *>(*opaque);
        if (*width == 0 || *height == 0)
            return 0;
        if (*width > kMaxPictureWidth) {
            *height = std::max(1u, unsigned(qint64(*height) * kMaxPictureWidth / *width));
            *width = kMaxPictureWidth;
        }
        std::memcpy(chroma, "RV32", 4);
        pitches[0] = *width * 4;
        lines[0] = *height;
        QMutexLocker lock(&d->pictureMutex);
        d->decoded = QImage(int(*width), int(*height), QImage::Format_RGB32);
        d->decoded.fill(Qt::black);
        return 1;
    }

    static void *lockPicture(void *opaque, void **planes)
    {
        auto *d = static_cast<Private *>(opaque);
        d->pictureMutex.lock();
        planes[0] = d->decoded.bits();
        return nullptr;
    }

    static void unlockPicture(void *opaque, void *, void *const *)
    {
        static_cast<Private *>(opaque)->pictureMutex.unlock();
    }

    static void displayPicture(void *opaque, void *)
    {
        auto *d = static_cast<Private *>(opaque);
        if (d->picturePosted.exchange(true))
            return;
        MediaPlayer *q = d->q;
        const quint64 generation = d->generation.load();
        QMetaObject::invokeMethod(
                q, [q, generation] { q->takePicture(generation); }, Qt::QueuedConnection);
    }
};

MediaPlayer::MediaPlayer(int id, const QStringList &options, QObject *parent)
    : Player(parent)
    , m_id(id)
    , d(std::make_unique<Private>())
{
    d->q = this;
    create(options);
}

PlayerFactory MediaPlayer::factory()
{
    return [](const QStringList &options, QObject *parent) -> Player * {
        return new MediaPlayer(int(QRandomGenerator::global()->bounded(kIdBound)), options, parent);
    };
}

bool MediaPlayer::create(const QStringList &options)
{
    d->options = options;
    std::vector<QByteArray> bytes;
    std::vector<const char *> argv;
    for (const QString &option : options)
        bytes.push_back(option.toUtf8());
    for (const QByteArray &b : bytes)
        argv.push_back(b.constData());
    d->instance.reset(VlcLibrary::instance().libvlc_new(int(argv.size()), argv.data()));
    if (!d->instance)
        return false;
    d->player.reset(VlcLibrary::instance().libvlc_media_player_new(d->instance.get()));
    if (!d->player)
        return false;
    libvlc_event_manager_t *events = VlcLibrary::instance().libvlc_media_player_event_manager(d->player.get());
    for (libvlc_event_type_t type : kEvents)
        VlcLibrary::instance().libvlc_event_attach(events, type, &Private::onEvent, d.get());
    d->attached = true;
    VlcLibrary::instance().libvlc_video_set_format_callbacks(d->player.get(), &Private::pictureFormat, nullptr);
    VlcLibrary::instance().libvlc_video_set_callbacks(d->player.get(), &Private::lockPicture, &Private::unlockPicture,
                               &Private::displayPicture, d.get());
    return true;
}

MediaPlayer::~MediaPlayer()
{
    release();
}

void MediaPlayer::release()
{
    d->abortFeeds();
    if (!d->player) {
        d->media.reset();
        d->instance.reset();
        d->feeds.clear();
        d->network.reset();
        return;
    }
    d->stopEngine();
    if (d->attached) {
        // Detaching waits for a callback that is running right now.
        libvlc_event_manager_t *events = VlcLibrary::instance().libvlc_media_player_event_manager(d->player.get());
        for (libvlc_event_type_t type : kEvents)
            VlcLibrary::instance().libvlc_event_detach(events, type, &Private::onEvent, d.get());
        d->attached = false;
    }
    d->media.reset();
    d->player.reset();
    d->instance.reset();
    // The engine is gone, and with it every call into the feeds.
    d->feeds.clear();
    d->network.reset();
    // Events posted before the detach must not reach the signals.
    ++d->generation;
    d->playing = false;
}

bool MediaPlayer::isValid() const
{
    return d->player != nullptr;
}

bool MediaPlayer::isPlayableAddress(const QString &url)
{
    // libVLC opens whatever its access modules know (local files, shares,
    // screen and device capture): addresses come from the network, so only
    // web addresses with a host get through.
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme();
    return address.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !address.host().isEmpty();
}

bool MediaPlayer::open(const QString &url)
{
    if (!d->player || !isPlayableAddress(url))
        return false;
    libvlc_media_t *media = d->makeMedia(url);
    if (!media)
        return false;
    VlcLibrary::instance().libvlc_media_parse_with_options(media, libvlc_media_parse_network, kParseTimeoutMs);
    // The old media's reads end now, so that the stop below does not wait
    // for a server.
    for (size_t i = 0; i + 1 < d->feeds.size(); ++i)
        d->feeds[i]->abort();
    // set_media would stop the old input too, but its last events would then
    // be sent after the raise below and pass for the new media's.
    d->stopEngine();
    ++d->generation;
    VlcLibrary::instance().libvlc_media_player_set_media(d->player.get(), media);
    // The player holds its own reference; ours is dropped when the next
    // media replaces it or at release.
    d->media.reset(media);
    d->mediaUrl = url;
    d->position = 0;
    d->duration = 0;
    d->completed = false;
    d->stopped = false;
    clearPicture();
    VlcLibrary::instance().libvlc_media_player_play(d->player.get());
    return true;
}

QString MediaPlayer::mediaUrl() const
{
    return d->mediaUrl;
}

void MediaPlayer::play()
{
    if (!d->player || !d->media)
        return;
    if (d->completed || d->stopped) {
        // An input that has ended ignores play(); a stop makes a new one.
        d->stopEngine();
        ++d->generation;
        d->completed = false;
        d->stopped = false;
        d->position = 0;
    }
    VlcLibrary::instance().libvlc_media_player_play(d->player.get());
}

void MediaPlayer::playOrPause()
{
    if (!d->player || !d->media)
        return;
    if (d->playing)
        VlcLibrary::instance().libvlc_media_player_set_pause(d->player.get(), 1);
    else
        play();
}

void MediaPlayer::pause()
{
    if (d->player && d->playing)
        VlcLibrary::instance().libvlc_media_player_set_pause(d->player.get(), 1);
}

void MediaPlayer::stop()
{
    if (!d->player)
        return;
    d->stopEngine();
    d->stopped = true;
}

void MediaPlayer::setRate(double rate)
{
    d->rate = rate;
    if (d->player)
        VlcLibrary::instance().libvlc_media_player_set_rate(d->player.get(), float(rate));
}

double MediaPlayer::rate() const
{
    return d->rate;
}

void MediaPlayer::seek(qint64 positionMs)
{
    if (!d->player || !d->media)
        return;
    positionMs = std::max<qint64>(0, d->duration > 0 ? std::min(positionMs, d->duration) : positionMs);
    VlcLibrary::instance().libvlc_media_player_set_time(d->player.get(), positionMs);
    d->position = positionMs;
    Q_EMIT positionChanged(d->position, d->duration);
    Q_EMIT seeked(positionMs);
}

void MediaPlayer::setVolume(int volume)
{
    volume = std::clamp(volume, 0, 100);
    if (!d->player)
        return;
    // Without an audio output libVLC refuses the volume; the value is kept
    // for the controls all the same.
    VlcLibrary::instance().libvlc_audio_set_volume(d->player.get(), volume);
    if (volume != d->volume) {
        d->volume = volume;
        Q_EMIT volumeChanged(volume);
    }
}

int MediaPlayer::volume() const
{
    return d->volume;
}

bool MediaPlayer::isPlaying() const
{
    return d->playing;
}

bool MediaPlayer::isCompleted() const
{
    return d->completed;
}

bool MediaPlayer::isStopped() const
{
    return d->stopped;
}

qint64 MediaPlayer::position() const
{
    return d->position;
}

qint64 MediaPlayer::duration() const
{
    return d->duration;
}

void MediaPlayer::handle(const Event &event)
{
    if (!d->player || event.generation != d->generation.load())
        return;
    switch (event.type) {
    case libvlc_MediaPlayerMediaChanged:
        Q_EMIT currentMediaChanged(d->mediaUrl.isEmpty() ? QStringLiteral("null") : d->mediaUrl);
        break;
    case libvlc_MediaPlayerPlaying:
        d->playing = true;
        d->completed = false;
        d->stopped = false;
        Q_EMIT playbackStateChanged(true, false);
        break;
    case libvlc_MediaPlayerPaused:
        d->playing = false;
        Q_EMIT playbackStateChanged(false, false);
        break;
    case libvlc_MediaPlayerStopped:
        d->playing = false;
        d->stopped = true;
        Q_EMIT playbackStateChanged(false, false);
        break;
    case libvlc_MediaPlayerEndReached:
        d->playing = false;
        d->completed = true;
        if (d->duration > 0)
            d->position = d->duration;
        Q_EMIT positionChanged(d->position, d->duration);
        Q_EMIT playbackStateChanged(false, true);
        break;
    case libvlc_MediaPlayerEncounteredError:
        d->playing = false;
        d->stopped = true;
        Q_EMIT errorOccurred();
        break;
    case libvlc_MediaPlayerTimeChanged:
        d->position = event.value;
        Q_EMIT positionChanged(d->position, d->duration);
        break;
    case libvlc_MediaPlayerLengthChanged:
        d->duration = event.value;
        Q_EMIT positionChanged(d->position, d->duration);
        break;
    default:
        break;
    }
}


QStringList MediaPlayer::options() const
{
    return d->options;
}

QImage MediaPlayer::picture() const
{
    return d->picture;
}

void MediaPlayer::takePicture(quint64 generation)
{
    d->picturePosted = false;
    // A picture of a player or media replaced since is not shown.
    if (!d->player || generation != d->generation.load())
        return;
    QImage frame;
    {
        QMutexLocker lock(&d->pictureMutex);
        frame = d->decoded.copy();
    }
    if (d->displayAspect <= 0)
        d->displayAspect = trackAspect();
    if (d->displayAspect > 0 && !frame.isNull()) {
        const int height = std::max(1, int(std::lround(frame.width() / d->displayAspect)));
        if (std::abs(height - frame.height()) > 1)
            frame = frame.scaled(frame.width(), height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    d->picture = frame;
    Q_EMIT pictureChanged();
}

double MediaPlayer::trackAspect() const
{
    const VlcLibrary &vlc = VlcLibrary::instance();
    if (!d->media || !vlc.libvlc_media_tracks_get)
        return 0;
    libvlc_media_track_t **tracks = nullptr;
    const unsigned count = vlc.libvlc_media_tracks_get(d->media.get(), &tracks);
    double aspect = 0;
    for (unsigned i = 0; i < count && aspect <= 0; ++i) {
        const libvlc_media_track_t *track = tracks[i];
        if (track->i_type != libvlc_track_video || !track->video || track->video->i_width == 0
            || track->video->i_height == 0)
            continue;
        const libvlc_video_track_t *video = track->video;
        const double pixelShape = video->i_sar_num > 0 && video->i_sar_den > 0
                                          ? double(video->i_sar_num) / double(video->i_sar_den)
                                          : 1.0;
        aspect = double(video->i_width) * pixelShape / double(video->i_height);
    }
    if (tracks)
        vlc.libvlc_media_tracks_release(tracks, count);
    return aspect;
}

void MediaPlayer::clearPicture()
{
    d->displayAspect = 0;
    if (d->picture.isNull())
        return;
    d->picture = QImage();
    Q_EMIT pictureChanged();
}

bool MediaPlayer::setOptions(const QStringList &options, Carry carry)
{
    if (options == d->options && d->player)
        return true;
    const QString url = carry == Carry::Media ? d->mediaUrl : QString();
    const bool wasPlaying = d->playing;
    const bool resumable = !url.isEmpty() && !d->stopped && !d->completed;
    const qint64 position = d->position;
    const qint64 duration = d->duration;

    // The old player goes entirely, events and all, before the new one is
    // made: its queued events carry an older generation and are dropped.
    release();
    clearPicture();
    d->mediaUrl.clear();
    d->position = 0;
    d->duration = 0;
    d->completed = false;
    d->stopped = true;
    if (!create(options))
        return false;
    VlcLibrary::instance().libvlc_media_player_set_rate(d->player.get(), float(d->rate));
    if (url.isEmpty()) {
        Q_EMIT playbackStateChanged(false, false);
        return true;
    }

    libvlc_media_t *media = d->makeMedia(url);
    if (!media)
        return false;
    if (!resumable) {
        // Stopped or ended: the media waits in the player for play(), which
        // starts it from the beginning.
        VlcLibrary::instance().libvlc_media_player_set_media(d->player.get(), media);
        d->media.reset(media);
        d->mediaUrl = url;
        Q_EMIT playbackStateChanged(false, false);
        return true;
    }
    // Start where the old player was, and paused if it was paused, without
    // a moment of sound from the beginning.
    VlcLibrary::instance().libvlc_media_add_option(media, QStringLiteral(":start-time=%1").arg(double(position) / 1000.0, 0, 'f', 3)
                                           .toUtf8().constData());
    if (!wasPlaying)
        VlcLibrary::instance().libvlc_media_add_option(media, ":start-paused");
    VlcLibrary::instance().libvlc_media_parse_with_options(media, libvlc_media_parse_network, kParseTimeoutMs);
    ++d->generation;
    VlcLibrary::instance().libvlc_media_player_set_media(d->player.get(), media);
    d->media.reset(media);
    d->mediaUrl = url;
    d->position = position;
    d->duration = duration;
    d->stopped = false;
    VlcLibrary::instance().libvlc_media_player_play(d->player.get());
    VlcLibrary::instance().libvlc_audio_set_volume(d->player.get(), d->volume);
    return true;
}
