// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared by bench_startup and its bare-window yardstick, so that both
// programs are measured the same way: from the moment the parent spawned the
// process (passed in PELMORA_BENCH_SPAWNED_MS, CLOCK_MONOTONIC) to the end of
// the first paint of a chosen widget once a condition holds, and the peak
// RSS at that moment. Prints one line and ends the event loop. With
// PELMORA_BENCH_SMAPS_COPY set to a path, /proc/self/smaps at the frame is
// copied there.

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

class FirstFrameProbe : public QObject
{
public:
    static double nowMs()
    {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
    }

    static double spawnedAt()
    {
        const char *spawned = std::getenv("PELMORA_BENCH_SPAWNED_MS");
        return spawned ? std::atof(spawned) : nowMs();
    }

    explicit FirstFrameProbe(double startedAt)
        : m_startedAt(startedAt)
    {
    }

    // Reports after the first paint of widget that happens while ready()
    // holds; asks for a repaint so that one comes.
    void watch(QWidget *widget, std::function<bool()> ready)
    {
        m_widget = widget;
        m_ready = std::move(ready);
        widget->installEventFilter(this);
        widget->update();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_widget || event->type() != QEvent::Paint || m_reported || !m_ready())
            return false;
        m_reported = true;
        // The frame is this paint: let it run now, then take the figures at
        // once, before anything queued behind it (work that waits for the
        // first frame) can run.
        m_widget->removeEventFilter(this);
        QCoreApplication::sendEvent(m_widget, event);
        const double frameAt = nowMs();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("frame_ms %.1f peak_rss_kb %ld\n", frameAt - m_startedAt, usage.ru_maxrss);
        std::fflush(stdout);
        // For a breakdown of the resident set at the frame.
        if (const char *copy = std::getenv("PELMORA_BENCH_SMAPS_COPY")) {
            // (A /proc file reports size 0: QFile::copy would copy nothing.)
            QFile smaps(QStringLiteral("/proc/self/smaps"));
            QFile out(QString::fromLocal8Bit(copy));
            if (smaps.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
                out.write(smaps.readAll());
        }
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        return true;
    }

private:
    double m_startedAt;
    QWidget *m_widget = nullptr;
    std::function<bool()> m_ready;
    bool m_reported = false;
};
