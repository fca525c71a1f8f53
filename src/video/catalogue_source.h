// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/http/request_options.h"
#include "net/protocol/models.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <utility>

// What the catalogue, search and detail screens ask of the content service.
// The screens' states receive one from whoever creates them; the program
// passes the repository-backed source, tests a fake that answers when told.
//
// Each operation fails the way the repository's does: NetError for a failed
// request, JsonFormatError for a reply of the wrong shape.
class CatalogueSource : public std::enable_shared_from_this<CatalogueSource>
{
public:
    virtual ~CatalogueSource() = default;

    // This source with the requests it sends owned by owner (a screen's
    // state): once owner is destroyed, those still running are aborted and
    // fail as cancelled. A source that sends nothing itself serves as it is.
    virtual std::shared_ptr<CatalogueSource> ownedBy(QObject *owner);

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
    RepositoryCatalogueSource() = default;
    explicit RepositoryCatalogueSource(RequestOwner owner) : m_owner(std::move(owner)) {}

    std::shared_ptr<CatalogueSource> ownedBy(QObject *owner) override;
    QCoro::Task<QList<FirstCategoryModel>> firstCategories() override;
    QCoro::Task<QList<SecondCategoryModel>> secondCategories(qint64 aid) override;
    QCoro::Task<QList<NewVideoListModel>> categoryItems(qint64 aid, qint64 bid, qint64 page) override;
    QCoro::Task<QList<NewVideoListModel>> search(QString keyword, qint64 page) override;
    QCoro::Task<std::optional<SingleVideoDetailModel>> videoDetail(std::optional<qint64> listId) override;
    QCoro::Task<std::optional<SingleVideoDetailModel>> audioDetail(std::optional<qint64> listId) override;

private:
    RequestOwner m_owner;
};
