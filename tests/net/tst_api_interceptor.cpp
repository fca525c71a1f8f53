// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/api/apis.h"
#include "net/api/hosts.h"
#include "net/http/api_interceptor.h"
#include "net/http/dio_util.h"
#include "utils/debug_log.h"
#include "utils/utils.h"

#include "net_test_support.h"
#include "test_http_server.h"

#include <QTest>

using NetTest::LogCapture;

// Tests what happens to a DioUtil request and its reply on the way through the client: the logged
// line, the host filled in for bare paths, envelope codes turned into errors, and cookies after a
// rejection. A test sets routes on a loopback server, runs the request to its end with
// NetTest::run(), and checks the outcome against captured lines, stored preferences or the
// requests the server recorded. The _data functions supply the rows for the test of the same name,
// and init() and cleanup() run around every row.
Q_DECLARE_METATYPE(Answer)

class TestApiInterceptor : public QObject
{
    Q_OBJECT

    NetTest::Environment m_env;
    std::unique_ptr<TestHttpServer> m_server;

    // Reads a preference to its end in the event loop. An invalid QVariant stands for no value,
    // which the tests use to check that nothing was stored.
    static QVariant stored(const QString &key) { return NetTest::run(Utils::spReadData(key)).value.value_or(QVariant()); }

private Q_SLOTS:
    void initTestCase() { m_env.initTestCase(); }

    void init()
    {
        m_env.init();
        // A new server per row starts without routes or recorded requests, so counts such as
        // requestsTo().size() begin at zero.
        m_server = std::make_unique<TestHttpServer>();
        QVERIFY(m_server->start());
    }

    void cleanup()
    {
        // Resets the client while the server still exists; the server and its sockets go
        // afterwards.
        m_env.cleanup();
        m_server.reset();
    }

    // One line per request, exactly: full-width colons, three blanks before
    // "path", the base URL as it was before the host step.
    void requestLine()
    {
        m_server->on("/system/home/find/bgroups", Answer::envelope(200, "[]"));
        // HOST is set before the endpoint is built. The expected line then shows that endpoint
        // whole as the path, next to an empty base URL.
        QuillonApi::HOST = m_server->baseUrl();
        const QString endpoint = QuillonApi::GET_SECOND_CATEGORY();
        QVERIFY(NetTest::run(DioUtil::instance().request(QStringLiteral("GET"), endpoint, OrderedMap{{"aid", 3}})).ok());
        // Comparing the filtered lines with a list of one also fails if the request is logged
        // twice.
        QCOMPARE(LogCapture::lines().filter(QStringLiteral("---api-request")),
                 QStringList{QStringLiteral("---api-request--->url--> baseUrl：   path：") + endpoint
                             + QStringLiteral(" queryParameters: {aid: 3} data: null")});
    }

    void relativePathsGetTheContentHost_data()
    {
        QTest::addColumn<QString>("storedHost"); // "" none, else a key of the hosts in the test
        QTest::addColumn<QString>("expectedHost"); // "primary" or "other"
        QTest::addColumn<QString>("storedAfter"); // a key, "" for the value stored before
        QTest::newRow("nothing stored: primary, and stored") << "" << "primary" << "primary";
        QTest::newRow("test host stored: primary, stored value kept") << "test" << "primary" << "";
        QTest::newRow("another host stored: that host") << "other" << "other" << "";
        // Values no base URL can be made of count as none.
        for (const char *unusable : {"empty", "blank", "relative", "no scheme", "file", "ftp", "no host", "query",
                                     "spaces around", "user info"}) {
            QTest::addRow("%s stored: primary, and stored", unusable) << unusable << "primary" << "primary";
        }
    }

    // The request-time host step, for a path without a host.
    void relativePathsGetTheContentHost()
    {
        QFETCH(QString, storedHost);
        QFETCH(QString, expectedHost);
        QFETCH(QString, storedAfter);
        TestHttpServer other;
        QVERIFY(other.start());
        // Both servers answer the path, so the request succeeds with either host and the recorded
        // requests tell which one was chosen.
        for (TestHttpServer *server : {m_server.get(), &other})
            server->on("/system/x", Answer::envelope(200));
        Hosts::setPrimary(m_server->baseUrl());
        // The .invalid domain is reserved and does not resolve, so a request sent to the stored
        // test host could not succeed.
        Hosts::setTest(QStringLiteral("http://pelmora-test.invalid"));
        QuillonApi::reset();
        // Several unusable values, such as "no scheme", "query" and "user info", carry the port of
        // the other server. If one were accepted after all, the request would miss m_server and
        // the count below would fail.
        const QMap<QString, QString> hosts{{"test", Hosts::test()}, {"other", other.baseUrl()}, {"primary", Hosts::primary()},
                                           {"empty", ""}, {"blank", "  "}, {"relative", "/system"},
                                           {"no scheme", "127.0.0.1:" + QString::number(other.port())},
                                           {"file", "file:///etc"}, {"ftp", "ftp://127.0.0.1"}, {"no host", "http://"},
                                           {"query", other.baseUrl() + "?x="}, {"spaces around", " " + other.baseUrl() + " "},
                                           {"user info", "http://user@127.0.0.1:" + QString::number(other.port())}};
        // The row with no stored host writes nothing at all, which keeps it apart from the "empty"
        // row, where an empty text is written.
        if (!storedHost.isEmpty())
            QVERIFY(NetTest::run(Utils::spWriteData(QStringLiteral("isoUrlHost"), hosts.value(storedHost))).finished);

        QVERIFY(NetTest::run(DioUtil::instance().request(QStringLiteral("GET"), QStringLiteral("/system/x"))).ok());
        TestHttpServer *expected = expectedHost == QLatin1String("other") ? &other : m_server.get();
        QCOMPARE(expected->requestsTo("/system/x").size(), 1);
        QCOMPARE(QuillonApi::HOST, hosts.value(expectedHost));
        // An empty storedAfter means the preference must be unchanged. In the "test" row HOST
        // becomes the primary URL while the test URL stays stored; in the "blank" row the two
        // spaces are replaced by the primary URL.
        QCOMPARE(stored(QStringLiteral("isoUrlHost")).toString(), hosts.value(storedAfter.isEmpty() ? storedHost : storedAfter));
        QVERIFY(LogCapture::contains(QStringLiteral("---api-request--->url--> baseUrl：   path：/system/x queryParameters: {} data: null")));
    }

    void optIn_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariant>("marker"); // invalid: no marker parameter
        // A column of this type, and QFETCH on it, need the metatype declaration of Answer above.
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("error"); // empty: passed on, request() yields the code
        QTest::addColumn<qint64>("code");

        const QVariant optIn = QStringLiteral(R"({"catch":true})");
        QTest::newRow("no marker, code 500: passed on") << "GET" << QVariant() << Answer::envelope(500) << "" << qint64(500);
        // The expected message is made of the envelope's code and msg, joined by a comma: 500 and
        // the text give "500, 服务繁忙".
        QTest::newRow("marker, code 500: NotSuccessException") << "GET" << optIn
            << Answer::json(R"({"code":500,"msg":"服务繁忙"})") << "500, 服务繁忙" << qint64(0);
        // Code 401 has its own message without the code or msg, and is the one row for which
        // optIn() expects the login data to change.
        QTest::newRow("marker, code 401: UnAuthorizedException") << "GET" << optIn << Answer::envelope(401)
                                                                  << "UnAuthorizedException" << qint64(0);
        QTest::newRow("marker, code 200: passed on") << "GET" << optIn << Answer::envelope(200) << "" << qint64(200);
        QTest::newRow("marker without catch") << "GET" << QVariant(QStringLiteral(R"({"x":1})")) << Answer::envelope(500) << "" << qint64(500);
        QTest::newRow("marker not JSON") << "GET" << QVariant(QStringLiteral("catch")) << Answer::envelope(500) << "" << qint64(500);
        QTest::newRow("marker not a text") << "GET" << QVariant(1) << Answer::envelope(500) << "" << qint64(500);
        QTest::newRow("POST with marker") << "POST" << optIn << Answer::envelope(500) << "" << qint64(500);
        // The same body is used in the next row. Without the marker the text "200" is converted to
        // the number 200; with it the code has to be a JSON integer, and the reply is rejected.
        QTest::newRow("no marker, code as text 200") << "GET" << QVariant() << Answer::json(R"({"code":"200"})") << "" << qint64(200);
        QTest::newRow("marker, code as text 200: not the integer 200") << "GET" << optIn << Answer::json(R"({"code":"200"})")
                                                                       << "data parsing exception..." << qint64(0);
        // The body reads as code 200, yet the content type keeps it from counting as an envelope,
        // so the marker turns it into a parsing error.
        QTest::newRow("marker, envelope as text/plain: no code") << "GET" << optIn << Answer::text(R"({"code":200})")
                                                                 << "data parsing exception..." << qint64(0);
        // A code other than 200 needs a text msg for its message; a list there ends in the parsing
        // error instead of "500, ...".
        QTest::newRow("marker, msg not a text") << "GET" << optIn << Answer::json(R"({"code":500,"msg":[1]})")
                                                << "data parsing exception..." << qint64(0);
    }

    // Only GET requests whose "ignore_clients_flag" holds a JSON object with
    // "catch" turn envelope codes other than 200 into errors.
    void optIn()
    {
        QFETCH(QString, method);
        QFETCH(QVariant, marker);
        QFETCH(Answer, answer);
        QFETCH(QString, error);
        QFETCH(qint64, code);
        m_server->on("/api", answer);
        OrderedMap parameters{{"page", 1}};
        // In rows without a marker the parameter is left out altogether, not sent empty.
        if (marker.isValid())
            parameters.insert(QStringLiteral("ignore_clients_flag"), marker);

        const auto result = NetTest::run(DioUtil::instance().request(method, m_server->baseUrl() + QStringLiteral("/api"), parameters));
        if (error.isEmpty()) {
            QVERIFY2(result.value, qPrintable(result.describe()));
            QCOMPARE(result.value->code, code);
            // A reply that is passed on must not touch the login state, even with code 500.
            QVERIFY(!stored(QStringLiteral("isLogin")).isValid());
            return;
        }
        QVERIFY2(result.netError, qPrintable(result.describe()));
        QCOMPARE(result.netError->kind(), NetErrorKind::general);
        QCOMPARE(result.netError->message(), error);
        QCOMPARE(result.netError->requestOptions().path, QString()); // a fresh description
        QVERIFY(result.netError->response());
        // The HTTP status is 200 in these rows, so the error can come from the envelope alone, and
        // the reply stays attached to it.
        QCOMPARE(result.netError->response()->statusCode, 200);
        const bool unauthorized = error == QLatin1String("UnAuthorizedException");
        // isLogin is compared at once, so it must be written by the time the request ends. For the
        // other errors the expected value is an invalid QVariant, meaning nothing was stored.
        QCOMPARE(stored(QStringLiteral("isLogin")), unauthorized ? QVariant(false) : QVariant());
        if (unauthorized) {
            // These two may be written after the request has ended, so the check repeats with the
            // event loop running until they match or time runs out.
            QTRY_COMPARE(stored(QStringLiteral("TovraUserFollowIds")), QVariant(QStringList()));
            QTRY_COMPARE(stored(QStringLiteral("TovraUserInfo")), QVariant(QString(QLatin1String(""))));
        }
    }

    // A rejection by the reply callback goes straight to the caller: the
    // cookie manager, further down the chain, never sees that reply.
    void rejectedReplySkipsTheRestOfTheChain()
    {
        Answer rejected = Answer::envelope(500);
        // The cookie is valid for every path on this host, so a jar that had stored it would send
        // it to /echo as well.
        rejected.headers = {{"Set-Cookie", "after=1; Path=/"}};
        m_server->on("/api", rejected);
        m_server->on("/echo", Answer::envelope(200));
        const OrderedMap parameters{{"ignore_clients_flag", QStringLiteral(R"({"catch":1})")}};
        // Checking netError first makes sure the reply really was rejected; a passed-on reply
        // would say nothing about the skipped part of the chain.
        QVERIFY(NetTest::run(DioUtil::instance().request(QStringLiteral("GET"), m_server->baseUrl() + QStringLiteral("/api"), parameters)).netError);
        QVERIFY(NetTest::run(DioUtil::instance().request(QStringLiteral("GET"), m_server->baseUrl() + QStringLiteral("/echo"))).ok());
        // The second request uses the same client and server. An empty Cookie header therefore
        // shows that "after=1" was not kept from the rejected reply.
        QCOMPARE(m_server->requestsTo("/echo").value(0).header("Cookie"), QByteArray());
    }
};

// Runs without a GUI but with a core application, whose event loop the server, the timers and
// NetTest::run() depend on.
QTEST_GUILESS_MAIN(TestApiInterceptor)
#include "tst_api_interceptor.moc"
