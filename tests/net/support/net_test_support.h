// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/http/net_error.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// The outcome of a coroutine run to its end inside the test's event loop.
template<typename T>
struct Outcome
{
    bool finished = false;
    std::optional<T> value;
    std::optional<NetError> netError;
    QString otherError; // what() of any other exception

    bool ok() const { return finished && value.has_value(); }
    // For failure messages: what happened instead.
    QString describe() const
    {
        if (!finished)
            return QStringLiteral("still running");
        if (netError)
            return QStringLiteral("NetError ") + QString::fromUtf8(netError->what());
        if (!otherError.isEmpty())
            return QStringLiteral("exception ") + otherError;
        return QStringLiteral("a value");
    }
};

struct Done
{
};

namespace NetTest {

template<typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> out)
{
    try {
        out->value.emplace(co_await std::move(task));
    } catch (const NetError &e) {
        out->netError.emplace(e);
    } catch (const std::exception &e) {
        out->otherError = QString::fromUtf8(e.what());
    }
    out->finished = true;
}

QCoro::Task<Done> asDone(QCoro::Task<> task);

// Starts task; the outcome fills in as the event loop runs. The state is
// shared, so a test that gives up early leaves nothing dangling.
template<typename T>
std::shared_ptr<Outcome<T>> start(QCoro::Task<T> task)
{
    auto out = std::make_shared<Outcome<T>>();
    capture(std::move(task), out);
    return out;
}

// Runs task until it ends or timeoutMs passes (QCoro::waitFor would hang on
// an exception).
template<typename T>
Outcome<T> run(QCoro::Task<T> task, int timeoutMs = 10000)
{
    auto out = start(std::move(task));
    static_cast<void>(QTest::qWaitFor([&] { return out->finished; }, timeoutMs));
    return *out;
}

inline Outcome<Done> run(QCoro::Task<> task, int timeoutMs = 10000)
{
    return run(asDone(std::move(task)), timeoutMs);
}

// Collects the debug lines instead of writing them out.
class LogCapture
{
public:
    static void install();
    static void clear();
    static QStringList lines();
    static bool contains(const QString &line);
};

// A fresh world per test: a temporary folder holding the preference file
// and the documents folder, a new client, hosts and limits back to their
// defaults, captured debug lines.
class Environment
{
public:
    void initTestCase(); // test mode, log capture
    void init();         // call from init()
    void cleanup();      // call from cleanup()

    // A new start of the program on the same folders: new client (new jar),
    // preferences reloaded from disk, base URLs back to their start values.
    void restartProgram();

    QString dir() const { return m_dir->path(); }
    QString documentsDir() const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The local content service as a child process on a free loopback port.
// Startup is awaited with the event loop running, never blocked on.
class ContentService
{
public:
    ~ContentService();

    static QString program();
    bool start(const QString &dataDir, const QStringList &extraArguments = {}, int timeoutMs = 120000);
    void stop();
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    int port() const { return m_port; }

private:
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
};

} // namespace NetTest
