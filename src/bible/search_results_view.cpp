// SPDX-License-Identifier: GPL-3.0-or-later
#include "search_results_view.h"

#include "shell/scroll_animation.h"
#include "shell/theme.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

#include <cmath>
#include <utility>
#include <optional>

namespace {
// Sizing, painting and tagAt() must use the same two offsets, or clicks would miss the spans as
// drawn.
constexpr int kSpaceAbove = 6;
constexpr int kSidePadding = 4;
} // namespace

namespace SearchRow {

// "Gen", 3 and 16 give "Gen 3:16 ", 9 characters long, so the verse text starts at index 9.
QString prefix(const QString &shortName, qint64 chapter, qint64 verse)
{
    return shortName + QLatin1Char(' ') + QString::number(chapter) + QLatin1Char(':') + QString::number(verse)
        + QLatin1Char(' ');
}

QList<TextRow::Span> spans(const QString &rowText, int prefixLength, double fontSize, const HighlightTable &highlights)
{
    QList<TextRow::Span> result;
    result.append({0, prefixLength, Theme::colors().reference, fontSize, 0, kPrefixTag});
    std::vector<bool> taken(size_t(rowText.size()), false);
    std::fill(taken.begin(), taken.begin() + qMin<qsizetype>(prefixLength, rowText.size()), true);
    for (int h = 0; h < highlights.size(); ++h) {
        const QString &key = highlights[h].first;
        const Highlight &style = highlights[h].second;
        if (key.isEmpty())
            continue;
        qsizetype from = 0;
        for (;;) {
            const qsizetype at = rowText.indexOf(key, from, Qt::CaseInsensitive);
            if (at < 0)
                break;
            const qsizetype end = at + key.size();
            bool free = true;
            for (qsizetype i = at; i < end && free; ++i)
                free = !taken[size_t(i)];
            if (free) {
                std::fill(taken.begin() + at, taken.begin() + end, true);
                // A highlight without a colour of its own takes the theme's keyword colour.
                const QColor color = style.color.isValid() ? style.color : Theme::colors().keyword;
                result.append({int(at), int(key.size()), color, style.fontSize, 0, h});
                from = end;
            } else {
                from = at + 1;
            }
        }
    }
    return result;
}

} // namespace SearchRow

void SearchResultsModel::setResults(const QList<SearchHit> &hits, const QStringList &shortNames)
{
    beginResetModel();
    m_items.clear();
    m_items.reserve(size_t(hits.size()));
    for (const SearchHit &hit : hits) {
        Item item;
        item.volumeSN = hit.volumeSN;
        item.chapterSN = hit.chapterSN;
        item.verseSN = hit.verseSN;
        const QString head = SearchRow::prefix(shortNames.value(item.volumeSN - 1), item.chapterSN, hit.verseSN);
        item.prefixLength = int(head.size());
        item.text = head + hit.lection;
        m_items.push_back(std::move(item));
    }
    selectShown();
    endResetModel();
}

void SearchResultsModel::setScope(SearchScope scope, qint64 currentVolumeSN)
{
    // The current book matters only to its own scope. Moving from book 1 to 2 under All just
    // stores the 2 and spares a reset, which would discard the row layouts.
    if (scope == m_scope && (currentVolumeSN == m_currentVolumeSN || scope != SearchScope::CurrentBook)) {
        m_currentVolumeSN = currentVolumeSN;
        return;
    }
    beginResetModel();
    m_scope = scope;
    m_currentVolumeSN = currentVolumeSN;
    selectShown();
    endResetModel();
}

// Indices are added in ascending order, so rows keep the order of the hits. For books 1, 40 and 41
// under NewTestament, m_shown is {1, 2} and row 0 is item 1.
void SearchResultsModel::selectShown()
{
    m_shown.clear();
    m_shown.reserve(m_items.size());
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (SearchScopes::contains(m_scope, m_items[i].volumeSN, m_currentVolumeSN))
            m_shown.push_back(i);
    }
}

int SearchResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant SearchResultsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return item(index.row()).text;
}

// Measures and paints a row from one text layout, made for the width the row
// is painted at: the viewport's, whatever rect the view hands in. (A list view
// asks for size hints with a rect of its own choosing; measuring at that
// width and painting at another drew two lines into a one-line row.) A row
// not measured yet gets an estimated height; a row is painted only once it
// is measured (see SearchResultsView::measureShown).
class SearchResultsView::Delegate : public QStyledItemDelegate
{
public:
    explicit Delegate(SearchResultsView *view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {
    }

    double fontSize = 16.0;
    const HighlightTable *highlights = nullptr;
    // By row: the measured height, or -1.
    mutable std::vector<int> heights;
    mutable int unmeasured = 0;
    // Laid-out rows for painting and hit tests, a few screens' worth: all of
    // them (thousands of text layouts) would take tens of MiB.
    mutable QHash<int, TextRow> laidOut;
    mutable int laidOutScheme = -1;
    static constexpr int kLaidOutRows = 240;

    void clear() const
    {
        heights.clear();
        unmeasured = 0;
        laidOut.clear();
        m_estimate.reset();
    }

    double textWidth() const { return qMax(1, m_view->viewport()->width() - 2 * kSidePadding); }

    const SearchResultsModel *model() const { return m_view->resultsModel(); }

    void sizeToModel() const
    {
        const size_t rows = size_t(model()->rowCount());
        if (heights.size() != rows) {
            heights.assign(rows, -1);
            unmeasured = int(rows);
            laidOut.clear();
        }
    }

    bool isMeasured(int row) const
    {
        sizeToModel();
        return heights[size_t(row)] >= 0;
    }

    TextRow layOut(int row) const
    {
        const SearchResultsModel::Item &item = model()->item(row);
        QFont font;
        font.setPixelSize(qMax(1, qRound(fontSize)));
        static const HighlightTable none;
        TextRow r(item.text, font, Theme::colors().text,
                  SearchRow::spans(item.text, item.prefixLength, fontSize, highlights ? *highlights : none));
        r.layout(textWidth());
        return r;
    }

    int heightOf(const TextRow &r) const { return kSpaceAbove + int(std::ceil(r.height())); }

    // The row laid out, measured on the way.
    const TextRow &row(int index) const
    {
        sizeToModel();
        // Rows laid out in another scheme's colours are laid out again.
        if (std::exchange(laidOutScheme, int(Theme::scheme())) != int(Theme::scheme()))
            laidOut.clear();
        auto found = laidOut.find(index);
        if (found == laidOut.end()) {
            if (laidOut.size() >= kLaidOutRows)
                laidOut.clear();
            found = laidOut.insert(index, layOut(index));
            setHeight(index, heightOf(*found));
        }
        return *found;
    }

    // Measures a row, keeping its layout when it is to be painted next;
    // whether its height differs from the estimate.
    bool measure(int index, bool shown) const
    {
        if (isMeasured(index))
            return false;
        const int height = shown ? heightOf(row(index)) : heightOf(layOut(index));
        setHeight(index, height);
        return height != estimatedHeight(index);
    }

    int estimatedHeight(int index) const
    {
        if (!m_estimate) {
            QFont font;
            font.setPixelSize(qMax(1, qRound(fontSize)));
            const QFontMetricsF metrics(Theme::withFace(font, Theme::Face::Chinese));
            m_estimate = Estimate{metrics.height(), metrics.lineSpacing()};
        }
        // A Han character is about one em wide; the prefix's digits about half.
        const SearchResultsModel::Item &item = model()->item(index);
        const double width = (item.text.size() - item.prefixLength / 2.0) * m_estimate->charWidth;
        const int lines = qMax(1, int(std::ceil(width / textWidth())));
        return kSpaceAbove + int(std::ceil(lines * m_estimate->lineSpacing));
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const int r = index.row();
        const int height = isMeasured(r) ? heights[size_t(r)] : estimatedHeight(r);
        return QSize(int(textWidth()) + 2 * kSidePadding, height);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        row(index.row()).draw(painter, QPointF(option.rect.left() + kSidePadding, option.rect.top() + kSpaceAbove));
    }

private:
    void setHeight(int index, int height) const
    {
        int &slot = heights[size_t(index)];
        if (slot < 0)
            --unmeasured;
        slot = height;
    }

    struct Estimate
    {
        double charWidth = 0;
        double lineSpacing = 0;
    };
    mutable std::optional<Estimate> m_estimate;
    SearchResultsView *m_view;
};

SearchResultsView::SearchResultsView(QWidget *parent)
    : QListView(parent)
    , m_model(new SearchResultsModel(this))
    , m_delegate(new Delegate(this))
    , m_measuring(new QTimer(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    // Reached by Tab: ↑/↓ move the current result, Space opens its chapter as
    // a click does, Enter goes to the verse.
    setFocusPolicy(Qt::TabFocus);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setFrameShape(QFrame::NoFrame);
    setObjectName(QStringLiteral("searchResults"));
    setAccessibleName(QStringLiteral("搜索结果"));
    verticalScrollBar()->setSingleStep(20);
    connect(m_model, &QAbstractItemModel::modelReset, this, &SearchResultsView::forgetHeights);
    m_measuring->setInterval(0);
    connect(m_measuring, &QTimer::timeout, this, &SearchResultsView::measureMore);
    // Rows scrolled into view before the idle slices came to them are
    // measured before they are painted.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (allRowsMeasured())
            return;
        const QModelIndex top = indexAt(QPoint(kSidePadding, 0));
        if (!top.isValid())
            return;
        bool changed = false;
        int y = visualRect(top).top();
        for (int r = top.row(); r < m_model->rowCount() && y < viewport()->height(); ++r) {
            changed = m_delegate->measure(r, true) || changed;
            y += m_delegate->heights[size_t(r)];
        }
        if (changed)
            relayoutKeepingTop();
    });
}

SearchResultsView::~SearchResultsView() = default;

void SearchResultsView::forgetHeights()
{
    m_delegate->clear();
    m_nextToMeasure = 0;
    m_heightsChanged = false;
}

bool SearchResultsView::allRowsMeasured() const
{
    m_delegate->sizeToModel();
    return m_delegate->unmeasured == 0;
}

void SearchResultsView::measureShown()
{
    if (m_model->rowCount() == 0)
        return;
    // The row at the top now (0 after a new list), and down from it.
    const QModelIndex top = indexAt(QPoint(kSidePadding, 0));
    int y = 0;
    for (int r = top.isValid() ? top.row() : 0; r < m_model->rowCount() && y <= viewport()->height(); ++r) {
        m_heightsChanged = m_delegate->measure(r, true) || m_heightsChanged;
        y += m_delegate->heights[size_t(r)];
    }
}

void SearchResultsView::doItemsLayout()
{
    if (isVisible() && viewport()->height() > 0)
        measureShown();
    QListView::doItemsLayout();
    m_heightsChanged = false; // the layout has them now
    if (!allRowsMeasured())
        m_measuring->start();
}

void SearchResultsView::measureMore()
{
    // Slices short enough that a key or a scroll waits for none of them.
    QElapsedTimer slice;
    slice.start();
    const int rows = m_model->rowCount();
    while (m_nextToMeasure < rows && slice.elapsed() < 4) {
        m_heightsChanged = m_delegate->measure(m_nextToMeasure, false) || m_heightsChanged;
        ++m_nextToMeasure;
    }
    if (m_nextToMeasure < rows)
        return;
    m_measuring->stop();
    if (m_heightsChanged)
        relayoutKeepingTop();
}

void SearchResultsView::relayoutKeepingTop()
{
    const QModelIndex top = indexAt(QPoint(kSidePadding, 0));
    const int offset = top.isValid() ? visualRect(top).top() : 0;
    doItemsLayout();
    if (top.isValid())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + visualRect(top).top() - offset);
}

void SearchResultsView::setStyleSource(double fontSize, const HighlightTable *highlights)
{
    m_delegate->fontSize = fontSize;
    m_delegate->highlights = highlights;
    forgetHeights();
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void SearchResultsView::animateToTop(int durationMs)
{
    animateScrollToTop(this, durationMs);
}

int SearchResultsView::tagAt(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return -1;
    const QRect rect = visualRect(index);
    const TextRow &r = m_delegate->row(index.row());
    return r.spanAt(QPointF(pos.x() - rect.left() - kSidePadding, pos.y() - rect.top() - kSpaceAbove));
}

void SearchResultsView::mousePressEvent(QMouseEvent *event)
{
    m_pressPos = event->position().toPoint();
    event->accept();
}

void SearchResultsView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // Press and release must fall on the same row; blank space below the rows does nothing.
    if (!index.isValid() || indexAt(m_pressPos) != index)
        return;
    // A highlighted stretch runs its own action only.
    const int tag = tagAt(pos);
    // The prefix's tag is also above zero, so a click there arrives as highlightClicked with a tag
    // beyond the table, which receivers must expect.
    if (tag >= 0)
        Q_EMIT highlightClicked(tag);
    else
        Q_EMIT resultClicked(index.row());
}

void SearchResultsView::resizeEvent(QResizeEvent *event)
{
    // Also called when the viewport alone changes width (the scroll bar shows
    // or hides): every row is measured again at the new width.
    const bool widthChanged = event->size().width() != event->oldSize().width();
    QListView::resizeEvent(event);
    if (widthChanged) {
        forgetHeights();
        scheduleDelayedItemsLayout();
    }
}

QString SearchResultsView::goToVerseText(Script script)
{
    return script == Script::Traditional ? QStringLiteral("轉到此節") : QStringLiteral("转到此节");
}

void SearchResultsView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    if (!index.isValid())
        return;
    QMenu menu(this);
    const int row = index.row();
    menu.addAction(goToVerseText(m_script), this, [this, row] { Q_EMIT goToVerseRequested(row); });
    menu.exec(event->globalPos());
}

void SearchResultsView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        Q_EMIT goToVerseRequested(currentIndex().row());
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && currentIndex().isValid()) {
        Q_EMIT resultClicked(currentIndex().row());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void SearchResultsView::focusInEvent(QFocusEvent *event)
{
    // The first result is current when the keyboard arrives.
    if (!currentIndex().isValid() && m_model->rowCount() > 0)
        setCurrentIndex(m_model->index(0, 0));
    QListView::focusInEvent(event);
    viewport()->update();
}

void SearchResultsView::focusOutEvent(QFocusEvent *event)
{
    QListView::focusOutEvent(event);
    viewport()->update();
}

void SearchResultsView::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    if (!hasFocus() || !currentIndex().isValid())
        return;
    // The current result: a ring in the focus colour.
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::colors().focusRing, 2));
    painter.drawRoundedRect(QRectF(visualRect(currentIndex())).adjusted(1, 1, -1, -1), 3, 3);
}
