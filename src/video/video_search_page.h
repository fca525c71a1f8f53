// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/page.h"
#include "video/player.h"

#include <memory>

class CatalogueSource;
class LoadFailureView;
class PagedTileList;
class PagingRow;
class QLabel;
class QLineEdit;
class QToolButton;
class TileGrid;
class VideoSearchPageState;

// The catalogue search: a rounded search box in the title bar ("请输入关键词"),
// the results as a grid of search tiles 30 to a page, and the paging row.
// A result opens the detail screen with the current page as its playlist.
class VideoSearchPage : public Page
{
    Q_OBJECT

public:
    VideoSearchPage(std::shared_ptr<CatalogueSource> source, PlayerFactory makePlayer, QWidget *parent = nullptr);
    ~VideoSearchPage() override;

    VideoSearchPageState *state() const { return m_state; }
    QLineEdit *searchField() const { return m_field; }
    QToolButton *searchIcon() const { return m_searchIcon; }
    PagedTileList *tileList() const { return m_list; }
    TileGrid *grid() const;
    PagingRow *pagingRow() const;
    QLabel *emptyLabel() const;
    LoadFailureView *failureView() const;

private:
    QWidget *_buildTitleWidget();
    QWidget *_buildBody();
    void openDetail(int index);

    // Also what the detail screens opened from here ask and play with.
    std::shared_ptr<CatalogueSource> m_source;
    PlayerFactory m_makePlayer;
    VideoSearchPageState *m_state;
    QLineEdit *m_field = nullptr;
    QToolButton *m_searchIcon = nullptr;
    PagedTileList *m_list = nullptr;
};
