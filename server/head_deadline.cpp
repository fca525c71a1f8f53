// SPDX-License-Identifier: GPL-3.0-or-later
#include "head_deadline.h"

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_set>

#include <sys/socket.h>

namespace {

// Gives each connection a deadline for its request head. started() registers a Watch and hands it
// back through the context pointer, headComplete() and answerEnded() stop and restart its clock
// through the atomic headSince, and closed() unregisters and frees it. A watcher thread scans the
// set and shuts down overdue sockets. Times come from the steady clock, so setting the system time
// moves no deadline.
qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr qint64 kAnswering = -1; // no head is being waited for
constexpr qint64 kShutDown = -2;

struct Watch
{
    int socket = -1;
    std::atomic<qint64> headSince{0};
};

} // namespace

struct HeadDeadline::Private
{
    qint64 limitMs = 10000;
    std::mutex mutex;
    std::condition_variable stop;
    bool stopping = false;
    // Under mutex: a connection's watch is removed (in closed()) before the
    // library closes its socket, so a socket shut down here is still that
    // connection's.
    std::unordered_set<Watch *> watches;
    std::thread watcher;

    void watch()
    {
        std::unique_lock lock(mutex);
        // The wait releases the mutex between scans, so started() and closed() can get in. Scans
        // are about 250 ms apart, so a connection can outlast its limit by roughly that much.
        while (!stop.wait_for(lock, std::chrono::milliseconds(250), [this] { return stopping; })) {
            const qint64 now = nowMs();
            for (Watch *w : watches) {
                const qint64 since = w->headSince.load(std::memory_order_relaxed);
                // Both markers are negative and so skipped here. With a limit of 10000 and a start
                // at 5000, a scan at 15000 passes and one at 15001 shuts down.
                if (since >= 0 && now - since > limitMs) {
                    w->headSince = kShutDown;
                    ::shutdown(w->socket, SHUT_RDWR);
                }
            }
        }
    }
};

HeadDeadline::HeadDeadline(int seconds)
    : d(std::make_unique<Private>())
{
    d->limitMs = qint64(seconds) * 1000;
    d->watcher = std::thread([this] { d->watch(); });
}

HeadDeadline::~HeadDeadline()
{
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    d->stop.notify_all();
    // The watcher must have ended before the watches it walks are deleted.
    d->watcher.join();
    for (Watch *w : d->watches)
        delete w;
}

void HeadDeadline::started(int socket, void **context)
{
    auto *w = new Watch;
    w->socket = socket;
    w->headSince = nowMs();
    *context = w;
    std::lock_guard lock(d->mutex);
    d->watches.insert(w);
}

void HeadDeadline::closed(void **context)
{
    auto *w = static_cast<Watch *>(*context);
    if (!w)
        return;
    {
        std::lock_guard lock(d->mutex);
        d->watches.erase(w);
    }
    delete w;
    *context = nullptr;
}

void HeadDeadline::headComplete(void *context)
{
    if (auto *w = static_cast<Watch *>(context)) {
        // A failed exchange reloads since, so the loop notices a shutdown stored meanwhile.
        qint64 since = w->headSince.load();
        // A connection already shut down stays so.
        while (since != kShutDown && !w->headSince.compare_exchange_weak(since, kAnswering)) {
        }
    }
}

void HeadDeadline::answerEnded(void *context)
{
    if (auto *w = static_cast<Watch *>(context)) {
        qint64 since = w->headSince.load();
        while (since != kShutDown && !w->headSince.compare_exchange_weak(since, nowMs())) {
        }
    }
}
