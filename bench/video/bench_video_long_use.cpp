// SPDX-License-Identifier: GPL-3.0-or-later
// Long use of the video section against the local content service on
// 127.0.0.1: page turns across the categories, openings and closings of the
// detail screen with playback started, and catalogue searches, in 5 equal
// passes (200 page turns, 50 detail screens and 100 searches in all). Prints
// the resident set after each pass and the growth after the first pass; a
// section that holds on to pages, players, lists or pictures grows with
// every pass.
//
// RSS is read twice each time: as the kernel reports it, and after handing
// the allocator's free pages back (malloc_trim), which shows what the
// program still holds rather than what glibc keeps for reuse.

#include "bench_support.h"

#include "shell/toast.h"
#include "shell/page_stack.h"
#include "platform/media_engine.h"
#include "video/media_player.h"
#include "video/tile_grid.h"
#include "video/video_detail_page.h"
#include "video/video_detail_page_state.h"
#include "video/video_home.h"
#include "video/video_home_state.h"
#include "video/video_search_page.h"
#include "video/video_search_page_state.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <malloc.h>

#include <cstdio>
#include <functional>

namespace {

constexpr int kPasses = 5;
constexpr int kPageTurnsPerPass = 40;
constexpr int kDetailScreensPerPass = 10;
constexpr int kSearchesPerPass = 20;
constexpr int kWaitMs = 20000;

double rssMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

bool waitFor(const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, kWaitMs);
}

bool overlayHidden()
{
    return !LoadingOverlayController::instance()->isShown();
}

struct Driver
{
    PageStack &stack;
    VideoHome *home;
    int turn = 0;

    // Waits for a load started by action to store its list and settle.
    bool load(const std::function<void()> &action)
    {
        const auto *before = home->state()->videoList().get();
        action();
        const bool stored = waitFor([&] { return home->state()->videoList().get() != before && overlayHidden(); });
        QTest::qWait(20); // covers on their way in
        return stored;
    }

    // One page turn: a first-level category, one of its second-level
    // categories, or a page of the large category, in a fixed cycle.
    bool pageTurn()
    {
        VideoHomeState *state = home->state();
        const int step = turn++ % 12;
        if (step < 4)
            return load([&] { state->selectCategory(step + 1); });
        if (step < 8) {
            const auto &second = state->secondCategoryList();
            if (second.isEmpty())
                return false;
            const qint64 bid = second[(step - 4) % second.size()].bid.value_or(0);
            return load([&] { state->selectSubcategory(bid); });
        }
        if (step == 8)
            return load([&] { state->selectCategory(1); }); // its first chip is the large category
        return load([&] { step < 11 ? state->nextPage() : state->previousPage(); });
    }

    bool detailScreen(int n)
    {
        TileGrid *grid = home->grid();
        if (grid->count() == 0)
            return false;
        QTest::mouseClick(grid->tileAt(n % grid->count()), Qt::LeftButton);
        QPointer<VideoDetailPage> detail = qobject_cast<VideoDetailPage *>(stack.top());
        if (!detail)
            return false;
        bool playing = false;
        QObject::connect(detail->state()->player(), &Player::playbackStateChanged, detail,
                         [&playing](bool isPlaying, bool) { playing = playing || isPlaying; });
        const bool started = waitFor([&] { return playing || !detail; });
        waitFor([&] { return !stack.isAnimating(); });
        stack.pop();
        return waitFor([&] { return !detail && !stack.isAnimating(); }) && started;
    }

    bool searches(int count, int offset)
    {
        static const QStringList keywords{QStringLiteral("讲道"), QStringLiteral("诗歌"), QStringLiteral("见证"),
                                          QStringLiteral("主日"), QStringLiteral("查经"), QStringLiteral("福音"),
                                          QStringLiteral("恩典"), QStringLiteral("家庭"), QStringLiteral("敬拜"),
                                          QStringLiteral("没有这样的节目")};
        home->findChild<QToolButton *>(QStringLiteral("searchAction"))->click();
        QPointer<VideoSearchPage> search = qobject_cast<VideoSearchPage *>(stack.top());
        if (!search)
            return false;
        waitFor([&] { return !stack.isAnimating(); });
        bool ok = true;
        for (int i = 0; i < count && ok; ++i) {
            const auto *before = search->state()->videoList().get();
            search->searchField()->setText(keywords[(offset + i) % keywords.size()]);
            search->state()->search();
            ok = waitFor([&] { return search->state()->videoList().get() != before; });
            QTest::qWait(20);
        }
        stack.pop();
        return waitFor([&] { return !search && !stack.isAnimating(); }) && ok;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    MediaEngine::initializeInBackground();
    BenchService service;
    if (!service.start())
        return 1;
    MediaEngine::waitUntilReady();
    DebugLog::setSink([](const QString &) {});

    PageStack stack;
    VideoHome *home = openCatalogue(stack);
    if (!home)
        return 1;

    Driver driver{stack, home};
    double first = 0, firstTrimmed = 0, last = 0, lastTrimmed = 0;
    for (int pass = 1; pass <= kPasses; ++pass) {
        for (int i = 0; i < kPageTurnsPerPass; ++i) {
            if (!driver.pageTurn()) {
                std::fprintf(stderr, "page turn %d of pass %d did not load\n", i + 1, pass);
                return 1;
            }
        }
        // Detail screens play from the audio hymns.
        if (!driver.load([&] { home->state()->selectCategory(2); }))
            return 1;
        for (int i = 0; i < kDetailScreensPerPass; ++i) {
            if (!driver.detailScreen(i)) {
                std::fprintf(stderr, "detail screen %d of pass %d did not play\n", i + 1, pass);
                return 1;
            }
        }
        if (!driver.searches(kSearchesPerPass, pass)) {
            std::fprintf(stderr, "a search of pass %d did not answer\n", pass);
            return 1;
        }
        QTest::qWait(200);
        const double rss = rssMiB();
        malloc_trim(0);
        const double trimmed = rssMiB();
        if (pass == 1) {
            first = rss;
            firstTrimmed = trimmed;
        }
        last = rss;
        lastTrimmed = trimmed;
        std::printf("after pass %d (%d page turns, %d detail screens, %d searches): RSS %.1f MiB, after malloc_trim %.1f MiB\n",
                    pass, pass * kPageTurnsPerPass, pass * kDetailScreensPerPass, pass * kSearchesPerPass, rss, trimmed);
        std::fflush(stdout);
    }
    // The same measurement at the end of the first pass and of the last:
    // before malloc_trim against before, after against after.
    std::printf("growth after the first pass: %.1f MiB (after malloc_trim %.1f MiB); goal < 20 MiB: %s\n", last - first,
                lastTrimmed - firstTrimmed, last - first < 20 ? "met" : "missed");
    return 0;
}
