// SPDX-License-Identifier: GPL-3.0-or-later
#include "dio_util.h"

#include "api_interceptor.h"
#include "cookie_jar.h"
#include "host_failover.h"
#include "http_transfer.h"
#include "net_settings.h"
#include "net/protocol/json_fields.h"
#include "utils/debug_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>

#include <QTimer>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

namespace {

QString &documentsOverride()
{
    static QString dir;
    return dir;
}

NetError cancelled(const RequestOptions &options)
{
    if (options.ownerGone())
        return HttpTransfer::ownerGoneError(options);
    return NetError(NetErrorKind::cancel, options, std::nullopt, QStringLiteral("The client was closed."));
}

// An interceptor's own failure (anything but a NetError) ends the request as
// a general error carrying its text, like any other rejection.
template<typename Step>
QCoro::Task<Step> guarded(QCoro::Task<Step> callback, RequestOptions options)
{
    try {
        co_return co_await std::move(callback);
    } catch (const NetError &) {
        throw;
    } catch (const std::exception &e) {
        co_return Step::reject(NetError(NetErrorKind::general, options, std::nullopt, QString::fromUtf8(e.what())));
    }
}

// Envelope steps 5 and 6: "status" an integer or a text, "code" an integer
// or a decimal text, "msg" a text; absent and null are allowed except for "code".
BaseResp readEnvelope(const QJsonObject &map)
{
    const QJsonValue status = map.value(QLatin1String("status"));
    if (!JsonFields::isAbsent(status) && !status.isString() && !JsonFields::integerOf(status))
        throw JsonFormatError(QStringLiteral("envelope: \"status\" is %1").arg(JsonFields::typeName(status)));

    const QJsonValue codeValue = map.value(QLatin1String("code"));
    std::optional<qint64> code;
    if (codeValue.isString()) {
        bool ok = false;
        const qint64 parsed = codeValue.toString().trimmed().toLongLong(&ok, 10);
        if (ok)
            code = parsed;
    } else {
        code = JsonFields::integerOf(codeValue);
    }
    if (!code)
        throw JsonFormatError(QStringLiteral("envelope: \"code\" is %1").arg(JsonFields::typeName(codeValue)));

    const QJsonValue msg = map.value(QLatin1String("msg"));
    if (!JsonFields::isAbsent(msg) && !msg.isString())
        throw JsonFormatError(QStringLiteral("envelope: \"msg\" is %1").arg(JsonFields::typeName(msg)));

    return BaseResp{*code, map.value(QLatin1String("data"))};
}

} // namespace

// Suspends a request while the client is locked. Waiters are resumed from the
// event loop, in their order of arrival, and never by the client object
// itself: a client deleted meanwhile still wakes them, and they fail as
// cancelled. A waiter whose deadline passes first leaves the queue and
// resumes with timedOut() set.
class DioUtil::LockWait
{
public:
    LockWait(DioUtil *dio, QDeadlineTimer deadline) : m_dio(dio), m_deadline(deadline) {}

    bool await_ready() const noexcept { return !m_dio->m_locked; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        auto state = std::make_shared<WaiterState>();
        m_state = state;
        m_dio->m_lockWaiters.append(Waiter{handle, state});
        if (m_deadline.isForever())
            return;
        const int remaining = int(std::clamp<qint64>(m_deadline.remainingTime(), 0, std::numeric_limits<int>::max()));
        // Tied to the client: its destructor wakes every waiter itself.
        QTimer::singleShot(remaining, m_dio, [dio = m_dio, handle, state] {
            if (state->woken)
                return;
            state->woken = true;
            state->timedOut = true;
            dio->m_lockWaiters.removeIf([&state](const Waiter &w) { return w.state == state; });
            handle.resume();
        });
    }
    bool await_resume() const noexcept { return m_state && m_state->timedOut; }

    static void wake(QList<Waiter> waiters)
    {
        for (const Waiter &waiter : waiters) {
            waiter.state->woken = true;
            QMetaObject::invokeMethod(QCoreApplication::instance(), [handle = waiter.handle] { handle.resume(); },
                                      Qt::QueuedConnection);
        }
    }

private:
    DioUtil *m_dio;
    QDeadlineTimer m_deadline;
    std::shared_ptr<WaiterState> m_state;
};

DioUtil &DioUtil::instance()
{
    if (!_singleton) {
        _singleton = new DioUtil();
        _singleton->_init();
    }
    return *_singleton;
}

void DioUtil::resetInstance()
{
    delete _singleton;
    _singleton = nullptr;
}

void DioUtil::setDocumentsDir(QString dir)
{
    documentsOverride() = std::move(dir);
}

DioUtil::DioUtil()
    : QObject(QCoreApplication::instance()) // gone with the application, before Qt's own teardown
{
}

DioUtil::~DioUtil()
{
    m_closing = true;
    if (_singleton == this)
        _singleton = nullptr;
    // Requests held by the lock wake up and fail as cancelled; replies still
    // running are aborted and their requests fail the same way.
    LockWait::wake(std::exchange(m_lockWaiters, {}));
    const auto replies = m_replies;
    for (const QPointer<QNetworkReply> &reply : replies) {
        if (reply)
            reply->abort();
    }
}

void DioUtil::_init()
{
    // No base URL, no default time-outs or content type: every request gets
    // them from _checkOptions and the host step.
    _dio = new QNetworkAccessManager(this);
    m_interceptors.append(std::make_shared<ApiInterceptor>());
    m_interceptors.append(std::make_shared<HostFailoverInterceptor>(this));
}

void DioUtil::addInterceptor(std::shared_ptr<Interceptor> interceptor)
{
    m_interceptors.append(std::move(interceptor));
}

void DioUtil::lock()
{
    m_locked = true;
}

void DioUtil::unlock()
{
    if (!m_locked)
        return;
    m_locked = false;
    LockWait::wake(std::exchange(m_lockWaiters, {}));
    Q_EMIT unlocked();
}

void DioUtil::track(QNetworkReply *reply)
{
    m_replies.removeIf([](const QPointer<QNetworkReply> &r) { return r.isNull(); });
    m_replies.append(reply);
}

RequestOptions DioUtil::_checkOptions(QString method)
{
    RequestOptions options;
    options.method = method;
    options.sendTimeoutMs = NetSettings::sendTimeoutMs();
    options.receiveTimeoutMs = NetSettings::receiveTimeoutMs();
    if (method.toUpper() == QLatin1String("POST"))
        options.contentType = QStringLiteral("application/x-www-form-urlencoded");
    return options;
}

QJsonObject DioUtil::_decodeData(const Response &response)
{
    const QJsonValue &data = response.data;
    if (JsonFields::isAbsent(data))
        return {};
    if (!data.isString())
        throw JsonFormatError(QStringLiteral("envelope: the body is %1, not an object").arg(JsonFields::typeName(data)));
    const QString text = data.toString();
    if (text.isEmpty())
        return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw JsonFormatError(QStringLiteral("envelope: the body is not JSON (%1)").arg(error.errorString()));
    if (!doc.isObject())
        throw JsonFormatError(QStringLiteral("envelope: the body is not a JSON object"));
    return doc.object();
}

BaseResp DioUtil::_readEnvelope(const QJsonObject &map)
{
    return readEnvelope(map);
}

QCoro::Task<PersistCookieJar *> DioUtil::_cookieJar()
{
    // Never suspends, so two first requests cannot both create a jar.
    if (m_cookieJar)
        co_return m_cookieJar;

    const QString documents = documentsOverride().isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
        : documentsOverride();
    if (m_cookieDir.isEmpty() && !documents.isEmpty())
        m_cookieDir = documents + QDir::separator() + QLatin1String("cookies");
    DebugLog::line(QStringLiteral("cookieDir"));
    DebugLog::line(m_cookieDir);

    // Without a folder for the cookies, requests go on with cookies kept in
    // memory for the run: no stored cookie is worth failing the catalogue.
    QString jarDir = m_cookieDir;
    if (jarDir.isEmpty()) {
        DebugLog::line(QStringLiteral("cookie jar: the documents folder is unknown; cookies are not stored"));
    } else if (!QDir(jarDir).exists()) {
        if (QDir().mkpath(jarDir)) {
            QFile::setPermissions(jarDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        } else {
            DebugLog::line(QStringLiteral("cookie jar: cannot create %1; cookies are not stored").arg(jarDir));
            jarDir.clear();
        }
    }
    m_cookieJar = new PersistCookieJar(jarDir, this);
    QPointer<DioUtil> self(this);
    m_interceptors.append(std::make_shared<CookieManager>(m_cookieJar, [self](RequestOptions options) -> QCoro::Task<Response> {
        if (!self)
            throw cancelled(options);
        co_return co_await self->fetch(std::move(options));
    }));
    co_return m_cookieJar;
}

QCoro::Task<Response> DioUtil::fetch(RequestOptions options)
{
    QPointer<DioUtil> self(this);
    // A request whose owner has gone ends too, before its error callbacks
    // could start a resend or a fail-over pass.
    auto gone = [&self, &options] { return !self || self->closing() || options.ownerGone(); };
    if (options.deadline.isForever())
        options.deadline = QDeadlineTimer(NetSettings::deadlineMs());

    // Named: GCC 12 destroys a temporary of a co_await full-expression twice.
    LockWait wait(this, options.deadline);
    const bool timedOut = co_await wait;
    if (gone())
        throw cancelled(options);
    if (timedOut)
        throw HttpTransfer::deadlineError(options);

    // A snapshot: the cookie manager may be appended while this request runs.
    const QList<std::shared_ptr<Interceptor>> chain = m_interceptors;

    for (const auto &interceptor : chain) {
        const RequestStep step = co_await guarded(interceptor->onRequest(options), options);
        if (gone())
            throw cancelled(options);
        switch (step.action()) {
        case RequestStep::Action::next:
            options = step.value();
            break;
        case RequestStep::Action::resolve:
            co_return step.response();
        case RequestStep::Action::reject:
            throw step.error();
        }
    }

    std::optional<Response> response;
    std::optional<NetError> failure;
    const std::function<void(QNetworkReply *)> track = [self](QNetworkReply *reply) {
        if (self)
            self->track(reply);
    };
    try {
        response = co_await HttpTransfer::send(_dio, options, track);
    } catch (const NetError &e) {
        failure = e;
    }
    if (gone())
        throw cancelled(options);
    if (response && (response->statusCode < 200 || response->statusCode > 299)) {
        failure = NetError(NetErrorKind::badResponse, options, *response,
                           QStringLiteral("The reply has status code %1.").arg(response->statusCode));
        response.reset();
    }

    if (response) {
        for (const auto &interceptor : chain) {
            const ResponseStep step = co_await guarded(interceptor->onResponse(*response), options);
            if (gone())
                throw cancelled(options);
            switch (step.action()) {
            case ResponseStep::Action::next:
                response = step.value();
                break;
            case ResponseStep::Action::resolve:
                co_return step.response();
            case ResponseStep::Action::reject:
                throw step.error(); // straight to the caller, past the error callbacks
            }
        }
        co_return std::move(*response);
    }

    for (const auto &interceptor : chain) {
        const ErrorStep step = co_await guarded(interceptor->onError(*failure), options);
        if (gone())
            throw cancelled(options);
        switch (step.action()) {
        case ErrorStep::Action::next:
            failure = step.value();
            break;
        case ErrorStep::Action::resolve:
            co_return step.response();
        case ErrorStep::Action::reject:
            throw step.error();
        }
    }
    throw *failure;
}

// request():
// 1. the cookie jar (the first call installs the cookie manager);
// 2. the chain; its NetError reaches the caller unchanged (after the error
//    callbacks, fail-over among them);
// 3. status 200 and 201 only: any other 2xx fails as badResponse with
//    "statusCode: <n>, service error";
// 4.-7. the envelope: the decoded object, or _decodeData of the body; then
//    status, code, msg, data. Any failure there is a badResponse with
//    "data parsing exception...".
QCoro::Task<BaseResp> DioUtil::request(QString method, QString path, OrderedMap parameters, RequestOwner owner)
{
    QPointer<DioUtil> self(this);
    co_await _cookieJar();
    if (!self)
        throw cancelled(RequestOptions());

    RequestOptions options = _checkOptions(method);
    options.path = path;
    options.queryParameters = parameters;
    options.owner = owner;
    const Response response = co_await fetch(options);

    if (response.statusCode != 200 && response.statusCode != 201)
        throw NetError(NetErrorKind::badResponse, response.requestOptions, response,
                       QStringLiteral("statusCode: %1, service error").arg(response.statusCode));
    try {
        const QJsonObject map = response.data.isObject() ? response.data.toObject() : _decodeData(response);
        co_return readEnvelope(map);
    } catch (const JsonFormatError &) {
        throw NetError(NetErrorKind::badResponse, response.requestOptions, response,
                       QStringLiteral("data parsing exception..."));
    }
}
