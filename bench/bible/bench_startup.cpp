// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up figures of the program against a bare Qt window, in the same run:
// from process start to the first chapter's rows stored in the reader state
// and to the first frame that shows them, and the peak RSS at that frame;
// the same two figures for bench_bare_window (one 600 x 500 label of Chinese
// text), and the ratios of the medians. Also the first frame of a returning
// reader, whose stored place is far into a long chapter (Psalm 119:100), and
// of a reader with 10,000 annotations in the user store (opened after the
// first frame, so it should cost nothing before it).
//
// Without arguments (or with a run count) the driver alternates fresh
// processes of the programs, so that all see the same load, and prints
// every run, the medians and the ratios. The default is 21 runs of each: on
// a virtual machine one start of the bare window may take under 30 ms and
// the next over 45 ms, and the median of fewer runs moves with the draw.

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
#include "../study/fill_store.h"

#include <QApplication>
#include <QDir>
#include <QFile>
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
bool storePlace(const char *home)
{
    const QString folder = QString::fromLocal8Bit(home) + QStringLiteral("/Pelmora");
    QMap<QString, QVariant> values;
    values.insert(ReaderPreferences::kReadingPosition, ReadingPosition{19, 119, 100}.toStored());
    values.insert(ReaderPreferences::kResumeReading, true);
    QFile file(folder + QStringLiteral("/preferences.conf"));
    return QDir().mkpath(folder) && file.open(QIODevice::WriteOnly) && file.write(PreferenceStore::writeTyped(values)) >= 0;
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

// The figures of one kind of start, run after run.
struct Series
{
    explicit Series(const char *name)
        : name(name)
    {
    }

    const char *name;
    std::vector<double> stored, frame, rss;

    // Keeps and prints a run's figures, or says it gave none.
    void add(int run, bool ran, const Run &figures)
    {
        std::printf("run %d: %s: ", run, name);
        if (!ran) {
            std::printf("no figures\n");
            return;
        }
        if (figures.storedMs > 0) {
            stored.push_back(figures.storedMs);
            std::printf("first chapter stored %.1f ms, ", figures.storedMs);
        }
        frame.push_back(figures.frameMs);
        rss.push_back(figures.peakRssKb);
        std::printf("first frame %.1f ms, peak RSS %.1f MiB\n", figures.frameMs, figures.peakRssKb / 1024);
    }

    void printMedians() const
    {
        std::printf("median of %zu starts of %s: ", frame.size(), name);
        if (!stored.empty())
            std::printf("first chapter stored %.1f ms, ", median(stored));
        std::printf("first frame %.1f ms, peak RSS %.1f MiB\n", median(frame), median(rss) / 1024);
    }

    // Line: "<label>: first frame <ratio>x, peak RSS <ratio>x<suffix>".
    void printRatios(const Series &yardstick, const char *label, const char *suffix = "") const
    {
        const double frameMs = median(yardstick.frame), rssKb = median(yardstick.rss);
        if (frameMs > 0 && rssKb > 0)
            std::printf("%s: first frame %.2fx, peak RSS %.2fx%s\n", label, median(frame) / frameMs,
                        median(rss) / rssKb, suffix);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && std::string(argv[1]) == "--once")
        return runOnce(argc, argv);

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char dataHome[] = "/tmp/pelmora-bench-XXXXXX";
    char placeHome[] = "/tmp/pelmora-bench-XXXXXX";
    char notesHome[] = "/tmp/pelmora-bench-XXXXXX";
    if (!mkdtemp(dataHome) || !mkdtemp(placeHome) || !mkdtemp(notesHome))
        return 1;
    unsetenv("PELMORA_USER_DB");
    if (!fillUserStore(QString::fromLocal8Bit(notesHome) + QStringLiteral("/Pelmora/user/pelmora-user.db"), 10000))
        return 1;

    std::string self = argv[0];
    const std::string dir = self.find('/') == std::string::npos ? "." : self.substr(0, self.rfind('/'));
    const std::string bare = "\"" + dir + "/bench_bare_window\"";
    const std::string pelmora = "\"" + self + "\" --once";

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    Series bareStarts("bare window"), freshStarts("Pelmora"), placeStarts("Pelmora at Psalm 119:100"),
        notesStarts("Pelmora with 10,000 annotations");
    for (int i = 1; i <= runs; ++i) {
        Run b, p, q, r;
        useHome(dataHome);
        bareStarts.add(i, spawn(bare, b), b);
        freshStarts.add(i, spawn(pelmora, p), p);
        // The place is stored again each time: the run before kept where
        // it was shown, which is the same place unless something moved it.
        useHome(placeHome);
        placeStarts.add(i, storePlace(placeHome) && spawn(pelmora, q), q);
        useHome(notesHome);
        notesStarts.add(i, spawn(pelmora, r), r);
        std::fflush(stdout);
    }
    bareStarts.printMedians();
    freshStarts.printMedians();
    placeStarts.printMedians();
    notesStarts.printMedians();
    placeStarts.printRatios(bareStarts, "ratio at Psalm 119:100 to the bare window");
    notesStarts.printRatios(bareStarts, "ratio with 10,000 annotations to the bare window", " (goal: <= 1.50x)");
    freshStarts.printRatios(bareStarts, "ratio to the bare window", " (goal: both <= 1.50x)");
    QDir(QString::fromLocal8Bit(dataHome)).removeRecursively();
    QDir(QString::fromLocal8Bit(placeHome)).removeRecursively();
    QDir(QString::fromLocal8Bit(notesHome)).removeRecursively();
    return 0;
}
