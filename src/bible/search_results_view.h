// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/bible_rows.h"
#include "bible/bible_home_page_state.h"
#include "bible/search_scope.h"
#include "bible/text_row.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

class QTimer;

#include <vector>

// How a search result row reads and which of its stretches are highlighted:
// the reference prefix (short name, space, chapter, ":", verse, space) in the
// main colour, then the verse text with every occurrence of a highlighted
// text (letter case ignored) in that text's style.
namespace SearchRow {

QString prefix(const QString &shortName, qint64 chapter, qint64 verse);

// Span tags: kPrefixTag for the prefix, otherwise the highlight's place in
// the table.
inline constexpr int kPrefixTag = 1 << 20;
QList<TextRow::Span> spans(const QString &rowText, int prefixLength, double fontSize, const HighlightTable &highlights);

} // namespace SearchRow

class SearchResultsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setResults(const QList<SearchHit> &hits, const QStringList &shortNames);
    // Shows only the results within a scope; currentVolumeSN is the book
    // being read. Every result stays in the model.
    void setScope(SearchScope scope, qint64 currentVolumeSN);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    struct Item
    {
        qint64 volumeSN = 0;
        qint64 chapterSN = 0;
        qint64 verseSN = 0;
        QString text; // prefix + Lection
        int prefixLength = 0;
    };
    const Item &item(int row) const { return m_items[m_shown[size_t(row)]]; }

private:
    void selectShown();

    std::vector<Item> m_items;
    std::vector<size_t> m_shown; // the items in scope, in order
    SearchScope m_scope = SearchScope::All;
    qint64 m_currentVolumeSN = 0;
};

// The result list of the search drawer. A new list is laid out at once, in
// one pass: the rows of the first screen with their text laid out, the rest
// at a height estimated from their length. The rest are measured in short
// slices while the event loop is idle (and any that scroll into view at
// once); only their heights are kept, and the list is laid out again, the
// top row staying in place, once they are all known. Laid-out text is kept
// for a few screens of rows only.
class SearchResultsView : public QListView
{
    Q_OBJECT

public:
    explicit SearchResultsView(QWidget *parent = nullptr);
    ~SearchResultsView() override;

    SearchResultsModel *resultsModel() const { return m_model; }
    void setStyleSource(double fontSize, const HighlightTable *highlights);
    void animateToTop(int durationMs);
    // The context menu's entry in the script.
    void setScript(Script script) { m_script = script; }
    static QString goToVerseText(Script script);
    // The span tag under a point of the viewport (-1: plain text or blank).
    int tagAt(const QPoint &pos) const;
    // Whether every row's height is measured (not estimated).
    bool allRowsMeasured() const;
    void doItemsLayout() override;

Q_SIGNALS:
    void resultClicked(int row);
    // "转到此节" on a result (its context menu, or Enter on the current one).
    void goToVerseRequested(int row);
    void highlightClicked(int tag);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    class Delegate;
    // Every row is to be measured again (new rows, style or width).
    void forgetHeights();
    // Measures the rows from the top of the viewport down to its bottom.
    void measureShown();
    // One slice of the rows left estimated; lays the list out again when the
    // last is measured.
    void measureMore();
    // Lays the list out again with the top row where it is.
    void relayoutKeepingTop();

    SearchResultsModel *m_model;
    Delegate *m_delegate;
    QTimer *m_measuring;
    QPoint m_pressPos;
    int m_nextToMeasure = 0;
    bool m_heightsChanged = false; // a measured height is not the estimate laid out
    Script m_script = ScriptChoice::kDefault;
};
