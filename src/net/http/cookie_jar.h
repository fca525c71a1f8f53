#pragma once

#include "interceptor.h"

#include <QNetworkCookieJar>
#include <QString>

// The persistent cookie jar of the shared client. It keeps every cookie,
// session cookies included, in one file of its folder ("cookies.json"),
// loads it when first consulted and rewrites it whenever a reply changes the
// cookies. Matching by domain and path, and leaving out expired cookies, is
// QNetworkCookieJar's.
//
// Cookies are credentials: the folder is made readable by the user alone
// (0700) and the file (0600) is replaced atomically, so a crash never leaves
// a half-written file behind.
class PersistCookieJar : public QNetworkCookieJar
{
public:
    static constexpr const char *kFileName = "cookies.json";

    explicit PersistCookieJar(QString dir, QObject *parent = nullptr);

    QString dir() const { return m_dir; }
    QString filePath() const;

    QList<QNetworkCookie> cookiesForUrl(const QUrl &url) const override;
    bool setCookiesFromUrl(const QList<QNetworkCookie> &cookies, const QUrl &url) override;

    // The file format, exposed for tests.
    static QByteArray serialize(const QList<QNetworkCookie> &cookies);
    static QList<QNetworkCookie> deserialize(const QByteArray &bytes);

private:
    void ensureLoaded() const;
    void save();

    QString m_dir;
    mutable bool m_loaded = false;
};

// The interceptor that puts the jar's cookies for the request's address on
// every request and stores the cookies of every reply, error replies
// included.
class CookieManager : public Interceptor
{
public:
    explicit CookieManager(PersistCookieJar *jar) : m_jar(jar) {}

    QCoro::Task<RequestStep> onRequest(RequestOptions options) override;
    QCoro::Task<ResponseStep> onResponse(Response response) override;
    QCoro::Task<ErrorStep> onError(NetError error) override;

private:
    void saveFrom(const Response &response);

    PersistCookieJar *m_jar;
};
