// SPDX-License-Identifier: GPL-3.0-or-later
#include "media_feed.h"

#include "utils/debug_log.h"

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

MediaNetwork::MediaNetwork()
    : m_thread(std::make_unique<QThread>())
{
    m_thread->setObjectName(QStringLiteral("media network"));
    m_manager = new QNetworkAccessManager();
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_manager->moveToThread(m_thread.get());
    m_thread->start();
}

MediaNetwork::~MediaNetwork()
{
    // The replies are the manager's children and go with it, on its thread.
    QNetworkAccessManager *manager = m_manager;
    QMetaObject::invokeMethod(manager, [manager] { delete manager; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

namespace {

constexpr uint64_t kUnknownSize = std::numeric_limits<uint64_t>::max();
constexpr int kMaxResumes = 2; // a body cut off before its end is asked for again from there

// The bytes "a-b/total" of a Content-Range header: the total, or -1.
qint64 rangeTotal(const QByteArray &contentRange)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*bytes\\s+(\\d+)-(\\d+)/(\\d+)\\s*$"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(contentRange));
    return match.hasMatch() ? match.captured(3).toLongLong() : -1;
}

} // namespace

// One open() of the engine. The fields under `mutex` are shared between the
// engine's thread and the network thread; `reply`, `skip` and `transfer` are
// the network thread's alone.
struct MediaFeed::Session
{
    Shared *owner = nullptr; // the feed outlives its sessions
    std::mutex mutex;
    std::condition_variable changed;
    QByteArray buffer;      // body bytes from `position` on, from `taken` in the array
    qsizetype taken = 0;
    uint64_t position = 0;  // of the next byte read() hands over
    uint64_t size = kUnknownSize;
    quint64 generation = 0; // raised by every new transfer; older bytes are dropped
    bool headKnown = false;
    bool ended = false;     // the body has been received to its end
    bool failed = false;
    bool closed = false;
    bool starved = false;   // the network side left bytes unread for want of room
    int resumes = 0;

    // Network thread only.
    QPointer<QNetworkReply> reply;
    qint64 skip = 0; // bytes to drop from a reply that ignored our Range
    quint64 transfer = 0;
    bool replyDone = false;
    bool accepted = false; // the reply's head was that of the media (200 or 206)

    qsizetype buffered() const { return buffer.size() - taken; }
};

struct MediaFeed::Shared
{
    MediaNetwork *network = nullptr;
    QUrl url;
    std::mutex mutex;
    bool aborted = false;
    std::vector<std::shared_ptr<Session>> sessions;

    std::shared_ptr<Session> find(void *raw)
    {
        std::lock_guard lock(mutex);
        for (const auto &s : sessions) {
            if (s.get() == raw)
                return s;
        }
        return nullptr;
    }
    static Shared *of(void *raw) { return raw ? static_cast<Session *>(raw)->owner : nullptr; }

    bool isAborted()
    {
        std::lock_guard lock(mutex);
        return aborted;
    }

    // Runs fn on the network thread. The manager outlives every feed.
    void post(std::function<void()> fn) const
    {
        QMetaObject::invokeMethod(network->manager(), std::move(fn), Qt::QueuedConnection);
    }

    // Network thread: drops the session's transfer, if any.
    static void drop(Session &s)
    {
        if (QNetworkReply *reply = s.reply) {
            s.reply = nullptr;
            reply->disconnect();
            reply->abort();
            reply->deleteLater();
        }
    }

    // Network thread: moves what the reply holds into the session's buffer,
    // as far as there is room, and notes the end of the body.
    static void pump(const std::shared_ptr<Session> &s)
    {
        QNetworkReply *reply = s->reply;
        if (!reply)
            return;
        if (!s->accepted) {
            reply->readAll(); // an error page, a redirect's body: never media
            std::lock_guard lock(s->mutex);
            if (s->replyDone && s->generation == s->transfer) {
                s->failed = true;
                s->changed.notify_all();
            }
            return;
        }
        std::unique_lock lock(s->mutex);
        if (s->generation != s->transfer || s->closed)
            return;
        while (s->skip > 0 && reply->bytesAvailable() > 0) {
            lock.unlock();
            const QByteArray dropped = reply->read(std::min<qint64>(s->skip, kReadBufferBytes));
            lock.lock();
            s->skip -= dropped.size();
        }
        const qint64 room = kBufferBytes - s->buffered();
        const qint64 available = reply->bytesAvailable();
        if (s->skip == 0 && room > 0 && available > 0) {
            if (s->taken > 0 && s->taken >= s->buffer.size() / 2) {
                s->buffer.remove(0, s->taken);
                s->taken = 0;
            }
            s->buffer += reply->read(std::min(room, available));
        }
        s->starved = reply->bytesAvailable() > 0;
        if (s->replyDone && !s->starved) {
            if (reply->error() == QNetworkReply::NoError)
                s->ended = true;
            else
                s->failed = true;
            lock.unlock();
            drop(*s);
            lock.lock();
        }
        s->changed.notify_all();
    }

    // Network thread: a new transfer from offset for the session's current
    // generation, replacing the one running.
    static void start(const std::shared_ptr<Session> &s, QNetworkAccessManager *manager, const QUrl &url,
                      uint64_t offset, quint64 generation)
    {
        drop(*s);
        {
            std::lock_guard lock(s->mutex);
            if (s->closed || s->generation != generation)
                return;
        }
        s->transfer = generation;
        s->replyDone = false;
        s->accepted = false;
        s->skip = 0;
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(kMaxRedirects);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        // Media bytes as they are: a compressed body would not match the ranges.
        request.setRawHeader("Accept-Encoding", "identity");
        if (offset > 0)
            request.setRawHeader("Range", "bytes=" + QByteArray::number(qulonglong(offset)) + '-');
        QNetworkReply *reply = manager->get(request);
        reply->setReadBufferSize(kReadBufferBytes);
        s->reply = reply;

        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [s, reply, offset] {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (status >= 300 && status < 400)
                return; // a redirect Qt follows (or refuses: then finished reports it)
            const QString scheme = reply->url().scheme();
            const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
            uint64_t size = kUnknownSize;
            bool ok = web && (status == 200 || status == 206);
            if (ok && status == 206) {
                const qint64 total = rangeTotal(reply->rawHeader("Content-Range"));
                if (total >= 0)
                    size = uint64_t(total);
            } else if (ok) {
                // The whole body: what lies before offset is dropped.
                s->skip = qint64(offset);
                const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
                if (length.isValid())
                    size = length.toULongLong();
            }
            std::lock_guard lock(s->mutex);
            if (s->generation != s->transfer)
                return;
            if (!ok) {
                DebugLog::line(QStringLiteral("media: %1 answered %2").arg(reply->url().toDisplayString()).arg(status));
                s->failed = true;
            } else {
                s->accepted = true;
                s->headKnown = true;
                if (size != kUnknownSize)
                    s->size = size;
            }
            s->changed.notify_all();
        });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [s] { pump(s); });
        QObject::connect(reply, &QNetworkReply::finished, reply, [s, reply] {
            if (reply->error() != QNetworkReply::NoError && reply->error() != QNetworkReply::OperationCanceledError)
                DebugLog::line(QStringLiteral("media: ") + reply->errorString());
            s->replyDone = true;
            {
                std::lock_guard lock(s->mutex);
                if (!s->headKnown && !s->failed && s->generation == s->transfer) {
                    s->failed = true;
                    s->changed.notify_all();
                }
            }
            pump(s);
        });
    }
};

MediaFeed::MediaFeed(MediaNetwork *network, QUrl url)
    : d(std::make_shared<Shared>())
{
    d->network = network;
    d->url = std::move(url);
}

MediaFeed::~MediaFeed()
{
    abort();
}

QUrl MediaFeed::url() const
{
    return d->url;
}

int MediaFeed::open(void **session, uint64_t *size)
{
    auto s = std::make_shared<Session>();
    s->owner = d.get();
    {
        std::lock_guard lock(d->mutex);
        if (d->aborted)
            return -1;
        d->sessions.push_back(s);
    }
    QNetworkAccessManager *manager = d->network->manager();
    const QUrl url = d->url;
    d->post([s, manager, url] { Shared::start(s, manager, url, 0, 0); });

    std::unique_lock lock(s->mutex);
    const bool answered = s->changed.wait_for(lock, std::chrono::milliseconds(kWaitMs),
                                              [&] { return s->headKnown || s->failed || s->closed; });
    if (!answered || !s->headKnown || s->closed) {
        lock.unlock();
        close(s.get());
        return -1;
    }
    *size = s->size;
    *session = s.get();
    return 0;
}

qint64 MediaFeed::read(void *raw, unsigned char *buffer, size_t length)
{
    Shared *const shared = Shared::of(raw);
    const std::shared_ptr<Session> s = shared ? shared->find(raw) : nullptr;
    if (!s || length == 0)
        return s ? 0 : -1;
    std::unique_lock lock(s->mutex);
    for (;;) {
        if (s->closed)
            return -1;
        if (s->buffered() > 0) {
            const qsizetype n = std::min<qsizetype>(s->buffered(), qsizetype(std::min<size_t>(length, 1 << 30)));
            std::memcpy(buffer, s->buffer.constData() + s->taken, size_t(n));
            s->taken += n;
            s->position += uint64_t(n);
            if (s->starved) {
                s->starved = false;
                shared->post([s] { Shared::pump(s); });
            }
            return n;
        }
        if (s->ended)
            return 0;
        if (s->failed) {
            // A body cut off part of the way is asked for again from where it
            // stopped, a few times; a reply that failed outright is final.
            if (!s->headKnown || s->resumes >= kMaxResumes || (s->size != kUnknownSize && s->position >= s->size))
                return -1;
            ++s->resumes;
            s->failed = false;
            const quint64 generation = ++s->generation;
            const uint64_t offset = s->position;
            QNetworkAccessManager *manager = shared->network->manager();
            const QUrl url = shared->url;
            shared->post([s, manager, url, offset, generation] { Shared::start(s, manager, url, offset, generation); });
        }
        if (s->changed.wait_for(lock, std::chrono::milliseconds(kWaitMs)) == std::cv_status::timeout) {
            if (s->buffered() == 0 && !s->ended && !s->closed)
                return -1; // silence: nothing came for kWaitMs
        }
    }
}

int MediaFeed::seek(void *raw, uint64_t offset)
{
    Shared *const d = Shared::of(raw);
    const std::shared_ptr<Session> s = d ? d->find(raw) : nullptr;
    if (!s)
        return -1;
    std::unique_lock lock(s->mutex);
    if (s->closed)
        return -1;
    if (offset >= s->position && offset - s->position <= uint64_t(s->buffered())) {
        // Within what has arrived: skip to it.
        s->taken += qsizetype(offset - s->position);
        s->position = offset;
        return 0;
    }
    s->buffer.clear();
    s->taken = 0;
    s->position = offset;
    s->ended = false;
    s->failed = false;
    s->starved = false;
    s->resumes = 0;
    const quint64 generation = ++s->generation;
    if (s->size != kUnknownSize && offset >= s->size) {
        s->ended = true; // nothing to ask for beyond the end
        return 0;
    }
    lock.unlock();
    QNetworkAccessManager *manager = d->network->manager();
    const QUrl url = d->url;
    d->post([s, manager, url, offset, generation] { Shared::start(s, manager, url, offset, generation); });
    return 0;
}

void MediaFeed::close(void *raw)
{
    Shared *const d = Shared::of(raw);
    if (!d)
        return;
    std::shared_ptr<Session> s;
    {
        std::lock_guard lock(d->mutex);
        const auto it = std::find_if(d->sessions.begin(), d->sessions.end(),
                                     [raw](const auto &candidate) { return candidate.get() == raw; });
        if (it == d->sessions.end())
            return;
        s = *it;
        d->sessions.erase(it);
    }
    {
        std::lock_guard lock(s->mutex);
        s->closed = true;
        s->changed.notify_all();
    }
    d->post([s] { Shared::drop(*s); });
}

void MediaFeed::abort()
{
    {
        std::lock_guard lock(d->mutex);
        d->aborted = true;
    }
    interrupt();
}

void MediaFeed::interrupt()
{
    std::vector<std::shared_ptr<Session>> sessions;
    {
        std::lock_guard lock(d->mutex);
        sessions = d->sessions;
    }
    for (const auto &s : sessions) {
        std::lock_guard lock(s->mutex);
        s->closed = true;
        s->changed.notify_all();
        d->post([s] { Shared::drop(*s); });
    }
}
