// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/http/request_options.h"
#include "net/protocol/models.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

// The screens' only way to the content service. Each operation sends one GET
// through DioUtil::request to an endpoint of QuillonApi and builds records;
// a failed request fails the operation with the client's NetError, and a
// reply of the wrong shape with JsonFormatError. It also keeps the
// first-level categories under a version number in the preference store.
//
// Holds no state but the owner of its requests: callers make a new one per
// load. The requests of a repository with an owner are aborted once the
// owner is destroyed.
class MyRepository
{
public:
    explicit MyRepository(RequestOwner owner = {}) : m_owner(std::move(owner)) {}

    static constexpr qint64 kPageSize = 30;
    // The most categories of either level taken from a reply (and stored).
    static constexpr qint64 kMaxCategories = 200;

    // The cached first-level list: the stored list while the service reports
    // the stored version, else the reply's list, which is then stored.
    QCoro::Task<QList<FirstCategoryModel>> getFirstCategory();
    // The stored category version; 0, and stored, when there is none.
    QCoro::Task<qint64> getVersion();
    QCoro::Task<QList<SecondCategoryModel>> getSecondCatagory(qint64 aid);
    // Page page (from 0) of 30 items of second-level category bid; aid is
    // not sent, the items are chosen by bid alone.
    QCoro::Task<QList<NewVideoListModel>> getCatagoryDataById(qint64 aid, qint64 bid, qint64 page);
    QCoro::Task<QList<NewVideoListModel>> getHomePageSearch(QString key, qint64 page);
    // The detail of one item, or nothing when the reply has no "data"; the
    // envelope code is not looked at.
    QCoro::Task<std::optional<SingleVideoDetailModel>> getSingleVideoDetailNew(std::optional<qint64> listId);
    QCoro::Task<std::optional<SingleVideoDetailModel>> getSingleAudioDetailNew(std::optional<qint64> listId);
    // The service check. "data" 1 with code 200 means the service is normal:
    // "blockTime" is cleared and nothing is yielded. A "data" object is a
    // service notice and is yielded as a CheckServiceModel.
    QCoro::Task<std::optional<CheckServiceModel>> checkApiAvaliable();

private:
    RequestOwner m_owner;
};
