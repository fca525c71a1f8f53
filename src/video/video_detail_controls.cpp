// The detail screen's controls beyond its buttons: the keys, the desktop's
// media controls (MPRIS), the stored position of each item and the choice
// of showing the picture of video items.

#include "video_detail_page_state.h"

#include "utils/debug_log.h"
#include "utils/utils.h"
#include "video/media_player.h"
#include "video/mpris_service.h"
#include "video/playback_policy.h"

#include <QDBusConnection>
#include <QPointer>
#include <QUrl>

#include <algorithm>

namespace {

QString clockText(qint64 ms)
{
    const qint64 seconds = std::max<qint64>(0, ms / 1000);
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Position events a little apart while playing count as listening; a
// larger step is a seek and does not.
constexpr qint64 kLargestTickMs = 5000;

} // namespace

void VideoDetailPageState::setupControls()
{
    mpris = new MprisService(this, this);
    // Without a session bus (or with the name held by another instance)
    // the screen simply goes without desktop media controls.
    mpris->registerOn(QDBusConnection::sessionBus());
    const auto refresh = [this] { mpris->refresh(); };
    connect(this, &VideoDetailPageState::changed, mpris, refresh);
    connect(player, &MediaPlayer::playbackStateChanged, mpris, refresh);
    connect(player, &MediaPlayer::volumeChanged, mpris, refresh);
    connect(player, &MediaPlayer::seeked, mpris, [this](qint64 positionMs) { mpris->announceSeeked(positionMs); });
    connect(player, &MediaPlayer::positionChanged, this, &VideoDetailPageState::trackPosition);
    // The length arriving changes the metadata and CanSeek; refresh() sends
    // only what differs, so the steady ticks send nothing.
    connect(player, &MediaPlayer::positionChanged, mpris, refresh);
    connect(player, &MediaPlayer::playbackStateChanged, this, [this](bool playing, bool completed) {
        if (!playing)
            saveResume(); // paused, stopped or ended
        (void)completed;
    });
    loadStoredChoices();
}

QCoro::Task<> VideoDetailPageState::loadStoredChoices()
{
    QPointer<VideoDetailPageState> self(this);
    const QVariant positions = co_await Utils::spReadData(ResumeStore::preferenceKey());
    if (!self)
        co_return;
    m_resume = ResumeStore::fromStored(positions);
    m_resumeLoaded = true;
    const QVariant picture = co_await Utils::spReadData(showPictureKey());
    if (!self)
        co_return;
    if (picture.typeId() == QMetaType::Bool)
        showPicture = picture.toBool();
    else if (picture.isValid())
        DebugLog::line(QStringLiteral("showPicture ignored: ") + DebugLog::textOf(picture));
    if (showPicture) {
        applyPicture();
        Q_EMIT changed();
    }
}

// ---- picture ----

QStringList VideoDetailPageState::playerOptions() const
{
    if (showPicture && !isAudio)
        return {};
    return {QStringLiteral("--no-video")};
}

void VideoDetailPageState::applyPicture()
{
    // The media in the player goes on where it was, playing or paused.
    player->setOptions(playerOptions(), MediaPlayer::Carry::Media);
}

void VideoDetailPageState::setShowPicture(bool on)
{
    if (showPicture == on)
        return;
    showPicture = on;
    Utils::spWriteData(showPictureKey(), on);
    applyPicture();
    Q_EMIT changed();
}

// ---- resume ----

void VideoDetailPageState::startResume(const QString &key)
{
    m_resumeKey = key;
    m_resumeDecided = false;
    m_listenedMs = 0;
    m_lastPositionMs = 0;
}

void VideoDetailPageState::trackPosition(qint64 positionMs, qint64 durationMs)
{
    const qint64 step = positionMs - m_lastPositionMs;
    if (player->isPlaying() && step > 0 && step <= kLargestTickMs)
        m_listenedMs += step;
    m_lastPositionMs = positionMs;
    if (m_resumeDecided || durationMs <= 0 || m_resumeKey.isEmpty())
        return;
    // Decided once per opening, as soon as the length is known: the stored
    // position is checked against the media as it really is.
    m_resumeDecided = true;
    if (!m_resumeLoaded)
        return;
    const std::optional<qint64> start = ResumeStore::startFrom(m_resume.positionOf(m_resumeKey), durationMs);
    if (!start)
        return;
    player->seek(*start);
    Q_EMIT resumedFrom(*start);
}

void VideoDetailPageState::saveResume()
{
    if (m_resumeKey.isEmpty() || !m_resumeLoaded || m_listenedMs <= ResumeStore::kMarginMs)
        return;
    m_resume.remember(m_resumeKey, player->position());
    Utils::spWriteData(ResumeStore::preferenceKey(), m_resume.toStored());
}

void VideoDetailPageState::startFromBeginning()
{
    player->seek(0);
}

// ---- keys ----

void VideoDetailPageState::keyAction(int key, const QString &text)
{
    if (text == QLatin1String(" ")) {
        const bool wasPlaying = player->isPlaying();
        togglePlay();
        Q_EMIT keyFeedback(wasPlaying ? QStringLiteral("暂停") : QStringLiteral("播放"));
        return;
    }
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (media.isEmpty())
            return;
        const qint64 delta = key == Qt::Key_Left ? -kSeekStepMs : kSeekStepMs;
        qint64 target = std::max<qint64>(0, player->position() + delta);
        if (player->duration() > 0)
            target = std::min(target, player->duration());
        player->seek(target);
        Q_EMIT keyFeedback(clockText(target) + QStringLiteral(" / ") + clockText(player->duration()));
        return;
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int volume = std::clamp(player->volume() + (key == Qt::Key_Up ? kVolumeStep : -kVolumeStep), 0, 100);
        player->setVolume(volume);
        Q_EMIT keyFeedback(QStringLiteral("音量 %1%").arg(volume));
        return;
    }
    case Qt::Key_M:
        if (player->volume() > 0) {
            m_volumeBeforeMute = player->volume();
            player->setVolume(0);
            Q_EMIT keyFeedback(QStringLiteral("静音"));
        } else {
            player->setVolume(m_volumeBeforeMute > 0 ? m_volumeBeforeMute : 100);
            Q_EMIT keyFeedback(QStringLiteral("音量 %1%").arg(player->volume()));
        }
        return;
    case Qt::Key_N:
    case Qt::Key_P: {
        const qint64 target = key == Qt::Key_N ? LoopMode::nextIndex(loopMode, currentIndex, videoList->size())
                                               : LoopMode::previousIndex(loopMode, currentIndex, videoList->size());
        if (target < 0)
            return;
        _getData(target);
        Q_EMIT keyFeedback(videoList->at(target).title.value_or(QString()));
        return;
    }
    case Qt::Key_BracketLeft:
    case Qt::Key_BracketRight:
        setRate(key == Qt::Key_BracketLeft ? PlaybackRate::stepDown(playbackRate) : PlaybackRate::stepUp(playbackRate));
        Q_EMIT keyFeedback(PlaybackRate::label(playbackRate));
        return;
    default:
        return;
    }
}

// ---- MprisTarget ----

MprisTarget::Status VideoDetailPageState::playbackStatus() const
{
    if (media.isEmpty() || !player->isValid())
        return Status::Stopped;
    if (player->isPlaying())
        return Status::Playing;
    if (player->isStopped() || player->isCompleted())
        return Status::Stopped;
    return Status::Paused;
}

MprisTarget::Track VideoDetailPageState::track() const
{
    Track track;
    const NewVideoListModel *item = currentItem();
    if (!item)
        return track;
    track.present = true;
    track.id = QString::number(currentIndex);
    track.title = item->title.value_or(QString());
    track.artist = item->tags.value_or(QString());
    const QUrl cover(item->img.value_or(QString()));
    if (cover.isValid() && !cover.isRelative())
        track.artUrl = cover.toString();
    if (!media.isEmpty())
        track.lengthMs = player->duration();
    return track;
}

qint64 VideoDetailPageState::positionMs() const
{
    return media.isEmpty() ? 0 : player->position();
}

double VideoDetailPageState::minimumRate() const
{
    return PlaybackRate::kMinimum;
}

double VideoDetailPageState::maximumRate() const
{
    return PlaybackRate::kMaximum;
}

MprisTarget::Loop VideoDetailPageState::loop() const
{
    switch (loopMode) {
    case LoopMode::kRepeatOne:
        return Loop::Track;
    case LoopMode::kRepeatAll:
        return Loop::Playlist;
    default:
        return Loop::None;
    }
}

int VideoDetailPageState::volumePercent() const
{
    return player->volume();
}

bool VideoDetailPageState::canGoNext() const
{
    return LoopMode::nextIndex(loopMode, currentIndex, videoList->size()) >= 0;
}

bool VideoDetailPageState::canGoPrevious() const
{
    return LoopMode::previousIndex(loopMode, currentIndex, videoList->size()) >= 0;
}

bool VideoDetailPageState::canPlay() const
{
    return !media.isEmpty() && player->isValid();
}

bool VideoDetailPageState::canPause() const
{
    return canPlay();
}

bool VideoDetailPageState::canSeek() const
{
    return canPlay() && player->duration() > 0;
}

void VideoDetailPageState::play()
{
    player->play();
}

void VideoDetailPageState::pause()
{
    player->pause();
}

void VideoDetailPageState::stop()
{
    player->stop();
}

void VideoDetailPageState::next()
{
    const qint64 target = LoopMode::nextIndex(loopMode, currentIndex, videoList->size());
    if (target >= 0)
        _getData(target);
}

void VideoDetailPageState::previous()
{
    const qint64 target = LoopMode::previousIndex(loopMode, currentIndex, videoList->size());
    if (target >= 0)
        _getData(target);
}

void VideoDetailPageState::seekTo(qint64 positionMs)
{
    player->seek(positionMs);
}

void VideoDetailPageState::setRate(double rate)
{
    playbackRate = rate;
    player->setRate(rate);
    Q_EMIT changed();
}

void VideoDetailPageState::setLoop(Loop loop)
{
    loopMode = loop == Loop::Track ? LoopMode::kRepeatOne : loop == Loop::Playlist ? LoopMode::kRepeatAll : LoopMode::kNone;
    Q_EMIT changed();
}

void VideoDetailPageState::setVolumePercent(int volume)
{
    player->setVolume(volume);
}

void VideoDetailPageState::raise()
{
    Q_EMIT raiseRequested();
}
