// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A small invented catalogue for the fake source, shaped like the seeded
// one of the local content service: first-level categories 1, 2, 3 and 9
// (9 without second-level ones); chips 11-13, 21-23, 31-32; 75 items under
// chip 11 (pages of 30, 30 and 15) and 30 under every other chip.

#include "fake_catalogue_source.h"
#include "video/connectivity.h"

#include <memory>
#include <optional>

namespace CatalogueFixture {

inline constexpr qint64 kEmptyAid = 9;

inline qint64 itemCount(qint64 bid)
{
    return bid == 11 ? 75 : 30;
}

// Item titles name their chip, page and place: "11/2/0".
inline QList<NewVideoListModel> page(qint64 bid, qint64 page, qint64 total)
{
    QList<NewVideoListModel> list;
    for (qint64 row = page * 30; row < std::min(total, page * 30 + 30); ++row) {
        NewVideoListModel item;
        item.listId = bid * 1000 + row;
        item.title = QStringLiteral("%1/%2/%3").arg(bid).arg(page).arg(row - page * 30);
        item.summary = QStringLiteral("简介");
        list.append(item);
    }
    return list;
}

inline std::shared_ptr<FakeCatalogueSource> source()
{
    auto fake = std::make_shared<FakeCatalogueSource>();
    for (qint64 aid : {1, 2, 3, int(kEmptyAid)}) {
        FirstCategoryModel first;
        first.aid = aid;
        first.aname = QStringLiteral("分类%1").arg(aid);
        fake->firsts.append(first);
    }
    for (qint64 bid : {11, 12, 13, 21, 22, 23, 31, 32}) {
        SecondCategoryModel second;
        second.bid = bid;
        second.bname = QStringLiteral("小类%1").arg(bid);
        fake->seconds[bid / 10].append(second);
    }
    fake->items = [](qint64 bid, qint64 p) { return page(bid, p, itemCount(bid)); };
    return fake;
}

} // namespace CatalogueFixture

// The platform's connectivity service, answered by the test.
class ScriptedConnectivity : public Connectivity
{
public:
    std::optional<ConnectivityResult> answer; // nothing: the platform has no backend
    QCoro::Task<ConnectivityResult> checkConnectivity() override
    {
        if (!answer)
            throw ConnectivityError("no backend");
        co_return *answer;
    }
    void change(ConnectivityResult result) { Q_EMIT onConnectivityChanged(result); }
};

inline std::unique_ptr<Connectivity> wiredConnectivity()
{
    auto scripted = std::make_unique<ScriptedConnectivity>();
    scripted->answer = ConnectivityResult::ethernet;
    return scripted;
}
