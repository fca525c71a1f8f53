// SPDX-License-Identifier: GPL-3.0-or-later
#include "video_search_page_state.h"

#include "utils/debug_log.h"
#include "utils/detached_task.h"
#include "video/catalogue_item_model.h"
#include "video/catalogue_source.h"
#include "video/load_failure.h"
#include "video/paged_items.h"
#include "video/search_keyword.h"

#include <QPointer>

#include <exception>

// Runs the catalogue search as coroutines. The public calls choose a page, _getDataByPage() turns
// the box's text into a keyword and records keyword and page, and load() asks the source and hands
// the outcome to PagedItems. That object holds the page, the list and the failure, so the getters
// forward to it. Loads may overlap: each takes a generation from startLoad(), and its answer is
// dropped unless that generation is still the latest.
VideoSearchPageState::VideoSearchPageState(std::shared_ptr<CatalogueSource> source, QObject *parent)
    : QObject(parent)
    , m_source(source->ownedBy(this)) // its requests end with this screen
    , m_paged(new PagedItems(this))
{
    connect(m_paged, &PagedItems::failureChanged, this, &VideoSearchPageState::failureChanged);
}

qint64 VideoSearchPageState::page() const
{
    return m_paged->page();
}

CatalogueItemModel *VideoSearchPageState::items() const
{
    return m_paged->model();
}

std::shared_ptr<QList<NewVideoListModel>> VideoSearchPageState::videoList() const
{
    return m_paged->model()->list();
}

const std::optional<QString> &VideoSearchPageState::failure() const
{
    return m_paged->failure();
}

void VideoSearchPageState::setSearchText(const QString &text)
{
    m_searchText = text;
}

void VideoSearchPageState::search()
{
    Async::detach(_getDataByPage(0));
}

void VideoSearchPageState::search(const QString &text)
{
    setSearchText(text);
    search();
}

void VideoSearchPageState::previousPage()
{
    if (const auto target = m_paged->previousPage())
        Async::detach(_getDataByPage(*target));
}

void VideoSearchPageState::nextPage()
{
    if (const auto target = m_paged->nextPage())
        Async::detach(_getDataByPage(*target));
}

void VideoSearchPageState::retry()
{
    // The keyword that failed, whatever the box holds now.
    if (m_paged->failure() && !m_keyword.isEmpty())
        Async::detach(load(m_keyword, m_paged->page()));
}

void VideoSearchPageState::setPage(qint64 page)
{
    if (m_paged->setPage(page))
        Q_EMIT pageChanged(page);
}

QCoro::Task<> VideoSearchPageState::_getDataByPage(qint64 newPage)
{
    const QString keyword = SearchKeyword::fromInput(m_searchText);
    // A blank box sends nothing and leaves everything as it was, the page
    // number and the keyword of the results on the screen included.
    if (keyword.isEmpty())
        co_return;
    // Searching the same keyword again loads afresh but emits no keywordChanged().
    if (keyword != m_keyword) {
        m_keyword = keyword;
        Q_EMIT keywordChanged(keyword);
    }
    // Set before the request goes out, so after a failure retry() finds the page that was asked
    // for.
    setPage(newPage);
    co_await load(keyword, newPage);
}

// The keyword is taken by value: the coroutine keeps its own copy while m_keyword may change
// during the wait.
QCoro::Task<> VideoSearchPageState::load(QString searchKeyword, qint64 newPage)
{
    // The screen can be destroyed during the co_await. self is then null, and it is tested before
    // m_paged, which is a member of the destroyed object.
    QPointer<VideoSearchPageState> self(this);
    const quint64 generation = m_paged->startLoad();
    QList<NewVideoListModel> results;
    try {
        results = co_await m_source->search(searchKeyword, newPage);
    } catch (const std::exception &error) {
        if (!self || !m_paged->isLatest(generation))
            co_return;
        DebugLog::line(QString::fromUtf8(error.what()));
        const QString reason = LoadFailure::reasonOf(error);
        m_paged->fail(reason);
        Q_EMIT errorOccurred(reason);
        co_return;
    }
    if (!self || !m_paged->isLatest(generation))
        co_return;
    m_paged->store(std::move(results));
}
