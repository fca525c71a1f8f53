// SPDX-License-Identifier: GPL-3.0-or-later
// Replies that never end, against the shared client: a server on 127.0.0.1
// that sends one-byte chunks as fast as the client takes them, for as long
// as the client stays. The request ends at its deadline, the memory stays
// where it was, and the next request works.
//
// PELMORA_FLOOD_SECONDS sets how long the flood runs (default 8; the fault
// this guards against took 60 s to show as a crash, but its growth shows in
// the first seconds).

#include "net/http/dio_util.h"
#include "net/http/net_settings.h"
#include "video/load_failure.h"

#include "net_test_support.h"
#include "test_http_server.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

#include <unistd.h>

namespace {

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// Answers every request with a chunked body of one-byte chunks that never
// ends, writing whenever less than a megabyte waits in its socket. It runs
// on a thread of its own, so that it sends as fast as a server elsewhere
// would, whatever the test's thread is doing.
class ChunkFlood : public QObject
{
public:
    ~ChunkFlood() override
    {
        QMetaObject::invokeMethod(this, [this] { m_server.reset(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    bool start()
    {
        moveToThread(&m_thread);
        m_thread.start();
        bool listening = false;
        QMetaObject::invokeMethod(this, [this, &listening] {
            m_server = std::make_unique<QTcpServer>();
            connect(m_server.get(), &QTcpServer::newConnection, this, [this] {
                while (QTcpSocket *socket = m_server->nextPendingConnection()) {
                    socket->setParent(m_server.get());
                    serve(socket);
                }
            });
            listening = m_server->listen(QHostAddress::LocalHost);
            m_port = m_server->serverPort();
        }, Qt::BlockingQueuedConnection);
        return listening;
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/flood").arg(m_port); }
    // The one-byte chunks written so far (the body's bytes).
    qint64 sent() const { return m_sent; }
    // Whether the client has closed its connection.
    bool closed() const { return m_closed; }

private:
    void serve(QTcpSocket *socket)
    {
        connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            m_closed = true;
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            if (!socket->property("answered").toBool() && socket->readAll().contains("\r\n\r\n")) {
                socket->setProperty("answered", true);
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n");
                feed(socket);
            }
        });
        connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { feed(socket); });
    }
    void feed(QTcpSocket *socket)
    {
        static const QByteArray block = QByteArray("1\r\n \r\n").repeated(16 * 1024);
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < (1 << 20)) {
            socket->write(block);
            m_sent += block.size() / 6;
        }
    }

    QThread m_thread;
    std::unique_ptr<QTcpServer> m_server;
    std::atomic<quint16> m_port{0};
    std::atomic<qint64> m_sent{0};
    std::atomic<bool> m_closed{false};
};

} // namespace

class TestHostileBodies : public QObject
{
    Q_OBJECT

    NetTest::Environment m_env;

private Q_SLOTS:
    void initTestCase() { m_env.initTestCase(); }
    void init() { m_env.init(); }
    void cleanup() { m_env.cleanup(); }

    void endlessChunksEndAtTheDeadlineAndLeaveNoMemory()
    {
        const int seconds = qEnvironmentVariableIntValue("PELMORA_FLOOD_SECONDS") > 0
            ? qEnvironmentVariableIntValue("PELMORA_FLOOD_SECONDS") : 8;
        ChunkFlood flood;
        QVERIFY(flood.start());
        TestHttpServer next;
        QVERIFY(next.start());
        next.on("/next", Answer::envelope(200));
        // The jar first, so that its allocations are not counted.
        QVERIFY(NetTest::run(DioUtil::instance().request(QStringLiteral("GET"), next.baseUrl() + QStringLiteral("/next"))).ok());

        NetSettings::setDeadlineMs(seconds * 1000);
        const qint64 before = residentBytes();
        qint64 peak = before;
        auto running = NetTest::start(DioUtil::instance().request(QStringLiteral("GET"), flood.url()));
        QElapsedTimer clock;
        clock.start();
        while (!running->finished && clock.elapsed() < (seconds + 20) * 1000) {
            QTest::qWait(100);
            peak = std::max(peak, residentBytes());
        }
        QVERIFY2(running->finished && running->netError, qPrintable(running->describe()));
        QVERIFY2(running->netError->kind() == NetErrorKind::receiveTimeout
                         || running->netError->kind() == NetErrorKind::badResponse,
                 running->netError->what());
        // The transfer itself stops, not only our wait: the client reads at
        // most a little more of the body and closes the connection. The
        // bound is in bytes, not seconds. Qt's network thread takes the
        // abort only after the read it is in, which ends once the reply's
        // read buffer (256 KiB of body) is full: one-byte chunks are parsed
        // with a system call or two each, which takes seconds on a busy core
        // under the sanitizer. The fault this guards against (no read
        // buffer) read on for as long as the server sent.
        constexpr qint64 kReadAfterError = 2 * 1024 * 1024;
        const qint64 atError = flood.sent();
        QElapsedTimer sinceError;
        sinceError.start();
        while (!flood.closed() && flood.sent() - atError <= kReadAfterError && sinceError.elapsed() < 60000) {
            QTest::qWait(100);
            peak = std::max(peak, residentBytes());
        }
        QVERIFY2(flood.sent() - atError <= kReadAfterError,
                 qPrintable(QStringLiteral("%1 KiB of body sent after the error").arg((flood.sent() - atError) >> 10)));
        QVERIFY2(flood.closed(), qPrintable(QStringLiteral("the connection is still open %1 s after the error; %2 KiB sent since")
                                                    .arg(sinceError.elapsed() / 1000).arg((flood.sent() - atError) >> 10)));
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer keeps freed memory in quarantine and pads every
        // allocation: resident memory says nothing of ours there.
        qInfo() << "resident memory grew by" << ((peak - before) >> 20) << "MiB (not checked under AddressSanitizer)";
#else
        QVERIFY2(peak - before < 64 * 1024 * 1024,
                 qPrintable(QStringLiteral("resident memory grew by %1 MiB while %2 MiB were sent")
                                    .arg((peak - before) >> 20).arg(flood.sent() >> 20)));
#endif

        NetSettings::setDeadlineMs(NetSettings::kDeadlineMs);
        QVERIFY(NetTest::run(DioUtil::instance().request(QStringLiteral("GET"), next.baseUrl() + QStringLiteral("/next"))).ok());
    }

    // What the catalogue screens say of a reply they could not use: a
    // success status with an unreadable or oversized body is no server
    // error with a code.
    void unusableRepliesAreNamedForWhatHappened_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reason");
        QTest::newRow("HTML for JSON") << 200 << QByteArray("<html>maintenance</html>") << QStringLiteral("服务器返回的数据无法读取");
        QTest::newRow("a JSON array") << 200 << QByteArray("[1,2]") << QStringLiteral("服务器返回的数据无法读取");
        QTest::newRow("over the body cap") << 200 << QByteArray(4096, ' ') + "{}" << QStringLiteral("服务器返回的数据无法读取");
        QTest::newRow("an error status") << 503 << QByteArray("{}") << QStringLiteral("服务器出错（HTTP 503）");
    }

    void unusableRepliesAreNamedForWhatHappened()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, reason);
        NetSettings::setMaxBodyBytes(2048);
        TestHttpServer server;
        QVERIFY(server.start());
        server.on("/x", Answer::json(body, status));
        const auto result = NetTest::run(DioUtil::instance().request(QStringLiteral("GET"), server.baseUrl() + QStringLiteral("/x")));
        NetSettings::setMaxBodyBytes(NetSettings::kMaxBodyBytes);
        QVERIFY(result.finished && result.netError);
        QCOMPARE(LoadFailure::reasonOf(*result.netError), reason);
    }
};

QTEST_GUILESS_MAIN(TestHostileBodies)
#include "tst_hostile_bodies.moc"
