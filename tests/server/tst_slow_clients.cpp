// SPDX-License-Identifier: GPL-3.0-or-later
// Slow clients against the content service on raw sockets: hundreds of
// connections from one address, each sending one byte of its request head
// every half second (the idle time-out never fires for them), while the
// service runs with few descriptors, as under systemd's default limit.
// Another client is answered all along, and the slow ones are closed once
// their heads' time is up.

#include "content_service_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int kSlowClients = 400;
constexpr int kHeadSeconds = 2;

// The status of one request from a client at source, or 0 when no answer
// came within timeoutMs.
int statusFrom(const QString &source, int port, int timeoutMs)
{
    QTcpSocket socket;
    if (!socket.bind(QHostAddress(source)))
        return -1;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    QElapsedTimer clock;
    clock.start();
    if (!socket.waitForConnected(timeoutMs))
        return 0;
    socket.write("GET /system/get/serverTime HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    while (!answer.contains("\r\n\r\n") && clock.elapsed() < timeoutMs) {
        if (socket.waitForReadyRead(int(std::max<qint64>(1, timeoutMs - clock.elapsed()))))
            answer += socket.readAll();
        else if (socket.state() != QAbstractSocket::ConnectedState)
            break;
    }
    if (!answer.startsWith("HTTP/1.1 "))
        return 0;
    return answer.mid(9, 3).toInt();
}

} // namespace

class TestSlowClients : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dataDir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dataDir.isValid());
        QVERIFY(QDir(m_dataDir.path()).mkpath(QStringLiteral("media")));
        QVERIFY(QDir(m_dataDir.path()).mkpath(QStringLiteral("covers")));
        const QJsonObject catalogue{{QStringLiteral("firstCategories"), QJsonArray()},
                                    {QStringLiteral("secondCategories"), QJsonArray()},
                                    {QStringLiteral("items"), QJsonArray()}};
        QFile file(m_dataDir.filePath(QStringLiteral("catalogue.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(catalogue).toJson());
    }

    void slowHeadsHoldNoSlotForLong()
    {
        ContentServiceProcess service;
        // Few descriptors: a few hundred slow clients would take every slot.
        service.process.setChildProcessModifier([] {
            const rlimit few{256, 256};
            ::setrlimit(RLIMIT_NOFILE, &few);
        });
        QVERIFY(service.start(m_dataDir.path(), {QStringLiteral("--head-timeout"), QString::number(kHeadSeconds)}));

        const QByteArray head = "GET /system/get/serverTime HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
        std::vector<std::unique_ptr<QTcpSocket>> slow;
        for (int i = 0; i < kSlowClients; ++i) {
            slow.push_back(std::make_unique<QTcpSocket>());
            slow.back()->connectToHost(QStringLiteral("127.0.0.1"), quint16(service.port));
        }
        qsizetype sent = 0;
        QTimer drip;
        connect(&drip, &QTimer::timeout, this, [&] {
            const char byte = sent < head.size() ? head.at(sent) : 'a';
            ++sent;
            for (const auto &socket : slow) {
                if (socket->state() == QAbstractSocket::ConnectedState)
                    socket->write(&byte, 1);
            }
        });
        drip.start(500);
        QTest::qWait(1000);

        // Another client is answered while the slow ones drip, again and again.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < (kHeadSeconds + 2) * 1000) {
            QCOMPARE(statusFrom(QStringLiteral("127.0.0.2"), service.port, 3000), 200);
            QTest::qWait(300);
        }
        // Their heads' time is up: every slow client has been let go,
        // although each sent a byte twice a second.
        const auto connected = [&slow] {
            return std::count_if(slow.begin(), slow.end(), [](const auto &socket) {
                return socket->state() == QAbstractSocket::ConnectedState;
            });
        };
        QTRY_COMPARE_WITH_TIMEOUT(connected(), 0, (kHeadSeconds + 3) * 1000);
        QCOMPARE(statusFrom(QStringLiteral("127.0.0.1"), service.port, 3000), 200);
    }
};

QTEST_GUILESS_MAIN(TestSlowClients)
#include "tst_slow_clients.moc"
