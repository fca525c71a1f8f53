#pragma once

#include "net/protocol/models.h"
#include "video/connectivity.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

// The catalogue screen's state: the category tree as far as it is loaded,
// the selection, the current page of items and the connection status, with
// the loads that change them. It knows no widgets: the screen listens to
// changed() and rebuilds from the fields.
//
// Loads are not serialised; whichever stores its lists last is shown. Each
// load switches the loading overlay on for loadingOwner and off again on
// every way out: success, an empty category list, a failed request, or an
// answer that arrives after the screen has gone.
//
// A failed request ends its load, writes the error to the debug log and
// leaves failure set, with no items (so paging has nothing to move from),
// until a load succeeds; retry() runs the failed load again.
class VideoHomeState : public QObject
{
    Q_OBJECT

public:
    // connectivity: the platform's service unless a test passes another.
    explicit VideoHomeState(std::unique_ptr<Connectivity> connectivity = {}, QObject *parent = nullptr);
    ~VideoHomeState() override;

    // initConnectivity, the subscription to connectivity changes, _getData;
    // nothing is awaited.
    void start();

    std::unique_ptr<Connectivity> connectivity;
    QMetaObject::Connection _connectivitySubscription;
    // No network until the first answer: the warning shows from the first frame.
    ConnectivityResult connectionStatus = ConnectivityResult::none;
    QList<FirstCategoryModel> firstCategoryList;
    QList<SecondCategoryModel> secondCategoryList;
    // Shared with the detail screens opened from this page: a load stores a
    // new list object and leaves the one a detail screen plays from alone.
    std::shared_ptr<QList<NewVideoListModel>> videoList;
    qint64 aid = 0;
    qint64 bid = 0;
    qint64 page = 0;
    // Why the last load failed, for the user; empty after a load that worked.
    std::optional<QString> failure;
    // The page whose loads the loading overlay marks (nullptr: the home page).
    QPointer<QWidget> loadingOwner;

    // Only a connectivity backend that has answered can say the machine is
    // offline: before its answer, or without a backend, nothing is known.
    bool isOffline() const { return m_statusKnown && connectionStatus == ConnectivityResult::none; }

    QCoro::Task<> initConnectivity();
    void _updateConnectionStatus(ConnectivityResult result);
    QCoro::Task<> _getData();
    QCoro::Task<> _changeAid(qint64 newAid);
    QCoro::Task<> _getDataByBid(qint64 newBid);
    QCoro::Task<> _getDataByPage(qint64 newPage);

    // The paging buttons: move by one page when the rules allow, else nothing.
    void previousPage();
    void nextPage();
    // Runs the load that failed last again; nothing when none failed.
    void retry();

Q_SIGNALS:
    // The fields changed; the screen rebuilds.
    void changed();

private:
    QCoro::Task<> loadItems(qint64 itemsPage);
    void fail(const std::exception &error, std::function<void()> retry);
    // A first-level category without second-level ones: nothing selected,
    // nothing to page through.
    void clearSelection();

    bool m_statusKnown = false;
    std::function<void()> m_retry;
};
