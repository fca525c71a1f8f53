// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The local content service for the video tests: the build's seeded folder
// copied once per test program into a temporary folder, listening on a free
// loopback port, with the content host pointed at it, private preferences and
// a private cookie folder.

#include "../server/content_service_process.h"
#include "seeded_content.h"
#include "test_support.h"

#include "net/api/apis.h"
#include "net/api/hosts.h"
#include "net/http/dio_util.h"
#include "platform/media_engine.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <functional>
#include <memory>

class VideoTestService
{
public:
    // False (with a QFAIL-able message in error) when the service did not
    // start. editCatalogue, when given, changes the seeded catalogue before
    // the service reads it.
    bool start(QString *error, const std::function<void(QJsonObject &)> &editCatalogue = {})
    {
        QStandardPaths::setTestModeEnabled(true);
        if (!m_data.isValid() || !m_home.isValid()) {
            *error = QStringLiteral("no temporary folder");
            return false;
        }
        usePrivatePreferences(m_home);
        DioUtil::setDocumentsDir(m_home.path());
        // Without the build's seeded folder the service seeds this one itself.
        static_cast<void>(copySeededContent(m_data.path()));
        if (editCatalogue && !edit(editCatalogue)) {
            *error = QStringLiteral("the catalogue could not be seeded and edited in ") + m_data.path();
            return false;
        }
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

    // Starts the stopped service again on the same port.
    bool restart() { return service.start(m_data.path(), {}, service.port); }

    ContentServiceProcess service;

private:
    bool edit(const std::function<void(QJsonObject &)> &editCatalogue)
    {
        if (QProcess::execute(ContentServiceProcess::program(),
                              {QStringLiteral("--data-dir"), m_data.path(), QStringLiteral("--seed-only")})
            != 0)
            return false;
        QFile file(m_data.filePath(QStringLiteral("catalogue.json")));
        if (!file.open(QIODevice::ReadWrite))
            return false;
        QJsonObject catalogue = QJsonDocument::fromJson(file.readAll()).object();
        editCatalogue(catalogue);
        file.resize(0);
        return file.write(QJsonDocument(catalogue).toJson()) > 0;
    }

    QTemporaryDir m_data;
    QTemporaryDir m_home;
};

// A mono 16-bit WAV of the given length: a tone, so that libVLC decodes
// real samples.
inline QByteArray toneWav(int milliseconds)
{
    constexpr int kRate = 8000;
    const int samples = kRate * milliseconds / 1000;
    QByteArray data(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i)
        qToLittleEndian<qint16>(qint16((i / 8) % 2 ? 8000 : -8000), data.data() + 2 * i);
    QByteArray wav;
    const auto u32 = [&wav](quint32 v) { char b[4]; qToLittleEndian(v, b); wav.append(b, 4); };
    const auto u16 = [&wav](quint16 v) { char b[2]; qToLittleEndian(v, b); wav.append(b, 2); };
    wav += "RIFF";
    u32(quint32(36 + data.size()));
    wav += "WAVEfmt ";
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    wav += "data";
    u32(quint32(data.size()));
    return wav + data;
}
