#pragma once

#include "net/protocol/models.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// The catalogue search's state: the search box's text, the keyword of the
// last load, the current page of results. Widget-free; the screen writes
// the box's text into searchText and rebuilds on changed().
//
// Loads are not serialised: the answer that arrives last is shown. A failed
// request ends its load, writes the error to the debug log and sets failure
// (with no results, so paging has nothing to move from) until a search
// succeeds; retry() asks for the same keyword and page again. The search
// shows neither the loading overlay nor a toast.
class VideoSearchPageState : public QObject
{
    Q_OBJECT

public:
    explicit VideoSearchPageState(QObject *parent = nullptr);

    // The search box's content (the text controller of the box).
    QString searchText;
    QString keyword;
    std::shared_ptr<QList<NewVideoListModel>> videoList;
    qint64 page = 0;
    // Why the last search failed, for the user; empty after one that worked.
    std::optional<QString> failure;

    // Reads the box afresh, trimmed; an empty keyword sends nothing.
    QCoro::Task<> _getDataByPage(qint64 newPage);

    // Enter in the box and the search icon: a new search from page 0.
    void search();
    void previousPage();
    void nextPage();
    void retry();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> load(QString searchKeyword, qint64 newPage);
};
