// SPDX-License-Identifier: GPL-3.0-or-later
#include "load_failure.h"

#include "net/http/net_error.h"
#include "net/protocol/json_fields.h"

namespace {

// Picks a short text for the user by the dynamic type of the exception it is given. A NetError is
// sorted by its kind first; only the general kind goes on to the socket error and then to the
// wrapped cause. Whatever matches nothing gets a generic text, so the result is never empty.
QString reasonOfNetError(const NetError &error)
{
    switch (error.kind()) {
    case NetErrorKind::sendTimeout:
    case NetErrorKind::receiveTimeout:
        return QStringLiteral("服务器响应超时");
    case NetErrorKind::cancel:
        return QStringLiteral("请求已取消");
    case NetErrorKind::badResponse:
        // A success status with a body that cannot be read (or is too
        // large) is no server error to name by its code.
        if (error.response() && (error.response()->statusCode < 200 || error.response()->statusCode > 299))
            return QStringLiteral("服务器出错（HTTP %1）").arg(error.response()->statusCode);
        if (error.response())
            return QStringLiteral("服务器返回的数据无法读取");
        return QStringLiteral("服务器的回复无法读取");
    case NetErrorKind::general:
        // Leaves the switch without an answer, so that the checks below get their turn.
        break;
    }
    if (error.socketError())
        return QStringLiteral("无法连接服务器");
    // Null when the cause holds another alternative, which lets the checks fall through.
    if (const auto *notSuccess = std::get_if<NotSuccessException>(&error.cause()))
        return QStringLiteral("服务器出错（%1）").arg(notSuccess->code);
    if (std::holds_alternative<UnAuthorizedException>(error.cause()))
        return QStringLiteral("未获授权");
    return QStringLiteral("请求失败");
}

} // namespace

QString LoadFailure::reasonOf(const std::exception &error)
{
    // The pointer form of the cast gives null on a mismatch instead of throwing.
    if (const auto *net = dynamic_cast<const NetError *>(&error))
        return reasonOfNetError(*net);
    if (dynamic_cast<const JsonFormatError *>(&error))
        return QStringLiteral("服务器的数据格式有误");
    return QStringLiteral("未知错误");
}

