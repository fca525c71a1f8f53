// SPDX-License-Identifier: GPL-3.0-or-later
#include "net_error.h"

// Turns the cause of a failed request into text. The NetError constructor calls message(), which
// asks the stored cause for its own wording, and keeps the result with the kind, method and URI
// for what().
QString NotSuccessException::toString() const
{
    return QString::number(code) + QLatin1String(", ") + message;
}

QString SocketError::toString() const
{
    if (isHostLookupFailure())
        return QStringLiteral("Failed host lookup: '%1'").arg(host);
    return detail;
}

NetError::NetError(NetErrorKind kind, RequestOptions requestOptions, std::optional<Response> response, NetCause cause)
    : m_kind(kind)
    , m_requestOptions(std::move(requestOptions))
    , m_response(std::move(response))
    , m_cause(std::move(cause))
{
    // Built from the members, since the parameters have been moved from, and stored because what()
    // returns a pointer into these bytes. A NotSuccessException with code 500 and message "busy"
    // ends the text in "]: 500, busy".
    m_what = (kindName(m_kind) + QLatin1String(" [") + m_requestOptions.method + QLatin1Char(' ')
              + m_requestOptions.uri().toString() + QLatin1String("]: ") + message())
                 .toUtf8();
}

QString NetError::message() const
{
    return std::visit(
        [](const auto &cause) -> QString {
            using T = std::decay_t<decltype(cause)>;
            // These two alternatives have no toString(); a type added to NetCause needs one, or a
            // branch here.
            if constexpr (std::is_same_v<T, std::monostate>)
                return QString();
            else if constexpr (std::is_same_v<T, QString>)
                return cause;
            else
                return cause.toString();
        },
        m_cause);
}

QString NetError::kindName(NetErrorKind kind)
{
    switch (kind) {
    case NetErrorKind::sendTimeout:
        return QStringLiteral("sendTimeout");
    case NetErrorKind::receiveTimeout:
        return QStringLiteral("receiveTimeout");
    case NetErrorKind::badResponse:
        return QStringLiteral("badResponse");
    case NetErrorKind::cancel:
        return QStringLiteral("cancel");
    case NetErrorKind::general:
        break;
    }
    return QStringLiteral("general");
}
