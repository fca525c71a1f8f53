// SPDX-License-Identifier: GPL-3.0-or-later
// Installs the build into a temporary prefix whose path has spaces, moves the
// prefix, and runs the installed program from there the way a user would:
// offscreen, with a fresh home folder. Also holds the desktop entry and the
// AppStream metadata to Debian's validators and to the application id.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

const QString kAppId = QStringLiteral(PELMORA_APP_ID);

// The exit code stays -1 for a tool that could not be started or that crashed, so a caller testing
// for 0 fails in both cases and can show the output as the reason.
struct Finished
{
    int exitCode = -1;
    QString output;
};

// Runs a tool and blocks while it works. Both of its channels land in one output text, so error
// messages are there for the caller to print. Arguments go as a list and through no shell, so
// paths with spaces need no quoting.
Finished runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Finished finished;
    // With readelf not installed, for example, the output reads "readelf: " and the system's
    // reason.
    if (!process.waitForStarted(30000)) {
        finished.output = program + QStringLiteral(": ") + process.errorString();
        return finished;
    }
    process.waitForFinished(300000);
    finished.output = QString::fromUtf8(process.readAll());
    // After a crash the exit code means nothing, so the -1 is left in place.
    if (process.exitStatus() == QProcess::NormalExit)
        finished.exitCode = process.exitCode();
    return finished;
}

// The installed program, started offscreen in a home folder of its own. Its
// debug lines are collected from its error output; the destructor ends it.
class InstalledProgram
{
public:
    InstalledProgram(const QString &executable, const QString &home)
    {
        // XDG variables would send data and settings to folders outside the fresh home, and
        // PELMORA_ ones would carry the tester's own settings in. With both gone, HOME alone
        // decides where the program writes. keys() returns a list of its own, so removing entries
        // inside the loop is fine.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &name : environment.keys()) {
            if (name.startsWith(QLatin1String("XDG_")) || name.startsWith(QLatin1String("PELMORA_")))
                environment.remove(name);
        }
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(home);
        m_process.setProgram(executable);
        // Lines arrive only while an event loop runs or a wait function is at work; the QTRY
        // macros and qWait used by the tests provide that. A plain sleep would leave the output
        // empty.
        QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process,
                         [this] { m_lines += QString::fromUtf8(m_process.readAllStandardError()); });
        // Standard output goes straight to the test's own; standard error stays readable here. The
        // mode has to be set before the start.
        m_process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        m_process.start();
    }

    ~InstalledProgram()
    {
        // The wait can still deliver error output to the lambda, which appends to m_lines. Ending
        // the process here, before the members are destroyed, keeps that string alive for it.
        // QProcess also must not be destroyed with its process still running.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(30000);
        }
    }

    bool started() { return m_process.waitForStarted(30000); }
    bool running() const { return m_process.state() == QProcess::Running; }
    const QString &output() const { return m_lines; }
    // Whether a whole line starts with the text.
    bool hasLine(const QString &start) const
    {
        // Matches at the very start of the output or right after a line break. "list [" is thus
        // found in "a\nlist [{", but not in "a list [{".
        return m_lines.startsWith(start) || m_lines.contains(QLatin1Char('\n') + start);
    }

private:
    QProcess m_process;
    QString m_lines;
};

} // namespace

// Qt Test runs initTestCase first and then the other slots in the order they are declared, all on
// the one moved prefix. A test that changes the installed files must put them back before it
// returns, also when a check fails, or the later tests see a broken install.
class InstallTest : public QObject
{
    Q_OBJECT

private:
    // The X's are replaced by a unique ending. The prefix and the home folders are made inside
    // this folder, so everything is removed along with it.
    QTemporaryDir m_root{QDir::tempPath() + QStringLiteral("/pelmora install XXXXXX")};
    // Empty until initTestCase has moved the install.
    QString m_prefix;

    // The path must be relative to the prefix: QDir::filePath returns an absolute path unchanged,
    // which would lead out of the install under test.
    QString installed(const QString &relative) const { return QDir(m_prefix).filePath(relative); }
    QString asset() const { return installed(QStringLiteral("share/pelmora/assets/bible.db")); }
    QString onlineModule() const { return installed(QStringLiteral(PELMORA_ONLINE_MODULE)); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        const QString staging = m_root.filePath(QStringLiteral("install prefix"));
        // Runs CMake's install step on the finished build, with the staging folder as the prefix.
        // If this fails, Qt Test skips the remaining tests.
        const Finished install = runTool(QStringLiteral(PELMORA_CMAKE_COMMAND),
                                         {QStringLiteral("--install"), QStringLiteral(PELMORA_BUILD_DIR),
                                          QStringLiteral("--prefix"), staging});
        QVERIFY2(install.exitCode == 0, qPrintable(install.output));
        // Nothing may depend on the prefix the files were installed under.
        m_prefix = m_root.filePath(QStringLiteral("moved prefix"));
        // After the rename the staging path no longer exists, so a program that remembers it
        // cannot find its files there.
        QVERIFY(QDir().rename(staging, m_prefix));
    }

    void filesInTheirPlaces_data()
    {
        // Paths are relative to the prefix. An icon size of 0 marks a file that is not opened as
        // an image.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("iconSize");
        QTest::newRow("program") << "bin/pelmora" << 0;
        QTest::newRow("content service") << "bin/pelmora-content-service" << 0;
        QTest::newRow("online module") << PELMORA_ONLINE_MODULE << 0;
        QTest::newRow("database asset") << "share/pelmora/assets/bible.db" << 0;
        QTest::newRow("traditional database asset") << "share/pelmora/assets/bible_hant.db" << 0;
        QTest::newRow("credits") << "share/pelmora/CREDITS" << 0;
        QTest::newRow("proper-name resource") << "share/pelmora/assets/names.rcc" << 0;
        QTest::newRow("program manual") << "share/man/man1/pelmora.1.gz" << 0;
        QTest::newRow("service manual") << "share/man/man1/pelmora-content-service.1.gz" << 0;
        QTest::newRow("desktop entry") << "share/applications/" + kAppId + ".desktop" << 0;
        QTest::newRow("metainfo") << "share/metainfo/" + kAppId + ".metainfo.xml" << 0;
        QTest::newRow("scalable icon") << "share/icons/hicolor/scalable/apps/" + kAppId + ".svg" << 0;
        // The first arg() fills both %1 places and the second fills %2: 48 gives
        // share/icons/hicolor/48x48/apps/, then the application id and .png.
        for (int size : {48, 128, 256})
            QTest::addRow("icon %d", size) << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kAppId) << size;
        QTest::newRow("systemd unit") << "lib/systemd/system/pelmora-content-service.service" << 0;
        QTest::newRow("copyright") << "share/doc/pelmora/copyright" << 0;
    }

    void filesInTheirPlaces()
    {
        QFETCH(QString, path);
        QFETCH(int, iconSize);
        const QFileInfo file(installed(path));
        QVERIFY2(file.isFile(), qPrintable(file.filePath()));
        QVERIFY(file.size() > 0);
        // An image that cannot be decoded has the size 0 by 0, so the comparison fails for a
        // damaged icon too.
        if (iconSize > 0) {
            const QImage icon(file.filePath());
            QCOMPARE(icon.size(), QSize(iconSize, iconSize));
            QVERIFY(icon.hasAlphaChannel());
        }
    }

    // A terminal asking for the help or the version gets it, with no display
    // and no window (an abort without a display was the old answer).
    void informationOptionsNeedNoDisplay_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("firstLine");
        const QString version = QStringLiteral(PELMORA_VERSION);
        QTest::newRow("program --version") << "pelmora" << "--version" << "pelmora " + version;
        QTest::newRow("program --help") << "pelmora" << "--help" << "Usage: pelmora [ARGUMENT...]";
        QTest::newRow("program -h after an argument") << "pelmora" << "-h" << "Usage: pelmora [ARGUMENT...]";
        QTest::newRow("service --version") << "pelmora-content-service" << "--version"
                                           << "pelmora-content-service " + version;
        // The service's usage line repeats the path it was started by, while the program's has a
        // fixed name. Data functions run after initTestCase, so the moved prefix is already known
        // here.
        QTest::newRow("service --help") << "pelmora-content-service" << "--help"
                                        << "Usage: " + installed("bin/pelmora-content-service") + " [options]";
    }

    void informationOptionsNeedNoDisplay()
    {
        QFETCH(QString, program);
        QFETCH(QString, option);
        QFETCH(QString, firstLine);
        // QT_QPA_PLATFORM goes as well: a value of offscreen inherited from the test run would
        // hide that the program needs a display. XDG_RUNTIME_DIR is where a Wayland socket is
        // looked for.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
            environment.remove(QString::fromLatin1(name));
        QTemporaryDir home(m_root.filePath(QStringLiteral("home XXXXXX")));
        QVERIFY(home.isValid());
        environment.insert(QStringLiteral("HOME"), home.path());
        QProcess process;
        process.setProcessEnvironment(environment);
        QStringList arguments{option};
        // This row runs "pelmora --ignored -h": the option has to be found even when it is not the
        // first argument.
        if (option == QLatin1String("-h"))
            arguments.prepend(QStringLiteral("--ignored"));
        process.start(installed(QStringLiteral("bin/") + program), arguments);
        // Also false when the program could not be started at all.
        QVERIFY(process.waitForFinished(30000));
        const QString output = QString::fromUtf8(process.readAllStandardOutput());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        // Only the first line is held fixed; the rest of the help may change freely.
        QCOMPARE(output.section(QLatin1Char('\n'), 0, 0), firstLine);
        // A single warning on standard error fails the test, even when the answer itself is right.
        QCOMPARE(process.readAllStandardError(), QByteArray());
        // Nothing of a start: no working copy of the database.
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral(".local/share/Pelmora"))));
    }

    void onlyTheProgramsInTheBinaryFolder()
    {
        // Fonts come from the system's packages and data from share/pelmora:
        // nothing of the build tree's runtime folder follows the programs.
        QStringList names = QDir(installed(QStringLiteral("bin"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // Sorted here so that the comparison does not hang on the order of the folder listing.
        // Folders are listed too, so a stray subfolder fails the test as well.
        names.sort();
        QCOMPARE(names, QStringList({QStringLiteral("pelmora"), QStringLiteral("pelmora-content-service")}));
    }

    void installedProgramLoadsTheFirstChapter()
    {
        // Declared before the program, so destroyed after it: the process has ended by the time
        // its home is removed.
        QTemporaryDir home(m_root.filePath(QStringLiteral("home XXXXXX")));
        QVERIFY(home.isValid());
        InstalledProgram program(installed(QStringLiteral("bin/pelmora")), home.path());
        QVERIFY(program.started());
        QTRY_VERIFY2_WITH_TIMEOUT(program.hasLine(QStringLiteral("titleList= ")), qPrintable(program.output()), 120000);
        // Checked without waiting, so this line and the path below must have been printed by the
        // time the titles are.
        QVERIFY2(program.hasLine(QStringLiteral("list [{ShortName: ")), qPrintable(program.output()));
        QVERIFY(program.hasLine(QStringLiteral("databasesPath: ") + home.path()));
        // The working copy is the installed asset, in the fresh home.
        const QFileInfo copy(home.filePath(QStringLiteral(".local/share/Pelmora/databases/asset_bible.db")));
        QVERIFY(copy.isFile());
        // Compares sizes only, which catches a copy cut short but not one with different bytes.
        QCOMPARE(copy.size(), QFileInfo(asset()).size());
        QVERIFY(!program.output().contains(QStringLiteral("cannot read the database asset")));
        QVERIFY(!program.output().contains(QStringLiteral("cannot read the proper-name resource")));
        // After the first frame the start sequence reaches the content
        // service through the online module, found from the moved prefix.
        QTRY_VERIFY2_WITH_TIMEOUT(program.hasLine(QStringLiteral("---api-request--->")), qPrintable(program.output()), 60000);
        QVERIFY(!program.output().contains(QStringLiteral("the online section could not be loaded")));
    }

    void programStartsWithoutTheNetworkStack()
    {
        // The network libraries come with the online module, after the first
        // frame: the program itself must not need them.
        const Finished dynamic = runTool(QStringLiteral("readelf"), {QStringLiteral("-d"), installed(QStringLiteral("bin/pelmora"))});
        // readelf -d lists the libraries the file itself asks for, not those that its libraries
        // bring in.
        QVERIFY2(dynamic.exitCode == 0, qPrintable(dynamic.output));
        // This positive check shows that the listing does name libraries; without it, the absence
        // tested next could come from an empty listing.
        QVERIFY2(dynamic.output.contains(QLatin1String("libQt6Widgets")), qPrintable(dynamic.output));
        QVERIFY2(!dynamic.output.contains(QLatin1String("libQt6Network")), qPrintable(dynamic.output));
        const Finished module = runTool(QStringLiteral("readelf"), {QStringLiteral("-d"), onlineModule()});
        // The other half of the split: the network library must be needed by the module, or its
        // absence from the program would prove little.
        QVERIFY2(module.output.contains(QLatin1String("libQt6Network")), qPrintable(module.output));
    }

    void programStartsWithoutSpeechAndSword_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("library");
        // The library is given without its suffix, so whatever version the module was linked with
        // matches.
        QTest::newRow("speech") << QStringLiteral(PELMORA_SPEECH_MODULE) << QStringLiteral("libQt6TextToSpeech");
        QTest::newRow("SWORD") << QStringLiteral(PELMORA_SWORD_MODULE) << QStringLiteral("libsword");
    }

    void programStartsWithoutSpeechAndSword()
    {
        // Reading aloud and the other Bibles load their libraries on first
        // use, through their modules.
        QFETCH(QString, module);
        QFETCH(QString, library);
        const Finished dynamic = runTool(QStringLiteral("readelf"), {QStringLiteral("-d"), installed(QStringLiteral("bin/pelmora"))});
        QVERIFY2(dynamic.exitCode == 0, qPrintable(dynamic.output));
        QVERIFY2(!dynamic.output.contains(library), qPrintable(dynamic.output));
        const Finished loaded = runTool(QStringLiteral("readelf"), {QStringLiteral("-d"), installed(module)});
        // A module that was not installed makes readelf fail, which the exit code shows.
        QVERIFY2(loaded.exitCode == 0 && loaded.output.contains(library), qPrintable(loaded.output));
    }

    void readsWithoutTheOnlineModule()
    {
        // A broken install: the reader still opens and reads; the start
        // sequence names the missing module and ends.
        const QString aside = onlineModule() + QStringLiteral(".aside");
        QVERIFY(QFile::rename(onlineModule(), aside));
        // Set up only once the rename has worked, and run on every way out, including a failed
        // check. It is declared before the program, so the program is ended before the module
        // comes back.
        auto restore = qScopeGuard([&] { QFile::rename(aside, onlineModule()); });

        QTemporaryDir home(m_root.filePath(QStringLiteral("home XXXXXX")));
        QVERIFY(home.isValid());
        InstalledProgram program(installed(QStringLiteral("bin/pelmora")), home.path());
        QVERIFY(program.started());
        const QString named = QStringLiteral("the online section could not be loaded: ");
        QTRY_VERIFY2_WITH_TIMEOUT(program.hasLine(named), qPrintable(program.output()), 120000);
        QVERIFY2(program.output().contains(QDir::cleanPath(onlineModule())), qPrintable(program.output()));
        // No wait here: the titles must have been printed before the missing module was named,
        // which shows that reading does not hang on it.
        QVERIFY(program.hasLine(QStringLiteral("titleList= ")));
        // Gives a program that dies just after the message time to do so, while the event loop
        // keeps its state up to date.
        QTest::qWait(500);
        QVERIFY2(program.running(), qPrintable(program.output()));
    }

    void assetFaultsNameThePath_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("missing") << "missing";
        QTest::newRow("folder in its place") << "folder";
        QTest::newRow("unreadable") << "unreadable";
    }

    void assetFaultsNameThePath()
    {
        QFETCH(QString, fault);
        // Skipped before anything is moved, so there is nothing to put back.
        if (fault == QLatin1String("unreadable") && ::geteuid() == 0)
            QSKIP("root reads files whatever their permissions");

        const QString aside = asset() + QStringLiteral(".aside");
        QVERIFY(QFile::rename(asset(), aside));
        auto restore = qScopeGuard([&] {
            QFile::setPermissions(asset(), QFile::ReadOwner | QFile::WriteOwner);
            QDir(asset()).removeRecursively();
            QFile::remove(asset());
            QFile::rename(aside, asset());
        });
        if (fault == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(asset()));
        } else if (fault == QLatin1String("unreadable")) {
            // The fault is put on a copy, so the real asset set aside keeps its own permissions.
            QVERIFY(QFile::copy(aside, asset()));
            QVERIFY(QFile::setPermissions(asset(), QFileDevice::Permissions()));
        }

        QTemporaryDir home(m_root.filePath(QStringLiteral("home XXXXXX")));
        QVERIFY(home.isValid());
        InstalledProgram program(installed(QStringLiteral("bin/pelmora")), home.path());
        QVERIFY(program.started());
        // The message must go on directly with the full path. cleanPath removes doubled slashes
        // and "." or ".." parts, so the path is compared in its plain form.
        const QString named = QStringLiteral("cannot read the database asset ") + QDir::cleanPath(asset());
        QTRY_VERIFY2_WITH_TIMEOUT(program.hasLine(named), qPrintable(program.output()), 120000);
        // The failure ends the load, not the program.
        QTest::qWait(500);
        QVERIFY2(program.running(), qPrintable(program.output()));
        // No list line means that no rows were reported as read from the faulty asset.
        QVERIFY(!program.hasLine(QStringLiteral("list [")));
    }

    void desktopEntryValidates()
    {
        const Finished check = runTool(QStringLiteral("desktop-file-validate"),
                                       {installed("share/applications/" + kAppId + ".desktop")});
        QVERIFY2(check.exitCode == 0, qPrintable(check.output));
        // Hints are advice (more than one main category is allowed);
        // warnings and errors are not.
        static const QRegularExpression problem(QStringLiteral(": (error|warning): "));
        // The output is searched as well, since a warning need not change the exit code. A line
        // with ": hint: " does not match.
        QVERIFY2(!check.output.contains(problem), qPrintable(check.output));
    }

    void desktopEntryNamesTheApplication()
    {
        QFile file(installed("share/applications/" + kAppId + ".desktop"));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        // Whole lines are compared below: "Exec=pelmora %F" would not pass for "Exec=pelmora".
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        // The icon is the application id; the window class is what the toolkit
        // gives the window (the application name), so launchers match the two.
        QVERIFY(lines.contains(QStringLiteral("Icon=") + kAppId));
        QVERIFY(lines.contains(QStringLiteral("StartupWMClass=Pelmora")));
        // A bare name, looked up in PATH, so the entry holds no prefix that a move could break.
        QVERIFY(lines.contains(QStringLiteral("Exec=pelmora")));
        QVERIFY(lines.contains(QStringLiteral("Name[zh_CN]=圣经和合本")));
    }

    void metainfoValidates()
    {
        const Finished check = runTool(QStringLiteral("appstreamcli"),
                                       {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                        installed("share/metainfo/" + kAppId + ".metainfo.xml")});
        QVERIFY2(check.exitCode == 0, qPrintable(check.output));
        // The multiline option lets ^ match at the start of each line; without it only the first
        // line of the output would be tested.
        static const QRegularExpression problem(QStringLiteral("^[EW]: "), QRegularExpression::MultilineOption);
        QVERIFY2(!check.output.contains(problem), qPrintable(check.output));
    }

    void metainfoNamesTheApplication()
    {
        QFile file(installed("share/metainfo/" + kAppId + ".metainfo.xml"));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        // Searched as plain text, not parsed as XML, so spacing and quotes must match to the
        // letter. The closing quote in the release text keeps a version 1.2 from matching 1.20.
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.contains(QStringLiteral("<id>") + kAppId + QStringLiteral("</id>")));
        QVERIFY(text.contains(QStringLiteral("<launchable type=\"desktop-id\">") + kAppId + QStringLiteral(".desktop</launchable>")));
        // The newest release is the version the program was built as.
        QVERIFY(text.contains(QStringLiteral("<release version=\"" PELMORA_VERSION "\"")));
    }
};

// Starts the tests with a core application only: they need an event loop for the process signals,
// but no display. QImage works without a GUI application.
QTEST_GUILESS_MAIN(InstallTest)
#include "tst_install.moc"
