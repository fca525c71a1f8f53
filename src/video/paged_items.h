// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/catalogue_item_model.h"

#include <QObject>
#include <QString>

#include <optional>

// The paged list that the catalogue and the search share: the current page
// number, its items, why its last load failed, and the generation of the
// latest load of items.
//
// Every load of items takes a generation with startLoad(); an answer is
// stored only while its generation is still the latest, so the load started
// last wins, not the one that finished last.
//
// A failure leaves no items (paging has nothing to move from) until a load
// succeeds.
class PagedItems : public QObject
{
    Q_OBJECT

public:
    explicit PagedItems(QObject *parent = nullptr);

    CatalogueItemModel *model() const { return m_model; }
    qint64 page() const { return m_page; }
    const std::optional<QString> &failure() const { return m_failure; }

    // Where "上一页" and "下一页" lead from here, or nothing.
    std::optional<qint64> previousPage() const;
    std::optional<qint64> nextPage() const;

    // True when the number changed. The states say so when their load
    // publishes its outcome, so the number moves with the items.
    bool setPage(qint64 page);

    quint64 startLoad() { return ++m_generation; }
    // Makes every load running now stale without starting one.
    void dropRunningLoads() { ++m_generation; }
    bool isLatest(quint64 generation) const { return generation == m_generation; }

    void store(QList<NewVideoListModel> items);
    void fail(const QString &reason);
    // No items and no failure.
    void clear();

Q_SIGNALS:
    void failureChanged();

private:
    void setFailure(std::optional<QString> failure);

    CatalogueItemModel *m_model;
    qint64 m_page = 0;
    std::optional<QString> m_failure;
    quint64 m_generation = 0;
};
