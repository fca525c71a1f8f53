// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QVariant>

#include <optional>

// The JSON object a stored preference holds, or why it holds none. Nothing
// stored gives no object and no problem.
struct StoredObject
{
    std::optional<QJsonObject> object;
    QString problem;
};

// what names the value in a problem ("not a history: …").
inline StoredObject storedJsonObject(const QVariant &stored, const QString &what)
{
    if (!stored.isValid())
        return {};
    if (stored.typeId() != QMetaType::QString)
        return {std::nullopt, QStringLiteral("not a text but %1").arg(QString::fromLatin1(stored.typeName()))};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {std::nullopt, QStringLiteral("not a %1: ").arg(what) + stored.toString().left(80)};
    return {document.object(), {}};
}
