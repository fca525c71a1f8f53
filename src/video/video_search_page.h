#pragma once

#include "shell/page.h"
#include "net/protocol/models.h"

#include <QList>

#include <memory>

class LoadFailureView;
class PagingRow;
class QLabel;
class QLineEdit;
class QStackedWidget;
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
    explicit VideoSearchPage(QWidget *parent = nullptr);
    ~VideoSearchPage() override;

    VideoSearchPageState *state() const { return m_state; }
    QLineEdit *searchField() const { return m_field; }
    QToolButton *searchIcon() const { return m_searchIcon; }
    TileGrid *grid() const { return m_grid; }
    PagingRow *pagingRow() const { return m_paging; }
    QLabel *emptyLabel() const { return m_empty; }
    LoadFailureView *failureView() const { return m_failure; }

private:
    QWidget *_buildTitleWidget();
    QWidget *_buildBody();
    void rebuild();
    void openDetail(int index);

    VideoSearchPageState *m_state;
    QLineEdit *m_field = nullptr;
    QToolButton *m_searchIcon = nullptr;
    QStackedWidget *m_results = nullptr;
    QLabel *m_empty = nullptr;
    LoadFailureView *m_failure = nullptr;
    TileGrid *m_grid = nullptr;
    PagingRow *m_paging = nullptr;
    std::shared_ptr<QList<NewVideoListModel>> m_shownItems;
};
