// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/catalogue_tile.h"

#include <QString>
#include <QWidget>

#include <optional>

class CatalogueItemModel;
class LoadFailureView;
class PagingRow;
class QLabel;
class QStackedWidget;
class TileGrid;

// The paged list of the catalogue and of the search: the items of the
// current page as tiles, "暂无内容" when there are none, or why the page
// failed to load with "重试"; under it the paging row.
//
// It only shows: taps come out as signals, and the screen's state decides
// what they do.
class PagedTileList : public QWidget
{
    Q_OBJECT

public:
    PagedTileList(CatalogueTile::Style style, double aspectRatio, QWidget *parent = nullptr);

    void setModel(CatalogueItemModel *model);
    void setPage(qint64 page);
    // A reason shows the failure in place of the items; nothing shows them.
    void setFailure(const std::optional<QString> &reason);

    TileGrid *grid() const { return m_grid; }
    PagingRow *pagingRow() const { return m_paging; }
    QLabel *emptyLabel() const { return m_empty; }
    LoadFailureView *failureView() const { return m_failureView; }

Q_SIGNALS:
    void tileClicked(int index);
    void previousClicked();
    void nextClicked();
    void retryClicked();

private:
    void showContent();

    QStackedWidget *m_content;
    QLabel *m_empty;
    TileGrid *m_grid;
    LoadFailureView *m_failureView;
    PagingRow *m_paging;
    CatalogueItemModel *m_model = nullptr;
    qint64 m_page = 0;
    std::optional<QString> m_failure;
};
