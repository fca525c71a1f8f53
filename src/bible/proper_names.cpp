// SPDX-License-Identifier: GPL-3.0-or-later
#include "proper_names.h"

#include "bible/bible_database.h"
#include "build_config.h"
#include "utils/debug_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QResource>
#include <QtConcurrent>

#include <utility>

namespace {

// The resource sits in the folder of the database assets: beside the
// simplified asset in use, else where the build tree or an installed prefix
// keeps its assets (found relative to the executable).
QString resourcePath()
{
    const QString fileName = QStringLiteral("names.rcc");
    const QString executableDir = QCoreApplication::applicationDirPath();
    const QStringList candidates = {
        QFileInfo(BibleDatabase::assetPath(Script::Simplified)).dir().filePath(fileName),
        executableDir + QStringLiteral("/assets/") + fileName,
        QDir::cleanPath(executableDir + QLatin1Char('/') + QLatin1String(BuildConfig::kDataDirFromExecutable)
                        + QStringLiteral("/assets/") + fileName),
    };
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return candidates.last();
}

// Maps the resource file once it is found, from whichever thread reads
// first. Without it the lists are empty and the reader still reads.
void registerResource()
{
    static QMutex mutex;
    static bool registered = false;
    const QMutexLocker locker(&mutex);
    if (registered)
        return;
    const QString path = resourcePath();
    registered = QResource::registerResource(path);
    if (!registered)
        DebugLog::line(QStringLiteral("cannot read the proper-name resource ") + path);
}

QStringList readList(const QString &resource)
{
    registerResource();
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList names;
    const QList<QByteArray> lines = file.readAll().split('\n');
    names.reserve(lines.size());
    for (const QByteArray &line : lines) {
        const QString name = QString::fromUtf8(line).trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

// Touched on the GUI thread only; the future itself is shared with the worker.
QFuture<QStringList> &readingAhead()
{
    static QFuture<QStringList> reading;
    return reading;
}

} // namespace

namespace ProperNames {

QStringList persons()
{
    return readList(QStringLiteral(":/names/persons.txt"));
}

QStringList places()
{
    return readList(QStringLiteral(":/names/places.txt"));
}

QStringList all()
{
    QFuture<QStringList> reading = std::exchange(readingAhead(), QFuture<QStringList>());
    if (reading.isValid()) {
        reading.waitForFinished();
        // Without a result from the worker, the lists are read here on the calling thread.
        if (reading.resultCount() > 0)
            return reading.result();
    }
    return persons() + places();
}

void readAhead()
{
    readingAhead() = QtConcurrent::run([] { return persons() + places(); });
}

} // namespace ProperNames
