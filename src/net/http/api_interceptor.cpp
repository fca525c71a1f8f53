// SPDX-License-Identifier: GPL-3.0-or-later
#include "api_interceptor.h"

#include "host_failover.h"
#include "net/protocol/json_fields.h"
#include "utils/debug_log.h"
#include "utils/utils.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kMarker = QStringLiteral("ignore_clients_flag");

} // namespace

QString ApiInterceptor::requestLine(const RequestOptions &options)
{
    return QStringLiteral("---api-request--->url--> baseUrl\uFF1A") + options.baseUrl
        + QStringLiteral("   path\uFF1A") + options.path
        + QStringLiteral(" queryParameters: ") + DebugLog::textOf(QVariant::fromValue(options.queryParameters))
        + QStringLiteral(" data: ") + DebugLog::textOf(options.data);
}

bool ApiInterceptor::optsIn(const RequestOptions &options)
{
    // The method is compared in upper case, so "get" qualifies too.
    if (options.method.toUpper() != QLatin1String("GET") || !options.queryParameters.contains(kMarker))
        return false;
    // Anything but a text holding a JSON object counts as no marker.
    const QVariant marker = options.queryParameters.value(kMarker);
    if (marker.typeId() != QMetaType::QString)
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(marker.toString().toUtf8());
    // Only the key's presence counts: {"catch":false} opts in, while {} and [] do not.
    return doc.isObject() && doc.object().contains(QLatin1String("catch"));
}

QCoro::Task<RequestStep> ApiInterceptor::onRequest(RequestOptions options)
{
    // Must come before the next line, which moves options away.
    DebugLog::line(requestLine(options));
    RequestOptions hosted = co_await HostFailover::applyRequestHost(std::move(options));
    co_return RequestStep::next(std::move(hosted));
}

QCoro::Task<ResponseStep> ApiInterceptor::onResponse(Response response)
{
    // Only a decoded JSON object has a "code"; a text, an array or no body
    // counts as "not 200".
    const QJsonObject body = response.data.isObject() ? response.data.toObject() : QJsonObject();
    const std::optional<qint64> code = JsonFields::integerOf(body.value(QLatin1String("code")));
    // Without the opt-in even a 401 passes here, and the stored login state stays as it is.
    if ((code && *code == 200) || !optsIn(response.requestOptions))
        co_return ResponseStep::next(std::move(response));

    if (code && *code == 401) {
        // Only this write is awaited before the rejection; the two after it are not.
        co_await Utils::spWriteData(QStringLiteral("isLogin"), false);
        Utils::spWriteData(QStringLiteral("TovraUserFollowIds"), QStringList());
        Utils::spWriteData(QStringLiteral("TovraUserInfo"), QString(QLatin1String("")));
        // The error's own options are blank; the real request is still found in
        // response.requestOptions.
        co_return ResponseStep::reject(NetError(NetErrorKind::general, RequestOptions(), response, UnAuthorizedException()));
    }

    const QJsonValue msg = body.value(QLatin1String("msg"));
    // An absent message is accepted and becomes empty text: code 500 without "msg" gives a cause
    // of 500 and "". A numeric "msg" falls through to the parsing error below.
    if (code && (msg.isString() || JsonFields::isAbsent(msg))) {
        NotSuccessException cause{*code, msg.toString()};
        co_return ResponseStep::reject(NetError(NetErrorKind::general, RequestOptions(), response, cause));
    }
    // No integer code, or a message that is not a text: still an error for
    // the opted-in caller, never a silent pass.
    co_return ResponseStep::reject(NetError(NetErrorKind::general, RequestOptions(), response,
                                            QStringLiteral("data parsing exception...")));
}
