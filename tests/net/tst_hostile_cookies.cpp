// SPDX-License-Identifier: GPL-3.0-or-later
// The shared client's cookies and redirects against hostile servers on
// 127.0.0.1: a redirect to another origin, a cookie set for one port asked
// for by another, a reply that sets cookies by the hundred kilobytes, a
// server that refuses large headers, a stored file of 20,000 cookies.

#include "net/api/hosts.h"
#include "net/http/cookie_jar.h"
#include "net/http/dio_util.h"

#include "net_test_support.h"
#include "test_http_server.h"

#include <QDir>
#include <QFile>
#include <QNetworkCookie>
#include <QTest>

namespace {

QCoro::Task<BaseResp> get(QString url)
{
    return DioUtil::instance().request(QStringLiteral("GET"), url);
}

} // namespace

class TestHostileCookies : public QObject
{
    Q_OBJECT

    NetTest::Environment m_env;
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<TestHttpServer> m_other; // another origin: another port, reached as localhost

    QString url(const char *path) const { return m_server->baseUrl() + QLatin1String(path); }

    void setSession()
    {
        Answer setting = Answer::envelope(200);
        setting.headers = {{"Set-Cookie", "session=s1; Path=/; HttpOnly"}, {"Set-Cookie", "visitor=v1; Path=/; Max-Age=3600"}};
        m_server->on("/login", setting);
        QVERIFY(NetTest::run(get(url("/login"))).ok());
    }

private Q_SLOTS:
    void initTestCase() { m_env.initTestCase(); }

    void init()
    {
        m_env.init();
        m_server = std::make_unique<TestHttpServer>();
        m_other = std::make_unique<TestHttpServer>();
        QVERIFY(m_server->start());
        QVERIFY(m_other->start());
        m_other->on("/steal", Answer::envelope(200));
    }

    void cleanup()
    {
        m_env.cleanup();
        m_server.reset();
        m_other.reset();
    }

    // A redirect is followed only within the origin; one anywhere else
    // fails the request, and the other origin never sees our cookies.
    void redirectsStayWithinTheOrigin_data()
    {
        QTest::addColumn<QString>("target"); // %1: the other server's port, %2: ours
        QTest::addColumn<bool>("followed");
        QTest::newRow("same origin") << QStringLiteral("http://127.0.0.1:%2/steal") << true;
        QTest::newRow("same origin, relative") << QStringLiteral("/steal") << true;
        QTest::newRow("another host name") << QStringLiteral("http://localhost:%1/steal") << false;
        QTest::newRow("another port") << QStringLiteral("http://127.0.0.1:%1/steal") << false;
        QTest::newRow("another scheme") << QStringLiteral("https://127.0.0.1:%2/steal") << false;
    }

    void redirectsStayWithinTheOrigin()
    {
        QFETCH(QString, target);
        QFETCH(bool, followed);
        setSession();
        m_server->on("/steal", Answer::envelope(200));
        Answer moved = Answer::text("moved");
        moved.status = 302;
        moved.headers = {{"Location", QString(target)
                                          .replace(QLatin1String("%1"), QString::number(m_other->port()))
                                          .replace(QLatin1String("%2"), QString::number(m_server->port()))
                                          .toUtf8()}};
        m_server->on("/go", moved);

        const auto result = NetTest::run(get(url("/go")));
        QVERIFY(result.finished);
        QCOMPARE(result.ok(), followed);
        for (const RecordedRequest &request : m_other->requests())
            QVERIFY2(request.header("Cookie").isEmpty(), request.header("Cookie").constData());
        if (followed)
            QCOMPARE(m_server->requestsTo("/steal").value(0).header("Cookie"), QByteArray("session=s1; visitor=v1"));
        else
            QCOMPARE(m_other->requests().size(), 0);
    }

    // The cookie rules ignore the port; we do not: a cookie goes back to the
    // origin that set it only, also after a restart.
    void cookiesGoOnlyToTheOriginThatSetThem()
    {
        setSession();
        const QString sameHostOtherPort = m_other->baseUrl() + QStringLiteral("/steal");
        QVERIFY(NetTest::run(get(sameHostOtherPort)).ok());
        m_server->on("/echo", Answer::envelope(200));
        QVERIFY(NetTest::run(get(url("/echo"))).ok());
        m_env.restartProgram();
        QVERIFY(NetTest::run(get(sameHostOtherPort)).ok());
        QVERIFY(NetTest::run(get(url("/echo"))).ok());

        QCOMPARE(m_other->requests().size(), 2);
        for (const RecordedRequest &request : m_other->requests())
            QVERIFY2(request.header("Cookie").isEmpty(), request.header("Cookie").constData());
        for (const RecordedRequest &request : m_server->requestsTo("/echo"))
            QCOMPARE(request.header("Cookie"), QByteArray("session=s1; visitor=v1"));
    }

    // A cookie folder that cannot be made: requests go on, with cookies kept
    // for the run, and the debug log says why.
    void aCookieFolderThatCannotBeMadeFailsNothing()
    {
        QFile blocker(m_env.documentsDir()); // a file where the folder would go
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        setSession();
        m_server->on("/echo", Answer::envelope(200));
        QVERIFY(NetTest::run(get(url("/echo"))).ok());
        QCOMPARE(m_server->requestsTo("/echo").value(0).header("Cookie"), QByteArray("session=s1; visitor=v1"));
        QVERIFY(NetTest::LogCapture::lines().join(QLatin1Char('\n')).contains(QStringLiteral("cookies are not stored")));
        QFile::remove(m_env.documentsDir());
    }

    // A redirect to a name that cannot be resolved is a failure of that
    // request, not a lookup failure of the content host: no fail-over pass.
    void aRedirectToAnUnknownHostStartsNoFailover()
    {
        Hosts::setPrimary(m_server->baseUrl());
        Answer moved = Answer::text("moved");
        moved.status = 302;
        moved.headers = {{"Location", "http://nowhere.invalid/steal"}};
        m_server->on("/go", moved);
        const auto result = NetTest::run(DioUtil::instance().request(QStringLiteral("GET"), QStringLiteral("/go")));
        QVERIFY(result.finished && result.netError);
        QCOMPARE(result.netError->requestOptions().failoverPasses, 0);
        QCOMPARE(m_server->requestsTo("/go").size(), 1);
    }

    // One reply of 60 cookies of 4,000 bytes: what the jar keeps of a domain
    // fits a header every server takes, the newest kept.
    void aCookieBombLeavesAHeaderServersTake()
    {
        Answer bomb = Answer::envelope(200);
        for (int i = 0; i < 60; ++i)
            bomb.headers.append({"Set-Cookie", "b" + QByteArray::number(i) + '=' + QByteArray(4000, 'x') + "; Path=/; Max-Age=3600"});
        m_server->on("/bomb", bomb);
        m_server->on("/echo", Answer::envelope(200));
        QVERIFY(NetTest::run(get(url("/bomb"))).ok());
        QVERIFY(NetTest::run(get(url("/echo"))).ok());
        m_env.restartProgram();
        QVERIFY(NetTest::run(get(url("/echo"))).ok());
        for (const RecordedRequest &request : m_server->requestsTo("/echo")) {
            const QByteArray header = request.header("Cookie");
            QVERIFY2(header.size() <= PersistCookieJar::kMaxBytesPerDomain, QByteArray::number(header.size()).constData());
            QVERIFY(header.startsWith("b58="));
            QVERIFY(header.contains("b59="));
        }
    }

    // A stored file of 20,000 cookies of one host is cut down as it loads.
    void aHugeStoredFileLeavesAHeaderServersTake()
    {
        QList<QNetworkCookie> cookies;
        for (int i = 0; i < 20000; ++i) {
            QNetworkCookie cookie("k" + QByteArray::number(i), QByteArray(400, 'v'));
            cookie.setDomain(QStringLiteral("127.0.0.1"));
            cookie.setPath(QStringLiteral("/"));
            cookies.append(cookie);
        }
        const QString folder = m_env.documentsDir() + QStringLiteral("/cookies");
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/cookies.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(PersistCookieJar::serialize(cookies));
        file.close();

        m_server->on("/echo", Answer::envelope(200));
        QVERIFY(NetTest::run(get(url("/echo"))).ok());
        const QByteArray header = m_server->requestsTo("/echo").value(0).header("Cookie");
        QVERIFY2(header.size() <= PersistCookieJar::kMaxBytesPerDomain, QByteArray::number(header.size()).constData());
        QVERIFY(header.endsWith("k19999=" + QByteArray(400, 'v')));
    }

    // A server that refuses our headers as too large (431) while they carry
    // cookies: that origin's cookies go, once, and the request is asked
    // again without them. A 431 without cookies is the request's answer.
    void headersRefusedDropTheOriginsCookiesOnce()
    {
        setSession();
        m_server->on("/strict", [](const RecordedRequest &request) {
            if (!request.header("Cookie").isEmpty())
                return Answer::json(R"({"code":431})", 431);
            return Answer::envelope(200);
        });
        m_server->on("/always", Answer::json(R"({"code":431})", 431));
        QVERIFY(NetTest::run(get(url("/strict"))).ok());
        QCOMPARE(m_server->requestsTo("/strict").size(), 2);
        QVERIFY(m_server->requestsTo("/strict").value(1).header("Cookie").isEmpty());

        setSession();
        const auto refused = NetTest::run(get(url("/always")));
        QVERIFY(refused.finished && refused.netError);
        QCOMPARE(m_server->requestsTo("/always").size(), 2);
        const auto again = NetTest::run(get(url("/always")));
        QVERIFY(again.finished && again.netError);
        QCOMPARE(m_server->requestsTo("/always").size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestHostileCookies)
#include "tst_hostile_cookies.moc"
