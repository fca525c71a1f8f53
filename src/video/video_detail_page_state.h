// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/protocol/models.h"
#include "mpris/mpris_target.h"
#include "video/player.h"
#include "video/resume_store.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class CatalogueSource;
class KeepAwake;
class MprisService;

// The detail screen's state: the playlist handed over by the opening
// screen, the item being played, its detail record, the player and the
// playback choices (rate, loop mode), and the loads that fetch a record and
// open its media. It knows no widgets: each aspect has its own signal, and
// the screen changes it only through the intents below.
//
// The detail record comes from the catalogue source and the player from the
// factory, both given by whoever creates the screen. Every record load
// carries a generation: an answer to a load that a newer one has replaced
// is dropped, so after quick taps the title, the highlight and the media
// all belong to the last item asked for.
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
    VideoDetailPageState(std::shared_ptr<CatalogueSource> source, const PlayerFactory &makePlayer,
                         std::shared_ptr<QList<NewVideoListModel>> videoList, qint64 index, QObject *parent = nullptr);
    ~VideoDetailPageState() override;

    // Keep awake on, the player's reports followed, the stored choices read
    // and the item at the opening index loaded.
    void start();

    static QString showPictureKey() { return QStringLiteral("showPicture"); }
    static constexpr int kVolumeStep = 10;
    static constexpr qint64 kSeekStepMs = 10000;

    // ---- what the screen shows ----
    const QList<NewVideoListModel> &videoList() const { return *m_videoList; }
    // The index the screen was opened at.
    qint64 index() const { return m_index; }
    qint64 currentIndex() const { return m_currentIndex; }
    // The entry at currentIndex, or nullptr when the list has none there.
    const NewVideoListModel *currentItem() const;
    bool isAudio() const { return m_isAudio; }
    const std::optional<SingleVideoDetailModel> &singleVideoDetailModel() const { return m_record; }
    // The address of the media last opened; empty until then.
    QString media() const { return m_media; }
    double playbackRate() const { return m_playbackRate; }
    qint64 loopMode() const { return m_loopMode; }
    bool showIntro() const { return m_showIntro; }
    bool showPicture() const { return m_showPicture; }
    double discTurns() const { return m_discTurns; }
    // What went wrong with the item asked for last, for the user: a detail
    // request that failed (the reason), or an item that cannot be played
    // (no record, no usable address, or the engine gave up on its media).
    // Nothing once an item plays.
    enum class FailureKind { Request, Playback };
    const std::optional<QString> &failure() const { return m_failure; }
    FailureKind failureKind() const { return m_failureKind; }
    // The playlist goes on after the item that failed.
    bool canPlayNext() const;
    // A detail record is being fetched.
    bool isBusy() const { return m_busy; }
    Player *player() const { return m_player; }
    KeepAwake *keepAwake() const { return m_keepAwake; }
    // The options the player runs with for the current item.
    QStringList playerOptions() const;
    bool resumeStoreLoaded() const { return m_resumeLoaded; }
    const ResumeStore &resumeStore() const { return m_resume; }

    // ---- intents ----
    // A playlist entry: that item becomes the current one and is fetched
    // (again, when it is the one playing).
    void playItem(qint64 position);
    void togglePlay();
    void changeRate();
    void nextLoopMode();
    void openPlaylist();
    void openIntro();
    // Asks again for the item that failed; nothing when none did.
    void retry();
    // Goes on with the entry after the one that failed.
    void playNext();
    void setShowPicture(bool on);
    // The resume notice's action.
    void startFromBeginning();
    void handleKey(int key, const QString &text, bool autoRepeat);

    // Fetches the record of the item at position and opens its media. The
    // task ends when this load is acted on or dropped.
    QCoro::Task<> _getData(qint64 position);

    // ---- MprisTarget ----
    Status playbackStatus() const override;
    Track track() const override;
    qint64 positionMs() const override;
    double rate() const override { return m_playbackRate; }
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
    // currentIndex (and with it the title, the highlight, audio or video)
    // has changed.
    void currentItemChanged(qint64 currentIndex);
    void recordChanged();
    void playingChanged(bool playing);
    void rateChanged(double rate);
    void loopModeChanged(qint64 loopMode);
    void showIntroChanged(bool showIntro);
    void showPictureChanged(bool showPicture);
    // The audio disc's turns: the steady tick while audio plays.
    void discTurnsChanged(double turns);
    void failureChanged();
    void busyChanged(bool busy);
    // Something went wrong that the user should be told once.
    void errorOccurred(const QString &text);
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
    void load(qint64 position);
    void setCurrentIndex(qint64 position);
    void setBusy(bool busy);
    void setFailure(std::optional<QString> failure, FailureKind kind = FailureKind::Request);
    // The item at position could not be played: the title and highlight go
    // back to what the player still plays, if anything.
    void failAt(qint64 position, std::optional<QString> failure, FailureKind kind);
    void onPlaybackState(bool playing, bool completed);
    void followPosition();

    void setupControls();
    void keyAction(int key, const QString &text);
    QCoro::Task<> loadStoredChoices();
    void applyPicture();
    void trackPosition(qint64 positionMs, qint64 durationMs);
    void saveResume();
    void startResume(const QString &key);

    std::shared_ptr<CatalogueSource> m_source;
    std::shared_ptr<QList<NewVideoListModel>> m_videoList;
    const qint64 m_index;
    Player *m_player;
    KeepAwake *m_keepAwake;
    MprisService *m_mpris = nullptr;

    std::optional<SingleVideoDetailModel> m_record;
    QString m_media;
    bool m_isAudio = false;
    double m_discTurns = 0.0;
    double m_playbackRate = 1.0;
    qint64 m_currentIndex = 0;
    bool m_showIntro = false;
    qint64 m_loopMode = -1;
    std::optional<QString> m_failure;
    FailureKind m_failureKind = FailureKind::Request;
    // The entry whose media is in the player; -1 before the first.
    qint64 m_playingIndex = -1;
    bool m_showPicture = false;
    bool m_busy = false;
    // Counts record loads; only the latest one's answer is acted on.
    quint64 m_loadGeneration = 0;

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
