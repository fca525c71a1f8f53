// SPDX-License-Identifier: GPL-3.0-or-later
#include "proper_names.h"

#include <QFile>
#include <QtConcurrent>

#include <utility>

namespace {

QStringList readList(const QString &resource)
{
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
