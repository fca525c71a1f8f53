// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "request_options.h"

#include <QNetworkReply>
#include <QString>

#include <exception>
#include <optional>
#include <variant>

// An envelope code other than 200 on a request that asked for rejection
// (ApiInterceptor). Text form: "<code>, <message>".
class NotSuccessException
{
public:
    qint64 code = 0;
    QString message;

    QString toString() const;
};

// Envelope code 401 on a request that asked for rejection (ApiInterceptor).
class UnAuthorizedException
{
public:
    QString toString() const { return QStringLiteral("UnAuthorizedException"); }
};

// A failure below HTTP: name resolution, connection, socket. A failed name
// resolution reads "Failed host lookup: '<host>'"; it is the only failure
// that starts a fail-over pass.
class SocketError
{
public:
    QNetworkReply::NetworkError code = QNetworkReply::UnknownNetworkError;
    QString host;
    QString detail; // Qt's error text

    bool isHostLookupFailure() const { return code == QNetworkReply::HostNotFoundError; }
    QString toString() const;
};

using NetCause = std::variant<std::monostate, QString, NotSuccessException, UnAuthorizedException, SocketError>;

// How a request failed. badResponse: a reply arrived but is not acceptable;
// general: no acceptable reply for another reason (socket failure, interceptor
// rejection). The client's own time-outs and cancellation keep their kinds.
enum class NetErrorKind { sendTimeout, receiveTimeout, badResponse, cancel, general };

// The error value of every failed request of the catalogue.
class NetError : public std::exception
{
public:
    NetError(NetErrorKind kind, RequestOptions requestOptions, std::optional<Response> response, NetCause cause);

    NetErrorKind kind() const { return m_kind; }
    // The description of the failed request; errors made by the interceptors
    // themselves carry a fresh one whose path is empty.
    const RequestOptions &requestOptions() const { return m_requestOptions; }
    const std::optional<Response> &response() const { return m_response; }
    const NetCause &cause() const { return m_cause; }
    // The text form of the cause; empty when there is none.
    QString message() const;

    const SocketError *socketError() const { return std::get_if<SocketError>(&m_cause); }

    static QString kindName(NetErrorKind kind);
    const char *what() const noexcept override { return m_what.constData(); }

private:
    NetErrorKind m_kind;
    RequestOptions m_requestOptions;
    std::optional<Response> m_response;
    NetCause m_cause;
    QByteArray m_what;
};
