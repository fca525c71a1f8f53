// The network image view and its loader against a loopback HTTP server that
// fails on purpose: retries, the disk cache, the placeholders.

#include "test_support.h"

#include "video/network_image_loader.h"
#include "video/network_image_view.h"

#include <QBuffer>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QImage>
#include <QTest>

class TestNetworkImages : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QHttpServer m_server;
    int m_port = 0;
    int m_failuresLeft = 0;
    int m_requests = 0;
    QByteArray m_png;

    QString url(const QString &name) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(name); }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QImage image(40, 26, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QBuffer buffer(&m_png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");

        m_server.route(QStringLiteral("/<arg>"), [this](const QString &, const QHttpServerRequest &) {
            ++m_requests;
            if (m_failuresLeft != 0) {
                --m_failuresLeft;
                return QHttpServerResponse(QHttpServerResponder::StatusCode::InternalServerError);
            }
            QHttpServerResponse response("image/png", m_png);
            response.setHeader("Cache-Control", "max-age=86400");
            return response;
        });
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
        QVERIFY(m_port > 0);
    }

    void init()
    {
        m_requests = 0;
        m_failuresLeft = 0;
    }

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
        view.setUrl(url(QStringLiteral("retry-%1.png").arg(failures)));
        QCOMPARE(view.status(), NetworkImageView::Status::Loading);
        const auto expected = shown ? NetworkImageView::Status::Ready : NetworkImageView::Status::Failed;
        QTRY_COMPARE_WITH_TIMEOUT(view.status(), expected, 5000);
        QCOMPARE(m_requests, requests);
    }

    void aPictureSeenBeforeComesFromTheCache()
    {
        const QString address = url(QStringLiteral("cached.png"));
        {
            NetworkImageView first;
            first.setUrl(address);
            QTRY_COMPARE(first.status(), NetworkImageView::Status::Ready);
        }
        // In memory: at once.
        NetworkImageView second;
        second.setUrl(address);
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
        QCOMPARE(view.status(), NetworkImageView::Status::Failed);
        QCOMPARE(m_requests, 0);
    }

    void coverScalingCropsInsteadOfStretching()
    {
        QImage wide(400, 100, QImage::Format_RGB32);
        wide.fill(Qt::red);
        const QImage cover = NetworkImageView::scaledToCover(wide, QSize(200, 130), 1.0);
        QCOMPARE(cover.size(), QSize(200, 130));
        QCOMPARE(cover.pixelColor(0, 0), QColor(Qt::red));
    }
};

QTEST_MAIN(TestNetworkImages)
#include "tst_network_images.moc"
