// SPDX-License-Identifier: GPL-3.0-or-later
// The built program, run twice in one fresh home folder: the first run is
// read with the keyboard on a virtual X display (Xvfb, keys sent by
// xdotool), the second run, offscreen, opens where the first one was left.

#include "child_process.h"
#include "bible/reader_preferences.h"
#include "bible/reading_position.h"
#include "utils/preference_store.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A program started in a home folder of its own, its debug lines collected
// from its error output. The destructor ends it.
class Program
{
public:
    Program(const QString &executable, const QStringList &arguments, const QProcessEnvironment &environment,
            const QString &workingDirectory = {})
    {
        m_process.setProcessEnvironment(environment);
        if (!workingDirectory.isEmpty())
            m_process.setWorkingDirectory(workingDirectory);
        QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process,
                         [this] { m_err += QString::fromUtf8(m_process.readAllStandardError()); });
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process,
                         [this] { m_out += QString::fromUtf8(m_process.readAllStandardOutput()); });
        endWithThisProgram(m_process);
        m_process.start(executable, arguments);
    }

    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(10000)) {
                m_process.kill();
                m_process.waitForFinished(10000);
            }
        }
    }

    bool started() { return m_process.waitForStarted(30000); }
    const QString &out() const { return m_out; }
    const QString &err() const { return m_err; }
    QStringList lines() const { return m_err.split(QLatin1Char('\n')); }
    qsizetype linesStartingWith(const QString &start) const
    {
        qsizetype count = 0;
        for (const QString &line : lines())
            count += line.startsWith(start);
        return count;
    }
    void end()
    {
        m_process.terminate();
        m_process.waitForFinished(30000);
    }

private:
    QProcess m_process;
    QString m_out;
    QString m_err;
};

QProcessEnvironment cleanEnvironment(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : environment.keys()) {
        if (name.startsWith(QLatin1String("XDG_")) || name.startsWith(QLatin1String("PELMORA_")))
            environment.remove(name);
    }
    environment.insert(QStringLiteral("HOME"), home);
    return environment;
}

} // namespace

class TestResumeRestart : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

    // The place the program has saved in the home folder, if any.
    std::optional<ReadingPosition> savedPosition() const
    {
        QDirIterator files(m_home.path(), {QStringLiteral("preferences.conf")}, QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        if (!files.hasNext())
            return std::nullopt;
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        QMap<QString, QVariant> values;
        if (!PreferenceStore::readTyped(file.readAll(), values))
            return std::nullopt;
        return ReadingPosition::fromStored(values.value(ReaderPreferences::kReadingPosition)).position;
    }

    // Sends one key to the program's window, the way the keyboard would.
    static bool key(const QProcessEnvironment &x, const QString &window, const QString &name)
    {
        QProcess tool;
        tool.setProcessEnvironment(x);
        endWithThisProgram(tool);
        tool.start(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window,
                                                 QStringLiteral("key"), name});
        return tool.waitForFinished(30000) && tool.exitCode() == 0;
    }

private Q_SLOTS:
    void secondRunOpensWhereTheFirstWasLeft()
    {
        QVERIFY(m_home.isValid());

        // A display of our own: Xvfb picks a free number and writes it out.
        Program display(QStringLiteral("Xvfb"),
                        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")},
                        QProcessEnvironment::systemEnvironment());
        QVERIFY2(display.started(), "Xvfb (package xvfb) is needed");
        QTRY_VERIFY_WITH_TIMEOUT(display.out().endsWith(QLatin1Char('\n')), 30000);
        QProcessEnvironment x = cleanEnvironment(m_home.path());
        x.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display.out().trimmed());
        x.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

        qint64 leftAt = 0;
        {
            Program first(QStringLiteral(PELMORA_BINARY), {}, x, m_home.path());
            QVERIFY(first.started());
            QTRY_VERIFY2_WITH_TIMEOUT(first.linesStartingWith(QStringLiteral("titleList= ")) == 1, qPrintable(first.err()), 120000);
            // A first run opens Genesis 1 and keeps nothing yet.
            QCOMPARE(first.linesStartingWith(QStringLiteral("reading position")), 0);

            QProcess search;
            search.setProcessEnvironment(x);
            endWithThisProgram(search);
            search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                                     QStringLiteral("--name"), QStringLiteral("^Pelmora$")});
            QVERIFY2(search.waitForFinished(60000), "xdotool (package xdotool) is needed");
            const QString window = QString::fromUtf8(search.readAllStandardOutput()).split(QLatin1Char('\n')).first().trimmed();
            QVERIFY2(!window.isEmpty(), qPrintable(QString::fromUtf8(search.readAllStandardError())));

            // → twice: Genesis 3, each kept as it is shown.
            QVERIFY(key(x, window, QStringLiteral("Right")));
            QTRY_VERIFY_WITH_TIMEOUT(first.linesStartingWith(QStringLiteral("titleList= ")) == 2, 30000);
            QTRY_COMPARE_WITH_TIMEOUT(savedPosition(), (std::optional(ReadingPosition{1, 2, 1})), 30000);
            QVERIFY(key(x, window, QStringLiteral("Right")));
            QTRY_COMPARE_WITH_TIMEOUT(savedPosition(), (std::optional(ReadingPosition{1, 3, 1})), 30000);
            // Down a page, then ←: Genesis 2 at the same place of the list,
            // kept with the verse now at its top.
            QTest::qWait(700); // the end of the scroll to the top of chapter 3
            QVERIFY(key(x, window, QStringLiteral("Page_Down")));
            QVERIFY(key(x, window, QStringLiteral("Left")));
            QTRY_VERIFY_WITH_TIMEOUT(savedPosition() && savedPosition()->chapterSN == 2, 30000);
            leftAt = savedPosition()->verseSN;
            QVERIFY2(leftAt > 1, qPrintable(savedPosition()->toStored()));
            QVERIFY(first.err().contains(QStringLiteral("\nRight\n")));
            first.end();
        }

        // Offscreen now, as the other start tests run.
        QProcessEnvironment offscreen = cleanEnvironment(m_home.path());
        offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        Program second(QStringLiteral(PELMORA_BINARY), {}, offscreen, m_home.path());
        QVERIFY(second.started());
        QTRY_VERIFY2_WITH_TIMEOUT(second.linesStartingWith(QStringLiteral("titleList= ")) == 1, qPrintable(second.err()), 120000);
        // The start's lines, in their order, with the place that was loaded.
        QStringList start;
        for (const QString &line : second.lines()) {
            for (const QString &prefix : {QStringLiteral("databasesPath: "), QStringLiteral("list ["),
                                          QStringLiteral("reading position"), QStringLiteral("titleList= ")}) {
                if (line.startsWith(prefix))
                    start.append(prefix);
            }
        }
        QCOMPARE(start, QStringList({QStringLiteral("databasesPath: "), QStringLiteral("list ["),
                                     QStringLiteral("reading position"), QStringLiteral("titleList= ")}));
        QVERIFY2(second.err().contains(QStringLiteral("\nreading position {volumeSN: 1, chapterSN: 2, verseSN: %1}\n").arg(leftAt)),
                 qPrintable(second.err().left(3000)));
    }
};

QTEST_GUILESS_MAIN(TestResumeRestart)
#include "tst_resume_restart.moc"
