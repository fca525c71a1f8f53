// Start-up figures of the program against a bare Qt window, in the same run:
// from process start to the first chapter's rows stored in the reader state
// and to the first frame that shows them, and the peak RSS at that frame;
// the same two figures for bench_bare_window (one 600 x 500 label of Chinese
// text), and the ratios of the medians. Also the first frame of a returning
// reader, whose stored place is far into a long chapter (Psalm 119:100).
//
// Without arguments (or with a run count) the driver alternates fresh
// processes of the programs, so that all see the same load, and prints
// every run, the medians and the ratios.

#include "first_frame_probe.h"

#include "app/application.h"
#include "app/home_page.h"
#include "app/my_app.h"
#include "bible/bible_home_page.h"
#include "bible/bible_home_page_state.h"
#include "bible/reader_preferences.h"
#include "bible/reading_position.h"
#include "bible/reader_body.h"
#include "bible/verse_list_view.h"
#include "utils/preference_store.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int runOnce(int argc, char *argv[])
{
    FirstFrameProbe probe(FirstFrameProbe::spawnedAt());
    double storedAt = 0;
    if (!std::freopen("/dev/null", "w", stderr)) // the debug lines are not part of the figures
        return 1;
    return runApplication(argc, argv, [&](MyApp &root) {
        BibleHomePage *reader = root.homePage()->reader();
        QObject::connect(reader->state(), &BibleHomePageState::chapterChanged, &probe, [&storedAt, reader, startedAt = FirstFrameProbe::spawnedAt()] {
            if (storedAt > 0 || reader->state()->verseList().isEmpty())
                return;
            storedAt = FirstFrameProbe::nowMs();
            std::printf("stored_ms %.1f ", storedAt - startedAt);
        });
        // The start's book list follows its chapter; the reader (connected
        // first) has built the body from both by now, and the verse list's
        // next paint is the frame. Watched at once: a paint already queued
        // behind this build is the frame.
        QObject::connect(reader->state(), &BibleHomePageState::bookListChanged, &probe, [&probe, &storedAt, reader] {
            static bool watching = false;
            if (watching || storedAt == 0 || !reader->readerBody())
                return;
            watching = true;
            probe.watch(reader->readerBody()->verseList()->viewport(), [] { return true; });
        });
    });
}

struct Run
{
    double storedMs = 0;
    double frameMs = 0;
    double peakRssKb = 0;
};

// Runs program once as a fresh process; false when it printed no figures.
bool spawn(const std::string &program, Run &run)
{
    char spawnedAt[64];
    std::snprintf(spawnedAt, sizeof spawnedAt, "%.3f", FirstFrameProbe::nowMs());
    setenv("PELMORA_BENCH_SPAWNED_MS", spawnedAt, 1);
    FILE *child = popen(program.c_str(), "r");
    if (!child)
        return false;
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, child) != nullptr;
    pclose(child);
    if (!read)
        return false;
    const char *frame = std::strstr(line, "frame_ms");
    if (const char *stored = std::strstr(line, "stored_ms"))
        std::sscanf(stored, "stored_ms %lf", &run.storedMs);
    return frame && std::sscanf(frame, "frame_ms %lf peak_rss_kb %lf", &run.frameMs, &run.peakRssKb) == 2;
}

// The preferences of a reader who left off at Psalm 119:100, in the data
// folder's place for them.
bool storePlace(const std::string &home)
{
    const std::string folder = home + "/Pelmora";
    if (std::system(("mkdir -p \"" + folder + "\"").c_str()) != 0)
        return false;
    const ReadingPosition place{19, 119, 100};
    QMap<QString, QVariant> values;
    values.insert(ReaderPreferences::kReadingPosition, place.toStored());
    values.insert(ReaderPreferences::kResumeReading, true);
    const QByteArray bytes = PreferenceStore::writeTyped(values);
    FILE *file = std::fopen((folder + "/preferences.conf").c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file) == size_t(bytes.size());
    return std::fclose(file) == 0 && written;
}

void useHome(const char *home)
{
    setenv("XDG_DATA_HOME", home, 1);
    setenv("XDG_CONFIG_HOME", home, 1);
    setenv("XDG_CACHE_HOME", home, 1);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    if (values.empty())
        return 0;
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && std::string(argv[1]) == "--once")
        return runOnce(argc, argv);

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char dataHome[] = "/tmp/pelmora-bench-XXXXXX";
    char placeHome[] = "/tmp/pelmora-bench-XXXXXX";
    if (!mkdtemp(dataHome) || !mkdtemp(placeHome))
        return 1;

    std::string self = argv[0];
    const std::string dir = self.find('/') == std::string::npos ? "." : self.substr(0, self.rfind('/'));
    const std::string bare = "\"" + dir + "/bench_bare_window\"";
    const std::string pelmora = "\"" + self + "\" --once";

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    std::vector<double> stored, frame, rss, bareFrame, bareRss, placeFrame, placeRss;
    for (int i = 0; i < runs; ++i) {
        Run b, p, q;
        useHome(dataHome);
        if (spawn(bare, b)) {
            bareFrame.push_back(b.frameMs);
            bareRss.push_back(b.peakRssKb);
            std::printf("run %d: bare window: first frame %.1f ms, peak RSS %.1f MiB\n", i + 1, b.frameMs,
                        b.peakRssKb / 1024);
        } else {
            std::printf("run %d: bare window: no figures\n", i + 1);
        }
        if (spawn(pelmora, p)) {
            stored.push_back(p.storedMs);
            frame.push_back(p.frameMs);
            rss.push_back(p.peakRssKb);
            std::printf("run %d: Pelmora: first chapter stored %.1f ms, first frame %.1f ms, peak RSS %.1f MiB\n", i + 1,
                        p.storedMs, p.frameMs, p.peakRssKb / 1024);
        } else {
            std::printf("run %d: Pelmora: no figures\n", i + 1);
        }
        // The place is stored again each time: the run before kept where
        // it was shown, which is the same place unless something moved it.
        useHome(placeHome);
        if (storePlace(placeHome) && spawn(pelmora, q)) {
            placeFrame.push_back(q.frameMs);
            placeRss.push_back(q.peakRssKb);
            std::printf("run %d: Pelmora at Psalm 119:100: first frame %.1f ms, peak RSS %.1f MiB\n", i + 1, q.frameMs,
                        q.peakRssKb / 1024);
        } else {
            std::printf("run %d: Pelmora at Psalm 119:100: no figures\n", i + 1);
        }
        std::fflush(stdout);
    }
    const double bareFrameMs = median(bareFrame), bareRssKb = median(bareRss);
    const double frameMs = median(frame), rssKb = median(rss);
    std::printf("median of %zu bare windows: first frame %.1f ms, peak RSS %.1f MiB\n", bareFrame.size(), bareFrameMs,
                bareRssKb / 1024);
    std::printf("median of %zu Pelmora starts: first chapter stored %.1f ms, first frame %.1f ms, peak RSS %.1f MiB\n",
                frame.size(), median(stored), frameMs, rssKb / 1024);
    std::printf("median of %zu Pelmora starts at Psalm 119:100: first frame %.1f ms, peak RSS %.1f MiB\n",
                placeFrame.size(), median(placeFrame), median(placeRss) / 1024);
    if (bareFrameMs > 0 && bareRssKb > 0) {
        std::printf("ratio at Psalm 119:100 to the bare window: first frame %.2fx, peak RSS %.2fx\n",
                    median(placeFrame) / bareFrameMs, median(placeRss) / bareRssKb);
        std::printf("ratio to the bare window: first frame %.2fx, peak RSS %.2fx (goal: both <= 1.50x)\n",
                    frameMs / bareFrameMs, rssKb / bareRssKb);
    }
    std::string cleanup = std::string("rm -rf ") + dataHome + " " + placeHome;
    return std::system(cleanup.c_str()) == 0 ? 0 : 0;
}
