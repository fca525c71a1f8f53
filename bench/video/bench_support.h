// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The local content service for the video benchmarks and the screen driver.

#include "content_service_process.h"
#include "test_support.h"

#include "net/api/apis.h"
#include "net/api/hosts.h"
#include "net/http/dio_util.h"
#include "shell/page_stack.h"
#include "video/catalogue_source.h"
#include "video/media_player.h"
#include "video/connectivity.h"
#include "video/tile_grid.h"
#include "video/video_home.h"

#include <QSize>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

// Runs a content service on temporary folders, points the API hosts at it, and gives the
// benchmarks their catalogue screen and printed figures. start() must succeed before
// openCatalogue(), whose first page is loaded through the repository.
struct BenchService
{
    // Members are destroyed in reverse order, so service goes before the folder it was started on.
    QTemporaryDir data;
    QTemporaryDir home;
    ContentServiceProcess service;

    bool start()
    {
        // A directory already set in the environment wins over the compiled-in one.
        if (qEnvironmentVariableIsEmpty("PELMORA_RUNTIME_DIR"))
            qputenv("PELMORA_RUNTIME_DIR", PELMORA_RUNTIME_DIR);
        usePrivatePreferences(home);
        DioUtil::setDocumentsDir(home.path());
        if (!service.start(data.path())) {
            std::fprintf(stderr, "the content service did not start (%s)\n", qPrintable(ContentServiceProcess::program()));
            return false;
        }
        Hosts::setPrimary(service.base());
        QuillonApi::reset();
        return true;
    }
};

inline void printFigures(const char *name, std::vector<double> ms, double targetMs)
{
    // ms is a copy, so sorting leaves the caller's run order alone. It must hold at least one
    // time.
    std::sort(ms.begin(), ms.end());
    // An even count takes the upper of the two middle values: index 30 for 60 runs.
    const double median = ms[ms.size() / 2];
    std::printf("%s: runs %zu, min %.2f ms, median %.2f ms, max %.2f ms (target < %.0f ms: %s)\n", name, ms.size(),
                ms.front(), median, ms.back(), targetMs, median < targetMs ? "met" : "missed");
    std::fflush(stdout);
}

// Shows the stack with the catalogue pushed on it and waits for its first
// page. Gives the catalogue, or nullptr when the page did not come.
inline VideoHome *openCatalogue(PageStack &stack, QSize size = QSize(1000, 700))
{
    stack.setRoot(new QWidget);
    stack.resize(size);
    stack.show();
    auto *home = new VideoHome(std::make_shared<RepositoryCatalogueSource>(), MediaPlayer::factory(),
                               std::make_unique<Connectivity>());
    stack.push(home);
    home->start();
    // Waiting for the push animation too keeps its frames out of the caller's timings.
    if (!QTest::qWaitFor([&] { return home->grid()->count() > 0 && !stack.isAnimating(); }, 20000))
        return nullptr;
    return home;
}
