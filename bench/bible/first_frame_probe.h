#pragma once

// Shared by bench_startup and its bare-window yardstick, so that both
// programs are measured the same way: from the moment the parent spawned the
// process (passed in PELMORA_BENCH_SPAWNED_MS, CLOCK_MONOTONIC) to the end of
// the first paint of a chosen widget once a condition holds, and the peak
// RSS at that moment. Prints one line and ends the event loop.

#include <QCoreApplication>
#include <QEvent>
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
        if (watched == m_widget && event->type() == QEvent::Paint && !m_reported && m_ready()) {
            m_reported = true;
            m_widget->removeEventFilter(this);
            // The frame is this paint; report once it has run.
            QTimer::singleShot(0, this, [this] {
                const double frameAt = nowMs();
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                std::printf("frame_ms %.1f peak_rss_kb %ld\n", frameAt - m_startedAt, usage.ru_maxrss);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    double m_startedAt;
    QWidget *m_widget = nullptr;
    std::function<bool()> m_ready;
    bool m_reported = false;
};
