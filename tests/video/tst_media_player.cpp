// The libVLC player wrapper against real media served by the local content
// service: the contract of play, stop right after play, playing again after
// the end, an address that cannot be played, and release.

#include "video_test_support.h"

#include "video/media_player.h"

#include <QSignalSpy>
#include <QThread>

class TestMediaPlayer : public QObject
{
    Q_OBJECT

private:
    VideoTestService m_service;
    std::unique_ptr<MediaPlayer> m_player;

    std::unique_ptr<MediaPlayer> makePlayer()
    {
        return std::make_unique<MediaPlayer>(42, QStringList{QStringLiteral("--no-video")});
    }

private Q_SLOTS:
    void initTestCase()
    {
        MediaEngine::initializeInBackground();
        QString error;
        if (!m_service.start(&error))
            QFAIL(qPrintable(error));
        MediaEngine::waitUntilReady();
    }

    void init() { m_player = makePlayer(); }
    void cleanup() { m_player.reset(); }

    void playsAudioAndReportsOnTheGuiThread()
    {
        QVERIFY(m_player->isValid());
        QThread *guiThread = QThread::currentThread();
        bool allOnGui = true;
        const auto checkThread = [&] { allOnGui = allOnGui && QThread::currentThread() == guiThread; };
        connect(m_player.get(), &MediaPlayer::playbackStateChanged, this, checkThread);
        connect(m_player.get(), &MediaPlayer::positionChanged, this, checkThread);
        QSignalSpy media(m_player.get(), &MediaPlayer::currentMediaChanged);
        QSignalSpy position(m_player.get(), &MediaPlayer::positionChanged);

        const QString address = m_service.url(QStringLiteral("/media/hymn-1.wav"));
        QVERIFY(m_player->open(address));
        QTRY_VERIFY_WITH_TIMEOUT(m_player->isPlaying(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_player->position() > 0 && m_player->duration() > 0, 10000);
        QVERIFY(!media.isEmpty());
        QCOMPARE(media.first().first().toString(), address);
        QVERIFY(allOnGui);
    }

    void stopRightAfterPlay()
    {
        QVERIFY(m_player->open(m_service.url(QStringLiteral("/media/sermon-1.wav"))));
        m_player->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!m_player->isPlaying(), 5000);
        // And it can start again.
        m_player->play();
        QTRY_VERIFY_WITH_TIMEOUT(m_player->isPlaying(), 10000);
    }

    void playAgainAfterTheEnd()
    {
        QSignalSpy state(m_player.get(), &MediaPlayer::playbackStateChanged);
        QVERIFY(m_player->open(m_service.url(QStringLiteral("/media/sermon-1.wav"))));
        m_player->setRate(4.0); // 20 seconds of audio in about five
        QTRY_VERIFY_WITH_TIMEOUT(m_player->isCompleted(), 20000);
        QVERIFY(state.contains(QList<QVariant>{false, true}));
        m_player->play();
        QTRY_VERIFY_WITH_TIMEOUT(m_player->isPlaying(), 10000);
        QVERIFY(m_player->position() < 5000);
    }

    void addressesThatCannotBePlayed_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("opens");
        QTest::newRow("missing media (404)") << QStringLiteral("/media/missing-4204.mp4") << true;
        QTest::newRow("no address") << QString() << false;
        QTest::newRow("no scheme") << QStringLiteral("media/hymn-1.wav") << false;
    }

    void addressesThatCannotBePlayed()
    {
        QFETCH(QString, path);
        QFETCH(bool, opens);
        QSignalSpy errors(m_player.get(), &MediaPlayer::errorOccurred);
        const QString address = path.startsWith(QLatin1Char('/')) ? m_service.url(path) : path;
        QCOMPARE(m_player->open(address), opens);
        if (opens)
            QTRY_VERIFY_WITH_TIMEOUT(errors.size() > 0, 10000);
        QVERIFY(!m_player->isPlaying());
    }

    void mediaCutOffMidStreamEnds()
    {
        QSignalSpy state(m_player.get(), &MediaPlayer::playbackStateChanged);
        QSignalSpy errors(m_player.get(), &MediaPlayer::errorOccurred);
        QVERIFY(m_player->open(m_service.url(QStringLiteral("/media/truncated.wav"))));
        m_player->setRate(4.0);
        // Whatever libVLC makes of the cut (an end or an error), it stops playing.
        QTRY_VERIFY_WITH_TIMEOUT(m_player->isCompleted() || errors.size() > 0, 30000);
        QVERIFY(!m_player->isPlaying());
    }

    void releaseSilencesEverything()
    {
        QSignalSpy state(m_player.get(), &MediaPlayer::playbackStateChanged);
        QSignalSpy position(m_player.get(), &MediaPlayer::positionChanged);
        QVERIFY(m_player->open(m_service.url(QStringLiteral("/media/hymn-1.wav"))));
        QTRY_VERIFY_WITH_TIMEOUT(m_player->isPlaying(), 10000);
        m_player->release();
        QVERIFY(!m_player->isValid());
        QVERIFY(!m_player->isPlaying());
        state.clear();
        position.clear();
        // Every call after release is ignored, and queued events are dropped.
        QVERIFY(!m_player->open(m_service.url(QStringLiteral("/media/hymn-1.wav"))));
        m_player->play();
        m_player->playOrPause();
        m_player->seek(1000);
        m_player->setRate(1.5);
        QTest::qWait(300);
        QCOMPARE(state.size(), 0);
        QCOMPARE(position.size(), 0);
    }

    void destroyWhilePlaying()
    {
        // Events may be on their way from libVLC's threads while the player
        // goes; none may reach a destroyed object.
        for (int i = 0; i < 3; ++i) {
            auto player = makePlayer();
            QVERIFY(player->open(m_service.url(QStringLiteral("/media/hymn-1.wav"))));
            QTRY_VERIFY_WITH_TIMEOUT(player->position() > 0, 10000);
            player.reset();
            QCoreApplication::processEvents();
        }
    }
};

QTEST_MAIN(TestMediaPlayer)
#include "tst_media_player.moc"
