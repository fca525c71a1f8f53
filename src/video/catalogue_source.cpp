// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/catalogue_source.h"

#include "net/repository/my_repository.h"

// Gives screens one interface for catalogue data, answered here by MyRepository. ownedBy yields a
// source tied to an owner: the base version returns the same object, which must therefore already
// be held by a shared_ptr, while the repository version builds a new source. Each request creates
// its own repository for m_owner and passes on the result.
std::shared_ptr<CatalogueSource> CatalogueSource::ownedBy(QObject *owner)
{
    Q_UNUSED(owner)
    return shared_from_this();
}

std::shared_ptr<CatalogueSource> RepositoryCatalogueSource::ownedBy(QObject *owner)
{
    // QPointer does not keep the owner alive and turns null once it is destroyed.
    return std::make_shared<RepositoryCatalogueSource>(QPointer<QObject>(owner));
}

QCoro::Task<QList<FirstCategoryModel>> RepositoryCatalogueSource::firstCategories()
{
    MyRepository repository(m_owner);
    // Awaited rather than handed back as a task: the repository is a local of this coroutine and
    // has to outlive the request.
    co_return co_await repository.getFirstCategory();
}

QCoro::Task<QList<SecondCategoryModel>> RepositoryCatalogueSource::secondCategories(qint64 aid)
{
    MyRepository repository(m_owner);
    co_return co_await repository.getSecondCatagory(aid);
}

QCoro::Task<QList<NewVideoListModel>> RepositoryCatalogueSource::categoryItems(qint64 aid, qint64 bid, qint64 page)
{
    MyRepository repository(m_owner);
    co_return co_await repository.getCatagoryDataById(aid, bid, page);
}

QCoro::Task<QList<NewVideoListModel>> RepositoryCatalogueSource::search(QString keyword, qint64 page)
{
    MyRepository repository(m_owner);
    co_return co_await repository.getHomePageSearch(std::move(keyword), page);
}

QCoro::Task<std::optional<SingleVideoDetailModel>> RepositoryCatalogueSource::videoDetail(std::optional<qint64> listId)
{
    MyRepository repository(m_owner);
    co_return co_await repository.getSingleVideoDetailNew(listId);
}

QCoro::Task<std::optional<SingleVideoDetailModel>> RepositoryCatalogueSource::audioDetail(std::optional<qint64> listId)
{
    MyRepository repository(m_owner);
    co_return co_await repository.getSingleAudioDetailNew(listId);
}
