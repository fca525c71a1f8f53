#include "video_detail_page_state.h"

#include "shell/toast.h"
#include "net/repository/my_repository.h"
#include "platform/keep_awake.h"
#include "utils/debug_log.h"
#include "video/load_failure.h"
#include "video/media_player.h"
#include "video/mpris_service.h"
#include "video/playback_policy.h"

#include <QKeySequence>
#include <QPointer>
#include <QRandomGenerator>

#include <exception>

namespace {

constexpr qint64 kAudioType = 3;
// One turn of the disc per 10 seconds of playback.
constexpr double kTurnsPerMs = 0.0001;

} // namespace

VideoDetailPageState::VideoDetailPageState(std::shared_ptr<QList<NewVideoListModel>> list, qint64 startIndex,
                                           QObject *parent)
    : QObject(parent)
    , videoList(list ? std::move(list) : std::make_shared<QList<NewVideoListModel>>())
    , index(startIndex)
    , player(new MediaPlayer(int(QRandomGenerator::global()->bounded(kPlayerIdBound)),
                             {QStringLiteral("--no-video")}, this))
    , keepAwake(new KeepAwake(this))
{
}

VideoDetailPageState::~VideoDetailPageState()
{
    DebugLog::line(QStringLiteral("click dispose"));
    saveResume();
    delete mpris;
    mpris = nullptr;
    player->stop();
    player->release();
    keepAwake->disable();
}

void VideoDetailPageState::start()
{
    keepAwake->enable();
    _initPlayer();
    setupControls();
    _getData(index);
}

const NewVideoListModel *VideoDetailPageState::currentItem() const
{
    if (currentIndex < 0 || currentIndex >= videoList->size())
        return nullptr;
    return &videoList->at(currentIndex);
}

void VideoDetailPageState::_initPlayer()
{
    connect(player, &MediaPlayer::currentMediaChanged, this, [](const QString &address) { DebugLog::line(address); });
    connect(player, &MediaPlayer::playbackStateChanged, this, &VideoDetailPageState::onPlaybackState);
    connect(player, &MediaPlayer::errorOccurred, this, [] { DebugLog::line(QStringLiteral("libvlc error.")); });
}

void VideoDetailPageState::onPlaybackState(bool playing, bool completed)
{
    DebugLog::line(playing ? QStringLiteral("true") : QStringLiteral("false"));
    if (!completed)
        return;
    const LoopMode::EndAction action = LoopMode::onMediaEnded(loopMode, currentIndex, videoList->size());
    switch (action.kind) {
    case LoopMode::EndAction::Replay:
        player->play();
        Q_EMIT player->seeked(0);
        break;
    case LoopMode::EndAction::Load:
        currentIndex = action.index;
        _getData(currentIndex);
        break;
    case LoopMode::EndAction::Nothing:
        break;
    }
}

QCoro::Task<> VideoDetailPageState::_getData(qint64 position)
{
    // The screen may close while the request runs: after every co_await
    // only self is trusted, and a closed screen's player is never touched.
    QPointer<VideoDetailPageState> self(this);
    if (position < 0 || position >= videoList->size())
        co_return;
    currentIndex = position;
    const NewVideoListModel item = videoList->at(position);
    isAudio = item.type == kAudioType;
    Q_EMIT changed();

    std::optional<SingleVideoDetailModel> record;
    try {
        MyRepository repository;
        if (isAudio)
            record = co_await repository.getSingleAudioDetailNew(item.listId);
        else
            record = co_await repository.getSingleVideoDetailNew(item.listId);
    } catch (const std::exception &error) {
        // A failed request ends the load; the media playing goes on.
        if (!self)
            co_return;
        DebugLog::line(QString::fromUtf8(error.what()));
        failure = LoadFailure::reasonOf(error);
        m_failedPosition = position;
        Q_EMIT changed();
        co_return;
    }
    if (!self)
        co_return;
    if (failure) {
        failure.reset();
        Q_EMIT changed();
    }
    if (!record)
        co_return;

    singleVideoDetailModel = record;
    const QString address = record->links.value_or(QString());
    saveResume();
    m_resumeKey.clear();
    // Video items may show their picture; audio items never do.
    player->setOptions(playerOptions(), MediaPlayer::Carry::Nothing);
    if (player->open(address)) {
        media = address;
        startResume(ResumeStore::itemKey(isAudio, item.listId.value_or(0)));
    } else
        Toast::show(QStringLiteral("数据出现错误，请稍后重试"));
    if (isAudio)
        followPosition();
    Q_EMIT changed();
    Q_EMIT focusRequested();
}

void VideoDetailPageState::retry()
{
    if (failure)
        _getData(m_failedPosition);
}

void VideoDetailPageState::followPosition()
{
    if (m_followingPosition)
        return;
    m_followingPosition = true;
    connect(player, &MediaPlayer::positionChanged, this, [this](qint64 positionMs, qint64) {
        if (!isAudio)
            return;
        discTurns = double(positionMs) * kTurnsPerMs;
        Q_EMIT changed();
    });
}

void VideoDetailPageState::changeRate()
{
    playbackRate = PlaybackRate::next(playbackRate);
    player->setRate(playbackRate);
    Q_EMIT changed();
}

void VideoDetailPageState::nextLoopMode()
{
    loopMode = LoopMode::next(loopMode);
    Q_EMIT changed();
}

void VideoDetailPageState::openPlaylist()
{
    DebugLog::line(QStringLiteral("click detail"));
    showIntro = false;
    Q_EMIT changed();
    Q_EMIT drawerRequested();
}

void VideoDetailPageState::openIntro()
{
    showIntro = true;
    Q_EMIT changed();
    Q_EMIT drawerRequested();
}

void VideoDetailPageState::tapPlaylistEntry(qint64 position)
{
    Toast::show(QStringLiteral("载入中..."));
    _getData(position);
}

void VideoDetailPageState::togglePlay()
{
    player->playOrPause();
}

void VideoDetailPageState::handleKey(int key, const QString &text, bool autoRepeat)
{
    if (autoRepeat)
        return; // repeats are not key-down events
    DebugLog::line(QStringLiteral("KeyDownEvent(key: %1, text: \"%2\")")
                           .arg(QKeySequence(key).toString(QKeySequence::PortableText), text));
    keyAction(key, text);
}
