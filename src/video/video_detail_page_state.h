#pragma once

#include "net/protocol/models.h"
#include "video/mpris_target.h"
#include "video/resume_store.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class KeepAwake;
class MediaPlayer;
class MprisService;

// The detail screen's state: the playlist handed over by the opening
// screen, the item being played, its detail record, the player and the
// playback choices (rate, loop mode), and the loads that fetch a record and
// open its media. It knows no widgets: the screen listens to changed().
//
// Ownership: the state owns the player and the keep-awake hold. Destroying
// the state (with its screen) writes "click dispose", stops and releases
// the player and lets the display sleep again. A detail answer that arrives
// after that touches nothing.
//
// The state is also what the desktop's media controls act on (MPRIS, on
// the session bus while the screen is open), and it keeps the position of
// each item listened to long enough (ResumeStore) to start there next time.
class VideoDetailPageState : public QObject, public MprisTarget
{
    Q_OBJECT

public:
    VideoDetailPageState(std::shared_ptr<QList<NewVideoListModel>> videoList, qint64 index,
                         QObject *parent = nullptr);
    ~VideoDetailPageState() override;

    static constexpr int kPlayerIdBound = 100000000;

    // Keep awake on, _initPlayer, _getData(index) (not awaited).
    void start();

    std::shared_ptr<QList<NewVideoListModel>> videoList;
    const qint64 index;

    std::optional<SingleVideoDetailModel> singleVideoDetailModel;
    MediaPlayer *player = nullptr;
    // The address of the media last opened; empty until then.
    QString media;
    bool isAudio = false;
    double discTurns = 0.0;
    double playbackRate = 1.0;
    qint64 currentIndex = 0;
    bool showIntro = false;
    qint64 loopMode = -1;
    KeepAwake *keepAwake = nullptr;
    // Why the last detail request failed, for the user; empty once a
    // request has been answered.
    std::optional<QString> failure;
    MprisService *mpris = nullptr;
    // Video items show their picture (a player without "--no-video").
    bool showPicture = false;

    static QString showPictureKey() { return QStringLiteral("showPicture"); }
    static constexpr int kVolumeStep = 10;
    static constexpr qint64 kSeekStepMs = 10000;

    // The entry at currentIndex, or nullptr when the list has none there.
    const NewVideoListModel *currentItem() const;

    void _initPlayer();
    QCoro::Task<> _getData(qint64 position);

    // The controls.
    void changeRate();
    void nextLoopMode();
    void openPlaylist();
    void openIntro();
    void tapPlaylistEntry(qint64 position);
    void togglePlay();
    void handleKey(int key, const QString &text, bool autoRepeat);
    // Asks again for the detail whose request failed; nothing when none did.
    void retry();
    void setShowPicture(bool on);
    // The resume notice's action.
    void startFromBeginning();
    // The options the player runs with for the current item.
    QStringList playerOptions() const;
    bool resumeStoreLoaded() const { return m_resumeLoaded; }
    const ResumeStore &resumeStore() const { return m_resume; }

    // MprisTarget
    Status playbackStatus() const override;
    Track track() const override;
    qint64 positionMs() const override;
    double rate() const override { return playbackRate; }
    double minimumRate() const override;
    double maximumRate() const override;
    Loop loop() const override;
    int volumePercent() const override;
    bool canGoNext() const override;
    bool canGoPrevious() const override;
    bool canPlay() const override;
    bool canPause() const override;
    bool canSeek() const override;
    void play() override;
    void pause() override;
    void stop() override;
    void next() override;
    void previous() override;
    void seekTo(qint64 positionMs) override;
    void setRate(double rate) override;
    void setLoop(Loop loop) override;
    void setVolumePercent(int volume) override;
    void raise() override;

Q_SIGNALS:
    void changed();
    // "选集" or "剧透": the screen opens its end drawer.
    void drawerRequested();
    // A load ended: the keyboard listener takes the focus back.
    void focusRequested();
    // A key did something: a short text for the screen to show.
    void keyFeedback(const QString &text);
    // The item started at a stored position (the resume notice).
    void resumedFrom(qint64 positionMs);
    // A media control asked for the window to come forward.
    void raiseRequested();

private:
    void onPlaybackState(bool playing, bool completed);
    void followPosition();

    void setupControls();
    void keyAction(int key, const QString &text);
    QCoro::Task<> loadStoredChoices();
    void applyPicture();
    void trackPosition(qint64 positionMs, qint64 durationMs);
    void saveResume();
    void startResume(const QString &key);

    bool m_followingPosition = false;
    qint64 m_failedPosition = -1;
    ResumeStore m_resume;
    bool m_resumeLoaded = false;
    QString m_resumeKey;       // the item in the player, for the store
    bool m_resumeDecided = true;
    qint64 m_listenedMs = 0;
    qint64 m_lastPositionMs = 0;
    int m_volumeBeforeMute = 100;
};
