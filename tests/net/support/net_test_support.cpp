// SPDX-License-Identifier: GPL-3.0-or-later
#include "net_test_support.h"

#include "child_process.h"

#include "net/api/apis.h"
#include "net/api/hosts.h"
#include "net/http/dio_util.h"
#include "net/http/net_settings.h"
#include "utils/debug_log.h"
#include "utils/preference_store.h"

#include <QDir>
#include <QStandardPaths>

namespace NetTest {

namespace {

// Puts network tests into a known state and runs their helper process: debug lines go to a list in
// memory, program-wide objects are reset around a temporary folder, and a content service is
// started as a child. The log sink and the LogCapture functions share one function-local list.
// initTestCase() installs the sink, so it comes before init(), and init() creates the folder that
// documentsDir() and restartProgram() dereference until cleanup() drops it.
QStringList &captured()
{
    static QStringList lines;
    return lines;
}

void keepLine(const QString &line)
{
    captured().append(line);
}

} // namespace

// Gives a task without a result a value to return, because Outcome keeps its result in a
// std::optional, which cannot hold void. An exception from the awaited task passes through to
// capture().
QCoro::Task<Done> asDone(QCoro::Task<> task)
{
    co_await std::move(task);
    co_return Done{};
}

void LogCapture::install()
{
    DebugLog::setSink(&keepLine);
}

void LogCapture::clear()
{
    captured().clear();
}

QStringList LogCapture::lines()
{
    return captured();
}

bool LogCapture::contains(const QString &line)
{
    return captured().contains(line);
}

void Environment::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    LogCapture::install();
}

void Environment::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    DioUtil::resetInstance();
    DioUtil::setDocumentsDir(documentsDir());
    PreferenceStore::instance().reset();
    PreferenceStore::instance().setFilePath(m_dir->filePath(QStringLiteral("preferences.conf")));
    Hosts::reset();
    NetSettings::reset();
    QuillonApi::reset();
    TovraApi::reset();
    LogCapture::clear();
}

void Environment::cleanup()
{
    DioUtil::resetInstance();
    PreferenceStore::instance().reset();
    NetSettings::reset();
    // Destroying the QTemporaryDir deletes the folder from disk, so this comes after the client
    // and the preference store are reset.
    m_dir.reset();
}

// Unlike init(), this keeps the folder, Hosts, NetSettings and the captured lines.
void Environment::restartProgram()
{
    DioUtil::resetInstance();
    PreferenceStore::instance().reset();
    PreferenceStore::instance().setFilePath(m_dir->filePath(QStringLiteral("preferences.conf")));
    QuillonApi::reset();
    TovraApi::reset();
}

QString Environment::documentsDir() const
{
    return m_dir->filePath(QStringLiteral("Documents"));
}

ContentService::~ContentService()
{
    stop();
}

QString ContentService::program()
{
    return qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/pelmora-content-service");
}

bool ContentService::start(const QString &dataDir, const QStringList &extraArguments, int timeoutMs)
{
    stop();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    endWithThisProgram(*m_process);
    m_process->start(program(), QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data-dir"), dataDir}
                         + extraArguments);
    QByteArray line;
    // Ends at the first line that is not blank, or early when the child exits. After a timeout or
    // an exit without output, line is empty and the prefix check fails.
    static_cast<void>(QTest::qWaitFor([&] {
        if (m_process->canReadLine())
            line = m_process->readLine().trimmed();
        return !line.isEmpty() || m_process->state() == QProcess::NotRunning;
    }, timeoutMs));
    const QByteArray prefix = "listening http://127.0.0.1:";
    if (!line.startsWith(prefix))
        return false;
    m_port = line.mid(prefix.size()).toInt();
    return m_port > 0;
}

void ContentService::stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        // The child gets five seconds to end by itself before kill() is used.
        static_cast<void>(QTest::qWaitFor([&] { return m_process->state() == QProcess::NotRunning; }, 5000));
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            static_cast<void>(QTest::qWaitFor([&] { return m_process->state() == QProcess::NotRunning; }, 5000));
        }
    }
    m_process.reset();
    m_port = 0;
}

} // namespace NetTest
