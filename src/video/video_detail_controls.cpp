// SPDX-License-Identifier: GPL-3.0-or-later
// The detail screen's controls beyond its buttons: the keys, the desktop's
// media controls (MPRIS), the stored position of each item and the choice
// of showing the picture of video items.

#include "video_detail_page_state.h"

#include "utils/debug_log.h"
#include "utils/detached_task.h"
#include "utils/utils.h"
#include "mpris/mpris_service.h"
#include "video/playback_policy.h"

#include <QDBusConnection>
#include <QPointer>
#include <QUrl>

#include <algorithm>

namespace {

// Minutes are not carried into hours: 3725000 ms gives "62:05". Part seconds are cut off and
// negative times show as "00:00".
QString clockText(qint64 ms)
{
    const qint64 seconds = std::max<qint64>(0, ms / 1000);
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Position events a little apart while playing count as listening; a
// larger step is a seek and does not.
constexpr qint64 kLargestTickMs = 5000;

} // namespace

// Wires the player and this object to the desktop controls and to the resume tracking, then starts
// reading the stored choices. The lambdas use m_mpris as their context, so they are disconnected
// when it is destroyed.
void VideoDetailPageState::setupControls()
{
    m_mpris = new MprisService(this, this);
    // Without a session bus (or with the name held by another instance)
    // the screen simply goes without desktop media controls.
    m_mpris->registerOn(QDBusConnection::sessionBus());
    const auto refresh = [this] { m_mpris->refresh(); };
    connect(this, &VideoDetailPageState::currentItemChanged, m_mpris, refresh);
    connect(this, &VideoDetailPageState::loopModeChanged, m_mpris, refresh);
    connect(this, &VideoDetailPageState::recordChanged, m_mpris, refresh);
    connect(this, &VideoDetailPageState::rateChanged, m_mpris, refresh);
    connect(m_player, &Player::playbackStateChanged, m_mpris, refresh);
    connect(m_player, &Player::volumeChanged, m_mpris, refresh);
    connect(m_player, &Player::seeked, m_mpris, [this](qint64 positionMs) { m_mpris->announceSeeked(positionMs); });
    connect(m_player, &Player::positionChanged, this, &VideoDetailPageState::trackPosition);
    // The length arriving changes the metadata and CanSeek; refresh() sends
    // only what differs, so the steady ticks send nothing.
    connect(m_player, &Player::positionChanged, m_mpris, refresh);
    // Each report of not playing tries to save; saveResume itself filters out those not worth
    // storing. A position saved at either end does no harm, as startFrom turns it down later.
    connect(m_player, &Player::playbackStateChanged, this, [this](bool playing, bool completed) {
        if (!playing)
            saveResume(); // paused, stopped or ended
        (void)completed;
    });
    Async::detach(loadStoredChoices());
}

// Reads the resume list, then the picture choice. This object may be destroyed while a read is
// pending, so self is checked after each co_await before a member is touched.
QCoro::Task<> VideoDetailPageState::loadStoredChoices()
{
    QPointer<VideoDetailPageState> self(this);
    const QVariant positions = co_await Utils::spReadData(ResumeStore::preferenceKey());
    if (!self)
        co_return;
    m_resume = ResumeStore::fromStored(positions);
    // Set even when nothing was stored. Until then saveResume must not write, or it would replace
    // the stored list with one that lacks the entries still being read.
    m_resumeLoaded = true;
    const QVariant picture = co_await Utils::spReadData(showPictureKey());
    if (!self)
        co_return;
    // A missing value keeps the default silently; a value of another kind keeps it too, but is
    // logged.
    if (picture.typeId() == QMetaType::Bool)
        m_showPicture = picture.toBool();
    else if (picture.isValid())
        DebugLog::line(QStringLiteral("showPicture ignored: ") + DebugLog::textOf(picture));
    if (m_showPicture) {
        applyPicture();
        Q_EMIT showPictureChanged(true);
    }
}

// ---- picture ----

QStringList VideoDetailPageState::playerOptions() const
{
    // Audio items get --no-video whatever the choice is.
    if (m_showPicture && !m_isAudio)
        return {};
    return {QStringLiteral("--no-video")};
}

void VideoDetailPageState::applyPicture()
{
    // The media in the player goes on where it was, playing or paused.
    m_player->setOptions(playerOptions(), Player::Carry::Media);
}

void VideoDetailPageState::setShowPicture(bool on)
{
    if (m_showPicture == on)
        return;
    // Must be set before applyPicture(), which reads it through playerOptions().
    m_showPicture = on;
    Async::detach(Utils::spWriteData(showPictureKey(), on));
    applyPicture();
    Q_EMIT showPictureChanged(on);
}

// ---- resume ----

void VideoDetailPageState::startResume(const QString &key)
{
    // From here on saveResume writes under the new key, so the previous item has to be saved
    // before this call.
    m_resumeKey = key;
    m_resumeDecided = false;
    // Listening is counted per opening, so a reopened item needs its full time again before its
    // entry is replaced.
    m_listenedMs = 0;
    m_lastPositionMs = 0;
}

// Runs on each position event: it adds up the time listened and, once per opening, jumps to the
// stored position.
void VideoDetailPageState::trackPosition(qint64 positionMs, qint64 durationMs)
{
    // Going from 10000 to 10250 adds 250; a jump to 60000 or a step backwards adds nothing.
    const qint64 step = positionMs - m_lastPositionMs;
    if (m_player->isPlaying() && step > 0 && step <= kLargestTickMs)
        m_listenedMs += step;
    // Updated after seeks and while paused too, so that the next step is measured from the new
    // place.
    m_lastPositionMs = positionMs;
    if (m_resumeDecided || durationMs <= 0 || m_resumeKey.isEmpty())
        return;
    // Decided once per opening, as soon as the length is known: the stored
    // position is checked against the media as it really is.
    m_resumeDecided = true;
    // The decision is already spent here: if the store loads late, this opening plays from the
    // beginning instead of jumping in the middle of listening.
    if (!m_resumeLoaded)
        return;
    const std::optional<qint64> start = ResumeStore::startFrom(m_resume.positionOf(m_resumeKey), durationMs);
    if (!start)
        return;
    m_player->seek(*start);
    Q_EMIT resumedFrom(*start);
}

void VideoDetailPageState::saveResume()
{
    // The test is on time listened, not on position: seeking far ahead and pausing after a few
    // seconds leaves the earlier entry as it was.
    if (m_resumeKey.isEmpty() || !m_resumeLoaded || m_listenedMs <= ResumeStore::kMarginMs)
        return;
    m_resume.remember(m_resumeKey, m_player->position());
    Async::detach(Utils::spWriteData(ResumeStore::preferenceKey(), m_resume.toStored()));
}

// The stored entry stays until the next save, and m_resumeDecided is left alone, so a resume
// already made is not repeated.
void VideoDetailPageState::startFromBeginning()
{
    m_player->seek(0);
}

// ---- keys ----

void VideoDetailPageState::keyAction(int key, const QString &text)
{
    if (text == QLatin1String(" ")) {
        // Read before togglePlay() changes it; the feedback names the action taken.
        const bool wasPlaying = m_player->isPlaying();
        togglePlay();
        Q_EMIT keyFeedback(wasPlaying ? QStringLiteral("暂停") : QStringLiteral("播放"));
        return;
    }
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (m_media.isEmpty())
            return;
        const qint64 delta = key == Qt::Key_Left ? -kSeekStepMs : kSeekStepMs;
        qint64 target = std::max<qint64>(0, m_player->position() + delta);
        // The upper limit applies only once the length is known; with a length of 0 it would send
        // each seek to the start.
        if (m_player->duration() > 0)
            target = std::min(target, m_player->duration());
        m_player->seek(target);
        Q_EMIT keyFeedback(clockText(target) + QStringLiteral(" / ") + clockText(m_player->duration()));
        return;
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int volume = std::clamp(m_player->volume() + (key == Qt::Key_Up ? kVolumeStep : -kVolumeStep), 0, 100);
        m_player->setVolume(volume);
        Q_EMIT keyFeedback(QStringLiteral("音量 %1%").arg(volume));
        return;
    }
    case Qt::Key_M:
        // Muting is volume 0, with the level kept for the next press. When no level above 0 is
        // remembered, unmuting goes to 100.
        if (m_player->volume() > 0) {
            m_volumeBeforeMute = m_player->volume();
            m_player->setVolume(0);
            Q_EMIT keyFeedback(QStringLiteral("静音"));
        } else {
            m_player->setVolume(m_volumeBeforeMute > 0 ? m_volumeBeforeMute : 100);
            Q_EMIT keyFeedback(QStringLiteral("音量 %1%").arg(m_player->volume()));
        }
        return;
    case Qt::Key_N:
    case Qt::Key_P: {
        const qint64 target = key == Qt::Key_N ? LoopMode::nextIndex(m_loopMode, m_currentIndex, m_videoList->size())
                                               : LoopMode::previousIndex(m_loopMode, m_currentIndex, m_videoList->size());
        // A negative index means the loop mode offers no item in that direction; the key then does
        // nothing.
        if (target < 0)
            return;
        load(target);
        Q_EMIT keyFeedback(m_videoList->at(target).title.value_or(QString()));
        return;
    }
    case Qt::Key_BracketLeft:
    case Qt::Key_BracketRight:
        // setRate() updates m_playbackRate at once, so the label below shows the new rate.
        setRate(key == Qt::Key_BracketLeft ? PlaybackRate::stepDown(m_playbackRate) : PlaybackRate::stepUp(m_playbackRate));
        Q_EMIT keyFeedback(PlaybackRate::label(m_playbackRate));
        return;
    default:
        return;
    }
}

// ---- MprisTarget ----

MprisTarget::Status VideoDetailPageState::playbackStatus() const
{
    if (m_media.isEmpty() || !m_player->isValid())
        return Status::Stopped;
    if (m_player->isPlaying())
        return Status::Playing;
    // Checked before falling through to Paused, so that an item that has ended is reported as
    // stopped.
    if (m_player->isStopped() || m_player->isCompleted())
        return Status::Stopped;
    return Status::Paused;
}

MprisTarget::Track VideoDetailPageState::track() const
{
    Track track;
    const NewVideoListModel *item = currentItem();
    // Without a current item the track goes back with its defaults, and present is not set.
    if (!item)
        return track;
    track.present = true;
    // The id is the place in the list, not the item's listId.
    track.id = QString::number(m_currentIndex);
    track.title = item->title.value_or(QString());
    track.artist = item->tags.value_or(QString());
    const QUrl cover(item->img.value_or(QString()));
    // A relative address is left out, since the desktop has no base to resolve it against.
    if (cover.isValid() && !cover.isRelative())
        track.artUrl = cover.toString();
    if (!m_media.isEmpty())
        track.lengthMs = m_player->duration();
    return track;
}

qint64 VideoDetailPageState::positionMs() const
{
    return m_media.isEmpty() ? 0 : m_player->position();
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
    switch (m_loopMode) {
    case LoopMode::kRepeatOne:
        return Loop::Track;
    case LoopMode::kRepeatAll:
        return Loop::Playlist;
    // Any other loop mode is reported as None.
    default:
        return Loop::None;
    }
}

int VideoDetailPageState::volumePercent() const
{
    return m_player->volume();
}

// Asks the same helper as next(), so the desktop offers the step exactly when next() would load
// something.
bool VideoDetailPageState::canGoNext() const
{
    return LoopMode::nextIndex(m_loopMode, m_currentIndex, m_videoList->size()) >= 0;
}

bool VideoDetailPageState::canGoPrevious() const
{
    return LoopMode::previousIndex(m_loopMode, m_currentIndex, m_videoList->size()) >= 0;
}

bool VideoDetailPageState::canPlay() const
{
    return !m_media.isEmpty() && m_player->isValid();
}

bool VideoDetailPageState::canPause() const
{
    // Does not depend on whether the player is playing at the moment.
    return canPlay();
}

bool VideoDetailPageState::canSeek() const
{
    // False until the length is known, even if playing is already possible.
    return canPlay() && m_player->duration() > 0;
}

void VideoDetailPageState::play()
{
    m_player->play();
}

void VideoDetailPageState::pause()
{
    m_player->pause();
}

void VideoDetailPageState::stop()
{
    m_player->stop();
}

void VideoDetailPageState::next()
{
    const qint64 target = LoopMode::nextIndex(m_loopMode, m_currentIndex, m_videoList->size());
    if (target >= 0)
        load(target);
}

void VideoDetailPageState::previous()
{
    const qint64 target = LoopMode::previousIndex(m_loopMode, m_currentIndex, m_videoList->size());
    if (target >= 0)
        load(target);
}

// The desktop hears of the jump through Player::seeked, connected in setupControls(), not from
// here.
void VideoDetailPageState::seekTo(qint64 positionMs)
{
    m_player->seek(positionMs);
}

void VideoDetailPageState::setRate(double rate)
{
    // Stored before the signal, so that whatever rateChanged triggers finds the new rate.
    m_playbackRate = rate;
    m_player->setRate(rate);
    Q_EMIT rateChanged(rate);
}

// The reverse of loop(). The signal also refreshes the desktop controls, so a change made there is
// reported back.
void VideoDetailPageState::setLoop(Loop loop)
{
    m_loopMode = loop == Loop::Track ? LoopMode::kRepeatOne : loop == Loop::Playlist ? LoopMode::kRepeatAll : LoopMode::kNone;
    Q_EMIT loopModeChanged(m_loopMode);
}

void VideoDetailPageState::setVolumePercent(int volume)
{
    m_player->setVolume(volume);
}

void VideoDetailPageState::raise()
{
    Q_EMIT raiseRequested();
}
