#include "video_home_state.h"

#include "shell/toast.h"
#include "net/repository/my_repository.h"
#include "utils/debug_log.h"
#include "video/load_failure.h"
#include "video/paging_rules.h"

#include <QPointer>
#include <QScopeGuard>

#include <exception>

namespace {
// The loading overlay of one load: on until the load ends, however it ends
// (a failure, or the screen closed meanwhile); the screen rebuilds then if it
// is still there.
auto overlayWhileLoading(QPointer<VideoHomeState> self)
{
    const quint64 ticket = LoadingOverlayController::show(self->loadingOwner);
    return qScopeGuard([self, ticket] {
        LoadingOverlayController::hide(ticket);
        if (self)
            Q_EMIT self->changed();
    });
}
} // namespace

// Every load below holds a QPointer to the state and checks it after each
// co_await: the screen may have been closed while a request ran. A request
// that fails ends its load where it is and sets failure.

VideoHomeState::VideoHomeState(std::unique_ptr<Connectivity> service, QObject *parent)
    : QObject(parent)
    , connectivity(service ? std::move(service) : std::make_unique<Connectivity>())
    , videoList(std::make_shared<QList<NewVideoListModel>>())
{
}

VideoHomeState::~VideoHomeState()
{
    QObject::disconnect(_connectivitySubscription);
}

void VideoHomeState::start()
{
    initConnectivity();
    _connectivitySubscription = connect(connectivity.get(), &Connectivity::onConnectivityChanged, this,
                                        &VideoHomeState::_updateConnectionStatus);
    _getData();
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
    connectionStatus = result;
    m_statusKnown = true;
    Q_EMIT changed();
}

QCoro::Task<> VideoHomeState::_getData()
{
    QPointer<VideoHomeState> self(this);
    // The first load shows the overlay too: the screen has nothing to show
    // until it ends.
    const auto overlay = overlayWhileLoading(self);
    try {
        MyRepository firstRepository;
        const QList<FirstCategoryModel> firsts = co_await firstRepository.getFirstCategory();
        if (!self)
            co_return;
        firstCategoryList = firsts;
        if (firsts.isEmpty()) {
            clearSelection();
            co_return;
        }
        aid = firsts.first().aid.value_or(0);

        MyRepository secondRepository;
        const QList<SecondCategoryModel> seconds = co_await secondRepository.getSecondCatagory(aid);
        if (!self)
            co_return;
        secondCategoryList = seconds;
        if (seconds.isEmpty()) {
            clearSelection();
            co_return;
        }
        bid = seconds.first().bid.value_or(0);
        co_await loadItems(page);
    } catch (const std::exception &error) {
        if (self)
            fail(error, [this] { _getData(); });
    }
}

QCoro::Task<> VideoHomeState::_changeAid(qint64 newAid)
{
    QPointer<VideoHomeState> self(this);
    const auto overlay = overlayWhileLoading(self);
    aid = newAid;
    bool secondsStored = false;
    try {
        MyRepository secondRepository;
        const QList<SecondCategoryModel> seconds = co_await secondRepository.getSecondCatagory(newAid);
        if (!self)
            co_return;
        secondCategoryList = seconds;
        secondsStored = true;
        if (seconds.isEmpty()) {
            clearSelection();
            co_return;
        }
        bid = seconds.first().bid.value_or(0);
        page = 0;
        co_await loadItems(0);
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        // The chips of the category left behind must not stay under the
        // new one.
        if (!secondsStored) {
            secondCategoryList.clear();
            bid = 0;
            page = 0;
        }
        fail(error, [this, newAid] { _changeAid(newAid); });
    }
}

QCoro::Task<> VideoHomeState::_getDataByBid(qint64 newBid)
{
    DebugLog::line(QStringLiteral("loading..."));
    QPointer<VideoHomeState> self(this);
    const auto overlay = overlayWhileLoading(self);
    bid = newBid;
    page = 0;
    try {
        co_await loadItems(0);
    } catch (const std::exception &error) {
        if (self)
            fail(error, [this, newBid] { _getDataByBid(newBid); });
    }
}

QCoro::Task<> VideoHomeState::_getDataByPage(qint64 newPage)
{
    DebugLog::line(QStringLiteral("loading..."));
    QPointer<VideoHomeState> self(this);
    const auto overlay = overlayWhileLoading(self);
    page = newPage;
    try {
        co_await loadItems(newPage);
    } catch (const std::exception &error) {
        if (self)
            fail(error, [this, newPage] { _getDataByPage(newPage); });
    }
}

QCoro::Task<> VideoHomeState::loadItems(qint64 itemsPage)
{
    QPointer<VideoHomeState> self(this);
    // aid and bid as they are now: a tap that changes them while the request
    // runs starts a load of its own.
    const qint64 requestAid = aid;
    const qint64 requestBid = bid;
    MyRepository repository;
    const QList<NewVideoListModel> items = co_await repository.getCatagoryDataById(requestAid, requestBid, itemsPage);
    if (!self)
        co_return;
    videoList = std::make_shared<QList<NewVideoListModel>>(items);
    failure.reset();
    m_retry = nullptr;
}

void VideoHomeState::fail(const std::exception &error, std::function<void()> retry)
{
    DebugLog::line(QString::fromUtf8(error.what()));
    failure = LoadFailure::reasonOf(error);
    videoList = std::make_shared<QList<NewVideoListModel>>();
    m_retry = std::move(retry);
}

void VideoHomeState::clearSelection()
{
    bid = 0;
    page = 0;
    videoList = std::make_shared<QList<NewVideoListModel>>();
    failure.reset();
    m_retry = nullptr;
}

void VideoHomeState::retry()
{
    if (!m_retry)
        return;
    const auto load = std::move(m_retry);
    m_retry = nullptr;
    load();
}

void VideoHomeState::previousPage()
{
    if (const auto target = PagingRules::previousPage(page)) {
        page = *target;
        _getDataByPage(page);
    }
}

void VideoHomeState::nextPage()
{
    if (const auto target = PagingRules::nextPage(page, videoList->size())) {
        page = *target;
        _getDataByPage(page);
    }
}
