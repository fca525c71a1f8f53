// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/page.h"
#include "video/player.h"

#include <memory>

class CatalogueSource;
class CategoryChips;
class CategoryColumn;
class Connectivity;
class LoadFailureView;
class PagedTileList;
class PagingRow;
class QLabel;
class TileGrid;
class VideoHomeState;
class WarningRow;

// The catalogue screen, "视频中心": first-level categories on the left; on
// the right the offline warning, the second-level chips, the items of the
// selected category as tiles, and the paging row. A tile opens the detail
// screen with the current page as its playlist; the search action opens the
// catalogue search with the same catalogue source.
//
// The screen's loads start with start(), called by whoever opened it; while
// one runs the loading overlay covers this page.
class VideoHome : public Page
{
    Q_OBJECT

public:
    VideoHome(std::shared_ptr<CatalogueSource> source, PlayerFactory makePlayer,
              std::unique_ptr<Connectivity> connectivity, QWidget *parent = nullptr);
    ~VideoHome() override;

    void start();

    VideoHomeState *state() const { return m_state; }
    CategoryColumn *categoryColumn() const { return m_column; }
    CategoryChips *categoryChips() const { return m_chips; }
    PagedTileList *tileList() const { return m_list; }
    TileGrid *grid() const;
    PagingRow *pagingRow() const;
    QLabel *emptyLabel() const;
    LoadFailureView *failureView() const;
    WarningRow *warningRow() const { return m_warning; }

protected:
    // Tab goes in reading order: the title bar, the categories, the chips,
    // the tiles row by row, the page buttons (the parts are made as their
    // data comes, in no such order).
    bool focusNextPrevChild(bool next) override;

private:
    QWidget *_buildBody();
    void showBusy(bool busy);
    void openDetail(int index);

    std::shared_ptr<CatalogueSource> m_source;
    PlayerFactory m_makePlayer;
    VideoHomeState *m_state;
    CategoryColumn *m_column = nullptr;
    WarningRow *m_warning = nullptr;
    CategoryChips *m_chips = nullptr;
    PagedTileList *m_list = nullptr;
    // The loading overlay's showing of this page's latest load.
    quint64 m_overlayTicket = 0;
};
