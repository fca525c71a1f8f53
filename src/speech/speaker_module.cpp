// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/speaker_module.h"

#include "build_config.h"
#include "speech/speaker.h"
#include "utils/debug_log.h"
#include "utils/library_functions.h"

#include <QCoreApplication>
#include <QDir>

namespace SpeakerModule {

// Finds the speech module and makes engines through the one function it exports. path() starts
// from the executable's directory, so the application object must exist before either call. make()
// keeps the function pointer in a static, so later calls go straight to it.
QString path()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                           + QLatin1String(BuildConfig::kSpeechModuleFromExecutable));
}

Speaker *make(QObject *parent)
{
    using Make = Speaker *(*)(QObject *);
    // GUI thread only, as every Speaker.
    static Make make = nullptr;
    // Remembers a failed load: once it holds text, later calls return null without another try or
    // log line.
    static QString error;
    if (!make && error.isEmpty()) {
        static LibraryFunctions module(path());
        module.resolve(make, "pelmora_make_qt_speaker");
        error = module.error();
        if (!make)
            DebugLog::line(QStringLiteral("reading aloud: the speech module could not be loaded: ") + error);
    }
    return make ? make(parent) : nullptr;
}

} // namespace SpeakerModule
