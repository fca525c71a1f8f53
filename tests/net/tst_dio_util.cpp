// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/http/cookie_jar.h"
#include "net/http/dio_util.h"
#include "net/http/http_transfer.h"
#include "net/http/net_settings.h"
#include "utils/debug_log.h"

#include "net_test_support.h"
#include "test_http_server.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QSignalSpy>
#include <QTest>

using NetTest::LogCapture;

// Runs DioUtil, HttpTransfer and PersistCookieJar against a real HTTP server that lives in the
// test. A typical test scripts an Answer for a path, sends a request through get(), and then
// checks both ends: the outcome the caller receives and the requests the server recorded. init()
// sets up the environment and a new server before a test function or data row, so request counts
// start from zero. The jar's limits and its writing are also tested on a jar alone, without a
// client. Answer is registered as a meta type because the data tables carry it in a column.
Q_DECLARE_METATYPE(Answer)

namespace {

// Records what reaches it; optionally ends requests or replies itself.
class ProbeInterceptor : public Interceptor
{
public:
    // observe only records. The other three each take one decision in one callback and pass
    // everything else on. The data tables hold a Mode as an int, which chainDecisions() casts
    // back.
    enum class Mode { observe, resolveRequest, rejectReply, resolveError };

    explicit ProbeInterceptor(Mode mode) : m_mode(mode) {}

    // Names of the callbacks in the order they ran. Tests compare the whole list, so a callback
    // that runs once too often fails as surely as one left out.
    QStringList calls;

    // In resolveRequest mode the request is answered here and goes no further, so the server sees
    // nothing of it. Code 7 appears in no server answer of the chain tests, which shows where the
    // caller's reply came from.
    QCoro::Task<RequestStep> onRequest(RequestOptions options) override
    {
        calls << QStringLiteral("request");
        if (m_mode == Mode::resolveRequest) {
            Response canned;
            canned.requestOptions = options;
            // request() judges the status of a reply before it takes the envelope, so the canned
            // reply needs one that it accepts.
            canned.statusCode = 200;
            canned.data = QJsonObject{{"code", 7}};
            co_return RequestStep::resolve(canned);
        }
        co_return RequestStep::next(std::move(options));
    }
    QCoro::Task<ResponseStep> onResponse(Response response) override
    {
        calls << QStringLiteral("response");
        // The fixed message lets chainDecisions() tell this rejection from other failures.
        if (m_mode == Mode::rejectReply)
            co_return ResponseStep::reject(NetError(NetErrorKind::general, response.requestOptions, response, QStringLiteral("probe says no")));
        co_return ResponseStep::next(std::move(response));
    }
    // Acts only on an error that carries a response. Without one there is nothing to rescue, and
    // the error is passed on as in the other modes.
    QCoro::Task<ErrorStep> onError(NetError error) override
    {
        calls << QStringLiteral("error");
        if (m_mode == Mode::resolveError && error.response()) {
            // Both the status and the body have to be replaced: the copy still holds the failed
            // status, 500 in the chain test, and request() would not accept that as a reply.
            Response rescued = *error.response();
            rescued.statusCode = 200;
            rescued.data = QJsonObject{{"code", 8}};
            co_return ErrorStep::resolve(rescued);
        }
        co_return ErrorStep::next(std::move(error));
    }

private:
    Mode m_mode;
};

// The owner has exactly ownerBits; group and others have nothing.
bool privateToUser(const QString &path, QFileDevice::Permissions ownerBits)
{
    // A file that does not exist has no permission bits, so it fails for any ownerBits that is not
    // empty. cookiesSurviveARestart() counts on this when it polls for a file still to be written.
    const QFileDevice::Permissions p = QFileInfo(path).permissions();
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Qt also reports the running user's own rights in separate bits, so the owner bits are masked
    // out before comparing. With all three owner bits asked for, mode 0700 passes, 0750 fails on
    // the group bits and 0600 fails for want of execute.
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    return !(p & others) && (p & owner) == ownerBits;
}

// Not a coroutine itself: it hands on the task that request() returns. The client is looked up at
// each call, so a get() after a restart goes to the client that is current then.
QCoro::Task<BaseResp> get(QString url, OrderedMap parameters = {})
{
    return DioUtil::instance().request(QStringLiteral("GET"), url, parameters);
}

} // namespace

class TestDioUtil : public QObject
{
    Q_OBJECT

    NetTest::Environment m_env;
    // Null before init() and after cleanup(), so url() works only between the two.
    std::unique_ptr<TestHttpServer> m_server;

    QString url(const char *path) const { return m_server->baseUrl() + QLatin1String(path); }

private Q_SLOTS:
    void initTestCase() { m_env.initTestCase(); }

    // Qt Test calls this before each test function and again for each data row. A QVERIFY that
    // fails here keeps the test function from running.
    void init()
    {
        m_env.init();
        m_server = std::make_unique<TestHttpServer>();
        QVERIFY(m_server->start());
    }

    void cleanup()
    {
        // The environment is cleaned up first, while the server still runs, and only then does the
        // server go.
        m_env.cleanup();
        m_server.reset();
    }

    // The rows cover the status and the shape of the envelope, then transfers that break off or
    // stall, then bodies over the size limit. For failing rows the code is a filler 0 that
    // envelope() does not compare.
    void envelope_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("outcome"); // "ok" or the NetError kind
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("text"); // the data's text form, or the error message

        // Shared by the rows whose body arrived but could not be used as an envelope, from an
        // empty body to a field of the wrong type.
        const QString parsing = QStringLiteral("data parsing exception...");
        // The body sends b before a, but the expected text has a first, because Qt's JSON objects
        // keep their keys sorted.
        QTest::newRow("200 envelope") << Answer::json(R"({"status":"ok","code":200,"msg":"m","data":{"b":[1,2],"a":"x"}})")
                                      << "ok" << qint64(200) << "{a: x, b: [1, 2]}";
        QTest::newRow("201 accepted like 200") << Answer::json(R"({"code":200,"data":1})", 201) << "ok" << qint64(200) << "1";
        // Of the 2xx codes tried here only 200 and 201 count as success. The 202 row carries a
        // valid envelope and still fails, so a good body does not make up for the status.
        QTest::newRow("204 fails") << Answer::json("", 204) << "badResponse" << qint64(0) << "statusCode: 204, service error";
        QTest::newRow("202 with envelope fails") << Answer::json(R"({"code":200})", 202) << "badResponse" << qint64(0) << "statusCode: 202, service error";
        QTest::newRow("empty body") << Answer::json("") << "badResponse" << qint64(0) << parsing;
        // The code may be a number or text that reads as one: "200" becomes 200. The text "abc", a
        // missing code and the fraction 200.5 all end as the parsing error.
        QTest::newRow("code as text 200") << Answer::json(R"({"code":"200","data":null})") << "ok" << qint64(200) << "null";
        QTest::newRow("code as text abc") << Answer::json(R"({"code":"abc"})") << "badResponse" << qint64(0) << parsing;
        QTest::newRow("code missing") << Answer::json(R"({"status":"ok","data":[]})") << "badResponse" << qint64(0) << parsing;
        QTest::newRow("code fractional") << Answer::json(R"({"code":200.5})") << "badResponse" << qint64(0) << parsing;
        // status may be text, an integer or absent, but a boolean spoils the whole envelope, and
        // so does a msg that is a number.
        QTest::newRow("status integer") << Answer::json(R"({"status":1,"code":200})") << "ok" << qint64(200) << "null";
        QTest::newRow("status boolean") << Answer::json(R"({"status":true,"code":200})") << "badResponse" << qint64(0) << parsing;
        QTest::newRow("msg number") << Answer::json(R"({"code":200,"msg":5})") << "badResponse" << qint64(0) << parsing;
        QTest::newRow("array body") << Answer::json(R"([{"code":200}])") << "badResponse" << qint64(0) << parsing;
        QTest::newRow("scalar JSON body") << Answer::json("200") << "badResponse" << qint64(0) << parsing;
        // The content type does not decide: an object sent as plain text is parsed like any other,
        // and text that is not JSON fails under either type.
        QTest::newRow("JSON object as text/plain") << Answer::text(R"({"code":200,"data":"文"})") << "ok" << qint64(200) << "文";
        QTest::newRow("not JSON, text/plain") << Answer::text("<html>busy</html>") << "badResponse" << qint64(0) << parsing;
        QTest::newRow("not JSON, JSON content type") << Answer::json("<html>busy</html>") << "badResponse" << qint64(0) << parsing;
        // The HTTP status is 200, so request() succeeds and passes on the envelope's own 500.
        // Callers have to check the code themselves; it does not arrive as a NetError.
        QTest::newRow("envelope code 500") << Answer::json(R"({"status":200,"code":500,"msg":"boom","data":{"x":1}})")
                                           << "ok" << qint64(500) << "{x: 1}";
        QTest::newRow("truncated JSON") << Answer::json(R"({"code":200,"data":[1,)") << "badResponse" << qint64(0) << parsing;
        // For 404 and 503 the message names the status, whatever the body holds, JSON in one row
        // and plain text in the other.
        QTest::newRow("HTTP 404") << Answer::json(R"({"code":404})", 404) << "badResponse" << qint64(0) << "The reply has status code 404.";
        Answer down = Answer::text("down");
        down.status = 503;
        QTest::newRow("HTTP 503, text") << down << "badResponse" << qint64(0) << "The reply has status code 503.";

        Answer shortBody = Answer::json(R"({"code":200,"data":"0123456789"})");
        // The body has 32 bytes, so 68 of the announced 100 never come. What did arrive is
        // complete JSON, yet it must not pass for a whole reply.
        shortBody.declaredLength = 100; // the connection closes after what was sent
        QTest::newRow("body shorter than announced") << shortBody << "general" << qint64(0) << "Connection closed";

        Answer reset = Answer::json(QByteArray(R"({"code":200,"data":")") + QByteArray(4000, 'x') + "\"}");
        // Just 1000 of more than 4000 bytes go out before the reset. The expected text is empty,
        // which makes envelope() ask for some message without fixing its wording.
        reset.sendBodyBytes = 1000;
        reset.end = Answer::End::reset;
        QTest::newRow("reset mid-body") << reset << "general" << qint64(0) << "";

        Answer slow = Answer::envelope(200);
        // Three times the receive time-out of 1000 ms that envelope() sets, so the time-out comes
        // well before the answer.
        slow.delayMs = 3000;
        QTest::newRow("slow past the receive time-out") << slow << "receiveTimeout" << qint64(0) << "No data was received for 1000 ms; the request was aborted.";

        Answer stalls = Answer::json(R"({"code":200,"data":"0123456789"})");
        // Five bytes arrive, then the connection stays open and quiet. The receive time-out must
        // therefore also watch the gaps after the first data, not just the wait for it.
        stalls.sendBodyBytes = 5;
        stalls.end = Answer::End::hold;
        QTest::newRow("stalls mid-body") << stalls << "receiveTimeout" << qint64(0) << "No data was received for 1000 ms; the request was aborted.";

        // Over 200 KiB against the 65536 bytes that envelope() allows. With a declared length the
        // excess is known before the body is read.
        Answer huge = Answer::json(QByteArray(R"({"code":200,"data":")") + QByteArray(200 * 1024, 'x') + "\"}");
        QTest::newRow("huge, announced") << huge << "badResponse" << qint64(0) << "The reply body is larger than 65536 bytes and was not read.";
        huge.declareLength = false; // runs to the close: only counting can stop it
        QTest::newRow("huge, unannounced") << huge << "badResponse" << qint64(0) << "The reply body is larger than 65536 bytes and was not read.";
    }

    // How request() judges the status and reads the envelope, and what every
    // kind of broken reply ends as.
    void envelope()
    {
        QFETCH(Answer, answer);
        QFETCH(QString, outcome);
        QFETCH(qint64, code);
        QFETCH(QString, text);

        // The expected messages quote these settings: 1000 is the receive time-out and 64 * 1024
        // the 65536 bytes. Change them only together with the rows.
        NetSettings::setTimeouts(2000, 1000);
        NetSettings::setMaxBodyBytes(64 * 1024);
        m_server->on("/envelope", answer);

        const auto result = NetTest::run(get(url("/envelope")));
        QVERIFY2(result.finished, "request() never finished");
        if (outcome == QLatin1String("ok")) {
            QVERIFY2(result.value, qPrintable(result.describe()));
            QCOMPARE(result.value->code, code);
            // Compared in text form because data can be of any JSON type. Data that is null and
            // data that is absent both read as null.
            QCOMPARE(DebugLog::textOf(QVariant::fromValue(result.value->data)), text);
            return;
        }
        QVERIFY2(result.netError, qPrintable(result.describe()));
        QCOMPARE(NetError::kindName(result.netError->kind()), outcome);
        if (!text.isEmpty())
            QCOMPARE(result.netError->message(), text);
        QVERIFY(!result.netError->message().isEmpty());
        // A badResponse keeps the reply it was made from, so the status can still be read, even
        // where the body was too large to be read.
        if (outcome == QLatin1String("badResponse")) {
            QVERIFY(result.netError->response());
            QCOMPARE(result.netError->response()->statusCode, answer.status);
        }
        // A failure that left the client locked would hold back every later request.
        QVERIFY(!DioUtil::instance().isLocked());
    }

    // The send time-out covers the upload: a server that stops reading a
    // body ends the transfer with the send time-out's own kind.
    void sendTimeoutWhenTheServerStopsReading()
    {
        m_server->stallOnBodies();
        QNetworkAccessManager manager;
        RequestOptions options;
        options.method = QStringLiteral("POST");
        options.path = url("/upload");
        options.data = QByteArray(24 * 1024 * 1024, 'x'); // more than the loopback buffers hold
        // Both limits are the same, so the time that passes cannot show which one struck. Only the
        // kind of the error does.
        options.sendTimeoutMs = 500;
        options.receiveTimeoutMs = 500;
        // Goes to HttpTransfer directly because request() puts its parameters into the query and
        // so gives no way to upload a large body.
        const auto result = NetTest::run(HttpTransfer::send(&manager, options, {}), 30000);
        QVERIFY2(result.netError, qPrintable(result.describe()));
        QCOMPARE(result.netError->kind(), NetErrorKind::sendTimeout);
        // The upload that timed out was not tried a second time.
        QCOMPARE(m_server->requestsTo("/upload").size(), 1);
    }

    void connectionRefusedIsGeneral()
    {
        const QString refused = QStringLiteral("http://127.0.0.1:%1/x").arg(TestHttpServer::closedPort());
        // Made before the request, since a spy counts only the signals sent after it was set up.
        QSignalSpy unlocks(&DioUtil::instance(), &DioUtil::unlocked);
        const auto result = NetTest::run(get(refused));
        QVERIFY2(result.netError, qPrintable(result.describe()));
        QCOMPARE(result.netError->kind(), NetErrorKind::general);
        QVERIFY(result.netError->socketError());
        QCOMPARE(result.netError->socketError()->code, QNetworkReply::ConnectionRefusedError);
        QCOMPARE(unlocks.count(), 0); // no fail-over pass
    }

    // Query parameters go out in their order, each percent-encoded, also
    // after a query already in the URL.
    void queryKeepsOrderAndEncoding()
    {
        m_server->on("/q", Answer::envelope(200));
        // z comes before a on purpose: a map that sorted its keys would fail here. The value of a
        // holds the characters that separate query parts.
        const OrderedMap parameters{{"z", 1}, {"a", QStringLiteral("x y+&=")}, {"中", QStringLiteral("文")}, {"e", QString()}};
        QVERIFY(NetTest::run(get(url("/q?first=0"), parameters)).ok());
        // Inside the value the space becomes %20 and +, & and = become %2B, %26 and %3D, so none
        // is taken for a separator. The null string still sends its key, as e= with nothing after
        // it.
        QCOMPARE(m_server->requestsTo("/q").value(0).query, QByteArray("first=0&z=1&a=x%20y%2B%26%3D&%E4%B8%AD=%E6%96%87&e="));
    }

    void checkOptions_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("GET") << "GET" << QByteArray();
        // A POST announces a form type although its parameters travel in the query; a GET
        // announces no type at all.
        QTest::newRow("POST") << "POST" << QByteArray("application/x-www-form-urlencoded");
    }

    void checkOptions()
    {
        QFETCH(QString, method);
        QFETCH(QByteArray, contentType);
        // The options are checked as they are built here, and below once more by what reaches the
        // server in a real request.
        const RequestOptions options = DioUtil::_checkOptions(method);
        QCOMPARE(options.sendTimeoutMs, 10000);
        QCOMPARE(options.receiveTimeoutMs, 20000);
        QCOMPARE(options.contentType.toLatin1(), contentType);

        m_server->on("/m", Answer::envelope(200));
        QVERIFY(NetTest::run(DioUtil::instance().request(method, url("/m"), OrderedMap{{"k", 1}})).ok());
        const RecordedRequest received = m_server->requestsTo("/m").value(0);
        QCOMPARE(received.method, method.toLatin1());
        QCOMPARE(received.query, QByteArray("k=1")); // parameters never become a body
        QCOMPARE(received.header("Content-Type"), contentType);
    }

    void chainDecisions_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<qint64>("code"); // -1: the request fails
        // How many requests reached the server, which tells a reply made in the chain from one
        // that was fetched.
        QTest::addColumn<int>("transfers");

        QTest::newRow("request resolved: no transfer") << int(ProbeInterceptor::Mode::resolveRequest) << Answer::envelope(200)
                                                       << QStringList{"request"} << qint64(7) << 0;
        // Rejecting a reply ends the request at once: not even the probe's own onError() runs, so
        // its list stops at response.
        QTest::newRow("reply rejected: error callbacks skipped") << int(ProbeInterceptor::Mode::rejectReply) << Answer::envelope(200)
                                                                 << QStringList{"request", "response"} << qint64(-1) << 1;
        // The server's empty object has no code, so the 8 can only come from the probe's
        // onError().
        QTest::newRow("error resolved: caller gets a reply") << int(ProbeInterceptor::Mode::resolveError) << Answer::json("{}", 500)
                                                             << QStringList{"request", "error"} << qint64(8) << 1;
    }

    // The decisions of the interceptor callbacks, seen from a probe at the
    // end of the chain (after ApiInterceptor, the fail-over and the cookies).
    void chainDecisions()
    {
        QFETCH(int, mode);
        QFETCH(Answer, answer);
        QFETCH(QStringList, calls);
        QFETCH(qint64, code);
        QFETCH(int, transfers);

        auto probe = std::make_shared<ProbeInterceptor>(ProbeInterceptor::Mode(mode));
        auto observer = std::make_shared<ProbeInterceptor>(ProbeInterceptor::Mode::observe);
        // Making the jar also adds the cookie interceptor. Left to the first get(), that would
        // happen after the probe was added, and the probe would not stand behind the cookies.
        QVERIFY(NetTest::run(DioUtil::instance()._cookieJar()).ok());
        DioUtil::instance().addInterceptor(probe);
        // Added last, so it sees only what the probe lets through.
        DioUtil::instance().addInterceptor(observer);
        m_server->on("/c", answer);

        const auto result = NetTest::run(get(url("/c")));
        QCOMPARE(probe->calls, calls);
        QCOMPARE(m_server->requestsTo("/c").size(), transfers);
        if (code < 0) {
            QVERIFY(result.netError);
            QCOMPARE(result.netError->message(), QStringLiteral("probe says no"));
            QVERIFY(!observer->calls.contains(QLatin1String("error")));
        } else {
            QVERIFY2(result.value, qPrintable(result.describe()));
            QCOMPARE(result.value->code, code);
        }
    }

    // While locked, new requests wait before their request callbacks, then go
    // on in the order they arrived.
    void lockHoldsNewRequestsInOrder()
    {
        m_server->on("/held", Answer::envelope(200));
        DioUtil &dio = DioUtil::instance();
        // The lock is a flag and not a count: after two calls of lock(), the single unlock() below
        // lets all three requests go.
        dio.lock();
        dio.lock(); // locking a locked client changes nothing
        QList<std::shared_ptr<Outcome<BaseResp>>> outcomes;
        for (int i = 0; i < 3; ++i)
            outcomes << NetTest::start(get(url("/held"), OrderedMap{{"n", i}}));
        // Gives a request that was not held the time to show itself. An api-request line in the
        // log would mean that its request callbacks had already begun.
        QTest::qWait(200);
        QVERIFY(m_server->requests().isEmpty());
        QVERIFY(!LogCapture::lines().join('\n').contains(QLatin1String("---api-request")));

        dio.unlock();
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(outcomes.begin(), outcomes.end(), [](const auto &o) { return o->ok(); }), 5000);
        // The order is read from the log, since transfers that run side by side may reach the
        // server in another order. For the first request the part after the separator is "{n: 0}
        // data: null".
        QStringList order;
        for (const QString &line : LogCapture::lines()) {
            if (line.startsWith(QLatin1String("---api-request")))
                order << line.section(QLatin1String("queryParameters: "), 1);
        }
        QCOMPARE(order, (QStringList{"{n: 0} data: null", "{n: 1} data: null", "{n: 2} data: null"}));
    }

    // The client owns its replies: deleting it ends every request, those in
    // transfer and those held by the lock, as cancelled, at once.
    void closingTheClientCancelsItsRequests()
    {
        Answer silent;
        silent.silent = true;
        m_server->on("/never", silent);
        const auto inTransfer = NetTest::start(get(url("/never")));
        // The first request must be at the server before the lock is set; otherwise it could be
        // held as well, and the case of a running transfer would go untested.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requestsTo("/never").size(), 1, 20000);
        DioUtil::instance().lock();
        const auto held = NetTest::start(get(url("/never")));

        DioUtil::resetInstance();
        // The server stays silent, so one second leaves room for the cancelling but not for the
        // 20000 ms receive time-out that _checkOptions() sets. The outcomes are shared pointers
        // and outlive the client.
        QTRY_VERIFY_WITH_TIMEOUT(inTransfer->finished, 1000);
        QTRY_VERIFY_WITH_TIMEOUT(held->finished, 1000);
        QVERIFY(inTransfer->netError && held->netError);
        QCOMPARE(inTransfer->netError->kind(), NetErrorKind::cancel);
        QCOMPARE(held->netError->kind(), NetErrorKind::cancel);
    }

    // The first request makes the cookie folder (private to the user) and
    // names it in two debug lines; later requests write nothing of it.
    void firstRequestMakesTheCookieFolder()
    {
        m_server->on("/c", Answer::envelope(200));
        const QString folder = m_env.documentsDir() + QDir::separator() + QStringLiteral("cookies");
        QVERIFY(!QFileInfo::exists(m_env.documentsDir()));
        // Two interceptors before the first request and three after it: the one for cookies joins
        // together with the folder. The second request must not add another.
        QCOMPARE(DioUtil::instance().interceptors().size(), 2);

        QVERIFY(NetTest::run(get(url("/c"))).ok());
        QVERIFY(NetTest::run(get(url("/c"))).ok());
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(privateToUser(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QCOMPARE(DioUtil::instance().cookieDir(), folder);
        QCOMPARE(DioUtil::instance().interceptors().size(), 3);
        const QStringList lines = LogCapture::lines();
        QCOMPARE(lines.count(QStringLiteral("cookieDir")), 1);
        // The folder's name is expected on the line right after the marker.
        QCOMPARE(lines.at(lines.indexOf(QStringLiteral("cookieDir")) + 1), folder);
    }

    void cookiesSurviveARestart_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("set by a success") << 200;
        QTest::newRow("set by an error reply") << 404;
    }

    // Cookies set by a reply (error replies too), session cookies included,
    // are sent back, and again by a new client on the same folder; the file
    // is readable by the user alone.
    void cookiesSurviveARestart()
    {
        QFETCH(int, status);
        Answer setting = Answer::json(R"({"code":200})", status);
        // stale has expired on arrival because of Max-Age=0 and must be missing from both Cookie
        // headers below. session has no lifetime of its own and still has to survive the restart.
        setting.headers = {{"Set-Cookie", "session=s1; Path=/"},
                           {"Set-Cookie", "visitor=v1; Path=/; Max-Age=3600"},
                           {"Set-Cookie", "stale=x; Path=/; Max-Age=0"}};
        m_server->on("/set", setting);
        m_server->on("/echo", Answer::envelope(200));
        // The outcome is left unchecked: in the 404 row this request fails, and its cookies must
        // be kept all the same.
        NetTest::run(get(url("/set")));

        QVERIFY(NetTest::run(get(url("/echo"))).ok());
        QCOMPARE(m_server->requestsTo("/echo").value(0).header("Cookie"), QByteArray("session=s1; visitor=v1"));
        const QString file = DioUtil::instance().cookieDir() + QStringLiteral("/cookies.json");
        // Written by a worker, a moment after the reply.
        QTRY_VERIFY(privateToUser(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

        // The server runs on through the restart and keeps its record, so the new client's request
        // is found at index 1.
        m_env.restartProgram();
        QVERIFY(NetTest::run(get(url("/echo"))).ok());
        QCOMPARE(m_server->requestsTo("/echo").value(1).header("Cookie"), QByteArray("session=s1; visitor=v1"));
    }

    // A server cannot grow the jar without bound: a cookie over 4 KiB is
    // refused, and beyond 50 cookies of a domain the oldest go; the file
    // holds what the jar holds.
    void cookieLimitsHold()
    {
        Answer setting = Answer::envelope(200);
        // Three bytes of name on top of a value that fills the limit alone, so this one is refused
        // and takes no place among the 50.
        setting.headers.append({"Set-Cookie", "big=" + QByteArray(PersistCookieJar::kMaxCookieBytes, 'b') + "; Path=/"});
        for (int i = 0; i < 60; ++i)
            setting.headers.append({"Set-Cookie", "c" + QByteArray::number(i) + "=" + QByteArray::number(i) + "; Path=/; Max-Age=3600"});
        // Four bytes of name and the limit less four of value make exactly the limit, which is
        // still accepted.
        setting.headers.append({"Set-Cookie", "fits=" + QByteArray(PersistCookieJar::kMaxCookieBytes - 4, 'f') + "; Path=/"});
        m_server->on("/set", setting);
        m_server->on("/echo", Answer::envelope(200));
        QVERIFY(NetTest::run(get(url("/set"))).ok());

        // Takes the cookie names out of the Cookie header of the given /echo request: "c11=11;
        // c12=12" gives c11 and c12.
        const auto names = [this](int request) {
            QStringList found;
            const QByteArray header = m_server->requestsTo("/echo").value(request).header("Cookie");
            for (const QByteArray &pair : header.split(';'))
                found << QString::fromLatin1(pair.trimmed().split('=').value(0));
            return found;
        };
        QVERIFY(NetTest::run(get(url("/echo"))).ok());
        QStringList expected;
        // 61 cookies are small enough and 50 may stay, so the eleven oldest, c0 to c10, go. That
        // leaves the 49 from c11 to c59, and fits as the newest.
        for (int i = 11; i < 60; ++i)
            expected << QStringLiteral("c%1").arg(i);
        expected << QStringLiteral("fits");
        // Both lists are sorted because the test is about which cookies are kept, not about their
        // order in the header.
        QStringList sent = names(0);
        sent.sort();
        expected.sort();
        QCOMPARE(sent, expected);

        m_env.restartProgram(); // the old jar's last write ends first
        QVERIFY(NetTest::run(get(url("/echo"))).ok());
        sent = names(1);
        sent.sort();
        QCOMPARE(sent, expected);
    }

    void cookieLimitsDropTheOldest_data()
    {
        QTest::addColumn<int>("domains");
        QTest::addColumn<int>("perDomain");
        QTest::addColumn<int>("kept");
        QTest::addColumn<QString>("oldestKept");
        QTest::newRow("within the limits") << 2 << 50 << 100 << "d0-0";
        // 60 cookies less the ten oldest leave 50, beginning with number 10.
        QTest::newRow("one domain over") << 1 << 60 << 50 << "d0-10";
        // No domain is over its own 50, but 61 * 50 is 3050, and 3000 may stay in all. The 50
        // dropped are the whole first domain.
        QTest::newRow("over in all") << 61 << 50 << 3000 << "d1-0";
        // The limit per domain cuts each from 55 to 50, so numbers 0 to 4 go and 5000 are left.
        // The limit in all then drops 2000 more, the domains d0 to d39, which makes d40-5 the
        // oldest kept.
        QTest::newRow("over in all and per domain") << 100 << 55 << 3000 << "d40-5";
    }

    // Cookies are listed oldest first; the newest are kept.
    void cookieLimitsDropTheOldest()
    {
        QFETCH(int, domains);
        QFETCH(int, perDomain);
        QFETCH(int, kept);
        QFETCH(QString, oldestKept);
        QList<QNetworkCookie> cookies;
        for (int d = 0; d < domains; ++d) {
            for (int i = 0; i < perDomain; ++i) {
                QNetworkCookie cookie(QStringLiteral("d%1-%2").arg(d).arg(i).toLatin1(), "v");
                cookie.setDomain(QStringLiteral("host%1.example").arg(d));
                cookies.append(cookie);
            }
        }
        const QList<QNetworkCookie> result = PersistCookieJar::withinLimits(cookies);
        QCOMPARE(result.size(), kept);
        QCOMPARE(QString::fromLatin1(result.first().name()), oldestKept);
        // The newest cookie must survive in each row, which shows that the cutting is done at the
        // old end.
        QCOMPARE(result.last().name(), cookies.last().name());
    }

    // The file reader applies the limits too: the file is ours, its
    // contents came from servers.
    void anOversizedFileIsCutDownOnLoad()
    {
        QList<QNetworkCookie> cookies;
        for (int i = 0; i < 80; ++i) {
            QNetworkCookie cookie("k" + QByteArray::number(i), "1");
            // Domain and path must match the server's address, or the client would hold the
            // cookies back and the count below would say nothing of the limits.
            cookie.setDomain(QStringLiteral("127.0.0.1"));
            cookie.setPath(QStringLiteral("/"));
            cookies.append(cookie);
        }
        const QString folder = m_env.documentsDir() + QStringLiteral("/cookies");
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/cookies.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Has to be on disk before the first get(), since that is when the client makes its jar.
        file.write(PersistCookieJar::serialize(cookies));
        file.close();

        m_server->on("/echo", Answer::envelope(200));
        QVERIFY(NetTest::run(get(url("/echo"))).ok());
        const QByteArray header = m_server->requestsTo("/echo").value(0).header("Cookie");
        // The header has one separator fewer than cookies. Of 80 cookies the newest 50 stay, so
        // the first one sent is k30.
        QCOMPARE(header.count(';') + 1, PersistCookieJar::kMaxPerDomain);
        QVERIFY(header.startsWith("k30=1; "));
    }

    // A jar that goes while its write runs keeps every change, and the end
    // of that write reaches nothing (the program closes right after a reply
    // set a cookie).
    void aJarGoneDuringItsWriteLosesNothing()
    {
        const QString folder = m_env.documentsDir() + QStringLiteral("/gone-jar");
        const QUrl site(QStringLiteral("http://127.0.0.1/"));
        // Rounds share one folder, so each finds the file of the round before. The round's number
        // as the cookie value tells a fresh write from a leftover one. Repeating gives the timing
        // several chances to go wrong.
        for (int round = 0; round < 20; ++round) {
            {
                PersistCookieJar jar(folder);
                jar.setCookiesFromUrl({QNetworkCookie("first", QByteArray::number(round))}, site);
                // Changed while the first write runs: coalesced into the next.
                jar.setCookiesFromUrl({QNetworkCookie("second", QByteArray::number(round))}, site);
            }
            QTest::qWait(5); // room for any late end of the write
            // A second jar on the same folder knows only what reached the file, so it proves that
            // both changes were written.
            PersistCookieJar reopened(folder);
            const QList<QNetworkCookie> kept = reopened.cookiesForUrl(site);
            QCOMPARE(kept.size(), 2);
            for (const QNetworkCookie &cookie : kept)
                QCOMPARE(cookie.value(), QByteArray::number(round));
        }
    }

    // A reply that trickles in, each byte in time for the receive time-out,
    // still ends at the request's deadline; the client goes on serving.
    void aTricklingReplyEndsAtTheDeadline()
    {
        // About fifteen chunks, one every 100 ms, fit into these 1500 ms. No single gap comes near
        // a receive time-out, so only the deadline can end the reply.
        NetSettings::setDeadlineMs(1500);
        Answer trickle = Answer::text("{");
        trickle.declareLength = false;
        trickle.end = Answer::End::stream;
        trickle.streamChunk = " ";
        trickle.streamIntervalMs = 100;
        m_server->on("/trickle", trickle);
        m_server->on("/next", Answer::envelope(200));

        const auto result = NetTest::run(get(url("/trickle")), 30000);
        QVERIFY2(result.finished && result.netError, qPrintable(result.describe()));
        // The deadline has no kind of its own here: passing it during the reply is reported as a
        // receive time-out.
        QCOMPARE(result.netError->kind(), NetErrorKind::receiveTimeout);
        QVERIFY(NetTest::run(get(url("/next"))).ok());
    }

    // A request held by the client's lock fails with a time-out when its
    // own deadline passes; the ones still waiting keep their turn.
    void aRequestWaitingOnTheLockTimesOut()
    {
        m_server->on("/x", Answer::envelope(200));
        QVERIFY(NetTest::run(get(url("/x"))).ok()); // the cookie jar is made
        DioUtil::instance().lock();
        // A request keeps the deadline that was set when it started. The first one goes on waiting
        // with 60000 ms after the setting has dropped to 800 for the second.
        NetSettings::setDeadlineMs(60000);
        const auto patient = NetTest::start(get(url("/x")));
        NetSettings::setDeadlineMs(800);
        const auto hasty = NetTest::start(get(url("/x")));
        QTRY_VERIFY_WITH_TIMEOUT(hasty->finished, 15000);
        QVERIFY2(hasty->netError, qPrintable(hasty->describe()));
        // Nothing of the request has gone out yet, so the time-out counts as one of sending.
        QCOMPARE(hasty->netError->kind(), NetErrorKind::sendTimeout);
        QVERIFY(!patient->finished);
        QCOMPARE(m_server->requestsTo("/x").size(), 1);

        DioUtil::instance().unlock();
        QTRY_VERIFY_WITH_TIMEOUT(patient->finished, 15000);
        QVERIFY2(patient->ok(), qPrintable(patient->describe()));
        // The request that made the jar and the patient one. The one that timed out must not be
        // sent after the unlock.
        QCOMPARE(m_server->requestsTo("/x").size(), 2);
    }

    // Cookies whose time is up are not sent, even when the file still holds them.
    void expiredCookiesAreNotSent()
    {
        QNetworkCookie live("live", "1");
        live.setDomain(QStringLiteral("127.0.0.1"));
        live.setPath(QStringLiteral("/"));
        live.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(1));
        QNetworkCookie expired("expired", "1");
        expired.setDomain(QStringLiteral("127.0.0.1"));
        expired.setPath(QStringLiteral("/"));
        // A minute in the past, while the other cookie has a day left. Domain and path are the
        // same for both, so the expiry alone decides.
        expired.setExpirationDate(QDateTime::currentDateTimeUtc().addSecs(-60));
        const QString folder = m_env.documentsDir() + QStringLiteral("/cookies");
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/cookies.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(PersistCookieJar::serialize({live, expired}));
        file.close();

        m_server->on("/echo", Answer::envelope(200));
        QVERIFY(NetTest::run(get(url("/echo"))).ok());
        QCOMPARE(m_server->requestsTo("/echo").value(0).header("Cookie"), QByteArray("live=1"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The class is declared in a
// source file, which is why its moc file is included after it.
QTEST_GUILESS_MAIN(TestDioUtil)
#include "tst_dio_util.moc"
