// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue_item_model.h"

// Presents a shared list of items to views as a flat, read-only model. The list pointer is set
// from the start, so rowCount and data need no null check, and setItems swaps in a new list
// between the reset signals.
CatalogueItemModel::CatalogueItemModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_items(std::make_shared<QList<NewVideoListModel>>())
{
}

int CatalogueItemModel::rowCount(const QModelIndex &parent) const
{
    // Items have no children; only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_items->size());
}

QVariant CatalogueItemModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const NewVideoListModel &item = m_items->at(index.row());
    switch (role) {
    case TitleRole:
        return item.title.value_or(QString());
    case SummaryRole:
        return item.summary.value_or(QString());
    case ImageRole:
        return item.img.value_or(QString());
    default:
        return {};
    }
}

QHash<int, QByteArray> CatalogueItemModel::roleNames() const
{
    return {{TitleRole, "title"}, {SummaryRole, "summary"}, {ImageRole, "img"}};
}

void CatalogueItemModel::setItems(QList<NewVideoListModel> items)
{
    beginResetModel();
    // Assigning into the old list instead would change it for everyone who holds it through
    // list().
    m_items = std::make_shared<QList<NewVideoListModel>>(std::move(items));
    endResetModel();
}
