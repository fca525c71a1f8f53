// SPDX-License-Identifier: GPL-3.0-or-later
// From a tap on a catalogue tile to the player's first "playing" event, for
// media served by the local content service on 127.0.0.1, with libVLC
// already initialised. The tap pushes the detail screen, which fetches the
// item's detail and opens its media.

#include "bench_support.h"

#include "shell/page_stack.h"
#include "shell/toast.h"
#include "platform/media_engine.h"
#include "video/media_player.h"
#include "video/tile_grid.h"
#include "video/video_detail_page.h"
#include "video/video_detail_page_state.h"
#include "video/video_home.h"
#include "video/video_home_state.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

// Times a series of clicks on the tiles of category 2 and prints the collected milliseconds. Each
// run clicks a tile, takes the page that is then on top of the stack, waits for its player to
// report playing and pops the page again. The event loop turns inside the qWaitFor calls. If the
// wait for the list or for playback times out, the program ends with 1 and prints no figures.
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
    // 诗歌 (aid 2): audio items.
    home->state()->selectCategory(2);
    // The list of the category shown before may still be in place, so the wait looks for a first
    // item of bid 21, which belongs to category 2.
    if (!QTest::qWaitFor([&] {
            const auto &items = *home->state()->videoList();
            return !items.isEmpty() && items.first().bid == 21 && !LoadingOverlayController::instance()->isShown();
        }, 20000))
        return 1;

    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 15;
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        // The modulo starts over at the first tile when there are more runs than tiles: with 6
        // tiles, i = 6 clicks tile 0 again.
        CatalogueTile *tile = home->grid()->tileAt(i % home->grid()->count());
        QElapsedTimer clock;
        bool playing = false;
        clock.start();
        QTest::mouseClick(tile, Qt::LeftButton);
        auto *detail = qobject_cast<VideoDetailPage *>(stack.top());
        if (!detail)
            return 1;
        QObject::connect(detail->state()->player(), &Player::playbackStateChanged, detail,
                         [&](bool isPlaying, bool) {
                             // The flag lets one sample through per run; a pause and resume would
                             // otherwise add another.
                             if (isPlaying && !playing) {
                                 playing = true;
                                 ms.push_back(clock.nsecsElapsed() / 1e6);
                             }
                         });
        if (!QTest::qWaitFor([&] { return playing; }, 20000)) {
            std::fprintf(stderr, "no playing event in run %d\n", i);
            return 1;
        }
        (void)QTest::qWaitFor([&] { return !stack.isAnimating(); }, 2000);
        stack.pop();
        (void)QTest::qWaitFor([&] { return stack.top() == home && !stack.isAnimating(); }, 2000);
    }
    printFigures("tap on a tile -> first playing event", ms, 400);
    return 0;
}
