// SPDX-License-Identifier: GPL-3.0-or-later
// The store loses nothing it reported saved: the program killed at random
// moments while writing, a full disk and a folder that turns read-only, all
// on real files (the probe program is the store's user, see study_probe.cpp).
#include "child_process.h"
#include "study/user_database.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestStoreDurability : public QObject
{
    Q_OBJECT

private:
    static QString probe() { return QStringLiteral(PELMORA_STUDY_PROBE); }

    // The lines of a probe's output (complete lines only).
    static QStringList lines(const QByteArray &output)
    {
        QStringList result;
        const QList<QByteArray> parts = output.split('\n');
        for (qsizetype i = 0; i + 1 < parts.size(); ++i)
            result.append(QString::fromUtf8(parts[i]));
        return result;
    }

    // Runs the probe's disk mode in a mount namespace of its own, with a
    // small tmpfs at folder; skips where that cannot be had.
    void runDiskProbe(const QString &mode)
    {
        if (::geteuid() != 0)
            QSKIP("needs root for a private tmpfs (unshare -m, mount -t tmpfs)");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcess process;
        endWithThisProgram(process);
        process.start(QStringLiteral("unshare"),
                      {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
                       QStringLiteral("sh"), QStringLiteral("-c"),
                       QStringLiteral("mount -t tmpfs -o size=1m tmpfs \"$1\" || exit 77; exec \"$2\" disk \"$1\" \"$3\""),
                       QStringLiteral("sh"), dir.path(), probe(), mode});
        QVERIFY(process.waitForFinished(60000));
        const QStringList out = lines(process.readAllStandardOutput());
        if (process.exitCode() == 77)
            QSKIP(qPrintable(QStringLiteral("no private tmpfs here: ") + QString::fromUtf8(process.readAllStandardError())));
        QVERIFY2(process.exitCode() == 0, qPrintable(out.join(u'\n') + QString::fromUtf8(process.readAllStandardError())));
        // A clear message, the state kept while the disk refused, all
        // written once it took writes again.
        const QString failed = out.value(out.indexOf(QRegularExpression(QStringLiteral("failed .*"))));
        QVERIFY2(failed.startsWith(QStringLiteral("failed 保存失败：")), qPrintable(out.join(u'\n')));
        QVERIFY2(mode != QLatin1String("full") || failed.contains(QStringLiteral("磁盘空间不足")), qPrintable(failed));
        QVERIFY2(mode != QLatin1String("readonly") || failed.contains(QStringLiteral("不可写")), qPrintable(failed));
        QVERIFY(out.contains(QStringLiteral("kept")));
        QVERIFY(out.contains(QStringLiteral("recovered")));
        QVERIFY(out.last().startsWith(QStringLiteral("ok ")));
    }

private Q_SLOTS:
    // Killed with SIGKILL at a random moment of 1,000 writes, again and
    // again on the same file: after each kill every write reported saved is
    // there once, and the file is whole. PELMORA_KILL_ROUNDS sets the number
    // of rounds (50 for the full run).
    void killedWhileWriting()
    {
        const int rounds = qEnvironmentVariableIsSet("PELMORA_KILL_ROUNDS")
            ? qEnvironmentVariableIntValue("PELMORA_KILL_ROUNDS")
            : 6;
        constexpr int kWrites = 1000;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("user/pelmora-user.db"));
        QSet<QString> reported;
        auto *random = QRandomGenerator::global();
        // How long a whole round takes here: kills are spread over it.
        qint64 roundMs = 0;
        for (int round = 0; round < rounds; ++round) {
            QProcess process;
            endWithThisProgram(process);
            QElapsedTimer clock;
            clock.start();
            process.start(probe(), {QStringLiteral("write"), path, QStringLiteral("r%1").arg(round), QString::number(kWrites)});
            QVERIFY(process.waitForStarted());
            bool killed = false;
            if (round > 0) {
                const int delay = int(random->bounded(qMax<qint64>(roundMs, 50)));
                if (!process.waitForFinished(delay) && process.state() == QProcess::Running) {
                    ::kill(pid_t(process.processId()), SIGKILL);
                    killed = true;
                }
            }
            if (process.state() != QProcess::NotRunning)
                QVERIFY(process.waitForFinished(120000));
            if (round == 0)
                roundMs = clock.elapsed();
            const QStringList out = lines(process.readAllStandardOutput());
            QVERIFY2(killed || out.contains(QStringLiteral("done")), qPrintable(out.join(u'\n')));
            for (const QString &line : out) {
                QVERIFY2(!line.startsWith(QStringLiteral("error")) && !line.startsWith(QStringLiteral("failed")),
                         qPrintable(line));
                if (line.startsWith(QStringLiteral("saved ")))
                    reported.insert(line.mid(6));
            }

            UserDatabase db(path);
            QCOMPARE(db.open().mode, UserDatabase::Mode::Writable);
            QCOMPARE(db.integrityCheck(), QStringLiteral("ok"));
            StoreContents contents;
            QString error;
            QVERIFY2(db.read(&contents, &error), qPrintable(error));
            QSet<QString> ids;
            QSet<QString> bodies;
            for (const Annotation &a : std::as_const(contents.annotations)) {
                ids.insert(a.id);
                bodies.insert(a.text);
            }
            // Each write's body names it: a write stored twice would show.
            QCOMPARE(bodies.size(), contents.annotations.size());
            for (const QString &id : std::as_const(reported))
                QVERIFY2(ids.contains(id), qPrintable(QStringLiteral("round %1 lost %2").arg(round).arg(id)));
        }
        qInfo("%d rounds, %lld writes reported saved, a round took %lld ms", rounds, qint64(reported.size()), roundMs);
    }

    void fullDisk() { runDiskProbe(QStringLiteral("full")); }
    void readOnlyFolder() { runDiskProbe(QStringLiteral("readonly")); }
};

QTEST_GUILESS_MAIN(TestStoreDurability)
#include "tst_store_durability.moc"
