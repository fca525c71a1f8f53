// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

// The build seeds one content-service data folder (PELMORA_TEST_DATA/content)
// with the service's own --seed-only, so that the test programs copy it in a
// few milliseconds instead of each drawing the covers and encoding the
// videos again. The copy is the same folder the service would have seeded.
//
// Copies it into to (an empty folder) and answers true; false when the build
// made no such folder, in which case the service seeds to itself on start.
inline bool copySeededContent(const QString &to)
{
    const QString from = qEnvironmentVariable("PELMORA_TEST_DATA") + QStringLiteral("/content");
    // The catalogue marks a folder as seeded: it is copied last, so that a
    // copy that stops half-way is seeded afresh rather than served incomplete.
    const QString marker = QStringLiteral("catalogue.json");
    if (!QFileInfo::exists(from + QLatin1Char('/') + marker))
        return false;
    const QDir source(from);
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString relative = source.relativeFilePath(files.next());
        if (relative == marker)
            continue;
        const QString target = to + QLatin1Char('/') + relative;
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(files.filePath(), target))
            return false;
    }
    return QFile::copy(from + QLatin1Char('/') + marker, to + QLatin1Char('/') + marker);
}
