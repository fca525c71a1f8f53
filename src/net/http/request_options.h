// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "utils/ordered_map.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <optional>
#include <utility>

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

// The object a request is sent for (a screen's state), when it has one.
using RequestOwner = std::optional<QPointer<QObject>>;

// The description of one request: what the interceptors see, change, and
// what a resend is built from.
class RequestOptions
{
public:
    QString method = QStringLiteral("GET");
    QString baseUrl;              // empty unless the host step sets one
    QString path;                 // a full URL, or a path relative to baseUrl
    OrderedMap queryParameters;   // sent in this order
    QVariant data;                // the body; no request of ours has one
    HeaderList headers;
    QString contentType;          // empty: none sent
    int sendTimeoutMs = 0;        // 0: none
    int receiveTimeoutMs = 0;     // 0: none
    // When the whole request must be over, from the send to the last byte,
    // waits on the client lock and fail-over passes included; a resend
    // keeps its request's deadline. Forever: none.
    QDeadlineTimer deadline{QDeadlineTimer::Forever};
    int failoverPasses = 0;       // fail-over passes this request has been through
    bool cookiesDropped = false;  // resent without cookies after a 431
    // Once the owner is destroyed, the transfer running is aborted and the
    // request fails as cancelled, past the error callbacks: no resend and
    // no fail-over pass follows, and a resend is not sent.
    RequestOwner owner;

    bool ownerGone() const { return owner && owner->isNull(); }

    // path when it is a full URL, else baseUrl + path; then the query
    // parameters, percent-encoded, in their order.
    QUrl uri() const;

    QByteArray header(const QByteArray &name) const;
    void setHeader(const QByteArray &name, const QByteArray &value); // empty value removes
};

// A reply as the interceptors and request() see it. data is the body decoded
// as JSON when the reply declares a JSON content type and the body parses;
// otherwise the body as text; undefined when the body is empty.
class Response
{
public:
    RequestOptions requestOptions;
    int statusCode = 0;
    QString statusMessage;
    HeaderList headers;
    QByteArray body;
    QJsonValue data = QJsonValue(QJsonValue::Undefined);
    QUrl realUri;

    QByteArray header(const QByteArray &name) const;
    static bool isJsonContentType(const QByteArray &contentType);
    // Fills data from body by the rule above.
    void decodeBody();
};
