// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/protocol/models.h"
#include "video/connectivity.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class CatalogueItemModel;
class CatalogueSource;
class PagedItems;

// The catalogue screen's state: the category tree as far as it is loaded,
// the selection, the current page of items and the connection status, with
// the loads that change them. It knows no widgets: the screen reads it
// through the accessors, changes it through the intents and follows one
// signal per aspect.
//
// A load publishes what it changed when it ends, so the new lists appear
// together; busyChanged(true) marks the start of a load, busyChanged(false)
// the end of the latest one started. Every load carries generations: an
// answer that arrives after a newer load of the same thing has started is
// dropped. A category change owns the chips, the selection and the items
// until it ends; a chip or a page started meanwhile is dropped when the
// category's own first page is asked for.
//
// A failed request ends its load, writes the error to the debug log and
// sets failure() with no items (so paging has nothing to move from) until a
// load succeeds; retry() runs the failed load again.
class VideoHomeState : public QObject
{
    Q_OBJECT

public:
    VideoHomeState(std::shared_ptr<CatalogueSource> source, std::unique_ptr<Connectivity> connectivity,
                   QObject *parent = nullptr);
    ~VideoHomeState() override;

    // initConnectivity, the subscription to connectivity changes, _getData;
    // nothing is awaited. Once.
    void start();

    ConnectivityResult connectionStatus() const { return m_connectionStatus; }
    // Only a connectivity backend that has answered can say the machine is
    // offline: before its answer, or without a backend, nothing is known.
    bool isOffline() const { return m_statusKnown && m_connectionStatus == ConnectivityResult::none; }
    const QList<FirstCategoryModel> &firstCategoryList() const { return m_firstCategoryList; }
    const QList<SecondCategoryModel> &secondCategoryList() const { return m_secondCategoryList; }
    qint64 aid() const { return m_aid; }
    qint64 bid() const { return m_bid; }
    qint64 page() const;
    CatalogueItemModel *items() const;
    // The current page's list: the object a detail screen plays from.
    std::shared_ptr<QList<NewVideoListModel>> videoList() const;
    // Why the last load failed, for the user; empty after a load that worked.
    const std::optional<QString> &failure() const;
    bool isBusy() const { return m_busy; }

    // A tap on a first-level category: its chips, the first one selected,
    // its first page.
    void selectCategory(qint64 aid);
    // A tap on a chip (the selected one too): its first page.
    void selectSubcategory(qint64 bid);
    void goToPage(qint64 page);
    // The paging buttons: move by one page when the rules allow, else nothing.
    void previousPage();
    void nextPage();
    // Runs the load that failed last again; nothing when none failed.
    void retry();

Q_SIGNALS:
    void connectionStatusChanged(ConnectivityResult status);
    void firstCategoriesChanged();
    void secondCategoriesChanged();
    // aid or bid.
    void selectionChanged();
    void pageChanged(qint64 page);
    // failure() changed.
    void failureChanged();
    // A load failed; text says why, for the user.
    void errorOccurred(const QString &text);
    void busyChanged(bool busy);

private:
    class Load;
    enum Aspect : unsigned { FirstCategories = 1, SecondCategories = 2, Selection = 4, Page = 8 };

    QCoro::Task<> initConnectivity();
    void _updateConnectionStatus(ConnectivityResult result);
    QCoro::Task<> _getData();
    QCoro::Task<> _changeAid(qint64 newAid);
    QCoro::Task<> _getDataByBid(qint64 newBid);
    QCoro::Task<> _getDataByPage(qint64 newPage);
    // The last step of every load: the items of the selection's page.
    QCoro::Task<> loadItems(Load &load, qint64 itemsPage, std::function<void()> retry);

    // A first-level category without second-level ones: nothing selected,
    // nothing to page through.
    void clearSelection();
    void fail(const std::exception &error, std::function<void()> retry);
    void setAid(qint64 aid);
    void setBid(qint64 bid);
    void setPage(qint64 page);
    void publish();
    void setBusy(bool busy);

    std::shared_ptr<CatalogueSource> m_source;
    std::unique_ptr<Connectivity> connectivity;
    QMetaObject::Connection _connectivitySubscription;
    // No network until the first answer.
    ConnectivityResult m_connectionStatus = ConnectivityResult::none;
    bool m_statusKnown = false;
    QList<FirstCategoryModel> m_firstCategoryList;
    QList<SecondCategoryModel> m_secondCategoryList;
    qint64 m_aid = 0;
    qint64 m_bid = 0;
    PagedItems *m_paged;
    // Loads of the second-level list (and what follows from it).
    quint64 m_categoryGeneration = 0;
    // The latest load started: only its end ends busy.
    quint64 m_latestLoad = 0;
    bool m_busy = false;
    bool m_started = false;
    unsigned m_unpublished = 0;
    std::function<void()> m_retry;
};
