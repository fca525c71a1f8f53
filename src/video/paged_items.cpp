// SPDX-License-Identifier: GPL-3.0-or-later
#include "paged_items.h"

#include "video/paging_rules.h"

// Keeps the items and the failure in step: store() and clear() take the failure away before they
// change the items, while fail() empties the items and announces the failure last.
PagedItems::PagedItems(QObject *parent)
    : QObject(parent)
    , m_model(new CatalogueItemModel(this))
{
}

std::optional<qint64> PagedItems::previousPage() const
{
    return PagingRules::previousPage(m_page);
}

std::optional<qint64> PagedItems::nextPage() const
{
    return PagingRules::nextPage(m_page, m_model->size());
}

bool PagedItems::setPage(qint64 page)
{
    if (page == m_page)
        return false;
    m_page = page;
    return true;
}

void PagedItems::store(QList<NewVideoListModel> items)
{
    // The failure goes first: whoever rebuilds on the items finds it gone.
    setFailure(std::nullopt);
    m_model->setItems(std::move(items));
}

void PagedItems::fail(const QString &reason)
{
    // Set before the items go, so whoever reacts to the model already finds the reason; the signal
    // follows even when the reason is the same as before.
    m_failure = reason;
    m_model->setItems({});
    Q_EMIT failureChanged();
}

void PagedItems::clear()
{
    setFailure(std::nullopt);
    m_model->setItems({});
}

void PagedItems::setFailure(std::optional<QString> failure)
{
    if (failure == m_failure)
        return;
    m_failure = std::move(failure);
    Q_EMIT failureChanged();
}
