// SPDX-License-Identifier: GPL-3.0-or-later
// The libVLC player wrapper against real media served by the local content
// service: the contract of play, stop right after play, playing again after
// the end, addresses that cannot or must not be played, quick changes of
// media, the picture's shape, and release.

#include "video_test_support.h"

#include "video/media_player.h"
#include "video/video_view.h"

#include "test_http_server.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

class TestMediaPlayer : public QObject
{
    Q_OBJECT

private:
    VideoTestService m_service;
    TestHttpServer m_blip; // serves a media that ends as soon as it starts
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
        QVERIFY(m_blip.start());
        m_blip.on("/blip.wav", Answer::text(toneWav(40), "audio/wav"));
        // Long enough to be well under way at a quarter of its length, short
        // enough that reaching its end costs the test little.
        m_blip.on("/short.wav", Answer::text(toneWav(4000), "audio/wav"));
        // A stream that never ends: a WAV announcing an hour of tone, sixteen
        // seconds of it at once, then half a second more every 100 ms for as
        // long as it is read. (With only a second at first, libVLC took well
        // over a second to start: it waits for more of a stream of unknown
        // length than that.)
        QByteArray hour = toneWav(16000);
        qToLittleEndian<quint32>(quint32(36 + 3600 * 16000), hour.data() + 4);
        qToLittleEndian<quint32>(quint32(3600 * 16000), hour.data() + 40);
        Answer endless = Answer::text(hour, "audio/wav");
        endless.declareLength = false;
        endless.end = Answer::End::stream;
        endless.streamChunk = toneWav(500).mid(44);
        m_blip.on("/endless.wav", endless);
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
        QTRY_VERIFY_WITH_TIMEOUT(!m_player->isPlaying(), 20000);
        // And it can start again.
        m_player->play();
        QTRY_VERIFY_WITH_TIMEOUT(m_player->isPlaying(), 10000);
    }

    void playAgainAfterTheEnd()
    {
        QSignalSpy state(m_player.get(), &MediaPlayer::playbackStateChanged);
        QVERIFY(m_player->open(m_blip.baseUrl() + QStringLiteral("/short.wav")));
        m_player->setRate(4.0); // four seconds of audio in about one
        QTRY_VERIFY_WITH_TIMEOUT(m_player->isCompleted(), 20000);
        QVERIFY(state.contains(QList<QVariant>{false, true}));
        m_player->play();
        QTRY_VERIFY_WITH_TIMEOUT(m_player->isPlaying(), 10000);
        // From the beginning again, not from the end.
        QVERIFY(m_player->position() < 1000);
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

    // Addresses from the network that name local files, shares, devices or
    // anything but a web server never reach libVLC: the player keeps what it
    // plays.
    void onlyWebAddressesReachTheEngine_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("local file") << QStringLiteral("file:///dev/zero");
        QTest::newRow("share") << QStringLiteral("file://fileserver/share/hymn.wav");
        QTest::newRow("screen capture") << QStringLiteral("screen://");
        QTest::newRow("camera") << QStringLiteral("v4l2:///dev/video0");
        QTest::newRow("sound card") << QStringLiteral("alsa://hw:0,0");
        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1/media/hymn-1.wav");
        QTest::newRow("rtsp") << QStringLiteral("rtsp://127.0.0.1/live");
        QTest::newRow("web without host") << QStringLiteral("http:///media/hymn-1.wav");
        QTest::newRow("bare path") << QStringLiteral("/dev/zero");
        QTest::newRow("windows path") << QStringLiteral("C:\\media\\hymn.wav");
    }

    void onlyWebAddressesReachTheEngine()
    {
        QFETCH(QString, address);
        QVERIFY(!MediaPlayer::isPlayableAddress(address));
        const QString playing = m_service.url(QStringLiteral("/media/hymn-1.wav"));
        QVERIFY(MediaPlayer::isPlayableAddress(playing));
        QVERIFY(m_player->open(playing));
        QTRY_VERIFY_WITH_TIMEOUT(m_player->isPlaying(), 10000);
        QSignalSpy media(m_player.get(), &MediaPlayer::currentMediaChanged);
        QVERIFY(!m_player->open(address));
        QCOMPARE(m_player->mediaUrl(), playing);
        QVERIFY(m_player->isPlaying());
        QCOMPARE(media.size(), 0);
    }

    // A media address that the server redirects: libVLC is never told where
    // to, so no answer can make it open a local file, a share, a device or
    // another protocol. A redirect to another web server is followed by our
    // own client (no request there comes from libVLC).
    void redirectsNeverLeaveTheWeb_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("target"); // %1: the local WAV, %2: a port that counts connections
        const QList<int> statuses{301, 302, 307, 308};
        for (int status : statuses) {
            const QByteArray code = QByteArray::number(status);
            QTest::newRow(code + " to file:") << status << QStringLiteral("file://%1");
            QTest::newRow(code + " to rtsp:") << status << QStringLiteral("rtsp://127.0.0.1:%2/live");
            QTest::newRow(code + " to smb:") << status << QStringLiteral("smb://127.0.0.1:%2/share/hymn.wav");
            QTest::newRow(code + " to ftp:") << status << QStringLiteral("ftp://127.0.0.1:%2/hymn.wav");
            QTest::newRow(code + " to screen:") << status << QStringLiteral("screen://");
        }
        // Not a redirect but the same aim: a playlist naming what is to be played.
        QTest::newRow("playlist naming a file") << 200 << QStringLiteral("#EXTM3U\n#EXTINF:4,hymn\nfile://%1\n");
        QTest::newRow("playlist naming rtsp") << 200 << QStringLiteral("#EXTM3U\nrtsp://127.0.0.1:%2/live\n");
    }

    void redirectsNeverLeaveTheWeb()
    {
        QFETCH(int, status);
        QFETCH(QString, target);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString local = dir.filePath(QStringLiteral("local.wav"));
        QFile file(local);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(toneWav(4000));
        file.close();
        QTcpServer listener; // stands for an RTSP, SMB or FTP server
        int connections = 0;
        connect(&listener, &QTcpServer::newConnection, this, [&] {
            ++connections;
            delete listener.nextPendingConnection();
        });
        QVERIFY(listener.listen(QHostAddress::LocalHost));

        TestHttpServer hostile;
        QVERIFY(hostile.start());
        const QByteArray where = QString(target)
                                     .replace(QLatin1String("%1"), local)
                                     .replace(QLatin1String("%2"), QString::number(listener.serverPort()))
                                     .toUtf8();
        Answer redirect = Answer::text("moved");
        redirect.status = status;
        if (status == 200)
            redirect = Answer::text(where, "audio/x-mpegurl");
        else
            redirect.headers.append({"Location", where});
        hostile.on("/media/moved.wav", redirect);

        QSignalSpy errors(m_player.get(), &MediaPlayer::errorOccurred);
        QVERIFY(m_player->open(hostile.baseUrl() + QStringLiteral("/media/moved.wav")));
        QTRY_VERIFY_WITH_TIMEOUT(errors.size() > 0 || m_player->isPlaying() || m_player->isCompleted(), 10000);
        QVERIFY(!m_player->isPlaying());
        QTest::qWait(200);
        QCOMPARE(connections, 0);
        QCOMPARE(m_player->position(), 0);
    }

    void redirectToAnotherWebServerPlays_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("301") << 301;
        QTest::newRow("302") << 302;
        QTest::newRow("307") << 307;
        QTest::newRow("308") << 308;
    }

    void redirectToAnotherWebServerPlays()
    {
        QFETCH(int, status);
        TestHttpServer first;
        TestHttpServer second; // another port
        QVERIFY(first.start());
        QVERIFY(second.start());
        Answer redirect = Answer::text("moved");
        redirect.status = status;
        redirect.headers.append({"Location", (second.baseUrl() + QStringLiteral("/short.wav")).toUtf8()});
        first.on("/media/moved.wav", redirect);
        second.on("/short.wav", Answer::text(toneWav(4000), "audio/wav"));

        QVERIFY(m_player->open(first.baseUrl() + QStringLiteral("/media/moved.wav")));
        QTRY_VERIFY_WITH_TIMEOUT(m_player->isPlaying() && m_player->position() > 0, 10000);
        QVERIFY(!second.requests().isEmpty());
        for (const RecordedRequest &request : second.requests())
            QVERIFY2(!request.header("User-Agent").contains("VLC"), request.header("User-Agent").constData());
    }

    // The last media chosen plays: no end or error of a media replaced a
    // moment before may pass for one of the new media. The replaced media
    // fail or end at once, at varying moments around the change.
    void quickChangesKeepTheLastChoice_data()
    {
        QTest::addColumn<QString>("replaced");
        QTest::newRow("failing") << m_service.url(QStringLiteral("/media/missing-4204.wav"));
        QTest::newRow("ending at once") << m_blip.baseUrl() + QStringLiteral("/blip.wav");
    }

    void quickChangesKeepTheLastChoice()
    {
        QFETCH(QString, replaced);
        const QString chosen = m_service.url(QStringLiteral("/media/hymn-1.wav"));
        for (int round = 0; round < 12; ++round) {
            QVERIFY(m_player->open(replaced));
            QTest::qWait(round * 5);
            QVERIFY(m_player->open(chosen));
            QSignalSpy state(m_player.get(), &MediaPlayer::playbackStateChanged);
            QSignalSpy errors(m_player.get(), &MediaPlayer::errorOccurred);
            QTRY_VERIFY_WITH_TIMEOUT(m_player->isPlaying() && m_player->position() > 0, 15000);
            QCOMPARE(errors.size(), 0);
            QVERIFY2(!state.contains(QList<QVariant>{false, true}), qPrintable(QStringLiteral("round %1").arg(round)));
            QVERIFY(!m_player->isCompleted());
            QCOMPARE(m_player->mediaUrl(), chosen);
        }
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

    // The picture keeps the video's display aspect ratio in the view, black
    // bars around it: libVLC hands frames padded to whole blocks (a 180-line
    // video decodes as 194 lines) with the picture stretched over them.
    void thePictureKeepsTheDisplayAspectRatio_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("pixelShape");
        QTest::addColumn<double>("aspect");
        QTest::addColumn<QSize>("view");
        QTest::newRow("16:9 in a wide view") << QStringLiteral("320x180") << QStringLiteral("1/1") << 16.0 / 9 << QSize(1280, 900);
        QTest::newRow("16:9 in a tall view") << QStringLiteral("320x180") << QStringLiteral("1/1") << 16.0 / 9 << QSize(600, 500);
        QTest::newRow("4:3") << QStringLiteral("320x240") << QStringLiteral("1/1") << 4.0 / 3 << QSize(1280, 700);
        QTest::newRow("16:9 of wide pixels") << QStringLiteral("240x180") << QStringLiteral("4/3") << 16.0 / 9
                                             << QSize(1000, 700);
    }

    void thePictureKeepsTheDisplayAspectRatio()
    {
        QFETCH(QString, size);
        QFETCH(QString, pixelShape);
        QFETCH(double, aspect);
        QFETCH(QSize, view);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("made.mp4"));
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                      QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                      QStringLiteral("-i"), QStringLiteral("color=c=0xFF8000:size=%1:rate=15").arg(size),
                      QStringLiteral("-vf"), QStringLiteral("setsar=%1").arg(pixelShape), QStringLiteral("-t"),
                      QStringLiteral("3"), QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                      QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), file});
        QVERIFY(ffmpeg.waitForFinished(30000));
        QCOMPARE(ffmpeg.exitCode(), 0);
        QFile made(file);
        QVERIFY(made.open(QIODevice::ReadOnly));
        m_blip.on("/made.mp4", Answer::text(made.readAll(), "video/mp4"));

        MediaPlayer player(43, {});
        VideoView shown(&player);
        shown.findChild<QWidget *>(QStringLiteral("transportControls"))->hide();
        shown.resize(view);
        shown.show();
        QVERIFY(player.open(m_blip.baseUrl() + QStringLiteral("/made.mp4")));
        QTRY_VERIFY_WITH_TIMEOUT(!player.picture().isNull(), 20000);
        QTest::qWait(200); // a few frames more

        // The orange picture's extent along the middle row and column.
        const QImage image = shown.grab().toImage();
        const auto orange = [&image](int x, int y) {
            const QColor c = image.pixelColor(x, y);
            return c.red() > 200 && c.green() > 90 && c.green() < 170 && c.blue() < 80;
        };
        int left = -1, right = -1, top = -1, bottom = -1;
        for (int x = 0; x < image.width(); ++x) {
            if (orange(x, image.height() / 2)) {
                left = left < 0 ? x : left;
                right = x;
            }
        }
        for (int y = 0; y < image.height(); ++y) {
            if (orange(image.width() / 2, y)) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
        QVERIFY(left >= 0 && top >= 0);
        const int width = right - left + 1;
        const int height = bottom - top + 1;
        const QString seen = QStringLiteral("%1×%2 at %3,%4").arg(width).arg(height).arg(left).arg(top);
        QVERIFY2(std::abs(double(width) / height - aspect) < aspect * 0.015, qPrintable(seen));
        // Fitted whole and centred: it touches two opposite sides.
        QVERIFY2(width >= view.width() - 2 || height >= view.height() - 2, qPrintable(seen));
        QVERIFY2(std::abs(left - (view.width() - 1 - right)) <= 2 && std::abs(top - (view.height() - 1 - bottom)) <= 2,
                 qPrintable(seen));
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

    // Destroyed while it reads an endless stream: the engine lets go of the
    // stream (the sound stops with it), and nothing the engine reported on
    // its way out is delivered: neither during the destruction nor later.
    void destroyWhilePlaying()
    {
        for (int i = 0; i < 3; ++i) {
            auto player = makePlayer();
            int reports = 0;
            QObject listener;
            connect(player.get(), &Player::pictureChanged, &listener, [&reports] { ++reports; });
            connect(player.get(), &Player::errorOccurred, &listener, [&reports] { ++reports; });
            connect(player.get(), &Player::playbackStateChanged, &listener, [&reports] { ++reports; });
            connect(player.get(), &Player::positionChanged, &listener, [&reports] { ++reports; });
            connect(player.get(), &Player::currentMediaChanged, &listener, [&reports] { ++reports; });
            QVERIFY(player->open(m_blip.baseUrl() + QStringLiteral("/endless.wav")));
            QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying() && player->position() > 0, 10000);
            QCOMPARE(m_blip.openConnections(), 1);
            const int before = reports;
            player.reset();
            QCOMPARE(reports, before);
            QTRY_COMPARE_WITH_TIMEOUT(m_blip.openConnections(), 0, 10000);
            QTest::qWait(200);
            QCOMPARE(reports, before);
        }
    }
};

QTEST_MAIN(TestMediaPlayer)
#include "tst_media_player.moc"
