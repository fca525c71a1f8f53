// SPDX-License-Identifier: GPL-3.0-or-later
// The network image view and its loader against loopback HTTP servers that
// fail on purpose: retries, the disk cache, the placeholders, and covers that
// would exhaust memory or never end.

#include "test_http_server.h"
#include "test_support.h"

#include "video/network_image_loader.h"
#include "video/network_image_view.h"

#include <QBuffer>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QImage>
#include <QPainter>
#include <QTest>

// Sets addresses on NetworkImageView and watches its status while the loader behind it fetches
// from two local servers. One counts requests and fails a chosen number of them; the other plays
// back a scripted Answer, a type registered here so that it can travel in a data column. The
// loader is a single shared instance whose limits and caches outlive a test, so the tests use
// differing file names and cleanup() restores the limits. The last test needs no server and checks
// only how a picture is cropped.
Q_DECLARE_METATYPE(Answer)

class TestNetworkImages : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QHttpServer m_server;
    int m_port = 0;
    // Counts down by one with each failed request. A negative value moves away from zero, so -1
    // makes the server refuse all requests in a test.
    int m_failuresLeft = 0;
    int m_requests = 0;
    QByteArray m_png;
    TestHttpServer m_hostile;

    QString url(const QString &name) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(name); }

private Q_SLOTS:
    void initTestCase()
    {
        // Comes before the first use of the loader, so that its disk cache lands in Qt's test
        // directories and not in the user's own.
        QStandardPaths::setTestModeEnabled(true);
        QImage image(40, 26, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QBuffer buffer(&m_png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");

        m_server.route(QStringLiteral("/<arg>"), [this](const QString &, const QHttpServerRequest &) {
            // Counted before the failure check, so refused requests are included in the totals.
            ++m_requests;
            if (m_failuresLeft != 0) {
                --m_failuresLeft;
                return QHttpServerResponse(QHttpServerResponder::StatusCode::InternalServerError);
            }
            QHttpServerResponse response("image/png", m_png);
            // Lets a cache reuse the picture for a day without asking again, which the disk cache
            // test needs to reach zero requests.
            response.setHeader("Cache-Control", "max-age=86400");
            return response;
        });
        // Port 0 lets the system pick a free one; url() is usable only from here on.
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
        QVERIFY(m_port > 0);
        QVERIFY(m_hostile.start());
    }

    void cleanup()
    {
        // Done here so that a test which fails halfway cannot leave its short time-out to the next
        // one.
        NetworkImageLoader::instance().setLimits(NetworkImageLoader::Limits());
    }

    void init()
    {
        m_requests = 0;
        m_failuresLeft = 0;
    }

    // One first try and up to three retries make four requests at most. Three failures still
    // succeed on the fourth request; with four, the fourth is the last and the view gives up.
    void retriesUpToThreeTimes_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("shown");
        QTest::newRow("first try") << 0 << 1 << true;
        QTest::newRow("two failures") << 2 << 3 << true;
        QTest::newRow("three failures, the last retry") << 3 << 4 << true;
        QTest::newRow("four failures") << 4 << 4 << false;
    }

    void retriesUpToThreeTimes()
    {
        QFETCH(int, failures);
        QFETCH(int, requests);
        QFETCH(bool, shown);
        m_failuresLeft = failures;
        NetworkImageView view;
        view.resize(200, 130);
        // A name of its own for each row, or a picture cached by an earlier row would be shown
        // without any request.
        view.setUrl(url(QStringLiteral("retry-%1.png").arg(failures)));
        // Checked before the event loop runs again, so setUrl() itself must have set this state.
        QCOMPARE(view.status(), NetworkImageView::Status::Loading);
        const auto expected = shown ? NetworkImageView::Status::Ready : NetworkImageView::Status::Failed;
        QTRY_COMPARE_WITH_TIMEOUT(view.status(), expected, 20000);
        QCOMPARE(m_requests, requests);
    }

    void aPictureSeenBeforeComesFromTheCache()
    {
        const QString address = url(QStringLiteral("cached.png"));
        {
            // This view is gone before the next one asks, so the picture can only come from what
            // the loader kept.
            NetworkImageView first;
            first.setUrl(address);
            QTRY_COMPARE(first.status(), NetworkImageView::Status::Ready);
        }
        // In memory: at once.
        NetworkImageView second;
        second.setUrl(address);
        // A plain comparison, not a waiting one: no event is handled after setUrl(), so a picture
        // in memory has to be set within that call.
        QCOMPARE(second.status(), NetworkImageView::Status::Ready);
        // From the disk cache, with the server refusing every request.
        NetworkImageLoader::instance().clearMemory();
        m_failuresLeft = -1;
        m_requests = 0;
        NetworkImageView third;
        third.setUrl(address);
        QTRY_COMPARE(third.status(), NetworkImageView::Status::Ready);
        QCOMPARE(m_requests, 0);
        QVERIFY(NetworkImageLoader::instance().diskCacheDirectory().startsWith(
                QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
    }

    void unusableAddressesShowTheFailurePlaceholder_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("none") << QString();
        QTest::newRow("relative") << QStringLiteral("covers/1.png");
        QTest::newRow("file") << QStringLiteral("file:///etc/hostname");
    }

    void unusableAddressesShowTheFailurePlaceholder()
    {
        QFETCH(QString, address);
        NetworkImageView view;
        view.setUrl(address);
        // Refused within setUrl() as well, before any network request is made.
        QCOMPARE(view.status(), NetworkImageView::Status::Failed);
        QCOMPARE(m_requests, 0);
    }

    // Each cover breaks one bound of the loader, which gives up on it at
    // once (no retries) and shows the failure placeholder; the next cover
    // loads as usual.
    void coversOutOfBoundsShowThePlaceholder_data()
    {
        QTest::addColumn<Answer>("answer");
        // Only the trickling body ends by the time-out; the others must reach
        // their own bound first, with time to spare on a slow machine.
        QTest::addColumn<int>("transferTimeoutMs");

        Answer endless = Answer::text({}, "image/png");
        // Without a declared length the loader cannot refuse from the headers and has to count the
        // bytes as they come, at 512 KiB a chunk.
        endless.declareLength = false;
        endless.end = Answer::End::stream;
        endless.streamChunk = QByteArray(512 * 1024, 'x');
        endless.streamIntervalMs = 1;
        QTest::newRow("endless body") << endless << 3000;

        Answer trickling = Answer::text("\x89PNG", "image/png");
        trickling.declareLength = false;
        trickling.end = Answer::End::stream;
        trickling.streamChunk = "x";
        // One byte every 100 ms keeps the connection busy, so a limit on idle time alone would
        // never end it. The 1000 ms must cover the whole transfer, which stops after about ten
        // bytes.
        trickling.streamIntervalMs = 100;
        QTest::newRow("trickling body") << trickling << 1000;

        Answer announced = Answer::text(m_png, "image/png");
        // The headers promise 536870912 bytes and the connection is then held, so the refusal has
        // to come from the announced length.
        announced.declaredLength = 512LL * 1024 * 1024;
        announced.end = Answer::End::hold;
        QTest::newRow("announced length beyond the cap") << announced << 3000;

        // A few kilobytes of file for a picture of 144 MB once decoded.
        QImage huge(6000, 6000, QImage::Format_Mono);
        huge.fill(0);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(huge.save(&buffer, "PNG"));
        // Keeps the body small, so the row tests the size after decoding: 6000 × 6000 pixels at 4
        // bytes each are 144000000 bytes.
        QVERIFY(png.size() < 1024 * 1024);
        QTest::newRow("huge picture") << Answer::text(png, "image/png") << 3000;
    }

    void coversOutOfBoundsShowThePlaceholder()
    {
        QFETCH(Answer, answer);
        QFETCH(int, transferTimeoutMs);
        NetworkImageLoader::Limits limits;
        limits.transferTimeoutMs = transferTimeoutMs;
        NetworkImageLoader::instance().setLimits(limits);
        // Built from the row's name, such as /bounds-endless-body.png, so that rows share neither
        // answers nor cached results.
        const QByteArray path = "/bounds-" + QByteArray(QTest::currentDataTag()).replace(' ', '-') + ".png";
        m_hostile.on(path, answer);
        m_hostile.on("/next.png", Answer::text(m_png, "image/png"));
        m_hostile.clearRequests();

        NetworkImageView view;
        view.resize(200, 130);
        view.setUrl(m_hostile.baseUrl() + QString::fromLatin1(path));
        QTRY_COMPARE_WITH_TIMEOUT(view.status(), NetworkImageView::Status::Failed, 30000);
        // A broken bound is final: one request, where a server error would have been tried four
        // times.
        QCOMPARE(m_hostile.requestsTo(path).size(), 1);
        // A rejected picture must not stay in memory, where a later view would find it.
        QVERIFY(NetworkImageLoader::instance().cached(view.url()).isNull());
        // The trickling row ran with 1000 ms; the good cover gets the longer time so that a slow
        // machine does not fail it.
        limits.transferTimeoutMs = 3000;
        NetworkImageLoader::instance().setLimits(limits);

        NetworkImageView next;
        next.setUrl(m_hostile.baseUrl() + QStringLiteral("/next.png"));
        QTRY_COMPARE_WITH_TIMEOUT(next.status(), NetworkImageView::Status::Ready, 10000);
    }

    // A wide source whose outer quarters are blue and middle half red: the
    // cover of a taller box keeps the middle (all red), where a stretch would
    // bring the blue to the edges. Both ways of drawing a cover are checked.
    void coverScalingCropsInsteadOfStretching()
    {
        QImage wide(400, 100, QImage::Format_RGB32);
        wide.fill(Qt::blue);
        // The temporary painter ends with this statement, so the image is complete before it is
        // read.
        QPainter(&wide).fillRect(100, 0, 200, 100, Qt::red);
        const QSize box(200, 130);

        // Covering 200×130 from 400×100 scales by 1.3 to 520×130 and cuts 160 pixels off each
        // side. That leaves source columns 123 to 277, well inside the red from 100 to 300.
        const QImage scaled = NetworkImageView::scaledToCover(wide, box, 1.0);
        QImage drawn(box, QImage::Format_RGB32);
        // Any part that drawCover() left unpainted would stay black and fail the check for red.
        drawn.fill(Qt::black);
        {
            QPainter painter(&drawn);
            NetworkImageView::drawCover(painter, QRectF(QPointF(0, 0), box), wide);
        }
        for (const QImage &cover : {scaled, drawn}) {
            QCOMPARE(cover.size(), box);
            for (const QPoint &p : {QPoint(0, 0), QPoint(199, 0), QPoint(0, 129), QPoint(199, 129), QPoint(100, 65)}) {
                const QColor colour = cover.pixelColor(p);
                // Some tolerance, since smooth scaling may shift the colour slightly.
                QVERIFY2(colour.red() > 200 && colour.blue() < 50,
                         qPrintable(QStringLiteral("%1,%2 is %3").arg(p.x()).arg(p.y()).arg(colour.name())));
            }
        }
    }
};

QTEST_MAIN(TestNetworkImages)
#include "tst_network_images.moc"
