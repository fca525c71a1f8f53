// Start-up figures: from process start to the first chapter's rows stored in
// the reader state, and to the first frame that shows them; peak RSS. The
// media engine initialises in parallel, as in a normal start.
//
// Without arguments the driver runs itself several times (fresh processes)
// and prints every run and the medians.

#include "app/application.h"
#include "app/home_page.h"
#include "app/my_app.h"
#include "bible/bible_home_page.h"
#include "bible/bible_home_page_state.h"
#include "bible/reader_body.h"
#include "bible/verse_list_view.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct FirstFrameWatcher : QObject
{
    double storedAt = 0;
    double startedAt = 0;
    QWidget *viewport = nullptr;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == viewport && event->type() == QEvent::Paint && storedAt > 0) {
            // The frame is this paint; report once it has run.
            QTimer::singleShot(0, qApp, [this] {
                const double frameAt = nowMs();
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                std::printf("stored_ms %.1f frame_ms %.1f peak_rss_kb %ld\n", storedAt - startedAt,
                            frameAt - startedAt, usage.ru_maxrss);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
            viewport->removeEventFilter(this);
        }
        return false;
    }
};

int runOnce(int argc, char *argv[])
{
    const char *spawned = std::getenv("PELMORA_BENCH_SPAWNED_MS");
    FirstFrameWatcher watcher;
    watcher.startedAt = spawned ? std::atof(spawned) : nowMs();
    std::freopen("/dev/null", "w", stderr); // the debug lines are not part of the figures
    return runApplication(argc, argv, [&](MyApp &root) {
        BibleHomePage *reader = root.homePage()->reader();
        QObject::connect(reader->state(), &BibleHomePageState::changed, &watcher, [&watcher, reader] {
            if (watcher.storedAt > 0 || reader->state()->verseList.isEmpty())
                return;
            watcher.storedAt = nowMs();
            // The body is built by this rebuild; its first paint is the frame.
            QTimer::singleShot(0, &watcher, [&watcher, reader] {
                watcher.viewport = reader->readerBody()->verseList()->viewport();
                watcher.viewport->installEventFilter(&watcher);
                watcher.viewport->update();
            });
        });
    });
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && std::string(argv[1]) == "--once")
        return runOnce(argc, argv);

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char dataHome[] = "/tmp/pelmora-bench-XXXXXX";
    if (!mkdtemp(dataHome))
        return 1;
    setenv("XDG_DATA_HOME", dataHome, 1);
    setenv("XDG_CONFIG_HOME", dataHome, 1);

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    std::vector<double> stored, frame, rss;
    for (int i = 0; i < runs; ++i) {
        char spawnedAt[64];
        std::snprintf(spawnedAt, sizeof spawnedAt, "%.3f", nowMs());
        setenv("PELMORA_BENCH_SPAWNED_MS", spawnedAt, 1);
        const std::string command = std::string("\"") + argv[0] + "\" --once";
        FILE *child = popen(command.c_str(), "r");
        if (!child)
            return 1;
        double s = 0, f = 0, r = 0;
        if (std::fscanf(child, "stored_ms %lf frame_ms %lf peak_rss_kb %lf", &s, &f, &r) == 3) {
            stored.push_back(s);
            frame.push_back(f);
            rss.push_back(r);
            std::printf("run %d: first chapter stored %.1f ms, first frame %.1f ms, peak RSS %.1f MiB\n", i + 1, s, f,
                        r / 1024);
        } else {
            std::printf("run %d: no figures\n", i + 1);
        }
        pclose(child);
    }
    std::printf("median: first chapter stored %.1f ms (target 150 ms), first frame %.1f ms, peak RSS %.1f MiB\n",
                median(stored), median(frame), median(rss) / 1024);
    std::string cleanup = std::string("rm -rf ") + dataHome;
    return std::system(cleanup.c_str()) == 0 ? 0 : 0;
}
