// SPDX-License-Identifier: GPL-3.0-or-later
// The content service as a network peer: what it does with hostile or
// careless clients on raw sockets (oversized requests, idle and excess
// connections, slow readers, upgrades, HTTP/1.0, foreign Host names). Runs
// the built program on a small data folder of the test's own.

#include "content_service_process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr qint64 kLargeFileSize = 512LL * 1024 * 1024;
const QByteArray kLargeFile = "/media/large.bin";
const QByteArray kCataloguePage = "/system/home/find/groups/items?bid=11&startRow=0&rowSize=30";

// Bytes read from one connection, and whether the service closed it.
struct Exchange
{
    QByteArray bytes;
    bool closed = false;

    int status() const { return statusAt(0); }
    int statusAt(qsizetype from) const
    {
        return from + 12 <= bytes.size() && bytes.mid(from, 7) == "HTTP/1." ? bytes.mid(from + 9, 3).toInt() : 0;
    }
    // Status lines at the start of the bytes and after each complete answer.
    int answers() const
    {
        int count = 0;
        for (qsizetype at = 0; at >= 0 && statusAt(at) != 0; at = endOfAnswerAt(at))
            ++count;
        return count;
    }
    QByteArray body() const { return bytes.mid(bytes.indexOf("\r\n\r\n") + 4); }
    bool hasWholeAnswer() const { return endOfAnswerAt(0) >= 0; }

    // Where the answer starting at from ends, or -1 while it is incomplete.
    qsizetype endOfAnswerAt(qsizetype from) const
    {
        const qsizetype headEnd = bytes.indexOf("\r\n\r\n", from);
        if (headEnd < 0)
            return -1;
        qint64 length = 0;
        for (const QByteArray &line : bytes.mid(from, headEnd - from).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        const qsizetype end = headEnd + 4 + length;
        return end <= bytes.size() ? end : -1;
    }
};

// Reads from socket until enough says so, the peer closes, or the deadline passes.
void readUntil(QTcpSocket &socket, Exchange &exchange, const std::function<bool(const Exchange &)> &enough,
               int timeoutMs = 20000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        exchange.bytes += socket.readAll();
        if (enough && enough(exchange))
            return;
        if (socket.state() == QAbstractSocket::UnconnectedState) {
            exchange.closed = true;
            return;
        }
        socket.waitForReadyRead(100);
    }
}

// Sends request on a fresh connection and reads until the service closes it
// (or enough is read).
Exchange exchange(int port, const QByteArray &request, const std::function<bool(const Exchange &)> &enough = {})
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    Exchange result;
    if (!socket.waitForConnected(10000))
        return result;
    socket.write(request);
    socket.flush();
    readUntil(socket, result, enough);
    return result;
}

QByteArray get(const QByteArray &target, const QByteArray &extraHeaders = {}, const QByteArray &version = "HTTP/1.1")
{
    return "GET " + target + ' ' + version + "\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n";
}

qint64 residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

qsizetype openDescriptors(qint64 pid)
{
    return QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size();
}

// The soft limit on open files of process pid, from /proc/<pid>/limits
// ("Max open files  <soft>  <hard>  files"); -1 when not found.
qint64 openFilesLimit(qint64 pid)
{
    QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!limits.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : limits.readAll().split('\n')) {
        if (line.startsWith("Max open files")) {
            bool ok = false;
            const qint64 soft = line.mid(int(sizeof "Max open files") - 1).simplified().split(' ').value(0).toLongLong(&ok);
            return ok ? soft : -1;
        }
    }
    return -1;
}

} // namespace

class TestConnections : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dataDir;
    std::unique_ptr<ContentServiceProcess> m_service;

    bool writeFile(const QString &name, const QByteArray &content)
    {
        QFile file(m_dataDir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dataDir.isValid());
        QVERIFY(QDir(m_dataDir.path()).mkpath(QStringLiteral("media")));
        QVERIFY(QDir(m_dataDir.path()).mkpath(QStringLiteral("covers")));
        // A catalogue of one invented item is enough for the catalogue pages.
        const QJsonObject item{{QStringLiteral("listId"), 1101}, {QStringLiteral("aid"), 1},
                               {QStringLiteral("bid"), 11}, {QStringLiteral("title"), QStringLiteral("Test item")},
                               {QStringLiteral("img"), QStringLiteral("covers/1101.png")},
                               {QStringLiteral("links"), QStringLiteral("media/small.bin")}};
        const QJsonObject catalogue{{QStringLiteral("firstCategories"), QJsonArray()},
                                    {QStringLiteral("secondCategories"), QJsonArray()},
                                    {QStringLiteral("items"), QJsonArray{item}}};
        QVERIFY(writeFile(QStringLiteral("catalogue.json"), QJsonDocument(catalogue).toJson()));
        QVERIFY(writeFile(QStringLiteral("media/small.bin"), QByteArray(1000, 'x')));
        // Sparse: large to any reader, next to nothing on disk.
        QFile large(m_dataDir.filePath(QString::fromLatin1(kLargeFile.mid(1))));
        QVERIFY(large.open(QIODevice::WriteOnly));
        QVERIFY(large.resize(kLargeFileSize));
        large.close();

        m_service = std::make_unique<ContentServiceProcess>();
        QVERIFY(m_service->start(m_dataDir.path()));
    }

    void cleanupTestCase() { m_service.reset(); }

    void requestLimits_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");

        const QByteArray longQuery = "/system/get/serverTime?pad=" + QByteArray(9 * 1024, 'a');
        const QByteArray hugeQuery = "/system/get/serverTime?pad=" + QByteArray(200 * 1024, 'a');
        const QByteArray fittingQuery = "/system/get/serverTime?pad=" + QByteArray(7 * 1024, 'a');
        QByteArray manyHeaders;
        for (int i = 0; i < 300; ++i)
            manyHeaders += "X-Filler-" + QByteArray::number(i) + ": " + QByteArray(60, 'b') + "\r\n";
        const QByteArray post = "POST /system/get/serverTime HTTP/1.1\r\nHost: 127.0.0.1\r\n";

        QTest::newRow("request target within the limit") << get(fittingQuery) << 200;
        QTest::newRow("request target too long") << get(longQuery) << 414;
        QTest::newRow("request target past the connection buffer") << get(hugeQuery) << 414;
        QTest::newRow("header within the limit") << get("/system/get/serverTime", "X-Pad: " + QByteArray(12 * 1024, 'c') + "\r\n") << 200;
        QTest::newRow("one header too large") << get("/system/get/serverTime", "X-Pad: " + QByteArray(20 * 1024, 'c') + "\r\n") << 431;
        QTest::newRow("too many header lines") << get("/system/get/serverTime", manyHeaders) << 431;
        QTest::newRow("headers past the connection buffer") << get("/system/get/serverTime", "X-Pad: " + QByteArray(200 * 1024, 'c') + "\r\n") << 431;
        QTest::newRow("small body") << QByteArray(post + "Content-Length: 5\r\n\r\nhello") << 405;
        QTest::newRow("body announced too large") << QByteArray(post + "Content-Length: 104857600\r\n\r\n") << 413;
        QTest::newRow("body of unknown length") << QByteArray(post + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n") << 411;
    }

    void requestLimits()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);

        const Exchange answer = exchange(m_service->port, request, &Exchange::hasWholeAnswer);
        QCOMPARE(answer.status(), status);
        // The service goes on answering others.
        QCOMPARE(exchange(m_service->port, get("/system/get/serverTime"), &Exchange::hasWholeAnswer).status(), 200);
    }

    // A client reading a large file slowly must not make the service read
    // ahead of it into memory, whatever the request looks like.
    void residentMemoryStaysFlatWhileStreaming_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("whole file") << get(kLargeFile);
        QTest::newRow("open range from 0") << get(kLargeFile, "Range: bytes=0-\r\n");
        QTest::newRow("range to the end") << get(kLargeFile, "Range: bytes=1000-536870911\r\n");
        QTest::newRow("head") << QByteArray("HEAD " + kLargeFile + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    }

    void residentMemoryStaysFlatWhileStreaming()
    {
        QFETCH(QByteArray, request);
        constexpr qint64 kToRead = 48LL * 1024 * 1024;
        constexpr qint64 kAllowedGrowthKiB = 32 * 1024;   // far below the file's 512 MiB

        const qint64 pid = m_service->process.processId();
        const qint64 before = residentKiB(pid);
        QVERIFY(before > 0);

        QTcpSocket socket;
        socket.setReadBufferSize(256 * 1024);
        socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_service->port));
        QVERIFY(socket.waitForConnected(10000));
        socket.write(request);
        qint64 received = 0;
        qint64 peak = before;
        const QDeadlineTimer deadline(60000);
        // A HEAD answer ends with its header block on a connection that stays
        // open: from then on the service is only watched for two seconds.
        const bool head = request.startsWith("HEAD");
        QByteArray headAnswer;
        QDeadlineTimer watchAfterHead(QDeadlineTimer::Forever);
        while (received < kToRead && socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()
               && !watchAfterHead.hasExpired()) {
            socket.waitForReadyRead(100);
            const QByteArray chunk = socket.read(256 * 1024);
            received += chunk.size();
            if (head && watchAfterHead.isForever()) {
                headAnswer += chunk;
                if (headAnswer.contains("\r\n\r\n"))
                    watchAfterHead.setRemainingTime(2000);
            }
            // Pauses leave the service time to buffer if it were going to.
            if (received % (8 * 1024 * 1024) < 256 * 1024)
                QTest::qWait(50);
            peak = std::max(peak, residentKiB(pid));
        }
        if (head)
            QVERIFY2(headAnswer.contains("\r\n\r\n"), headAnswer.constData());
        else
            QVERIFY2(received >= kToRead, qPrintable(QString::number(received)));
        peak = std::max(peak, residentKiB(pid));
        QVERIFY2(peak - before < kAllowedGrowthKiB,
                 qPrintable(QStringLiteral("resident %1 KiB before, %2 KiB at the peak").arg(before).arg(peak)));
    }

    void idleConnectionsAreClosed_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("nothing sent") << QByteArray();
        QTest::newRow("half a request line") << QByteArray("GET /system/get/serv");
        QTest::newRow("after an answer, kept alive") << get("/system/get/serverTime");
    }

    void idleConnectionsAreClosed()
    {
        QFETCH(QByteArray, sent);

        ContentServiceProcess service;
        QVERIFY(service.start(m_dataDir.path(), {QStringLiteral("--idle-timeout"), QStringLiteral("1")}));
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(service.port));
        QVERIFY(socket.waitForConnected(10000));
        socket.write(sent);
        Exchange result;
        readUntil(socket, result, {}, 30000);
        QVERIFY(result.closed);
        QCOMPARE(result.answers(), sent.endsWith("\r\n\r\n") ? 1 : 0);
    }

    // More connections than the service has descriptors for: it refuses or
    // parks the excess, closes the idle ones after their time-out and then
    // serves a newcomer, instead of ceasing to accept.
    void descriptorExhaustionRecovers()
    {
        constexpr int kIdleSockets = 300;
        ContentServiceProcess service;
        service.process.setChildProcessModifier([] {
            const rlimit limit{256, 256};
            setrlimit(RLIMIT_NOFILE, &limit);
        });
        QVERIFY(service.start(m_dataDir.path(), {QStringLiteral("--idle-timeout"), QStringLiteral("3")}));
        const qint64 pid = service.process.processId();
        QCOMPARE(openFilesLimit(pid), 256);
        const qsizetype idleDescriptors = openDescriptors(pid);

        // From many addresses: one address alone may hold only a share of
        // the connections.
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < kIdleSockets; ++i) {
            idle.push_back(std::make_unique<QTcpSocket>());
            QVERIFY(idle.back()->bind(QHostAddress(QStringLiteral("127.0.1.%1").arg(1 + i % 50))));
            idle.back()->connectToHost(QStringLiteral("127.0.0.1"), quint16(service.port));
        }
        // The service holds as many of them as its limit allows.
        QTRY_VERIFY_WITH_TIMEOUT(openDescriptors(pid) >= idleDescriptors + 150, 30000);

        const auto newcomerServed = [&] {
            return exchange(service.port, get(kCataloguePage), &Exchange::hasWholeAnswer).status() == 200;
        };
        QTRY_VERIFY_WITH_TIMEOUT(newcomerServed(), 90000);
        // The idle ones are gone by now, closed by the service.
        QTRY_VERIFY_WITH_TIMEOUT(openDescriptors(pid) <= idleDescriptors + 5, 30000);
    }

    void webSocketUpgradeGetsOneAnswer()
    {
        // The upgrade request, then a plain one on the same connection that
        // asks to close: two requests must give exactly two answers.
        const QByteArray upgrade = get("/system/get/serverTime",
                                       "Connection: Upgrade\r\nUpgrade: websocket\r\n"
                                       "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n");
        const Exchange result = exchange(m_service->port, upgrade + get("/second/request", "Connection: close\r\n"));
        QVERIFY(result.closed);
        QCOMPARE(result.bytes.count("HTTP/1."), 2);
        QCOMPARE(result.status(), 200);
        // The second answer is the second request's.
        QCOMPARE(result.statusAt(result.endOfAnswerAt(0)), 404);
        QVERIFY(result.bytes.mid(result.endOfAnswerAt(0)).contains("/second/request"));
    }

    void connectionPersistence_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<bool>("keptOpen");

        QTest::newRow("HTTP/1.0") << get(kCataloguePage, {}, "HTTP/1.0") << false;
        QTest::newRow("HTTP/1.0 asking to keep alive") << get(kCataloguePage, "Connection: keep-alive\r\n", "HTTP/1.0") << true;
        QTest::newRow("HTTP/1.1") << get(kCataloguePage) << true;
        QTest::newRow("HTTP/1.1 asking to close") << get(kCataloguePage, "Connection: close\r\n") << false;
        QTest::newRow("HTTP/1.0 media file") << get("/media/small.bin", {}, "HTTP/1.0") << false;
    }

    void connectionPersistence()
    {
        QFETCH(QByteArray, request);
        QFETCH(bool, keptOpen);

        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_service->port));
        QVERIFY(socket.waitForConnected(10000));
        socket.write(request);
        Exchange first;
        readUntil(socket, first, &Exchange::hasWholeAnswer);
        QCOMPARE(first.status(), 200);
        if (!keptOpen) {
            // Well before the idle time-out.
            QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, 15000);
            return;
        }
        socket.write(request);
        Exchange second;
        readUntil(socket, second, &Exchange::hasWholeAnswer);
        QCOMPARE(second.status(), 200);
    }

    // Answers name the service by its own address, never by a Host header
    // the client made up (a page under another name resolving to 127.0.0.1).
    void foreignHostIsNotEchoed_data()
    {
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<QByteArray>("named");   // PORT stands for the service's port

        QTest::newRow("own address") << QByteArray("127.0.0.1:PORT") << QByteArray("http://127.0.0.1:PORT");
        QTest::newRow("own name") << QByteArray("localhost:PORT") << QByteArray("http://localhost:PORT");
        QTest::newRow("own name in capitals") << QByteArray("LOCALHOST:PORT") << QByteArray("http://localhost:PORT");
        QTest::newRow("other name") << QByteArray("rebound.example:PORT") << QByteArray("http://127.0.0.1:PORT");
        QTest::newRow("own address as a prefix") << QByteArray("127.0.0.1.rebound.example:PORT") << QByteArray("http://127.0.0.1:PORT");
        QTest::newRow("other port") << QByteArray("127.0.0.1:1") << QByteArray("http://127.0.0.1:PORT");
        QTest::newRow("no port") << QByteArray("localhost") << QByteArray("http://127.0.0.1:PORT");
        QTest::newRow("markup") << QByteArray("a\"><b>:PORT") << QByteArray("http://127.0.0.1:PORT");
    }

    void foreignHostIsNotEchoed()
    {
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, named);
        const QByteArray port = QByteArray::number(m_service->port);
        host.replace("PORT", port);
        named.replace("PORT", port);

        for (const QByteArray &target : {QByteArray("/system/get/tovrahallUrl"), QByteArray("/host.json"),
                                         QByteArray(kCataloguePage), QByteArray("/appcast.xml")}) {
            const Exchange answer = exchange(m_service->port,
                                             "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n");
            QCOMPARE(answer.status(), 200);
            QVERIFY2(answer.body().contains(named), answer.body().constData());
            if (named != "http://" + host.toLower())
                QVERIFY2(!answer.body().contains(host), answer.body().constData());
        }
    }
};

QTEST_GUILESS_MAIN(TestConnections)
#include "tst_connections.moc"
