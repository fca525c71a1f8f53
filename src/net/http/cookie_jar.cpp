// SPDX-License-Identifier: GPL-3.0-or-later
#include "cookie_jar.h"

#include "utils/atomic_file.h"
#include "utils/debug_log.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkCookie>
#include <QHash>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

constexpr int kFormatVersion = 1;

bool tooLong(const QNetworkCookie &cookie)
{
    return cookie.name().size() + cookie.value().size() > PersistCookieJar::kMaxCookieBytes;
}

QList<QNetworkCookie> unexpired(const QList<QNetworkCookie> &cookies)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<QNetworkCookie> live;
    for (const QNetworkCookie &cookie : cookies) {
        if (cookie.isSessionCookie() || cookie.expirationDate() > now)
            live.append(cookie);
    }
    return live;
}

int headerBytes(const QNetworkCookie &cookie)
{
    return int(cookie.name().size() + cookie.value().size()) + 2; // with its "; "
}

// Runs on a worker: the folder, then the file through a temporary one.
void writeFile(const QString &dir, const QString &path, const QList<QNetworkCookie> &cookies,
               const PersistCookieJar::Origins &origins)
{
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Whole or not at all: on a full disk the old file stays. The temporary
    // file is never readable by others.
    QString error;
    if (!AtomicFile::write(path, PersistCookieJar::serialize(unexpired(cookies), origins),
                           QFileDevice::ReadOwner | QFileDevice::WriteOwner, &error))
        DebugLog::line(QStringLiteral("cookie jar: cannot write ") + error);
}

} // namespace

PersistCookieJar::PersistCookieJar(QString dir, QObject *parent)
    : QNetworkCookieJar(parent)
    , m_dir(std::move(dir))
{
    connect(&m_writeWatcher, &QFutureWatcherBase::finished, this, [this] {
        if (m_dirty && !m_writing.isRunning())
            startWrite();
    });
}

PersistCookieJar::~PersistCookieJar()
{
    waitForWritten();
}

QList<QNetworkCookie> PersistCookieJar::withinLimits(QList<QNetworkCookie> cookies)
{
    cookies.removeIf(tooLong);
    // Newest first, so that the first ones counted are the ones kept.
    struct Count
    {
        int cookies = 0;
        int bytes = 0;
    };
    QHash<QString, Count> perDomain;
    QList<QNetworkCookie> kept;
    for (qsizetype i = cookies.size() - 1; i >= 0 && kept.size() < kMaxCookies; --i) {
        const QNetworkCookie &cookie = cookies.at(i);
        Count &count = perDomain[cookie.domain().toLower()];
        if (count.cookies >= kMaxPerDomain || count.bytes + headerBytes(cookie) > kMaxBytesPerDomain)
            continue;
        ++count.cookies;
        count.bytes += headerBytes(cookie);
        kept.append(cookie);
    }
    std::reverse(kept.begin(), kept.end());
    return kept;
}

QString PersistCookieJar::filePath() const
{
    return m_dir + QLatin1Char('/') + QLatin1String(kFileName);
}

QString PersistCookieJar::originOf(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    const int port = url.port(scheme == QLatin1String("https") ? 443 : 80);
    return scheme + QLatin1String("://") + url.host().toLower() + QLatin1Char(':') + QString::number(port);
}

QString PersistCookieJar::identity(const QNetworkCookie &cookie)
{
    return QString::fromLatin1(cookie.name().toBase64()) + QLatin1Char(' ') + cookie.domain().toLower()
        + QLatin1Char(' ') + cookie.path();
}

QList<QNetworkCookie> PersistCookieJar::cookiesForUrl(const QUrl &url) const
{
    ensureLoaded();
    QList<QNetworkCookie> cookies = QNetworkCookieJar::cookiesForUrl(url);
    const QString origin = originOf(url);
    cookies.removeIf([this, &origin](const QNetworkCookie &cookie) {
        const auto found = m_origins.constFind(identity(cookie));
        return found != m_origins.constEnd() && *found != origin;
    });
    return cookies;
}

bool PersistCookieJar::dropCookiesFor(const QUrl &url)
{
    const QList<QNetworkCookie> sent = cookiesForUrl(url);
    for (const QNetworkCookie &cookie : sent) {
        deleteCookie(cookie);
        m_origins.remove(identity(cookie));
    }
    if (!sent.isEmpty())
        save();
    return !sent.isEmpty();
}

bool PersistCookieJar::setCookiesFromUrl(const QList<QNetworkCookie> &cookies, const QUrl &url)
{
    ensureLoaded();
    QList<QNetworkCookie> accepted = cookies;
    accepted.removeIf(tooLong);
    // Compared as a whole: the base reports only additions, and a cookie
    // deleted by an expiry in the past must leave the file too. The base
    // appends new and replaced cookies, so the list runs oldest first.
    const QList<QNetworkCookie> before = allCookies();
    const Origins originsBefore = m_origins;
    const bool added = QNetworkCookieJar::setCookiesFromUrl(accepted, url);
    // The jar stores each cookie as normalize() makes it: the same identity.
    const QString origin = originOf(url);
    for (QNetworkCookie cookie : std::as_const(accepted)) {
        cookie.normalize(url);
        m_origins.insert(identity(cookie), origin);
    }
    setAllCookies(withinLimits(allCookies()));
    QSet<QString> present;
    for (const QNetworkCookie &cookie : allCookies())
        present.insert(identity(cookie));
    m_origins.removeIf([&present](const Origins::iterator &it) { return !present.contains(it.key()); });
    if (allCookies() != before || m_origins != originsBefore)
        save();
    return added;
}

void PersistCookieJar::ensureLoaded() const
{
    if (m_loaded)
        return;
    m_loaded = true;
    if (m_dir.isEmpty())
        return; // in memory only
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return; // no file yet
    // Loading is not a change of the jar's contents, only of its memory copy.
    // The file is ours, but what it holds came from servers.
    auto *self = const_cast<PersistCookieJar *>(this);
    self->setAllCookies(withinLimits(unexpired(deserialize(file.readAll(), &self->m_origins))));
}

void PersistCookieJar::save()
{
    if (m_dir.isEmpty())
        return; // in memory only
    m_dirty = true;
    if (m_writing.isRunning())
        return; // the running write's end starts the next one
    startWrite();
}

void PersistCookieJar::startWrite()
{
    m_dirty = false;
    m_writing = QtConcurrent::run(writeFile, m_dir, filePath(), allCookies(), m_origins);
    m_writeWatcher.setFuture(m_writing);
}

void PersistCookieJar::waitForWritten()
{
    // On the jar's thread, so no continuation runs meanwhile: the changes
    // still waiting are written here.
    m_writing.waitForFinished();
    if (m_dirty) {
        m_dirty = false;
        writeFile(m_dir, filePath(), allCookies(), m_origins);
    }
}

QByteArray PersistCookieJar::serialize(const QList<QNetworkCookie> &cookies, const Origins &origins)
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
        const auto origin = origins.constFind(identity(cookie));
        if (origin != origins.constEnd())
            entry.insert(QLatin1String("origin"), *origin);
        list.append(entry);
    }
    QJsonObject root;
    root.insert(QLatin1String("version"), kFormatVersion);
    root.insert(QLatin1String("cookies"), list);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QList<QNetworkCookie> PersistCookieJar::deserialize(const QByteArray &bytes, Origins *origins)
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
        const QString origin = entry.value(QLatin1String("origin")).toString();
        if (origins && !origin.isEmpty())
            origins->insert(identity(cookie), origin);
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
    RequestOptions request = error.requestOptions();
    const bool refusedHeaders = error.response() && error.response()->statusCode == 431;
    if (!refusedHeaders || request.cookiesDropped || request.header("Cookie").isEmpty() || !m_resend)
        co_return ErrorStep::next(std::move(error));
    // Cookies a server refuses would go with every request for ever: drop
    // them, once, and ask again.
    DebugLog::line(QStringLiteral("cookie jar: 431 from %1; its cookies are dropped").arg(PersistCookieJar::originOf(request.uri())));
    m_jar->dropCookiesFor(request.uri());
    request.cookiesDropped = true;
    const Resend resend = m_resend;
    co_return ErrorStep::resolve(co_await resend(std::move(request)));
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
