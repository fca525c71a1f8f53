// SPDX-License-Identifier: GPL-3.0-or-later
#include "online_section.h"

#include "build_config.h"

#include "utils/debug_log.h"
#include "utils/library_functions.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QWidget>

// Defined when the online part is linked into the program.
extern "C" OnlineSection *pelmora_online_section() __attribute__((weak));

namespace {

// The process-wide outcome of loading the section, with the window its update windows belong to;
// the QPointer turns null if that window is deleted first.
struct Loaded
{
    // Set before the first attempt, so a failed load is not repeated: later get() calls return
    // null straight away.
    bool tried = false;
    OnlineSection *section = nullptr;
    QPointer<QWidget> windowParent;
};

Loaded &loaded()
{
    static Loaded state;
    return state;
}

OnlineSection *load()
{
    // The weak symbol has a null address unless the online part is linked in; only then is the
    // module file looked for.
    if (pelmora_online_section)
        return pelmora_online_section();
    // The module is never unloaded: its code runs until the process ends.
    LibraryFunctions module(OnlineSection::modulePath());
    OnlineSectionEntry entry = nullptr;
    module.resolve(entry, kOnlineSectionEntry);
    if (!entry) {
        DebugLog::line(QStringLiteral("the online section could not be loaded: ") + module.error());
        return nullptr;
    }
    return entry();
}

} // namespace

OnlineSection *OnlineSection::get()
{
    Loaded &state = loaded();
    if (!std::exchange(state.tried, true)) {
        state.section = load();
        if (state.section && state.windowParent)
            state.section->setUpdateWindowParent(state.windowParent);
    }
    return state.section;
}

// May come before or after the load: get() hands over a parent stored earlier, and a section
// already loaded is told here.
void OnlineSection::setWindowParent(QWidget *parent)
{
    Loaded &state = loaded();
    state.windowParent = parent;
    if (state.section)
        state.section->setUpdateWindowParent(parent);
}

QString OnlineSection::modulePath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                           + QLatin1String(BuildConfig::kOnlineModuleFromExecutable));
}
