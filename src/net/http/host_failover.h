// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "interceptor.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QString>

#include <optional>

class DioUtil;

// Choice of the content-service host, and fail-over when a host name cannot
// be resolved.
//
// The three lookups (checkApiHost2Avaliable, getServerHostJson, getTovraHost)
// each use a new plain connection: no interceptors, no cookies, never the
// shared client, so they cannot start a pass themselves. They have the same
// time-outs as every other request, and all lookups of a pass share the
// deadline of the request that failed, so a pass, which holds the shared
// client's lock while it looks, ends by then. Without a deadline given, a
// lookup gets one of its own (NetSettings::deadlineMs()).
class HostFailover
{
public:
    // "blockTime" younger than this (72 hours) keeps the host list unasked.
    static constexpr qint64 kBlockMs = 259200000;
    // Passes one request may go through before its error reaches the caller.
    static constexpr int kMaxPasses = 2;

    // The preference key of the last chosen content host: "isoUrlHost", or
    // "andUrlHost" on Android.
    static QString contentHostKey();

    // Whether url can serve as a base URL: an http or https URL with a host,
    // and nothing after the path (no query, fragment or user info) that
    // request paths appended to it would land in.
    static bool isUsableHost(const QString &url);

    // The request-time host step: a request naming no full URL gets the
    // stored content host (the primary one when none is stored, or when the
    // stored one is the test host) as its base URL, which also becomes
    // QuillonApi::HOST.
    static QCoro::Task<RequestOptions> applyRequestHost(RequestOptions options);

    // Whether the secondary content host answers "/system/get/serverTime"
    // with code 200; a success also clears "blockTime". Throws when the
    // request fails or the body is not a JSON object.
    static QCoro::Task<bool> checkApiHost2Avaliable(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

    // A content base URL from the host list, subject to "blockTime": the
    // first call only starts the 72-hour clock; the list is fetched once the
    // clock is older than that, in up to three attempts.
    static QCoro::Task<std::optional<QString>> getServerHostJson(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

    // A platform-service base URL reported by the content host in use.
    static QCoro::Task<std::optional<QString>> getTovraHost(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
};

// The fail-over handler: the error callback registered second on the shared
// client. Only a failed name resolution starts a pass: lock the client, find
// a host by the host the failed request names, rewrite the request to it,
// unlock, and resend through the whole chain; the caller gets the resend's
// reply or error. The lock is released on every path.
class HostFailoverInterceptor : public Interceptor
{
public:
    explicit HostFailoverInterceptor(DioUtil *dio);

    QCoro::Task<ErrorStep> onError(NetError error) override;

private:
    QPointer<DioUtil> m_dio;
};
