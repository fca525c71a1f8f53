// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A dbus-daemon of the test's own, made the session bus of the process.
// start() must run before the first use of QDBusConnection::sessionBus().

#include "child_process.h"

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

class PrivateSessionBus
{
public:
    ~PrivateSessionBus()
    {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            m_daemon.waitForFinished(5000);
        }
    }

    // Empty when dbus-daemon is missing or did not start.
    QString start()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return {};
        endWithThisProgram(m_daemon);
        m_daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted() || !QTest::qWaitFor([this] { return m_daemon.canReadLine(); }, 10000))
            return {};
        m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
        return m_address;
    }

    QString address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};
