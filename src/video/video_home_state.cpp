// SPDX-License-Identifier: GPL-3.0-or-later
#include "video_home_state.h"

#include "utils/debug_log.h"
#include "utils/detached_task.h"
#include "video/catalogue_item_model.h"
#include "video/catalogue_source.h"
#include "video/load_failure.h"
#include "video/paged_items.h"

#include <QPointer>

#include <exception>
#include <utility>

// One running load. Busy from its start; when it ends, however it ends (an
// answer, a failure, a newer load taking over, the screen closed), it
// publishes what it stored and, when no load has started since, ends busy.
class VideoHomeState::Load
{
public:
    explicit Load(VideoHomeState *state)
        : m_state(state)
        , m_token(++state->m_latestLoad)
    {
        state->setBusy(true);
    }
    Load(const Load &) = delete;
    Load &operator=(const Load &) = delete;
    ~Load()
    {
        if (!m_state)
            return;
        if (m_stored)
            m_state->publish();
        if (m_state->m_latestLoad == m_token)
            m_state->setBusy(false);
    }

    // False once the screen has gone: nothing may be touched then.
    explicit operator bool() const { return !m_state.isNull(); }
    void stored() { m_stored = true; }

private:
    QPointer<VideoHomeState> m_state;
    quint64 m_token;
    bool m_stored = false;
};

// Every load checks, after each co_await, that the state still exists (the
// screen may have closed while a request ran) and that its generation is
// still the latest; a load that has been overtaken ends without a trace.

VideoHomeState::VideoHomeState(std::shared_ptr<CatalogueSource> source, std::unique_ptr<Connectivity> service,
                               QObject *parent)
    : QObject(parent)
    , m_source(source->ownedBy(this)) // its requests end with this screen
    , connectivity(std::move(service))
    , m_paged(new PagedItems(this))
{
    connect(m_paged, &PagedItems::failureChanged, this, &VideoHomeState::failureChanged);
}

VideoHomeState::~VideoHomeState()
{
    QObject::disconnect(_connectivitySubscription);
}

qint64 VideoHomeState::page() const
{
    return m_paged->page();
}

CatalogueItemModel *VideoHomeState::items() const
{
    return m_paged->model();
}

std::shared_ptr<QList<NewVideoListModel>> VideoHomeState::videoList() const
{
    return m_paged->model()->list();
}

const std::optional<QString> &VideoHomeState::failure() const
{
    return m_paged->failure();
}

void VideoHomeState::start()
{
    if (m_started)
        return;
    m_started = true;
    Async::detach(initConnectivity());
    _connectivitySubscription = connect(connectivity.get(), &Connectivity::onConnectivityChanged, this,
                                        &VideoHomeState::_updateConnectionStatus);
    Async::detach(_getData());
}

QCoro::Task<> VideoHomeState::initConnectivity()
{
    QPointer<VideoHomeState> self(this);
    ConnectivityResult result;
    try {
        result = co_await connectivity->checkConnectivity();
    } catch (const std::exception &error) {
        DebugLog::line(QStringLiteral("Couldn't check connectivity status"));
        DebugLog::line(QString::fromUtf8(error.what()));
        co_return;
    }
    if (!self)
        co_return;
    _updateConnectionStatus(result);
}

void VideoHomeState::_updateConnectionStatus(ConnectivityResult result)
{
    DebugLog::line(QStringLiteral("_updateConnectionStatus=") + connectivityText(result));
    m_connectionStatus = result;
    m_statusKnown = true;
    Q_EMIT connectionStatusChanged(result);
}

void VideoHomeState::selectCategory(qint64 aid)
{
    Async::detach(_changeAid(aid));
}

void VideoHomeState::selectSubcategory(qint64 bid)
{
    Async::detach(_getDataByBid(bid));
}

void VideoHomeState::goToPage(qint64 page)
{
    Async::detach(_getDataByPage(page));
}

void VideoHomeState::previousPage()
{
    if (const auto target = m_paged->previousPage())
        goToPage(*target);
}

void VideoHomeState::nextPage()
{
    if (const auto target = m_paged->nextPage())
        goToPage(*target);
}

void VideoHomeState::retry()
{
    if (!m_retry)
        return;
    const auto load = std::move(m_retry);
    m_retry = nullptr;
    load();
}

QCoro::Task<> VideoHomeState::_getData()
{
    Load load(this);
    const quint64 generation = ++m_categoryGeneration;
    m_paged->dropRunningLoads();
    const auto retry = [this] { Async::detach(_getData()); };

    QList<FirstCategoryModel> firsts;
    try {
        firsts = co_await m_source->firstCategories();
    } catch (const std::exception &error) {
        if (load && generation == m_categoryGeneration)
            fail(error, retry);
        co_return;
    }
    if (!load)
        co_return;
    // Only this load asks for the first-level list: it is stored even when
    // a category has been chosen meanwhile.
    m_firstCategoryList = firsts;
    m_unpublished |= FirstCategories;
    load.stored();
    if (generation != m_categoryGeneration)
        co_return;
    if (firsts.isEmpty()) {
        clearSelection();
        co_return;
    }
    setAid(firsts.first().aid.value_or(0));

    QList<SecondCategoryModel> seconds;
    try {
        seconds = co_await m_source->secondCategories(m_aid);
    } catch (const std::exception &error) {
        if (load && generation == m_categoryGeneration)
            fail(error, retry);
        co_return;
    }
    if (!load || generation != m_categoryGeneration)
        co_return;
    m_secondCategoryList = seconds;
    m_unpublished |= SecondCategories;
    if (seconds.isEmpty()) {
        clearSelection();
        co_return;
    }
    setBid(seconds.first().bid.value_or(0));
    co_await loadItems(load, m_paged->page(), retry);
}

QCoro::Task<> VideoHomeState::_changeAid(qint64 newAid)
{
    Load load(this);
    const quint64 generation = ++m_categoryGeneration;
    // Items asked for under the category left behind must not land under
    // this one.
    m_paged->dropRunningLoads();
    setAid(newAid);
    const auto retry = [this, newAid] { Async::detach(_changeAid(newAid)); };

    QList<SecondCategoryModel> seconds;
    try {
        seconds = co_await m_source->secondCategories(newAid);
    } catch (const std::exception &error) {
        if (!load || generation != m_categoryGeneration)
            co_return;
        // The chips of the category left behind must not stay under the
        // new one.
        m_secondCategoryList.clear();
        m_unpublished |= SecondCategories;
        setBid(0);
        setPage(0);
        load.stored();
        fail(error, retry);
        co_return;
    }
    if (!load || generation != m_categoryGeneration)
        co_return;
    m_secondCategoryList = seconds;
    m_unpublished |= SecondCategories;
    load.stored();
    if (seconds.isEmpty()) {
        clearSelection();
        co_return;
    }
    setBid(seconds.first().bid.value_or(0));
    setPage(0);
    co_await loadItems(load, 0, retry);
}

QCoro::Task<> VideoHomeState::_getDataByBid(qint64 newBid)
{
    DebugLog::line(QStringLiteral("loading..."));
    Load load(this);
    setBid(newBid);
    setPage(0);
    co_await loadItems(load, 0, [this, newBid] { Async::detach(_getDataByBid(newBid)); });
}

QCoro::Task<> VideoHomeState::_getDataByPage(qint64 newPage)
{
    DebugLog::line(QStringLiteral("loading..."));
    Load load(this);
    setPage(newPage);
    co_await loadItems(load, newPage, [this, newPage] { Async::detach(_getDataByPage(newPage)); });
}

QCoro::Task<> VideoHomeState::loadItems(Load &load, qint64 itemsPage, std::function<void()> retry)
{
    const quint64 generation = m_paged->startLoad();
    // aid and bid as they are now: a tap that changes them while the request
    // runs starts a load of its own.
    const qint64 requestAid = m_aid;
    const qint64 requestBid = m_bid;
    QList<NewVideoListModel> items;
    try {
        items = co_await m_source->categoryItems(requestAid, requestBid, itemsPage);
    } catch (const std::exception &error) {
        if (load && m_paged->isLatest(generation)) {
            load.stored();
            fail(error, std::move(retry));
        }
        co_return;
    }
    if (!load || !m_paged->isLatest(generation))
        co_return;
    load.stored();
    m_retry = nullptr;
    m_paged->store(std::move(items));
}

void VideoHomeState::fail(const std::exception &error, std::function<void()> retry)
{
    DebugLog::line(QString::fromUtf8(error.what()));
    const QString reason = LoadFailure::reasonOf(error);
    m_retry = std::move(retry);
    // Items of a page still on its way are not this failure's outcome.
    m_paged->dropRunningLoads();
    publish();
    m_paged->fail(reason);
    Q_EMIT errorOccurred(reason);
}

void VideoHomeState::clearSelection()
{
    setBid(0);
    setPage(0);
    m_retry = nullptr;
    m_paged->dropRunningLoads();
    m_paged->clear();
}

void VideoHomeState::setAid(qint64 aid)
{
    if (aid != m_aid) {
        m_aid = aid;
        m_unpublished |= Selection;
    }
}

void VideoHomeState::setBid(qint64 bid)
{
    if (bid != m_bid) {
        m_bid = bid;
        m_unpublished |= Selection;
    }
}

void VideoHomeState::setPage(qint64 page)
{
    if (m_paged->setPage(page))
        m_unpublished |= Page;
}

void VideoHomeState::publish()
{
    const unsigned changed = std::exchange(m_unpublished, 0u);
    if (changed & FirstCategories)
        Q_EMIT firstCategoriesChanged();
    if (changed & SecondCategories)
        Q_EMIT secondCategoriesChanged();
    if (changed & Selection)
        Q_EMIT selectionChanged();
    if (changed & Page)
        Q_EMIT pageChanged(m_paged->page());
}

void VideoHomeState::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged(busy);
}
