// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "child_process.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// Runs pelmora-content-service for a test on a free loopback port and stops
// it when destroyed. Tests registered with add_pelmora_test find the program
// through PELMORA_RUNTIME_DIR.
class ContentServiceProcess
{
public:
    static QString program()
    {
        return qEnvironmentVariable("PELMORA_RUNTIME_DIR") + QStringLiteral("/pelmora-content-service");
    }

    ~ContentServiceProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000))
                process.kill();
            process.waitForFinished();
        }
    }

    // Starts the service on listenPort, 0 for any free one (seeding dataDir
    // if needed), and reads the port from its first line. False when it did
    // not come up.
    bool start(const QString &dataDir, const QStringList &extraArguments = {}, int listenPort = 0)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        endWithThisProgram(process);
        process.start(program(), QStringList{QStringLiteral("--port"), QString::number(listenPort),
                                             QStringLiteral("--data-dir"), dataDir}
                                         + extraArguments);
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(30000))
                return false;
        }
        const QString line = QString::fromUtf8(process.readLine()).trimmed();
        if (!line.startsWith(QLatin1String("listening http://127.0.0.1:")))
            return false;
        port = line.section(QLatin1Char(':'), -1).toInt();
        return port > 0;
    }

    // The service's base URL under a host name of the test's choice.
    QString base(const QString &host = QStringLiteral("127.0.0.1")) const
    {
        return QStringLiteral("http://%1:%2").arg(host).arg(port);
    }

    QProcess process;
    int port = 0;
};
