// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "interceptor.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QHash>
#include <QNetworkCookieJar>
#include <QString>

#include <functional>

// The persistent cookie jar of the shared client. It keeps every cookie,
// session cookies included, in one file of its folder ("cookies.json"),
// loads it when first consulted and rewrites it whenever a reply changes the
// cookies. Matching by domain and path, and leaving out expired cookies, is
// QNetworkCookieJar's.
//
// Cookies are credentials: the folder is made readable by the user alone
// (0700) and the file (0600) is replaced atomically, so a crash never leaves
// a half-written file behind. The file is written on a worker thread, one
// write at a time; changes made while a write runs are coalesced into the
// next one, and the destructor waits for the last.
//
// Servers are not trusted with the jar's size: a cookie longer than
// kMaxCookieBytes (name and value) is refused, and beyond kMaxPerDomain
// cookies of a domain, kMaxBytesPerDomain of names and values of a domain,
// or kMaxCookies in all, the oldest (the least recently set) are dropped, so
// no request carries a Cookie header that a server would refuse as too
// large.
//
// A cookie goes only to the origin (scheme, host and port) that set it, not
// to every port of its domain as the cookie rules would allow. Cookies of a
// file written before origins were kept have none and follow the domain
// rules until a server sets them again.
class PersistCookieJar : public QNetworkCookieJar
{
public:
    static constexpr const char *kFileName = "cookies.json";
    static constexpr int kMaxCookieBytes = 4096;
    static constexpr int kMaxPerDomain = 50;
    static constexpr int kMaxBytesPerDomain = 8192;
    static constexpr int kMaxCookies = 3000;

    // Origins by cookie (see identity()).
    using Origins = QHash<QString, QString>;

    // An empty dir: cookies kept in memory only, never loaded or written.
    explicit PersistCookieJar(QString dir, QObject *parent = nullptr);
    ~PersistCookieJar() override;

    QString dir() const { return m_dir; }
    QString filePath() const;

    QList<QNetworkCookie> cookiesForUrl(const QUrl &url) const override;
    bool setCookiesFromUrl(const QList<QNetworkCookie> &cookies, const QUrl &url) override;
    // Drops every cookie that a request to url would carry. True when there
    // were any.
    bool dropCookiesFor(const QUrl &url);

    // "scheme://host:port" of url, the port always given.
    static QString originOf(const QUrl &url);
    // What tells two cookies apart: name, domain and path.
    static QString identity(const QNetworkCookie &cookie);

    // The file format, exposed for tests.
    static QByteArray serialize(const QList<QNetworkCookie> &cookies, const Origins &origins = {});
    static QList<QNetworkCookie> deserialize(const QByteArray &bytes, Origins *origins = nullptr);
    // The cookies kept of a list ordered oldest first, by the limits above.
    static QList<QNetworkCookie> withinLimits(QList<QNetworkCookie> cookies);

    // Blocks until every change so far is in the file. For tests.
    void waitForWritten();

private:
    void ensureLoaded() const;
    void save();
    void startWrite();

    QString m_dir;
    Origins m_origins;
    mutable bool m_loaded = false;
    QFuture<void> m_writing;
    // Reports the end of m_writing on this object's thread; it goes with the
    // jar, so no end of a write can reach a jar that is gone.
    QFutureWatcher<void> m_writeWatcher;
    bool m_dirty = false; // changed since the running write took its copy
};

// The interceptor that puts the jar's cookies for the request's address on
// every request and stores the cookies of every reply, error replies
// included. A server that refuses a request's headers as too large (431)
// while it carried cookies gets that origin's cookies dropped and the
// request once more without them.
class CookieManager : public Interceptor
{
public:
    // resend sends a request through the whole chain again (DioUtil::fetch).
    using Resend = std::function<QCoro::Task<Response>(RequestOptions)>;
    CookieManager(PersistCookieJar *jar, Resend resend) : m_jar(jar), m_resend(std::move(resend)) {}

    QCoro::Task<RequestStep> onRequest(RequestOptions options) override;
    QCoro::Task<ResponseStep> onResponse(Response response) override;
    QCoro::Task<ErrorStep> onError(NetError error) override;

private:
    void saveFrom(const Response &response);

    PersistCookieJar *m_jar;
    Resend m_resend;
};
