// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the video screens against the local content service, for a look
// under Xvfb: video_screens_driver SCENARIO [WIDTHxHEIGHT], where SCENARIO is
// one of home, home-page3, home-loading, home-awkward, home-failed, detail,
// detail-intro, detail-playlist, detail-failed, detail-picture (a video item
// with its picture shown and a key's overlay text), search, search-long,
// search-failed. Prints "READY" once the scenario stands and keeps the
// window up for a few seconds. The window is 1000 × 700 unless told.

#include "bench_support.h"

#include "shell/page_stack.h"
#include "shell/toast.h"
#include "platform/media_engine.h"
#include "video/detail_drawer.h"
#include "video/media_player.h"
#include "video/paging_row.h"
#include "video/tile_grid.h"
#include "video/video_detail_page.h"
#include "video/video_detail_page_state.h"
#include "video/video_home.h"
#include "video/video_home_state.h"
#include "video/video_search_page.h"
#include "video/video_search_page_state.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const QString scenario = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("home");
    MediaEngine::initializeInBackground();
    BenchService service;
    if (!service.start())
        return 1;

    QSize size(1000, 700);
    if (argc > 2) {
        const QStringList parts = QString::fromLocal8Bit(argv[2]).split(QLatin1Char('x'));
        if (parts.size() == 2)
            size = QSize(parts.at(0).toInt(), parts.at(1).toInt());
    }
    const auto stopService = [&service] {
        service.service.process.terminate();
        service.service.process.waitForFinished(5000);
    };

    PageStack stack;
    stack.setWindowTitle(QStringLiteral("Pelmora"));
    // The stack stands in for the application's window; the pages pushed on
    // it wear the sheet, as in the program.
    stack.move(0, 0);
    const auto waitFor = [](const std::function<bool()> &done) { return QTest::qWaitFor(done, 20000); };
    VideoHome *home = openCatalogue(stack, size);
    if (!home)
        return 1;

    if (scenario == QLatin1String("home-loading")) {
        // The veil as a load of the catalogue shows it.
        LoadingOverlayController::show(home);
    } else if (scenario == QLatin1String("home-awkward")) {
        home->state()->selectCategory(4);
        waitFor([&] { return home->state()->bid() == 41 && !LoadingOverlayController::instance()->isShown(); });
        home->state()->selectSubcategory(42);
        waitFor([&] { return !LoadingOverlayController::instance()->isShown(); });
    } else if (scenario == QLatin1String("home-failed")) {
        stopService();
        home->pagingRow()->nextButton()->click();
        waitFor([&] { return home->state()->failure().has_value(); });
    } else if (scenario == QLatin1String("home-page3")) {
        for (int i = 0; i < 2; ++i) {
            const qint64 page = home->state()->page();
            home->pagingRow()->nextButton()->click();
            waitFor([&] { return home->state()->page() == page + 1 && !LoadingOverlayController::instance()->isShown(); });
        }
    } else if (scenario == QLatin1String("detail-picture")) {
        home->state()->selectCategory(2);
        waitFor([&] {
            const auto &items = *home->state()->videoList();
            return !items.isEmpty() && items.first().bid == 21 && !LoadingOverlayController::instance()->isShown();
        });
        // The second chip of the category: its video items.
        home->state()->selectSubcategory(23);
        waitFor([&] {
            const auto &items = *home->state()->videoList();
            return !items.isEmpty() && items.first().bid == 23 && !LoadingOverlayController::instance()->isShown();
        });
        QTest::mouseClick(home->grid()->tileAt(0), Qt::LeftButton);
        auto *detail = qobject_cast<VideoDetailPage *>(stack.top());
        waitFor([&] { return detail->state()->player()->position() > 2000 && !stack.isAnimating(); });
        detail->pictureButton()->click();
        waitFor([&] { return !detail->state()->player()->picture().isNull() && detail->state()->player()->position() > 4000; });
        QTest::keyClick(detail, Qt::Key_Right);
    } else if (scenario.startsWith(QLatin1String("detail"))) {
        // The playlist scenario keeps the first page, 30 items long.
        if (scenario != QLatin1String("detail-playlist")) {
            home->state()->selectCategory(2);
            waitFor([&] {
                const auto &items = *home->state()->videoList();
                return !items.isEmpty() && items.first().bid == 21 && !LoadingOverlayController::instance()->isShown();
            });
        }
        if (scenario == QLatin1String("detail-failed"))
            stopService();
        QTest::mouseClick(home->grid()->tileAt(1), Qt::LeftButton);
        auto *detail = qobject_cast<VideoDetailPage *>(stack.top());
        if (scenario == QLatin1String("detail-failed"))
            waitFor([&] { return detail->state()->failure().has_value() && !stack.isAnimating(); });
        else
            waitFor([&] { return detail->state()->player()->position() > 3000 && !stack.isAnimating(); });
        if (scenario == QLatin1String("detail-intro"))
            detail->introButton()->click();
        else if (scenario == QLatin1String("detail-playlist"))
            detail->playlistButton()->click();
    } else if (scenario.startsWith(QLatin1String("search"))) {
        home->findChild<QToolButton *>(QStringLiteral("searchAction"))->click();
        auto *search = qobject_cast<VideoSearchPage *>(stack.top());
        waitFor([&] { return !stack.isAnimating(); });
        if (scenario == QLatin1String("search-failed"))
            stopService();
        const QString keyword = scenario == QLatin1String("search-long")
                ? QStringLiteral("一个非常非常长的关键词，比搜索框还要长得多 averylongwordwithoutanybreak مرحبا")
                : QStringLiteral("讲道");
        search->searchField()->setText(keyword);
        search->state()->search();
        waitFor([&] { return search->grid()->count() > 0 || search->state()->failure().has_value(); });
    }
    // Covers and animations settle.
    QTest::qWait(1500);
    std::printf("READY\n");
    std::fflush(stdout);
    QTimer::singleShot(15000, &app, &QApplication::quit);
    return app.exec();
}
