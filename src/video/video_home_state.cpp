#include "video_home_state.h"

#include "shell/toast.h"
#include "net/repository/my_repository.h"
#include "utils/debug_log.h"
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
    LoadingOverlayController::show();
    return qScopeGuard([self] {
        LoadingOverlayController::hide();
        if (self)
            Q_EMIT self->changed();
    });
}
} // namespace

// Every load below holds a QPointer to the state and checks it after each
// co_await: the screen may have been closed while a request ran. A request
// that fails ends its load where it is; nothing is shown to the user, and
// the fields stored so far stay.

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
    Q_EMIT changed();
}

QCoro::Task<> VideoHomeState::_getData()
{
    QPointer<VideoHomeState> self(this);
    try {
        MyRepository firstRepository;
        const QList<FirstCategoryModel> firsts = co_await firstRepository.getFirstCategory();
        if (!self)
            co_return;
        firstCategoryList = firsts;
        if (firsts.isEmpty()) {
            Q_EMIT changed();
            co_return;
        }
        aid = firsts.first().aid.value_or(0);

        MyRepository secondRepository;
        const QList<SecondCategoryModel> seconds = co_await secondRepository.getSecondCatagory(aid);
        if (!self)
            co_return;
        secondCategoryList = seconds;
        if (seconds.isEmpty()) {
            Q_EMIT changed();
            co_return;
        }
        bid = seconds.first().bid.value_or(0);

        MyRepository itemRepository;
        const QList<NewVideoListModel> items = co_await itemRepository.getCatagoryDataById(aid, bid, page);
        if (!self)
            co_return;
        videoList = std::make_shared<QList<NewVideoListModel>>(items);
        Q_EMIT changed();
    } catch (const std::exception &) {
        if (self)
            Q_EMIT changed();
    }
}

QCoro::Task<> VideoHomeState::_changeAid(qint64 newAid)
{
    QPointer<VideoHomeState> self(this);
    const auto overlay = overlayWhileLoading(self);
    aid = newAid;
    try {
        MyRepository secondRepository;
        const QList<SecondCategoryModel> seconds = co_await secondRepository.getSecondCatagory(newAid);
        if (!self)
            co_return;
        secondCategoryList = seconds;
        if (seconds.isEmpty())
            co_return;
        bid = seconds.first().bid.value_or(0);
        page = 0;
        co_await loadItems(0);
    } catch (const std::exception &) {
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
    } catch (const std::exception &) {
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
    } catch (const std::exception &) {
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
