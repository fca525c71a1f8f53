// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

// Fetches pictures for the image views of the video section. Downloads go
// through a disk cache in the application's cache folder, so a cover seen
// before comes back without a new download while the cache holds it;
// decoded pictures stay in a small memory cache for repaints and new tiles.
// A failed download is tried again up to 3 times, 100 ms apart.
//
// Covers come from the network, so each download is bounded: its body
// (announced or received), its whole transfer time, and the size of the
// decoded picture. A cover that breaks a bound fails at once, without
// retries: its address would break it again.
//
// One loader per process, on the GUI thread. Several views asking for the
// same address share one download.
class NetworkImageLoader : public QObject
{
    Q_OBJECT

public:
    static NetworkImageLoader &instance();

    static constexpr int kRetries = 3;
    static constexpr int kRetryDelayMs = 100;

    struct Limits
    {
        qint64 maxBodyBytes = 8 * 1024 * 1024;
        int transferTimeoutMs = 30000; // from the request to the last byte
        qint64 maxDecodedBytes = 64 * 1024 * 1024; // as ARGB32: 4096 × 4096
    };
    Limits limits() const { return m_limits; }
    // For tests, which cannot wait for the real bounds.
    void setLimits(const Limits &limits) { m_limits = limits; }

    // The decoded picture when it is in memory; a null image otherwise.
    QImage cached(const QString &url) const;
    // Starts a download unless one runs or the picture is in memory; the
    // answer comes as loaded() or failed().
    void request(const QString &url);

    // Whether a download, or the wait before its next try, is under way.
    bool isBusy() const { return !m_running.isEmpty(); }

    QString diskCacheDirectory() const;
    // Drops the decoded pictures (tests, benchmarks); the disk cache stays.
    void clearMemory();

Q_SIGNALS:
    void loaded(const QString &url, const QImage &image);
    void failed(const QString &url);

private:
    NetworkImageLoader();
    ~NetworkImageLoader() override;
    QCoro::Task<> download(QString url);
    enum class Fetch { ok, failed, outOfBounds };
    QCoro::Task<Fetch> fetchOnce(QUrl address, QByteArray *body);
    // Nothing when the picture is too large; a null image when it is no picture.
    static std::optional<QImage> decode(QByteArray body, const Limits &limits);

    QNetworkAccessManager *m_network = nullptr;
    QString m_cacheDir;
    QCache<QString, QImage> m_memory;
    QSet<QString> m_running;
    Limits m_limits;
};
