// SPDX-License-Identifier: GPL-3.0-or-later
#include "video_detail_page_state.h"

#include "platform/keep_awake.h"
#include "utils/debug_log.h"
#include "utils/detached_task.h"
#include "video/catalogue_source.h"
#include "video/load_failure.h"
#include "mpris/mpris_service.h"
#include "video/playback_policy.h"

#include <QKeySequence>
#include <QPointer>

#include <exception>

namespace {

// Items with another type are treated as video.
constexpr qint64 kAudioType = 3;
// One turn of the disc per 10 seconds of playback.
constexpr double kTurnsPerMs = 0.0001;

} // namespace

VideoDetailPageState::VideoDetailPageState(std::shared_ptr<CatalogueSource> source, const PlayerFactory &makePlayer,
                                           std::shared_ptr<QList<NewVideoListModel>> list, qint64 startIndex,
                                           QObject *parent)
    : QObject(parent)
    , m_source(source->ownedBy(this)) // its requests end with this screen
    , m_videoList(list ? std::move(list) : std::make_shared<QList<NewVideoListModel>>())
    , m_index(startIndex)
    , m_player(makePlayer({QStringLiteral("--no-video")}, this))
    , m_keepAwake(new KeepAwake(this))
{
    Q_ASSERT(m_source && m_player);
    // The screen shows the item it was opened at from the start, before its
    // record is asked for.
    if (m_index >= 0 && m_index < m_videoList->size()) {
        m_currentIndex = m_index;
        m_isAudio = m_videoList->at(m_index).type == kAudioType;
    }
}

VideoDetailPageState::~VideoDetailPageState()
{
    DebugLog::line(QStringLiteral("click dispose"));
    saveResume();
    // The media controls call back into this object through MprisTarget, so their service goes
    // while the object is still whole. When start() never ran the pointer is null and the delete
    // does nothing.
    delete m_mpris;
    m_mpris = nullptr;
    // Whatever the player reports while it stops would reach a screen that
    // is being taken apart.
    m_player->disconnect(this);
    m_player->stop();
    m_player->release();
    m_keepAwake->disable();
}

void VideoDetailPageState::start()
{
    m_keepAwake->enable();
    connect(m_player, &Player::currentMediaChanged, this, [](const QString &address) { DebugLog::line(address); });
    connect(m_player, &Player::playbackStateChanged, this, &VideoDetailPageState::onPlaybackState);
    connect(m_player, &Player::errorOccurred, this, [this] {
        DebugLog::line(QStringLiteral("libvlc error."));
        // The media in the player cannot be played (a dead address, a file
        // the engine cannot read): the player area says so.
        if (m_playingIndex >= 0)
            failAt(m_playingIndex, QString(), FailureKind::Playback);
    });
    setupControls();
    load(m_index);
}

// The pointer leads into the shared list and is good only until that list changes, so use it at
// once and do not store it.
const NewVideoListModel *VideoDetailPageState::currentItem() const
{
    if (m_currentIndex < 0 || m_currentIndex >= m_videoList->size())
        return nullptr;
    return &m_videoList->at(m_currentIndex);
}

void VideoDetailPageState::onPlaybackState(bool playing, bool completed)
{
    DebugLog::line(playing ? QStringLiteral("true") : QStringLiteral("false"));
    Q_EMIT playingChanged(playing);
    if (!completed)
        return;
    const LoopMode::EndAction action = LoopMode::onMediaEnded(m_loopMode, m_currentIndex, m_videoList->size());
    switch (action.kind) {
    case LoopMode::EndAction::Replay:
        m_player->play();
        // Emits the player's own signal, so that whoever follows seeked() learns that the position
        // has jumped back to the start.
        Q_EMIT m_player->seeked(0);
        break;
    case LoopMode::EndAction::Load:
        load(action.index);
        break;
    case LoopMode::EndAction::Nothing:
        break;
    }
}

// A QCoro task runs at once up to its first suspension, so the current item has normally changed
// by the time this returns; the answer is handled later.
void VideoDetailPageState::load(qint64 position)
{
    Async::detach(_getData(position));
}

// Does not check the range; _getData() has done so. m_isAudio is set before the signal because the
// screen reads it while handling the signal. A reload of the same item emits too.
void VideoDetailPageState::setCurrentIndex(qint64 position)
{
    m_currentIndex = position;
    m_isAudio = m_videoList->at(position).type == kAudioType;
    Q_EMIT currentItemChanged(m_currentIndex);
}

// With three quick taps busyChanged(true) is emitted once, by the first load, and
// busyChanged(false) once, by the last, since replaced loads return before they clear the flag.
void VideoDetailPageState::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged(busy);
}

void VideoDetailPageState::setFailure(std::optional<QString> failure, FailureKind kind)
{
    if (m_failure == failure && m_failureKind == kind)
        return;
    m_failure = std::move(failure);
    m_failureKind = kind;
    Q_EMIT failureChanged();
}

void VideoDetailPageState::failAt(qint64 position, std::optional<QString> failure, FailureKind kind)
{
    m_failedPosition = position;
    if (m_playingIndex >= 0 && m_playingIndex != position && !m_player->isStopped())
        setCurrentIndex(m_playingIndex);
    setFailure(std::move(failure), kind);
}

bool VideoDetailPageState::canPlayNext() const
{
    return m_failure && m_failedPosition >= 0 && m_failedPosition + 1 < m_videoList->size();
}

void VideoDetailPageState::playNext()
{
    if (canPlayNext())
        load(m_failedPosition + 1);
}

QCoro::Task<> VideoDetailPageState::_getData(qint64 position)
{
    // The screen may close while the request runs, and a newer load may
    // start: after the co_await only self is trusted, and only the latest
    // load acts on its answer.
    QPointer<VideoDetailPageState> self(this);
    if (position < 0 || position >= m_videoList->size())
        co_return;
    const quint64 generation = ++m_loadGeneration;
    setCurrentIndex(position);
    setBusy(true);
    const NewVideoListModel item = m_videoList->at(position);
    const bool audio = m_isAudio;
    // Kept alive by the task, so a source released with the screen is not
    // left under a running request.
    const std::shared_ptr<CatalogueSource> source = m_source;

    std::optional<SingleVideoDetailModel> record;
    std::optional<QString> failure;
    try {
        if (audio)
            record = co_await source->audioDetail(item.listId);
        else
            record = co_await source->videoDetail(item.listId);
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        DebugLog::line(QString::fromUtf8(error.what()));
        failure = LoadFailure::reasonOf(error);
    }
    if (!self || generation != m_loadGeneration)
        co_return;
    setBusy(false);
    if (failure) {
        // A failed request ends the load; the media playing goes on.
        failAt(position, failure, FailureKind::Request);
        co_return;
    }
    if (!record) {
        failAt(position, QString(), FailureKind::Playback);
        co_return;
    }

    m_record = record;
    const QString address = record->links.value_or(QString());
    saveResume();
    m_resumeKey.clear();
    // Video items may show their picture; audio items never do.
    m_player->setOptions(playerOptions(), Player::Carry::Nothing);
    if (m_player->open(address)) {
        m_media = address;
        m_playingIndex = position;
        setFailure(std::nullopt);
        startResume(ResumeStore::itemKey(audio, item.listId.value_or(0)));
    } else {
        Q_EMIT errorOccurred(QStringLiteral("数据出现错误，请稍后重试"));
        failAt(position, QString(), FailureKind::Playback);
    }
    if (audio)
        followPosition();
    Q_EMIT recordChanged();
    Q_EMIT focusRequested();
}

// The failure stays set until the new request is answered, so the card remains up meanwhile.
void VideoDetailPageState::retry()
{
    if (m_failure)
        load(m_failedPosition);
}

// Connected at most once, however many audio items are played. The connection outlives them, hence
// the m_isAudio test inside.
void VideoDetailPageState::followPosition()
{
    if (m_followingPosition)
        return;
    m_followingPosition = true;
    connect(m_player, &Player::positionChanged, this, [this](qint64 positionMs, qint64) {
        if (!m_isAudio)
            return;
        // Computed from the position rather than added up, so a seek turns the disc too: 25000 ms
        // gives 2.5 turns.
        m_discTurns = double(positionMs) * kTurnsPerMs;
        Q_EMIT discTurnsChanged(m_discTurns);
    });
}

void VideoDetailPageState::changeRate()
{
    setRate(PlaybackRate::next(m_playbackRate));
}

void VideoDetailPageState::nextLoopMode()
{
    m_loopMode = LoopMode::next(m_loopMode);
    Q_EMIT loopModeChanged(m_loopMode);
}

// Both buttons share one drawer: the content is switched before the drawer is asked to open, and
// the request goes out even when the content stays the same.
void VideoDetailPageState::openPlaylist()
{
    DebugLog::line(QStringLiteral("click detail"));
    if (m_showIntro) {
        m_showIntro = false;
        Q_EMIT showIntroChanged(false);
    }
    Q_EMIT drawerRequested();
}

void VideoDetailPageState::openIntro()
{
    if (!m_showIntro) {
        m_showIntro = true;
        Q_EMIT showIntroChanged(true);
    }
    Q_EMIT drawerRequested();
}

void VideoDetailPageState::playItem(qint64 position)
{
    load(position);
}

void VideoDetailPageState::togglePlay()
{
    m_player->playOrPause();
}

// Holding a key therefore acts once, on the first press.
void VideoDetailPageState::handleKey(int key, const QString &text, bool autoRepeat)
{
    if (autoRepeat)
        return; // repeats are not key-down events
    DebugLog::line(QStringLiteral("KeyDownEvent(key: %1, text: \"%2\")")
                           .arg(QKeySequence(key).toString(QKeySequence::PortableText), text));
    keyAction(key, text);
}
