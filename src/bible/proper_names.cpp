#include "proper_names.h"

#include <QFile>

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

} // namespace ProperNames
