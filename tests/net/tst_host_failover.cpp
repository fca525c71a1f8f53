// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/api/apis.h"
#include "net/api/hosts.h"
#include "net/http/dio_util.h"
#include "net/http/host_failover.h"
#include "net/http/net_settings.h"
#include "utils/utils.h"

#include "net_test_support.h"
#include "test_http_server.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using NetTest::LogCapture;

Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(QList<Answer>)

namespace {

constexpr qint64 kNow = 1800000000000;
constexpr qint64 kHour = 3600 * 1000;
const QString kPrimary = QStringLiteral("http://pelmora-primary.invalid");
const QString kPlatform = QStringLiteral("http://pelmora-platform.invalid");
const QByteArray kServerTime = "/system/get/serverTime";
const QByteArray kHostList = "/host.json";
const QByteArray kSecond = "/system/home/find/bgroups";

// A host list naming "{W}" (replaced by the working host) for the desktop.
Answer hostList(const QByteArray &data = R"({"type":1,"intro":"","iosurl":"{W}","andurl":"http://android.invalid"})")
{
    return Answer::json(R"({"code":200,"data":)" + data + '}');
}

QCoro::Task<BaseResp> secondCategories()
{
    return DioUtil::instance().request(QStringLiteral("GET"), QuillonApi::GET_SECOND_CATEGORY(), OrderedMap{{"aid", 3}});
}

} // namespace

// Fail-over against a real name-resolution failure: the primary content host
// is a name under ".invalid"; the secondary host, the host list and the host
// the list names are loopback servers.
class TestHostFailover : public QObject
{
    Q_OBJECT

    NetTest::Environment m_env;
    std::unique_ptr<TestHttpServer> m_secondary; // serverTime, and content once switched to
    std::unique_ptr<TestHttpServer> m_list;      // /host.json
    std::unique_ptr<TestHttpServer> m_working;   // the host the list names

    static QVariant stored(const QString &key) { return NetTest::run(Utils::spReadData(key)).value.value_or(QVariant()); }
    static void store(const QString &key, const QVariant &value) { static_cast<void>(NetTest::run(Utils::spWriteData(key, value))); }

    void expectLookupFailure(const Outcome<BaseResp> &result, const QString &host)
    {
        QVERIFY2(result.netError, qPrintable(result.describe()));
        QCOMPARE(result.netError->kind(), NetErrorKind::general);
        QCOMPARE(result.netError->message(), QStringLiteral("Failed host lookup: '%1'").arg(host));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The ".invalid" names are looked up by the machine's DNS server, and
        // a reply it loses costs glibc's resolver 5 s before it asks again:
        // longer than a request may take to be sent here, and a request
        // whose lookup times out fails as sendTimeout, not as a failed
        // lookup. Asked again after 1 s instead, the name still fails by
        // the server's own answer.
        qputenv("RES_OPTIONS", "timeout:1 attempts:5");
        m_env.initTestCase();
    }

    void init()
    {
        m_env.init();
        m_secondary = std::make_unique<TestHttpServer>();
        m_list = std::make_unique<TestHttpServer>();
        m_working = std::make_unique<TestHttpServer>();
        QVERIFY(m_secondary->start() && m_list->start() && m_working->start());
        Hosts::setPrimary(kPrimary);
        Hosts::setSecondary(m_secondary->baseUrl());
        Hosts::setHostList(m_list->baseUrl());
        Hosts::setPlatform(kPlatform);
        Hosts::setTest(QStringLiteral("http://pelmora-test.invalid"));
        QuillonApi::reset();
        TovraApi::reset();
        // The send time-out covers the name lookup: the application's own,
        // with room for a lookup asked twice. The lookups' replies time out
        // after 1 s.
        NetSettings::setTimeouts(NetSettings::kSendTimeoutMs, 1000);
        NetSettings::setClock([] { return kNow; });
        for (TestHttpServer *server : {m_secondary.get(), m_working.get()})
            server->on(kSecond, Answer::envelope(200, R"([{"aid":3,"bid":31}])"));
    }

    void cleanup()
    {
        QVERIFY(!DioUtil::instance().isLocked());
        m_env.cleanup();
        m_secondary.reset();
        m_list.reset();
        m_working.reset();
    }

    // The secondary host answers code 200: the request goes there with the
    // same path and parameters, and the choice is remembered. The event loop
    // keeps running while the pass looks.
    void switchesToTheSecondaryHost()
    {
        Answer serverTime = Answer::envelope(200, "1734278400123");
        serverTime.delayMs = 200;
        m_secondary->on(kServerTime, serverTime);
        store(QStringLiteral("blockTime"), qint64(12345));
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(5);

        const auto result = NetTest::run(secondCategories());
        QVERIFY2(result.ok(), qPrintable(result.describe()));
        QCOMPARE(result.value->code, 200);
        const QList<RecordedRequest> received = m_secondary->requests();
        QCOMPARE(received.size(), 2);
        QCOMPARE(received.at(0).path, kServerTime);
        QCOMPARE(received.at(0).query, QByteArray("uuid=&os=i100&versions="));
        QCOMPARE(received.at(1).path, kSecond);
        QCOMPARE(received.at(1).query, QByteArray("aid=3"));
        QCOMPARE(QuillonApi::HOST, m_secondary->baseUrl());
        QCOMPARE(stored(QStringLiteral("isoUrlHost")).toString(), m_secondary->baseUrl());
        QCOMPARE(stored(QStringLiteral("blockTime")), QVariant(qint64(0)));
        QVERIFY(LogCapture::contains(QStringLiteral("服务器正常")));
        QVERIFY2(ticks > 10, qPrintable(QString::number(ticks)));
        // Endpoints follow the host from now on.
        QVERIFY(QuillonApi::GET_FIRST_CATEGORY().startsWith(m_secondary->baseUrl()));
    }

    void secondaryAnsweringOtherwiseChangesNothing_data()
    {
        QTest::addColumn<Answer>("serverTime");
        QTest::newRow("code 500") << Answer::envelope(500, "0");
        QTest::newRow("no body") << Answer::json("");
        QTest::newRow("no code") << Answer::json(R"({"data":1})");
    }

    // No switch: the request is resent unchanged, fails again, and after the
    // second pass its error reaches the caller.
    void secondaryAnsweringOtherwiseChangesNothing()
    {
        QFETCH(Answer, serverTime);
        m_secondary->on(kServerTime, serverTime);
        QSignalSpy unlocks(&DioUtil::instance(), &DioUtil::unlocked);

        const auto result = NetTest::run(secondCategories());
        expectLookupFailure(result, QStringLiteral("pelmora-primary.invalid"));
        QCOMPARE(m_secondary->requestsTo(kServerTime).size(), HostFailover::kMaxPasses);
        QCOMPARE(unlocks.count(), HostFailover::kMaxPasses);
        QCOMPARE(QuillonApi::HOST, kPrimary);
        QVERIFY(!stored(QStringLiteral("isoUrlHost")).isValid());
        QVERIFY(m_list->requests().isEmpty());
    }

    void blockTime_data()
    {
        QTest::addColumn<qint64>("blockTime"); // -1: absent
        QTest::addColumn<bool>("listFetched");
        QTest::addColumn<qint64>("blockTimeAfter");

        QTest::newRow("absent: the clock starts") << qint64(-1) << false << kNow;
        QTest::newRow("0: the clock starts") << qint64(0) << false << kNow;
        QTest::newRow("5 hours old") << kNow - 5 * kHour << false << kNow - 5 * kHour;
        QTest::newRow("exactly 72 hours old") << kNow - HostFailover::kBlockMs << false << kNow - HostFailover::kBlockMs;
        QTest::newRow("72 hours and 1 ms old") << kNow - HostFailover::kBlockMs - 1 << true << kNow - HostFailover::kBlockMs - 1;
    }

    // The secondary host cannot be reached: the host list is asked only once
    // "blockTime" is older than 72 hours.
    void blockTime()
    {
        QFETCH(qint64, blockTime);
        QFETCH(bool, listFetched);
        QFETCH(qint64, blockTimeAfter);
        Hosts::setSecondary(QStringLiteral("http://127.0.0.1:%1").arg(TestHttpServer::closedPort()));
        Answer list = hostList();
        list.body.replace("{W}", m_working->baseUrl().toUtf8());
        m_list->on(kHostList, list);
        if (blockTime >= 0)
            store(QStringLiteral("blockTime"), blockTime);

        const auto result = NetTest::run(secondCategories());
        QCOMPARE(stored(QStringLiteral("blockTime")), QVariant(blockTimeAfter));
        QCOMPARE(m_list->requestsTo(kHostList).size(), listFetched ? 1 : 0);
        if (!listFetched) {
            expectLookupFailure(result, QStringLiteral("pelmora-primary.invalid"));
            QCOMPARE(QuillonApi::HOST, kPrimary);
            return;
        }
        QVERIFY2(result.ok(), qPrintable(result.describe()));
        QCOMPARE(m_working->requestsTo(kSecond).value(0).query, QByteArray("aid=3"));
        QCOMPARE(QuillonApi::HOST, m_working->baseUrl());
        QCOMPARE(stored(QStringLiteral("isoUrlHost")).toString(), m_working->baseUrl());
    }

    void hostListAttempts_data()
    {
        QTest::addColumn<QList<Answer>>("answers"); // one per request, cycling
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("switched");

        const Answer good = hostList();
        const Answer code404 = Answer::json(R"({"code":404})");
        const Answer http500 = Answer::json("{}", 500);
        Answer slow = good;
        slow.delayMs = 3000; // past the lookups' receive time-out

        QTest::newRow("A answers") << QList<Answer>{good} << 1 << true;
        QTest::newRow("A code 404, B answers") << QList<Answer>{code404, good} << 2 << true;
        QTest::newRow("A code 404, B fails, C answers") << QList<Answer>{code404, http500, good} << 3 << true;
        QTest::newRow("A fails, C answers") << QList<Answer>{http500, good} << 2 << true;
        QTest::newRow("A times out, C answers") << QList<Answer>{slow, good} << 2 << true;
        // Without a host the request is resent, fails again, and the second
        // pass asks the list the same way: twice the attempts of one pass.
        QTest::newRow("A no body, B code 404: none") << QList<Answer>{Answer::json(""), code404} << 4 << false;
        QTest::newRow("A and C fail: none") << QList<Answer>{http500} << 4 << false;
        QTest::newRow("data not an object: fails at once") << QList<Answer>{hostList(R"("{W}")")} << 2 << false;
        QTest::newRow("body an array: fails at once") << QList<Answer>{Answer::json(R"([{"code":200}])")} << 2 << false;
        QTest::newRow("no desktop address: none") << QList<Answer>{hostList(R"({"andurl":"{W}"})")} << 2 << false;
        QTest::newRow("address of the wrong type: fails") << QList<Answer>{hostList(R"({"iosurl":7})")} << 2 << false;
        // Addresses no base URL can be made of are none.
        for (const char *address : {"", "   ", "/api", "file:///etc", "ftp://127.0.0.1", "http://", "127.0.0.1:80"}) {
            QTest::addRow("unusable address \"%s\": none", address)
                << QList<Answer>{hostList(R"({"iosurl":")" + QByteArray(address) + R"("})")} << 2 << false;
        }
    }

    // The three attempts A, B and C at the host list.
    void hostListAttempts()
    {
        QFETCH(QList<Answer>, answers);
        QFETCH(int, requests);
        QFETCH(bool, switched);
        Hosts::setSecondary(QStringLiteral("http://127.0.0.1:%1").arg(TestHttpServer::closedPort()));
        store(QStringLiteral("blockTime"), kNow - HostFailover::kBlockMs - 1);
        for (Answer &answer : answers)
            answer.body.replace("{W}", m_working->baseUrl().toUtf8());
        m_list->onSequence(kHostList, answers);

        const auto result = NetTest::run(secondCategories(), 20000);
        QCOMPARE(m_list->requestsTo(kHostList).size(), requests);
        QCOMPARE(result.ok(), switched);
        QCOMPARE(QuillonApi::HOST, switched ? m_working->baseUrl() : kPrimary);
        if (!switched)
            expectLookupFailure(result, QStringLiteral("pelmora-primary.invalid"));
    }

    // The lookups of a pass share the failed request's deadline: a secondary
    // host that trickles its answer cannot hold the client's lock past it.
    // The request fails with a time-out, the lock is released, and the
    // requests waiting on it go on.
    void aTricklingLookupEndsWithTheRequestsDeadline()
    {
        // (Time for the primary host's lookup to fail first, asked twice.)
        NetSettings::setDeadlineMs(3000);
        Answer trickle = Answer::text("{");
        trickle.declareLength = false;
        trickle.end = Answer::End::stream;
        trickle.streamChunk = " ";
        trickle.streamIntervalMs = 100; // within the receive time-out every time
        m_secondary->on(kServerTime, trickle);
        m_working->on("/next", Answer::envelope(200));

        const auto failing = NetTest::start(secondCategories());
        QTRY_VERIFY_WITH_TIMEOUT(DioUtil::instance().isLocked(), 20000);
        NetSettings::setDeadlineMs(60000);
        const auto waiting = NetTest::start(DioUtil::instance().request(QStringLiteral("GET"), m_working->baseUrl() + "/next"));
        QTRY_VERIFY_WITH_TIMEOUT(failing->finished, 30000);
        QVERIFY2(failing->netError, qPrintable(failing->describe()));
        QVERIFY(failing->netError->kind() == NetErrorKind::sendTimeout
                || failing->netError->kind() == NetErrorKind::receiveTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(waiting->finished, 10000);
        QVERIFY2(waiting->ok(), qPrintable(waiting->describe()));
        QCOMPARE(QuillonApi::HOST, kPrimary);
    }

    // A request naming the secondary host that cannot be resolved goes to
    // the host list at once (there is no secondary to check).
    void secondaryNameFailureGoesToTheHostList()
    {
        Hosts::setSecondary(QStringLiteral("http://pelmora-secondary.invalid"));
        QuillonApi::HOST = Hosts::secondary();
        store(QStringLiteral("blockTime"), kNow - HostFailover::kBlockMs - 1);
        Answer list = hostList();
        list.body.replace("{W}", m_working->baseUrl().toUtf8());
        m_list->on(kHostList, list);

        const auto result = NetTest::run(secondCategories());
        QVERIFY2(result.ok(), qPrintable(result.describe()));
        QCOMPARE(m_list->requestsTo(kHostList).size(), 1);
        QCOMPARE(m_working->requestsTo(kSecond).size(), 1);
        QCOMPARE(QuillonApi::HOST, m_working->baseUrl());
    }

    void otherFailuresNeverStartAPass_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("kind");

        Answer reset = Answer::json(QByteArray(5000, ' '));
        reset.sendBodyBytes = 100;
        reset.end = Answer::End::reset;
        Answer slow = Answer::envelope(200);
        slow.delayMs = 3000;
        QTest::newRow("connection refused") << Answer() << true << int(NetErrorKind::general);
        QTest::newRow("receive time-out") << slow << false << int(NetErrorKind::receiveTimeout);
        QTest::newRow("error status") << Answer::json("{}", 503) << false << int(NetErrorKind::badResponse);
        QTest::newRow("reset mid-body") << reset << false << int(NetErrorKind::general);
    }

    // Only a failed name resolution starts a pass: nothing else locks the
    // client or asks a lookup, even for the primary host.
    void otherFailuresNeverStartAPass()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, refused);
        QFETCH(int, kind);
        TestHttpServer failing;
        QVERIFY(failing.start());
        failing.on(kSecond, answer);
        Hosts::setPrimary(refused ? QStringLiteral("http://127.0.0.1:%1").arg(TestHttpServer::closedPort()) : failing.baseUrl());
        QuillonApi::reset();
        QSignalSpy unlocks(&DioUtil::instance(), &DioUtil::unlocked);

        const auto result = NetTest::run(secondCategories());
        QVERIFY2(result.netError, qPrintable(result.describe()));
        QCOMPARE(int(result.netError->kind()), kind);
        QCOMPARE(unlocks.count(), 0);
        QVERIFY(m_secondary->requestsTo(kServerTime).isEmpty());
        QVERIFY(m_list->requests().isEmpty());
    }

    // A name failure of the platform host asks the content host in use for
    // another platform host.
    void switchesThePlatformHost()
    {
        QuillonApi::HOST = m_secondary->baseUrl();
        m_secondary->on("/system/get/tovrahallUrl", Answer::envelope(200, '"' + m_working->baseUrl().toUtf8() + '"'));
        m_working->on("/user/info", Answer::envelope(200, "{}"));

        const auto result = NetTest::run(DioUtil::instance().request(QStringLiteral("GET"), kPlatform + QStringLiteral("/user/info"),
                                                                     OrderedMap{{"id", 1}}));
        QVERIFY2(result.ok(), qPrintable(result.describe()));
        QCOMPARE(m_working->requestsTo("/user/info").value(0).query, QByteArray("id=1"));
        QCOMPARE(TovraApi::host, m_working->baseUrl());
        QTRY_COMPARE(stored(QStringLiteral("tovraUrlHost")).toString(), m_working->baseUrl());
    }

    // A name failure of a host that is none of ours: lock, unlock, one
    // unchanged resend per pass, and no lookup.
    void unknownHostIsResentUnchanged()
    {
        QSignalSpy unlocks(&DioUtil::instance(), &DioUtil::unlocked);
        const auto result = NetTest::run(DioUtil::instance().request(QStringLiteral("GET"), QStringLiteral("http://pelmora-other.invalid/x")));
        expectLookupFailure(result, QStringLiteral("pelmora-other.invalid"));
        QCOMPARE(unlocks.count(), HostFailover::kMaxPasses);
        QVERIFY(m_secondary->requests().isEmpty() && m_list->requests().isEmpty());
    }

    // While a pass looks, other requests wait before their request callbacks
    // and go on once it unlocks.
    void requestsWaitWhileAPassLooks()
    {
        NetSettings::setTimeouts(NetSettings::kSendTimeoutMs, 5000); // the slow lookup must not time out here
        Answer serverTime = Answer::envelope(200, "1");
        serverTime.delayMs = 400;
        m_secondary->on(kServerTime, serverTime);
        m_secondary->on("/other", Answer::envelope(200));

        const auto failing = NetTest::start(secondCategories());
        QTRY_COMPARE_WITH_TIMEOUT(m_secondary->requestsTo(kServerTime).size(), 1, 20000);
        QVERIFY(DioUtil::instance().isLocked());
        const auto held = NetTest::start(DioUtil::instance().request(QStringLiteral("GET"), m_secondary->baseUrl() + QStringLiteral("/other")));
        QTest::qWait(150);
        QVERIFY(m_secondary->requestsTo("/other").isEmpty());
        QVERIFY(!held->finished);

        QTRY_VERIFY_WITH_TIMEOUT(failing->finished && held->finished, 20000);
        QVERIFY2(failing->ok(), qPrintable(failing->describe()));
        QVERIFY2(held->ok(), qPrintable(held->describe()));
    }

    // Two requests fail on the primary host at once. The second pass to end
    // finds the host already switched; it rewrites the host its own request
    // names, so that request reaches the new host too.
    void concurrentFailuresBothReachTheNewHost()
    {
        m_secondary->on(kServerTime, Answer::envelope(200, "1"));
        const auto first = NetTest::start(secondCategories());
        const auto second = NetTest::start(secondCategories());
        QTRY_VERIFY_WITH_TIMEOUT(first->finished && second->finished, 10000);
        QVERIFY2(first->ok(), qPrintable(first->describe()));
        QVERIFY2(second->ok(), qPrintable(second->describe()));
        QCOMPARE(m_secondary->requestsTo(kSecond).size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestHostFailover)
#include "tst_host_failover.moc"
