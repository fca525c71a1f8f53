// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/protocol/models.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// What the catalogue, search and detail screens ask of the content service.
// The screens' states receive one from whoever creates them; the program
// passes the repository-backed source, tests a fake that answers when told.
//
// Each operation fails the way the repository's does: NetError for a failed
// request, JsonFormatError for a reply of the wrong shape.
class CatalogueSource
{
public:
    virtual ~CatalogueSource() = default;

    virtual QCoro::Task<QList<FirstCategoryModel>> firstCategories() = 0;
    virtual QCoro::Task<QList<SecondCategoryModel>> secondCategories(qint64 aid) = 0;
    // Page page (from 0) of the items of second-level category bid.
    virtual QCoro::Task<QList<NewVideoListModel>> categoryItems(qint64 aid, qint64 bid, qint64 page) = 0;
    virtual QCoro::Task<QList<NewVideoListModel>> search(QString keyword, qint64 page) = 0;
    // The detail record of one item (audio or video), nothing when the
    // reply carries none.
    virtual QCoro::Task<std::optional<SingleVideoDetailModel>> videoDetail(std::optional<qint64> listId) = 0;
    virtual QCoro::Task<std::optional<SingleVideoDetailModel>> audioDetail(std::optional<qint64> listId) = 0;
};

// The content service through MyRepository: a new repository per call, as
// the repository expects.
class RepositoryCatalogueSource final : public CatalogueSource
{
public:
    QCoro::Task<QList<FirstCategoryModel>> firstCategories() override;
    QCoro::Task<QList<SecondCategoryModel>> secondCategories(qint64 aid) override;
    QCoro::Task<QList<NewVideoListModel>> categoryItems(qint64 aid, qint64 bid, qint64 page) override;
    QCoro::Task<QList<NewVideoListModel>> search(QString keyword, qint64 page) override;
    QCoro::Task<std::optional<SingleVideoDetailModel>> videoDetail(std::optional<qint64> listId) override;
    QCoro::Task<std::optional<SingleVideoDetailModel>> audioDetail(std::optional<qint64> listId) override;
};
