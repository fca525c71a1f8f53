#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

// Fetches pictures for the image views of the video section. Downloads go
// through a disk cache in the application's cache folder, so a cover seen
// before comes back without a new download while the cache holds it;
// decoded pictures stay in a small memory cache for repaints and new tiles.
// A failed download is tried again up to 3 times, 100 ms apart.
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

    // The decoded picture when it is in memory; a null image otherwise.
    QImage cached(const QString &url) const;
    // Starts a download unless one runs or the picture is in memory; the
    // answer comes as loaded() or failed().
    void request(const QString &url);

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

    QNetworkAccessManager *m_network = nullptr;
    QString m_cacheDir;
    QCache<QString, QImage> m_memory;
    QSet<QString> m_running;
};
