// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The catalogue of the content service, kept in "catalogue.json" of the data
// folder together with the covers and media it names. Opening a folder that
// holds no catalogue seeds it first; a seeded folder is reused as it is.
// Records come out with the addresses relative to the data folder.
class Catalogue
{
public:
    static constexpr char kFileName[] = "catalogue.json";

    // Seeds dataDir when it holds no catalogue yet, then loads it.
    static std::optional<Catalogue> open(const QString &dataDir, QString *error);
    static bool isSeeded(const QString &dataDir);
    // Writes media, covers and, last of all, the catalogue file.
    static bool seed(const QString &dataDir, QString *error);

    const QList<QJsonObject> &firstCategories() const { return m_firstCategories; }
    QList<QJsonObject> secondCategories(int aid) const;
    // Items of a second-level category, in listId order.
    QList<QJsonObject> itemsOf(int bid) const;
    // Items whose title or summary contains key, ignoring case; none for an empty key.
    QList<QJsonObject> search(const QString &key) const;
    std::optional<QJsonObject> item(int listId) const;

    // The fields of an item that a list answer or a detail answer carries;
    // fields the item lacks stay out.
    static QJsonObject listRecord(const QJsonObject &item);
    static QJsonObject detailRecord(const QJsonObject &item);
    // Some items deliberately answer their detail request without "data".
    static bool detailWithoutData(const QJsonObject &item);

private:
    static std::optional<Catalogue> load(const QString &dataDir, QString *error);

    QList<QJsonObject> m_firstCategories;
    QList<QJsonObject> m_secondCategories;
    QList<QJsonObject> m_items;
};
