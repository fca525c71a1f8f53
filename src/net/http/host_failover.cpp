// SPDX-License-Identifier: GPL-3.0-or-later
#include "host_failover.h"

#include "dio_util.h"
#include "http_transfer.h"
#include "net_settings.h"
#include "net/api/apis.h"
#include "net/api/hosts.h"
#include "utils/app_config.h"
#include "net/protocol/json_fields.h"
#include "net/protocol/models.h"
#include "utils/debug_log.h"
#include "utils/utils.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QScopeGuard>

#include <functional>

namespace {

#ifdef Q_OS_ANDROID
constexpr bool kAndroid = true;
#else
constexpr bool kAndroid = false;
#endif

const QString kBlockTime = QStringLiteral("blockTime");

// GET on a connection of its own. Error statuses fail, as on any client
// without a status rule of its own.
QCoro::Task<Response> plainGet(QString url, OrderedMap parameters, QDeadlineTimer deadline)
{
    // Deleted from the event loop: this coroutine resumes inside the reply's
    // finished signal, and a reply must not be deleted (with its manager)
    // while it emits.
    auto *connection = new QNetworkAccessManager();
    auto release = qScopeGuard([connection] { connection->deleteLater(); });
    RequestOptions options;
    options.path = url;
    options.queryParameters = parameters;
    options.sendTimeoutMs = NetSettings::sendTimeoutMs();
    options.receiveTimeoutMs = NetSettings::receiveTimeoutMs();
    options.deadline = deadline.isForever() ? QDeadlineTimer(NetSettings::deadlineMs()) : deadline;
    const std::function<void(QNetworkReply *)> untracked; // the connection dies with this coroutine
    Response response = co_await HttpTransfer::send(connection, options, untracked);
    if (response.statusCode < 200 || response.statusCode > 299)
        throw NetError(NetErrorKind::badResponse, options, response,
                       QStringLiteral("The reply has status code %1.").arg(response.statusCode));
    co_return response;
}

// The reply's body as a JSON object, whatever content type it declares;
// nothing when there is no body. Anything else is a reply of the wrong shape.
std::optional<QJsonObject> bodyObject(const Response &response)
{
    if (response.body.trimmed().isEmpty())
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(response.body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw JsonFormatError(QStringLiteral("%1: the reply is not a JSON object").arg(response.requestOptions.uri().toString()));
    return doc.object();
}

bool hasCode200(const QJsonObject &body)
{
    const auto code = JsonFields::integerOf(body.value(QLatin1String("code")));
    return code && *code == 200;
}

// An address that is no usable base URL is no address: switching to it
// would break every later request of the process.
std::optional<QString> usable(std::optional<QString> url)
{
    if (url && !HostFailover::isUsableHost(*url))
        return std::nullopt;
    return url;
}

struct HostListReply
{
    bool usable = false; // code 200
    std::optional<QString> host;
};

// One attempt at the host list. Throws NetError when the request fails and
// JsonFormatError when the body, or the "data" of a usable reply, is not an
// object.
QCoro::Task<HostListReply> fetchHostList(QString url, QDeadlineTimer deadline)
{
    const Response response = co_await plainGet(url, {}, deadline);
    const std::optional<QJsonObject> body = bodyObject(response);
    if (!body || !hasCode200(*body))
        co_return HostListReply{};
    const QJsonValue data = body->value(QLatin1String("data"));
    if (!data.isObject())
        throw JsonFormatError(QStringLiteral("host list: \"data\" is %1, not an object").arg(JsonFields::typeName(data)));
    const CheckServiceModel hosts = CheckServiceModel::fromJson(data.toObject());
    co_return HostListReply{true, usable(kAndroid ? hosts.andurl : hosts.iosurl)};
}

// Built outside the coroutine: GCC 12 rejects braced lists of string
// literals in a coroutine body.
OrderedMap serverTimeParameters()
{
    return {{"uuid", AppConfig::uuId},
            {"os", kAndroid ? QStringLiteral("a100") : QStringLiteral("i100")},
            {"versions", AppConfig::version}};
}

bool names(const RequestOptions &request, const QString &host)
{
    return !host.isEmpty() && (request.path.contains(host) || request.baseUrl.contains(host));
}

// Rewrites the host the failed request names (not whatever HOST holds now:
// another pass may have switched it already, and the request would then be
// resent to the address it failed on).
QCoro::Task<RequestOptions> switchContentHost(RequestOptions request, QString named, QString to)
{
    request.path.replace(named, to);
    request.baseUrl.replace(named, to);
    QuillonApi::HOST = to;
    co_await Utils::spWriteData(HostFailover::contentHostKey(), to);
    co_return request;
}

RequestOptions switchPlatformHost(RequestOptions request, const QString &named, const QString &to)
{
    request.path.replace(named, to);
    request.baseUrl.replace(named, to);
    TovraApi::host = to;
    Utils::spWriteData(QStringLiteral("tovraUrlHost"), to); // not awaited: nobody reads it back
    return request;
}

template<typename T>
QCoro::Task<std::optional<T>> orNothing(QCoro::Task<T> lookup)
{
    try {
        co_return co_await std::move(lookup);
    } catch (...) {
        // A lookup that fails counts as one that found nothing.
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QString>> hostFrom(QCoro::Task<std::optional<QString>> lookup)
{
    const auto found = co_await orNothing(std::move(lookup));
    co_return found ? *found : std::nullopt;
}

// Step 3 of a pass: the lookup chosen by the host the request names. The
// lookups share the failed request's deadline: the whole pass, which holds
// the client's lock, ends by then.
QCoro::Task<RequestOptions> chooseHost(RequestOptions request)
{
    const QDeadlineTimer deadline = request.deadline;
    const QString primary = Hosts::primary();
    const QString secondary = Hosts::secondary();
    const QString platform = Hosts::platform();

    if (names(request, primary)) {
        const std::optional<bool> secondaryWorks = co_await orNothing(HostFailover::checkApiHost2Avaliable(deadline));
        if (secondaryWorks) {
            if (*secondaryWorks)
                request = co_await switchContentHost(std::move(request), primary, secondary);
        } else if (const auto found = co_await hostFrom(HostFailover::getServerHostJson(deadline))) {
            request = co_await switchContentHost(std::move(request), primary, *found);
        }
    } else if (names(request, secondary)) {
        if (const auto found = co_await hostFrom(HostFailover::getServerHostJson(deadline)))
            request = co_await switchContentHost(std::move(request), secondary, *found);
    } else if (names(request, platform)) {
        if (const auto found = co_await hostFrom(HostFailover::getTovraHost(deadline)))
            request = switchPlatformHost(std::move(request), platform, *found);
    }
    co_return request;
}

} // namespace

QString HostFailover::contentHostKey()
{
    return kAndroid ? QStringLiteral("andUrlHost") : QStringLiteral("isoUrlHost");
}

bool HostFailover::isUsableHost(const QString &url)
{
    if (url.isEmpty() || url != url.trimmed())
        return false;
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme();
    return address.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !address.host().isEmpty() && !address.hasQuery() && !address.hasFragment() && address.userInfo().isEmpty();
}

QCoro::Task<RequestOptions> HostFailover::applyRequestHost(RequestOptions options)
{
    if (options.baseUrl.startsWith(QLatin1String("http")) || options.path.startsWith(QLatin1String("http")))
        co_return options;

    const QVariant stored = co_await Utils::spReadData(contentHostKey());
    // A stored value that cannot be a base URL counts as none.
    if (!stored.isValid() || !isUsableHost(stored.toString())) {
        QuillonApi::HOST = Hosts::primary();
        co_await Utils::spWriteData(contentHostKey(), QuillonApi::HOST);
    } else {
        const QString host = stored.toString();
        // The stored value stays as it is; only this run ignores it.
        QuillonApi::HOST = host == Hosts::test() ? Hosts::primary() : host;
    }
    options.baseUrl = QuillonApi::HOST;
    co_return options;
}

QCoro::Task<bool> HostFailover::checkApiHost2Avaliable(QDeadlineTimer deadline)
{
    const QString url = Hosts::secondary() + QLatin1String("/system/get/serverTime");
    const Response response = co_await plainGet(url, serverTimeParameters(), deadline);
    const std::optional<QJsonObject> body = bodyObject(response);
    if (!body || !hasCode200(*body))
        co_return false;
    DebugLog::line(QStringLiteral("服务器正常"));
    co_await Utils::spWriteData(kBlockTime, qint64(0));
    co_return true;
}

QCoro::Task<std::optional<QString>> HostFailover::getServerHostJson(QDeadlineTimer deadline)
{
    const QVariant stored = co_await Utils::spReadData(kBlockTime);
    const qint64 blockTime = stored.typeId() == QMetaType::LongLong ? stored.toLongLong() : 0;
    if (blockTime == 0) {
        // The first failure only starts the clock.
        co_await Utils::spWriteData(kBlockTime, NetSettings::nowMs());
        co_return std::nullopt;
    }
    if (NetSettings::nowMs() - blockTime <= kBlockMs)
        co_return std::nullopt;

    const QString url = Hosts::hostList() + QLatin1String("/host.json");
    // Attempt A: a failed request goes to C; a reply without a usable code to B.
    // A reply of the wrong shape fails the lookup at once (JsonFormatError is
    // not caught here).
    bool failed = false;
    std::optional<HostListReply> reply;
    try {
        reply = co_await fetchHostList(url, deadline);
    } catch (const NetError &) {
        failed = true;
    }
    if (!failed) {
        if (reply->usable)
            co_return reply->host;
        // Attempt B: any reply ends the lookup; a failed request goes to C.
        try {
            reply = co_await fetchHostList(url, deadline);
        } catch (const NetError &) {
            failed = true;
        }
        if (!failed)
            co_return reply->usable ? reply->host : std::nullopt;
    }
    // Attempt C: the last one; its failure is the lookup's.
    reply = co_await fetchHostList(url, deadline);
    co_return reply->usable ? reply->host : std::nullopt;
}

QCoro::Task<std::optional<QString>> HostFailover::getTovraHost(QDeadlineTimer deadline)
{
    const QString url = QuillonApi::HOST + QLatin1String("/system/get/tovrahallUrl");
    const Response response = co_await plainGet(url, {}, deadline);
    std::optional<QJsonObject> body;
    try {
        body = bodyObject(response);
    } catch (const JsonFormatError &) {
        co_return std::nullopt; // any other reply yields none
    }
    if (!body || !hasCode200(*body))
        co_return std::nullopt;
    const QJsonValue data = body->value(QLatin1String("data"));
    if (!data.isString())
        co_return std::nullopt;
    co_return usable(data.toString());
}

HostFailoverInterceptor::HostFailoverInterceptor(DioUtil *dio)
    : m_dio(dio)
{
}

QCoro::Task<ErrorStep> HostFailoverInterceptor::onError(NetError error)
{
    const SocketError *socket = error.socketError();
    const bool lookupFailed = error.kind() == NetErrorKind::general && socket && socket->isHostLookupFailure()
        && error.message().contains(QLatin1String("Failed host lookup"));
    QPointer<DioUtil> dio = m_dio;
    RequestOptions request = error.requestOptions();
    if (!lookupFailed || !dio || request.failoverPasses >= HostFailover::kMaxPasses)
        co_return ErrorStep::next(std::move(error));

    dio->lock();
    {
        // Released on every path, a failing lookup or a vanished client included.
        auto unlock = qScopeGuard([dio] {
            if (dio)
                dio->unlock();
        });
        try {
            request = co_await chooseHost(request);
        } catch (...) {
            request = error.requestOptions(); // a failed preference write: resend unchanged
        }
    }
    if (!dio)
        co_return ErrorStep::next(std::move(error));

    ++request.failoverPasses;
    std::optional<Response> reply;
    std::optional<NetError> failure;
    try {
        reply = co_await dio->fetch(request);
    } catch (const NetError &resendError) {
        failure = resendError;
    }
    if (reply)
        co_return ErrorStep::resolve(std::move(*reply));
    co_return ErrorStep::reject(std::move(*failure));
}
