// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/protocol/models.h"

#include <QAbstractListModel>
#include <QList>

#include <memory>

// The items of one page of the catalogue or of the search, as a list model
// for the tile list. Each new page is a new list object: a detail screen
// opened from an earlier page keeps playing from the list it was given,
// which list() hands out unchanged (the same object, not a copy).
class CatalogueItemModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        TitleRole = Qt::DisplayRole,
        SummaryRole = Qt::UserRole + 1,
        ImageRole,
    };

    explicit CatalogueItemModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    std::shared_ptr<QList<NewVideoListModel>> list() const { return m_items; }
    qsizetype size() const { return m_items->size(); }

    // Replaces the whole page (one model reset).
    void setItems(QList<NewVideoListModel> items);

private:
    std::shared_ptr<QList<NewVideoListModel>> m_items;
};
