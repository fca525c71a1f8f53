#include "video_search_page_state.h"

#include "net/repository/my_repository.h"
#include "video/paging_rules.h"
#include "video/search_keyword.h"

#include <QPointer>

#include <exception>

VideoSearchPageState::VideoSearchPageState(QObject *parent)
    : QObject(parent)
    , videoList(std::make_shared<QList<NewVideoListModel>>())
{
}

QCoro::Task<> VideoSearchPageState::_getDataByPage(qint64 newPage)
{
    QPointer<VideoSearchPageState> self(this);
    keyword = SearchKeyword::fromInput(searchText);
    if (keyword.isEmpty())
        co_return;
    try {
        MyRepository repository;
        const QList<NewVideoListModel> results = co_await repository.getHomePageSearch(keyword, newPage);
        if (!self)
            co_return;
        videoList = std::make_shared<QList<NewVideoListModel>>(results);
        Q_EMIT changed();
    } catch (const std::exception &) {
        // The previous results stay.
    }
}

void VideoSearchPageState::search()
{
    page = 0;
    _getDataByPage(0);
}

void VideoSearchPageState::previousPage()
{
    if (const auto target = PagingRules::previousPage(page)) {
        page = *target;
        _getDataByPage(page);
    }
}

void VideoSearchPageState::nextPage()
{
    if (const auto target = PagingRules::nextPage(page, videoList->size())) {
        page = *target;
        _getDataByPage(page);
    }
}
