// SPDX-License-Identifier: GPL-3.0-or-later
#include "network_image_loader.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorotimer.h>

#include <chrono>
#include <memory>

namespace {

constexpr qint64 kDiskCacheBytes = 100 * 1024 * 1024;
// Decoded covers cost width × height × 4 bytes; the cost unit is kilobytes.
constexpr int kMemoryCacheKb = 64 * 1024;

} // namespace

NetworkImageLoader &NetworkImageLoader::instance()
{
    static NetworkImageLoader *loader = new NetworkImageLoader;
    return *loader;
}

NetworkImageLoader::NetworkImageLoader()
    : m_network(new QNetworkAccessManager(this))
    , m_memory(kMemoryCacheKb)
{
    m_cacheDir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images");
    QDir().mkpath(m_cacheDir);
    auto *cache = new QNetworkDiskCache(m_network);
    cache->setCacheDirectory(m_cacheDir);
    cache->setMaximumCacheSize(kDiskCacheBytes);
    m_network->setCache(cache);
}

NetworkImageLoader::~NetworkImageLoader() = default;

QString NetworkImageLoader::diskCacheDirectory() const
{
    return m_cacheDir;
}

QImage NetworkImageLoader::cached(const QString &url) const
{
    if (const QImage *image = m_memory.object(url))
        return *image;
    return {};
}

void NetworkImageLoader::clearMemory()
{
    m_memory.clear();
}

void NetworkImageLoader::request(const QString &url)
{
    if (url.isEmpty() || m_running.contains(url) || m_memory.contains(url))
        return;
    m_running.insert(url);
    download(url);
}

QCoro::Task<> NetworkImageLoader::download(QString url)
{
    // The loader lives for the whole process, but the guard keeps a late
    // reply from touching it during the teardown at exit.
    QPointer<NetworkImageLoader> self(this);
    const QUrl address(url);
    QImage image;
    bool outOfBounds = false;
    for (int attempt = 0; attempt <= kRetries && image.isNull() && !outOfBounds; ++attempt) {
        if (attempt > 0) {
            // Built apart from the co_await: GCC 12 destroys a temporary of
            // a co_await full-expression twice.
            const std::chrono::milliseconds delay(kRetryDelayMs);
            co_await QCoro::sleepFor(delay);
            if (!self)
                co_return;
        }
        QByteArray body;
        const Fetch fetched = co_await fetchOnce(address, &body);
        if (!self)
            co_return;
        if (fetched == Fetch::outOfBounds) {
            outOfBounds = true;
        } else if (fetched == Fetch::ok) {
            // A picture too large to decode is as final as a body too long;
            // one that does not decode is tried again.
            const std::optional<QImage> decoded = decode(std::move(body), m_limits);
            outOfBounds = !decoded;
            image = decoded.value_or(QImage());
        }
    }
    m_running.remove(url);
    if (image.isNull()) {
        Q_EMIT failed(url);
        co_return;
    }
    m_memory.insert(url, new QImage(image), int(image.sizeInBytes() / 1024) + 1);
    Q_EMIT loaded(url, image);
}

QCoro::Task<NetworkImageLoader::Fetch> NetworkImageLoader::fetchOnce(QUrl address, QByteArray *body)
{
    QNetworkRequest request(address);
    // A cached copy is used whether or not the server called it fresh:
    // covers do not change under the same address.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = m_network->get(request);
    // Bounds what Qt holds unread: without it, a body of endless tiny chunks
    // piles up in Qt's network thread even after the reply is aborted.
    reply->setReadBufferSize(256 * 1024);
    QPointer<QNetworkReply> guard(reply);
    auto release = qScopeGuard([guard] {
        if (guard)
            guard->deleteLater();
    });

    // The body is taken as it arrives, so that the bound holds for what is
    // in memory, and the transfer stops as soon as it is broken.
    auto received = std::make_shared<QByteArray>();
    auto broken = std::make_shared<bool>(false);
    const qint64 maxBody = m_limits.maxBodyBytes;
    const auto stop = [reply, broken] {
        *broken = true;
        if (reply->isRunning())
            reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBody, stop] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBody)
            stop();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, received, broken, maxBody, stop] {
        if (*broken)
            return;
        *received += reply->read(maxBody + 1 - received->size());
        if (received->size() > maxBody)
            stop();
    });
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, stop);
    deadline->start(m_limits.transferTimeoutMs);

    co_await reply;
    if (!guard)
        co_return Fetch::failed;
    if (*broken)
        co_return Fetch::outOfBounds;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status >= 400)
        co_return Fetch::failed;
    *received += reply->read(maxBody + 1 - received->size());
    if (received->size() > maxBody)
        co_return Fetch::outOfBounds;
    *body = std::move(*received);
    co_return Fetch::ok;
}

std::optional<QImage> NetworkImageLoader::decode(QByteArray body, const Limits &limits)
{
    // The picture is kept as 32-bit pixels whatever its file's depth: a
    // small file of few colours can still stand for a huge picture, so the
    // bound is on the size its header announces, before anything is decoded.
    const auto tooLarge = [&limits](QSize size) {
        return qint64(size.width()) * size.height() * 4 > limits.maxDecodedBytes;
    };
    QBuffer buffer(&body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize announced = reader.size();
    if (announced.isValid() && tooLarge(announced))
        return std::nullopt;
    // Also for formats that announce no size.
    reader.setAllocationLimit(int(std::max<qint64>(1, limits.maxDecodedBytes / (1024 * 1024))));
    const QImage image = reader.read();
    if (image.isNull())
        return QImage(); // not a picture, or refused by the allocation limit
    if (tooLarge(image.size()))
        return std::nullopt;
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
