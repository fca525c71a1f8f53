// SPDX-License-Identifier: GPL-3.0-or-later
// pelmora-content-service: the local stand-in for the content service, the
// platform service and the host-list server, on one loopback port.

#include "catalogue.h"
#include "content_service.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QHostAddress>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

// Turns the command line into a running service on the loopback address. main() first peeks at the
// raw arguments to choose the kind of application object, then parses and checks the options,
// opens the catalogue, and only then listens and enters the event loop. Bad usage ends with exit
// code 2 and the help text on stderr; a catalogue that cannot be opened or a port that cannot be
// bound ends with 1.
constexpr int kUsageExitCode = 2;
constexpr quint16 kDefaultPort = 8765;

// The --data-dir value as given, read before the application object exists;
// the options proper are parsed later.
QString dataDirArgument(int argc, char *argv[])
{
    const QByteArray option = "--data-dir";
    // For "--data-dir a --data-dir=b" the result is "b". It stays empty when the option is absent,
    // which main() treats like a folder still to be seeded.
    QString value;   // the last one counts, as for the parser
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        // Both spellings are accepted, "--data-dir DIR" and "--data-dir=DIR". The bound on i keeps
        // a trailing option without a value from reading past the arguments; the parser reports
        // that case later.
        if (argument == option && i + 1 < argc)
            value = QString::fromLocal8Bit(argv[++i]);
        else if (argument.startsWith(option + '='))
            value = QString::fromLocal8Bit(argument.mid(option.size() + 1));
    }
    return value;
}

// Whether the command line asks only for the help or the version text,
// which need no graphics.
bool asksForInformation(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "-h" || argument == "--help" || argument == "--help-all" || argument == "-v"
            || argument == "--version")
            return true;
    }
    return false;
}

// Returns the code instead of exiting, so that main() unwinds normally and the application object
// is destroyed.
int usageError(const QCommandLineParser &parser, const QString &problem)
{
    std::fprintf(stderr, "pelmora-content-service: %s\n\n%s", qPrintable(problem),
                 qPrintable(parser.helpText()));
    return kUsageExitCode;
}

} // namespace

int main(int argc, char *argv[])
{
    // Seeding draws covers with text, which needs a GUI application (but no
    // screen); serving a seeded folder does not.
    std::unique_ptr<QCoreApplication> app;
    const QString dataDirGiven = dataDirArgument(argc, argv);
    // A missing folder argument also takes the GUI branch; the check further down then ends the
    // run with a usage error.
    if (!asksForInformation(argc, argv) && (dataDirGiven.isEmpty() || !Catalogue::isSeeded(dataDirGiven))) {
        // The platform plugin is chosen while QGuiApplication is constructed, so the variable has
        // to be set before that. A value already in the environment is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("pelmora-content-service"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PELMORA_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
            "Serves the Pelmora catalogue, service checks, host list and update feed on 127.0.0.1."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
            QStringLiteral("Port to listen on; 0 picks a free one (default %1).").arg(kDefaultPort),
            QStringLiteral("N"), QString::number(kDefaultPort));
    const QCommandLineOption dataDirOption(QStringLiteral("data-dir"),
            QStringLiteral("Folder of the catalogue, covers and media; seeded when it holds no catalogue."),
            QStringLiteral("DIR"));
    const QCommandLineOption noticeOption(QStringLiteral("notice"),
            QStringLiteral("Answer the service check with this notice instead of 1."), QStringLiteral("TEXT"));
    const QCommandLineOption appcastVersionOption(QStringLiteral("appcast-version"),
            QStringLiteral("Version offered by /appcast.xml (default 1.1.0)."), QStringLiteral("V"),
            QStringLiteral("1.1.0"));
    const QCommandLineOption categoryVersionOption(QStringLiteral("category-version"),
            QStringLiteral("Version of the first-level category list (default 1)."), QStringLiteral("N"),
            QStringLiteral("1"));
    const QCommandLineOption hostListUrlOption(QStringLiteral("host-list-url"),
            QStringLiteral("Base URL named by /host.json (default: the address asked)."), QStringLiteral("URL"));
    const QCommandLineOption debugLogOption(QStringLiteral("debug-log"),
            QStringLiteral("Keep a log of recent requests at /debug/requests (for tests)."));
    const QCommandLineOption idleTimeoutOption(QStringLiteral("idle-timeout"),
            QStringLiteral("Close a connection after this many silent seconds (default 60)."),
            QStringLiteral("S"), QStringLiteral("60"));
    const QCommandLineOption headTimeoutOption(QStringLiteral("head-timeout"),
            QStringLiteral("Close a connection whose request head is not in after this many seconds (default 10)."),
            QStringLiteral("S"), QStringLiteral("10"));
    const QCommandLineOption seedOnlyOption(QStringLiteral("seed-only"),
            QStringLiteral("Seed the data folder and exit without listening."));
    parser.addOptions({portOption, dataDirOption, noticeOption, appcastVersionOption,
                       categoryVersionOption, hostListUrlOption, debugLogOption, idleTimeoutOption,
                       headTimeoutOption, seedOnlyOption});

    // parse() only records errors, whereas process() would print them and exit by itself. That is
    // why help, version and stray arguments are handled by hand below, and why usage errors can
    // have their own exit code.
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser, parser.errorText());
    // Help and version come before the value checks, so they work without --data-dir.
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("pelmora-content-service %s\n", PELMORA_VERSION);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return usageError(parser, QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first()));

    bool ok = false;
    // toUInt() refuses negative and non-numeric text, and the upper bound makes the later cast to
    // quint16 lossless. 0 passes, as it asks for a free port.
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535)
        return usageError(parser, QStringLiteral("bad port: %1").arg(parser.value(portOption)));
    ServiceOptions options;
    // ok is overwritten by each conversion, so it must be tested before the next one.
    options.categoryVersion = parser.value(categoryVersionOption).toInt(&ok);
    if (!ok)
        return usageError(parser, QStringLiteral("bad category version: %1").arg(parser.value(categoryVersionOption)));
    // Trimming comes first, so a version of nothing but blanks counts as empty.
    options.appcastVersion = parser.value(appcastVersionOption).trimmed();
    if (options.appcastVersion.isEmpty())
        return usageError(parser, QStringLiteral("empty appcast version"));
    // At least one second is required; 0 and negative numbers are refused here and for the head
    // time-out.
    options.idleTimeoutSeconds = parser.value(idleTimeoutOption).toInt(&ok);
    if (!ok || options.idleTimeoutSeconds < 1)
        return usageError(parser, QStringLiteral("bad idle time-out: %1").arg(parser.value(idleTimeoutOption)));
    options.headTimeoutSeconds = parser.value(headTimeoutOption).toInt(&ok);
    if (!ok || options.headTimeoutSeconds < 1)
        return usageError(parser, QStringLiteral("bad head time-out: %1").arg(parser.value(headTimeoutOption)));
    options.debugLog = parser.isSet(debugLogOption);
    options.notice = parser.value(noticeOption);
    options.hostListUrl = parser.value(hostListUrlOption);
    if (options.hostListUrl.endsWith(QLatin1Char('/')))
        options.hostListUrl.chop(1);
    // A relative folder is resolved against the current directory once, so the catalogue and the
    // service are given the same absolute path.
    const QString dataDir = QDir::cleanPath(QDir::current().absoluteFilePath(parser.value(dataDirOption)));
    // The raw option is tested, not dataDir: an empty value resolves to the current directory and
    // would look like a valid folder. This has to stay ahead of Catalogue::open().
    if (parser.value(dataDirOption).isEmpty())
        return usageError(parser, QStringLiteral("--data-dir is required"));

    QString error;
    const std::optional<Catalogue> catalogue = Catalogue::open(dataDir, &error);
    if (!catalogue) {
        std::fprintf(stderr, "pelmora-content-service: %s\n", qPrintable(error));
        return 1;
    }
    // Leaves after the catalogue has been opened successfully, so a failed seeding still yields
    // exit code 1.
    if (parser.isSet(seedOnlyOption))
        return 0;

    // A client that goes away mid-answer must cost an error return, not the process.
    std::signal(SIGPIPE, SIG_IGN);
    // Declared after the catalogue it is given by reference, so it is destroyed first.
    ContentService service(*catalogue, dataDir, options);
    const quint16 listening = service.listen(QHostAddress::LocalHost, quint16(port));
    if (listening == 0) {
        std::fprintf(stderr, "pelmora-content-service: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    // Prints the port actually bound, which with --port 0 is the only way for the caller to learn
    // it.
    std::printf("listening http://127.0.0.1:%u\n", unsigned(listening));
    // Standard output is block-buffered when it is a pipe, so without the flush a parent process
    // waiting for this line might not see it while the service runs.
    std::fflush(stdout);
    return app->exec();
}
