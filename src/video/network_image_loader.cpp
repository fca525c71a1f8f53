#include "network_image_loader.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>

#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorotimer.h>

#include <chrono>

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
    for (int attempt = 0; attempt <= kRetries && image.isNull(); ++attempt) {
        if (attempt > 0) {
            // Built apart from the co_await: GCC 12 destroys a temporary of
            // a co_await full-expression twice.
            const std::chrono::milliseconds delay(kRetryDelayMs);
            co_await QCoro::sleepFor(delay);
            if (!self)
                co_return;
        }
        QNetworkRequest request(address);
        // A cached copy is used whether or not the server called it fresh:
        // covers do not change under the same address.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply *reply = m_network->get(request);
        co_await reply;
        if (!self)
            co_return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::NoError && status < 400)
            image.loadFromData(reply->readAll());
        reply->deleteLater();
    }
    m_running.remove(url);
    if (image.isNull()) {
        Q_EMIT failed(url);
        co_return;
    }
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_memory.insert(url, new QImage(image), int(image.sizeInBytes() / 1024) + 1);
    Q_EMIT loaded(url, image);
}
