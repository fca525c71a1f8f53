#pragma once

#include "shell/page.h"

#include "net/protocol/models.h"

#include <QList>

#include <memory>

class CategoryChips;
class CategoryColumn;
class Connectivity;
class LoadFailureView;
class PagingRow;
class QLabel;
class QStackedWidget;
class TileGrid;
class VideoHomeState;
class WarningRow;

// The catalogue screen, "视频中心": first-level categories on the left; on
// the right the offline warning, the second-level chips, the items of the
// selected category as tiles, and the paging row. A tile opens the detail
// screen with the current page as its playlist; the search action opens the
// catalogue search.
class VideoHome : public Page
{
    Q_OBJECT

public:
    explicit VideoHome(QWidget *parent = nullptr);
    // For tests: a connectivity service of their own.
    explicit VideoHome(std::unique_ptr<Connectivity> connectivity, QWidget *parent = nullptr);
    ~VideoHome() override;

    VideoHomeState *state() const { return m_state; }
    CategoryColumn *categoryColumn() const { return m_column; }
    CategoryChips *categoryChips() const { return m_chips; }
    TileGrid *grid() const { return m_grid; }
    PagingRow *pagingRow() const { return m_paging; }
    WarningRow *warningRow() const { return m_warning; }
    QLabel *emptyLabel() const { return m_empty; }
    LoadFailureView *failureView() const { return m_failure; }

private:
    QWidget *_buildBody();
    void rebuild();
    void openDetail(int index);

    VideoHomeState *m_state;
    CategoryColumn *m_column = nullptr;
    WarningRow *m_warning = nullptr;
    CategoryChips *m_chips = nullptr;
    QStackedWidget *m_items = nullptr;
    QLabel *m_empty = nullptr;
    LoadFailureView *m_failure = nullptr;
    TileGrid *m_grid = nullptr;
    PagingRow *m_paging = nullptr;
    // The list the grid shows: a rebuild for another reason (connectivity)
    // leaves the tiles and their scroll position alone.
    std::shared_ptr<QList<NewVideoListModel>> m_shownItems;
};
