#pragma once

#include "net/protocol/models.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class KeepAwake;
class MediaPlayer;

// The detail screen's state: the playlist handed over by the opening
// screen, the item being played, its detail record, the player and the
// playback choices (rate, loop mode), and the loads that fetch a record and
// open its media. It knows no widgets: the screen listens to changed().
//
// Ownership: the state owns the player and the keep-awake hold. Destroying
// the state (with its screen) writes "click dispose", stops and releases
// the player and lets the display sleep again. A detail answer that arrives
// after that touches nothing.
class VideoDetailPageState : public QObject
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

Q_SIGNALS:
    void changed();
    // "选集" or "剧透": the screen opens its end drawer.
    void drawerRequested();
    // A load ended: the keyboard listener takes the focus back.
    void focusRequested();

private:
    void onPlaybackState(bool playing, bool completed);
    void followPosition();

    bool m_followingPosition = false;
    qint64 m_failedPosition = -1;
};
