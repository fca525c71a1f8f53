// SPDX-License-Identifier: GPL-3.0-or-later
// From a page of 30 items arriving in the catalogue state to the grid painted
// with its tiles, covers already in the image cache. Two pages alternate so
// every run refills all 30 tiles.

#include "bench_support.h"

#include "video/catalogue_item_model.h"

#include "shell/page_stack.h"
#include "net/repository/my_repository.h"
#include "video/catalogue_tile.h"
#include "video/network_image_view.h"
#include "video/tile_grid.h"
#include "video/video_home.h"
#include "video/video_home_state.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    BenchService service;
    if (!service.start())
        return 1;
    DebugLog::setSink([](const QString &) {});

    PageStack stack;
    VideoHome *home = openCatalogue(stack);
    if (!home)
        return 1;

    QList<NewVideoListModel> pages[2] = {await(MyRepository().getCatagoryDataById(1, 11, 0)),
                                          await(MyRepository().getCatagoryDataById(1, 11, 1))};
    // Warm the cover cache with both pages.
    for (const auto &page : pages) {
        home->state()->items()->setItems(page);
        if (!QTest::qWaitFor([&] {
                for (int i = 0; i < home->grid()->count(); ++i) {
                    if (home->grid()->tileAt(i)->cover()->status() != NetworkImageView::Status::Ready)
                        return false;
                }
                return true;
            }, 20000))
            return 1;
    }

    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 60;
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        home->state()->items()->setItems(pages[i % 2]);
        // Lay out and paint now rather than at the next frame.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        stack.repaint();
        ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    printFigures("page data -> painted grid of 30 tiles", ms, 16);
    return 0;
}
