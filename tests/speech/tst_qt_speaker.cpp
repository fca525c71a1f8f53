// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/read_aloud.h"
#include "speech/speaker.h"
#include "speech/speaker_module.h"
#include "utils/debug_log.h"

#include "child_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Speaks real text through the speech module and checks which utterances report a start and an
// end. initTestCase builds a temporary home, points the environment at it and starts a private
// speech-dispatcher, and each test then makes an engine of its own that connects to that daemon.
// The order matters: configuration and environment have to be in place before the daemon starts,
// and its socket has to exist before an engine is opened. Log lines gather in one shared list,
// which explains failures and is itself checked when no service can be reached.
const QLocale kChinese(QLocale::Chinese, QLocale::China);
const QString kModules = QStringLiteral("/usr/lib/speech-dispatcher-modules");

// At file scope because the log sink is a plain function with no object to keep state in. It grows
// from test to test, so a test that counts lines clears it first.
QStringList g_logged;

void keepLine(const QString &line)
{
    g_logged.append(line);
}

// Creates missing parent directories, and returns false if the file cannot be opened or takes
// fewer bytes than given.
bool write(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

// The real engine, loaded from the speech module as the program loads it:
// speech-dispatcher of the test's own, speaking Mandarin with espeak-ng into
// a null sound device (there is no sound card here), in a home of its own.
class TestQtSpeaker : public QObject
{
    Q_OBJECT

private:
    // Declared before the daemon and so destroyed after it: the directory with the socket and
    // configuration outlives the process using it.
    QTemporaryDir m_home;
    QProcess m_daemon;
    QString m_socket;

    // Returns the text of speechd.conf. In the fallback case it also writes the generic module's
    // own configuration, so the home directory must exist by then.
    QByteArray dispatcherConfig() const
    {
        // Debian's espeak-ng output module, or the generic module running
        // espeak-ng where that module is not installed.
        if (QFileInfo::exists(kModules + QStringLiteral("/sd_espeak-ng"))) {
            return "AudioOutputMethod \"alsa\"\nAddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
                   "DefaultModule espeak-ng\nDefaultLanguage \"zh\"\n";
        }
        const QString generic = m_home.path() + QStringLiteral("/.config/speech-dispatcher/espeak-ng-generic.conf");
        // The text reaches espeak-ng on standard input, so a leading dash is not taken for an
        // option, and printf %s leaves percent signs and backslashes in it alone.
        write(generic, "GenericExecuteSynth \"printf %s \\'$DATA\\' | espeak-ng -v $VOICE -s $RATE --stdin\"\n"
                       "GenericCmdDependency \"espeak-ng\"\nGenericRateAdd 175\nGenericRateMultiply 1\n"
                       "GenericLanguage \"zh\" \"cmn\" \"utf-8\"\nGenericLanguage \"en\" \"en-us\" \"utf-8\"\n"
                       "AddVoice \"zh\" \"MALE1\" \"cmn\"\nAddVoice \"en\" \"MALE1\" \"en-us\"\nDefaultVoice \"cmn\"\n");
        // The module's configuration is named by its full path because it lies in the temporary
        // home.
        return "AudioOutputMethod \"alsa\"\nAddModule \"espeak-ng-generic\" \"sd_generic\" \"" + generic.toUtf8()
               + "\"\nDefaultModule espeak-ng-generic\nDefaultLanguage \"zh\"\n";
    }

    // The engine as the reader makes it, from the module.
    static std::unique_ptr<Speaker> made()
    {
        // The caller is the sole owner, so the engine goes away at the end of each test. The
        // pointer can be empty, and the tests check it before use.
        return std::unique_ptr<Speaker>(SpeakerModule::make(nullptr));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before anything else, so that messages from loading the module are there to print
        // when a check fails.
        DebugLog::setSink(&keepLine);
        const QString dispatcher = QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher"));
        // A missing program is a failure and not a skip, and a failure here keeps all the tests
        // from running.
        QVERIFY2(!dispatcher.isEmpty(), "speech-dispatcher is needed");
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty(), "espeak-ng is needed");
        QVERIFY(m_home.isValid());
        const QString home = m_home.path();
        // ALSA looks for this file under HOME, so it takes effect only because HOME is redirected
        // before the daemon starts.
        QVERIFY(write(home + QStringLiteral("/.asoundrc"), "pcm.!default { type null }\nctl.!default { type hw card 0 }\n"));
        QVERIFY(write(home + QStringLiteral("/.config/speech-dispatcher/speechd.conf"), dispatcherConfig()));
        QDir().mkpath(home + QStringLiteral("/run"));
        // A runtime directory is expected to be accessible to its owner alone.
        QFile::setPermissions(home + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Set in this process because both sides need it: the daemon inherits it when started
        // below, and the engine loaded here reads it too.
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", (home + QStringLiteral("/run")).toUtf8());
        // No sound server: the null device through ALSA.
        qputenv("PULSE_SERVER", "unix:/nonexistent");
        m_socket = home + QStringLiteral("/run/speechd.sock");
        qputenv("SPEECHD_ADDRESS", ("unix_socket:" + m_socket).toUtf8());
        endWithThisProgram(m_daemon);
        m_daemon.setStandardOutputFile(QProcess::nullDevice());
        m_daemon.setStandardErrorFile(home + QStringLiteral("/speech-dispatcher.log"));
        // Run in the foreground, so that m_daemon is the server itself and terminate() reaches it.
        // A timeout of 0 keeps it from shutting down while no client is connected, as between two
        // tests.
        m_daemon.start(dispatcher, {QStringLiteral("--run-single"), QStringLiteral("--timeout"), QStringLiteral("0"),
                                    QStringLiteral("--communication-method"), QStringLiteral("unix_socket"),
                                    QStringLiteral("--socket-path"), m_socket});
        QVERIFY(m_daemon.waitForStarted());
        // A started process is not yet listening. The socket file is the sign that an engine can
        // connect.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_socket), 10000);
    }

    void cleanupTestCase()
    {
        m_daemon.terminate();
        // Gives the daemon time to exit before its home directory is removed.
        m_daemon.waitForFinished(5000);
    }

    // As the button does it: the engine opened at the first utterance.
    void speaksMandarin()
    {
        QElapsedTimer clock;
        // Started before the engine is made, so the reported time includes loading the module and
        // connecting.
        clock.start();
        const std::unique_ptr<Speaker> engine = made();
        QVERIFY2(engine, qPrintable(g_logged.join(QLatin1Char('\n'))));
        Speaker &speaker = *engine;
        // The spies are attached before speak(), so that no signal can be missed.
        QSignalSpy started(&speaker, &Speaker::started);
        QSignalSpy finished(&speaker, &Speaker::finished);
        QVERIFY2(speaker.isAvailable(), qPrintable(g_logged.join(QLatin1Char('\n'))));
        const quint64 id = speaker.speak(QStringLiteral("起初，神创造天地。"), kChinese);
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 5000);
        const qint64 firstSpeech = clock.elapsed();
        qInfo("time to first speech (module loaded and engine opened on first use): %lld ms", firstSpeech);
        // Both signals carry the id that speak() returned, which ties an end to its own utterance.
        QCOMPARE(started.first().first().toULongLong(), id);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000);
        QCOMPARE(finished.first().first().toULongLong(), id);
        QVERIFY(!speaker.voices(kChinese).isEmpty());
    }

    // An utterance replaced or stopped never reports an end: only the one
    // that was spoken through does.
    void replacedAndStoppedUtterancesDoNotFinish()
    {
        const std::unique_ptr<Speaker> engine = made();
        QVERIFY(engine);
        Speaker &speaker = *engine;
        QSignalSpy finished(&speaker, &Speaker::finished);
        QVERIFY(speaker.isAvailable());
        // Twenty repeats keep the first utterance going long enough for the next call to cut it
        // off.
        const QString longText = QStringLiteral("耶和华是我的牧者，我必不致缺乏。").repeated(20);
        speaker.speak(longText, kChinese);
        const quint64 second = speaker.speak(QStringLiteral("我必不致缺乏。"), kChinese);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000);
        QCOMPARE(finished.first().first().toULongLong(), second);
        // An end for the replaced utterance might arrive late, so the count is checked again after
        // a pause.
        QTest::qWait(300);
        QCOMPARE(finished.size(), 1);
        speaker.speak(longText, kChinese);
        speaker.stop();
        QTest::qWait(500);
        // Still the one end from before: the stopped utterance added none.
        QCOMPARE(finished.size(), 1);
    }

    // The reading rules over the real engine: verse by verse to the end.
    void readsAChapter()
    {
        const std::unique_ptr<Speaker> engine = made();
        QVERIFY(engine);
        Speaker &speaker = *engine;
        // Works on the engine through a plain pointer, so it is declared after the engine and
        // destroyed before it.
        ReadAloud reading(&speaker);
        ReadAloud::Settings settings;
        // With Stop, reading ends by itself after the last verse, and the wait for Stopped below
        // depends on that.
        settings.chapterEnd = ReadAloud::ChapterEnd::Stop;
        // The top of the range that ReadAloud keeps the rate in, to shorten the test.
        settings.rate = 2.0;
        reading.setSettings(settings);
        QSignalSpy started(&speaker, &Speaker::started);
        QSignalSpy verses(&reading, &ReadAloud::verseChanged);
        ReadingChapter chapter;
        chapter.name = QStringLiteral("创世记 1");
        chapter.verses = {{1, QStringLiteral("标题"), QStringLiteral("起初，　神创造天地。"), {}, {}},
                          {2, {}, QStringLiteral("地是空虚混沌。"), {}, {}}};
        QElapsedTimer clock;
        clock.start();
        reading.start(chapter, 1);
        // Not compared with exactly one, since a short title may be over and the next utterance
        // begun between two polls.
        QTRY_VERIFY_WITH_TIMEOUT(!started.isEmpty(), 5000);
        qInfo("time to first speech (engine open, reading started): %lld ms", clock.elapsed());
        QTRY_COMPARE_WITH_TIMEOUT(reading.state(), ReadAloud::State::Stopped, 15000);
        // The title, then each verse, once.
        QCOMPARE(started.size(), 3);
        QList<qint64> marked;
        for (const QList<QVariant> &args : verses)
            marked.append(args.first().toLongLong());
        // Verse 1 is announced once although its title and text are two utterances. The closing 0
        // says that no verse is being read any more.
        QCOMPARE(marked, (QList<qint64>{1, 2, 0}));
    }

    // Without a speech service to reach, the engine reports itself missing
    // (once the plugin gave up) and nothing is spoken or fails.
    void withoutServiceUnavailable()
    {
        const QByteArray address = qgetenv("SPEECHD_ADDRESS");
        // A socket path on which nothing listens. It has to stay in place until isAvailable() has
        // tried to connect.
        qputenv("SPEECHD_ADDRESS", ("unix_socket:" + m_home.path() + "/run/nobody.sock").toUtf8());
        const std::unique_ptr<Speaker> engine = made();
        QVERIFY(engine);
        // Drops the lines of earlier tests, as exactly one matching line is expected below.
        g_logged.clear();
        const bool available = engine->isAvailable();
        // Put back before the result is checked, so that a failed check does not leave later
        // engines with the dead address.
        qputenv("SPEECHD_ADDRESS", address);
        QVERIFY(!available);
        // Why, for the debug log.
        const QString said = QStringLiteral("reading aloud: no engine: ");
        const QStringList why = g_logged.filter(said);
        // The line must go on after the prefix, so that a reason is really given.
        QVERIFY2(why.size() == 1 && why.first().size() > said.size(), qPrintable(g_logged.join(QLatin1Char('\n'))));
        // An id of 0 means nothing was spoken. The working address is already back at this point,
        // so the engine is also seen to stay unavailable once it has given up.
        QCOMPARE(engine->speak(QStringLiteral("起初"), kChinese), quint64(0));
    }
};

// Signals and timers need an event loop but no display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestQtSpeaker)
#include "tst_qt_speaker.moc"
