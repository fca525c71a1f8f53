#pragma once

// The local content service for the video tests: seeded once per test
// program into a temporary folder, listening on a free loopback port, with
// the content host pointed at it, private preferences and a private cookie
// folder.

#include "../server/content_service_process.h"
#include "test_support.h"

#include "net/api/apis.h"
#include "net/api/hosts.h"
#include "net/http/dio_util.h"
#include "platform/media_engine.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

class VideoTestService
{
public:
    // False (with a QFAIL-able message in error) when the service did not start.
    bool start(QString *error)
    {
        QStandardPaths::setTestModeEnabled(true);
        if (!m_data.isValid() || !m_home.isValid()) {
            *error = QStringLiteral("no temporary folder");
            return false;
        }
        usePrivatePreferences(m_home);
        DioUtil::setDocumentsDir(m_home.path());
        if (!service.start(m_data.path())) {
            *error = QStringLiteral("the content service did not start from ") + ContentServiceProcess::program();
            return false;
        }
        Hosts::setPrimary(service.base());
        QuillonApi::reset();
        return true;
    }

    QString url(const QString &path) const { return service.base() + path; }
    // Where the service keeps its catalogue and media (read per request).
    QString dataDir() const { return m_data.path(); }

    // Stops the service: requests from now on fail to connect.
    void stop()
    {
        service.process.terminate();
        service.process.waitForFinished(5000);
    }

    ContentServiceProcess service;

private:
    QTemporaryDir m_data;
    QTemporaryDir m_home;
};
