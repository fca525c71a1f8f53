#include "video_search_page_state.h"

#include "net/repository/my_repository.h"
#include "utils/debug_log.h"
#include "video/load_failure.h"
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
    co_await load(keyword, newPage);
}

QCoro::Task<> VideoSearchPageState::load(QString searchKeyword, qint64 newPage)
{
    QPointer<VideoSearchPageState> self(this);
    try {
        MyRepository repository;
        const QList<NewVideoListModel> results = co_await repository.getHomePageSearch(searchKeyword, newPage);
        if (!self)
            co_return;
        videoList = std::make_shared<QList<NewVideoListModel>>(results);
        failure.reset();
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        DebugLog::line(QString::fromUtf8(error.what()));
        failure = LoadFailure::reasonOf(error);
        videoList = std::make_shared<QList<NewVideoListModel>>();
    }
    Q_EMIT changed();
}

void VideoSearchPageState::retry()
{
    // The keyword that failed, whatever the box holds now.
    if (failure && !keyword.isEmpty())
        load(keyword, page);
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
