// SPDX-License-Identifier: GPL-3.0-or-later
#include "application.h"

#include "build_config.h"

#include "app/my_app.h"
#include "bible/bible_home_page_state.h"
#include "bible/first_load.h"
#include "bible/proper_names.h"
#include "app/font_config_warm_up.h"
#include "utils/debug_log.h"
#include "utils/detached_task.h"
#include "utils/preference_store.h"

#include <QApplication>
#include <QStringList>

int runApplication(int argc, char *argv[], const std::function<void(MyApp &)> &onRootCreated)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    DebugLog::line(QStringLiteral("args: "), args);

    // The font configuration is read while the toolkit starts, and the
    // reading is over before the first font is looked up below.
    FontConfigWarmUp fontConfig;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelmora"));
    QApplication::setApplicationVersion(QString::fromLatin1(BuildConfig::kVersion));
    // The reader's first load begins with the stored preferences. Read from
    // here on a worker, they are in memory by the time the root asks for
    // them, and the database copy then starts while the window is being
    // built instead of after the event loop has shown and painted it.
    Async::detach(PreferenceStore::instance().ensureLoaded());
    // The reader's first load follows the preferences on a worker: the
    // database copy and the first chapter's queries run while the window is
    // being built, and the reader usually finds them done when it starts.
    FirstLoad::begin(PreferenceStore::instance().storedValues(), &BibleHomePageState::firstLoadWork);
    // The reader's start fills its proper-name list first; read meanwhile.
    ProperNames::readAhead();
    // The desktop entry's name: launchers group the window under its icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(BuildConfig::kAppId));
    fontConfig.wait();
    MyApp::applyApplicationSettings();

    MyApp root;
    if (onRootCreated)
        onRootCreated(root);
    setupWindow(&root);
    root.start();
    // The media engine is not started here: loading libVLC's plugins takes
    // one of the two cores and tens of MiB while the first chapter is being
    // drawn, for a player that may never be opened. The catalogue screen, the
    // only way to a player, starts it without waiting (see the online module).

    const int status = app.exec();
    // Preference saves still under way reach the disk before the process ends.
    PreferenceStore::instance().waitForSaves();
    return status;
}
