// SPDX-License-Identifier: GPL-3.0-or-later
#include "search_results_view.h"

#include "shell/scroll_animation.h"
#include "shell/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include <cmath>

namespace {
constexpr int kSpaceAbove = 6;
constexpr int kSidePadding = 4;
} // namespace

namespace SearchRow {

QString prefix(const QString &shortName, qint64 chapter, qint64 verse)
{
    return shortName + QLatin1Char(' ') + QString::number(chapter) + QLatin1Char(':') + QString::number(verse)
        + QLatin1Char(' ');
}

QList<TextRow::Span> spans(const QString &rowText, int prefixLength, double fontSize, const HighlightTable &highlights)
{
    QList<TextRow::Span> result;
    result.append({0, prefixLength, Theme::kMain, fontSize, 0, kPrefixTag});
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
                result.append({int(at), int(key.size()), style.color, style.fontSize, 0, h});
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
// width and painting at another drew two lines into a one-line row.)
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
    mutable std::vector<TextRow> cache;
    mutable std::vector<double> cachedWidth;

    void clear() const
    {
        cache.clear();
        cachedWidth.clear();
    }

    double textWidth() const { return qMax(1, m_view->viewport()->width() - 2 * kSidePadding); }

    TextRow &row(const QModelIndex &index) const
    {
        const double width = textWidth();
        const auto *model = static_cast<const SearchResultsModel *>(index.model());
        if (cache.size() != size_t(model->rowCount())) {
            cache.assign(size_t(model->rowCount()), TextRow());
            cachedWidth.assign(size_t(model->rowCount()), -1);
        }
        TextRow &r = cache[size_t(index.row())];
        if (cachedWidth[size_t(index.row())] != width) {
            const SearchResultsModel::Item &item = model->item(index.row());
            QFont font;
            font.setPixelSize(qMax(1, qRound(fontSize)));
            static const HighlightTable none;
            r = TextRow(item.text, font, Qt::black,
                        SearchRow::spans(item.text, item.prefixLength, fontSize, highlights ? *highlights : none));
            r.layout(width);
            cachedWidth[size_t(index.row())] = width;
        }
        return r;
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        return QSize(int(textWidth()) + 2 * kSidePadding, kSpaceAbove + int(std::ceil(row(index).height())));
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        row(index).draw(painter, QPointF(option.rect.left() + kSidePadding, option.rect.top() + kSpaceAbove));
    }

private:
    SearchResultsView *m_view;
};

SearchResultsView::SearchResultsView(QWidget *parent)
    : QListView(parent)
    , m_model(new SearchResultsModel(this))
    , m_delegate(new Delegate(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    // Thousands of results: lay them out in batches so the first rows show at once.
    setLayoutMode(QListView::Batched);
    setBatchSize(60);
    setFrameShape(QFrame::NoFrame);
    setObjectName(QStringLiteral("searchResults"));
    verticalScrollBar()->setSingleStep(20);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_delegate->clear(); });
}

void SearchResultsView::setStyleSource(double fontSize, const HighlightTable *highlights)
{
    m_delegate->fontSize = fontSize;
    m_delegate->highlights = highlights;
    m_delegate->clear();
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
    const TextRow &r = m_delegate->row(index);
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
    if (!index.isValid() || indexAt(m_pressPos) != index)
        return;
    // A highlighted stretch runs its own action only.
    const int tag = tagAt(pos);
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
        m_delegate->clear();
        scheduleDelayedItemsLayout();
    }
}
