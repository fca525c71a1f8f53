#include "cookie_jar.h"

#include "utils/debug_log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkCookie>
#include <QSaveFile>

namespace {

constexpr int kFormatVersion = 1;

} // namespace

PersistCookieJar::PersistCookieJar(QString dir, QObject *parent)
    : QNetworkCookieJar(parent)
    , m_dir(std::move(dir))
{
}

QString PersistCookieJar::filePath() const
{
    return m_dir + QLatin1Char('/') + QLatin1String(kFileName);
}

QList<QNetworkCookie> PersistCookieJar::cookiesForUrl(const QUrl &url) const
{
    ensureLoaded();
    return QNetworkCookieJar::cookiesForUrl(url);
}

bool PersistCookieJar::setCookiesFromUrl(const QList<QNetworkCookie> &cookies, const QUrl &url)
{
    ensureLoaded();
    // Compared as a whole: the base reports only additions, and a cookie
    // deleted by an expiry in the past must leave the file too.
    const QList<QNetworkCookie> before = allCookies();
    const bool added = QNetworkCookieJar::setCookiesFromUrl(cookies, url);
    if (allCookies() != before)
        save();
    return added;
}

void PersistCookieJar::ensureLoaded() const
{
    if (m_loaded)
        return;
    m_loaded = true;
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return; // no file yet
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<QNetworkCookie> kept;
    for (const QNetworkCookie &cookie : deserialize(file.readAll())) {
        if (cookie.isSessionCookie() || cookie.expirationDate() > now)
            kept.append(cookie);
    }
    // Loading is not a change of the jar's contents, only of its memory copy.
    const_cast<PersistCookieJar *>(this)->setAllCookies(kept);
}

void PersistCookieJar::save()
{
    QDir().mkpath(m_dir);
    QFile::setPermissions(m_dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<QNetworkCookie> live;
    for (const QNetworkCookie &cookie : allCookies()) {
        if (cookie.isSessionCookie() || cookie.expirationDate() > now)
            live.append(cookie);
    }

    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly)) {
        DebugLog::line(QStringLiteral("cookie jar: cannot write ") + filePath() + QLatin1String(": ") + file.errorString());
        return;
    }
    // Before any byte is written: the temporary file must never be readable by others.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(serialize(live));
    if (!file.commit())
        DebugLog::line(QStringLiteral("cookie jar: cannot write ") + filePath() + QLatin1String(": ") + file.errorString());
}

QByteArray PersistCookieJar::serialize(const QList<QNetworkCookie> &cookies)
{
    QJsonArray list;
    for (const QNetworkCookie &cookie : cookies) {
        QJsonObject entry;
        entry.insert(QLatin1String("name"), QString::fromUtf8(cookie.name().toBase64()));
        entry.insert(QLatin1String("value"), QString::fromUtf8(cookie.value().toBase64()));
        entry.insert(QLatin1String("domain"), cookie.domain());
        entry.insert(QLatin1String("path"), cookie.path());
        if (!cookie.isSessionCookie())
            entry.insert(QLatin1String("expires"), QString::number(cookie.expirationDate().toMSecsSinceEpoch()));
        entry.insert(QLatin1String("secure"), cookie.isSecure());
        entry.insert(QLatin1String("httpOnly"), cookie.isHttpOnly());
        entry.insert(QLatin1String("sameSite"), int(cookie.sameSitePolicy()));
        list.append(entry);
    }
    QJsonObject root;
    root.insert(QLatin1String("version"), kFormatVersion);
    root.insert(QLatin1String("cookies"), list);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QList<QNetworkCookie> PersistCookieJar::deserialize(const QByteArray &bytes)
{
    QList<QNetworkCookie> cookies;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (doc.object().value(QLatin1String("version")).toInt() != kFormatVersion)
        return cookies; // unreadable or foreign: start empty, the next save replaces it
    for (const QJsonValue item : doc.object().value(QLatin1String("cookies")).toArray()) {
        const QJsonObject entry = item.toObject();
        QNetworkCookie cookie(QByteArray::fromBase64(entry.value(QLatin1String("name")).toString().toUtf8()),
                              QByteArray::fromBase64(entry.value(QLatin1String("value")).toString().toUtf8()));
        if (cookie.name().isEmpty())
            continue;
        cookie.setDomain(entry.value(QLatin1String("domain")).toString());
        cookie.setPath(entry.value(QLatin1String("path")).toString());
        const QJsonValue expires = entry.value(QLatin1String("expires"));
        if (expires.isString())
            cookie.setExpirationDate(QDateTime::fromMSecsSinceEpoch(expires.toString().toLongLong(), Qt::UTC));
        cookie.setSecure(entry.value(QLatin1String("secure")).toBool());
        cookie.setHttpOnly(entry.value(QLatin1String("httpOnly")).toBool());
        cookie.setSameSitePolicy(QNetworkCookie::SameSite(entry.value(QLatin1String("sameSite")).toInt()));
        cookies.append(cookie);
    }
    return cookies;
}

QCoro::Task<RequestStep> CookieManager::onRequest(RequestOptions options)
{
    // Replaces whatever an earlier pass put there: a resent request carries
    // the header of its first attempt.
    QByteArray header;
    for (const QNetworkCookie &cookie : m_jar->cookiesForUrl(options.uri())) {
        if (!header.isEmpty())
            header += "; ";
        header += cookie.toRawForm(QNetworkCookie::NameAndValueOnly);
    }
    options.setHeader("Cookie", header);
    co_return RequestStep::next(std::move(options));
}

QCoro::Task<ResponseStep> CookieManager::onResponse(Response response)
{
    saveFrom(response);
    co_return ResponseStep::next(std::move(response));
}

QCoro::Task<ErrorStep> CookieManager::onError(NetError error)
{
    if (error.response())
        saveFrom(*error.response());
    co_return ErrorStep::next(std::move(error));
}

void CookieManager::saveFrom(const Response &response)
{
    QList<QNetworkCookie> cookies;
    for (const auto &[name, value] : response.headers) {
        if (name.compare("Set-Cookie", Qt::CaseInsensitive) == 0)
            cookies += QNetworkCookie::parseCookies(value);
    }
    if (cookies.isEmpty())
        return;
    const QUrl url = response.realUri.isValid() ? response.realUri : response.requestOptions.uri();
    m_jar->setCookiesFromUrl(cookies, url);
}
