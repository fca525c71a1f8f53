// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/protocol/models.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class CatalogueItemModel;
class CatalogueSource;
class PagedItems;

// The catalogue search's state: the search box's text, the keyword of the
// last load, the current page of results. Widget-free: the screen passes
// the box's text in with setSearchText() and follows one signal per aspect.
//
// Every load takes a generation: the search started last is the one shown,
// whatever order the answers come in, and keyword() is the keyword of that
// search. A failed request ends its load, writes the error to the debug log,
// emits errorOccurred() and sets failure() (with no results, so paging has
// nothing to move from) until a search succeeds; retry() asks for the same
// keyword and page again. The search shows neither the loading overlay nor
// a toast, so it has no busy state.
class VideoSearchPageState : public QObject
{
    Q_OBJECT

public:
    explicit VideoSearchPageState(std::shared_ptr<CatalogueSource> source, QObject *parent = nullptr);

    QString searchText() const { return m_searchText; }
    QString keyword() const { return m_keyword; }
    qint64 page() const;
    CatalogueItemModel *items() const;
    // The current page's list: the object a detail screen plays from.
    std::shared_ptr<QList<NewVideoListModel>> videoList() const;
    const std::optional<QString> &failure() const;

    // The search box's content, as typed.
    void setSearchText(const QString &text);
    // Enter in the box and the search icon: a new search from page 0.
    void search();
    // The same with text put in the box first.
    void search(const QString &text);
    void previousPage();
    void nextPage();
    void retry();

Q_SIGNALS:
    void keywordChanged(const QString &keyword);
    void pageChanged(qint64 page);
    void failureChanged();
    void errorOccurred(const QString &text);

private:
    // Reads the box afresh, trimmed; an empty keyword sends nothing. Sets
    // the page itself, so a blank box cannot move the page number.
    QCoro::Task<> _getDataByPage(qint64 newPage);
    QCoro::Task<> load(QString searchKeyword, qint64 newPage);
    void setPage(qint64 page);

    std::shared_ptr<CatalogueSource> m_source;
    QString m_searchText;
    QString m_keyword;
    PagedItems *m_paged;
};
