// SPDX-License-Identifier: GPL-3.0-or-later
#include "verse_list_view.h"

#include "bible/verse_selection.h"
#include "shell/scroll_animation.h"
#include "shell/theme.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

#include <utility>

// Layout, scrolling and painting of the verse list; keys, the pointer and
// tooltips are in verse_list_view_input.cpp.


VerseListView::VerseListView(QWidget *parent)
    : QListView(parent)
    , m_model(new VerseListModel(this))
    , m_delegate(new VerseDelegate(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    m_delegate->setWidthSource(viewport());
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(20);
    viewport()->setAutoFillBackground(false); // the page shows through
    setAccessibleName(QStringLiteral("经文"));
    // The selected verses are the view's selection too, which is what a
    // screen reader reads as an item's selected state (the view draws its
    // own red; the toolkit's selection is never painted).
    connect(m_model, &QAbstractItemModel::modelReset, this, &VerseListView::mirrorSelection);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &VerseListView::mirrorSelection);
}

void VerseListView::mirrorSelection()
{
    QItemSelection selection;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->item(row).selected)
            selection.select(m_model->index(row), m_model->index(row));
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void VerseListView::setReadingVerse(qint64 verse)
{
    const int row = m_model->setReadingVerse(verse);
    if (row >= 0)
        scrollTo(m_model->index(row), QAbstractItemView::EnsureVisible);
}

void VerseListView::keepTopRow()
{
    // Rows wrap anew at another width or size: the reader keeps the verse at
    // the top, not the scroll offset in pixels. (A chapter's first layouts
    // place their top verse themselves.)
    if (m_keptRow >= 0 || m_measureShownFirst || m_measureRest || m_pendingTopVerse > 0)
        return;
    const QModelIndex top = indexAt(QPoint(VerseDelegate::kSidePadding, 0));
    if (!top.isValid())
        return;
    const QRect rect = visualRect(top);
    m_keptRow = top.row();
    m_keptFraction = rect.height() > 0 ? qBound(0.0, double(-rect.top()) / rect.height(), 1.0) : 0.0;
}

void VerseListView::setFontSize(double size)
{
    if (size == m_delegate->fontSize())
        return;
    keepTopRow();
    m_delegate->setFontSize(size);
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void VerseListView::markVerses(qint64 first, qint64 last, int durationMs)
{
    if (!m_markTimer) {
        m_markTimer = new QTimer(this);
        m_markTimer->setSingleShot(true);
        connect(m_markTimer, &QTimer::timeout, this, [this] { markVerses(0, 0, 0); });
    }
    m_delegate->setMarkedVerses(first, last);
    if (first > 0 && durationMs > 0)
        m_markTimer->start(durationMs);
    else
        m_markTimer->stop();
    viewport()->update();
}

void VerseListView::resetChapter()
{
    m_currentVerse = -1; // a new chapter starts again from the verse in view
    if (m_markTimer && m_markTimer->isActive())
        markVerses(0, 0, 0);
    m_delegate->clearCache();
    m_delegate->measureAllRows();
    m_measureShownFirst = true;
    m_measureRest = false;
    setHovered(-1);
    m_pendingTopVerse = 0;
    m_pendingTopPlaced = false;
    m_keptRow = -1;
}

qint64 VerseListView::topVerse() const
{
    if (m_model->rowCount() == 0)
        return 0;
    QModelIndex top = indexAt(QPoint(VerseDelegate::kSidePadding, 0));
    if (!top.isValid())
        top = m_model->index(0);
    return VerseSelection::verseNumberOf(m_model->item(top.row()).reference);
}

void VerseListView::showVerseAtTop(qint64 verse)
{
    m_pendingTopVerse = verse;
    m_pendingTopPlaced = false;
    applyPendingTop();
}

void VerseListView::applyPendingTop()
{
    // Until the list is shown at its size the rows have no final height,
    // and a scroll made now would land elsewhere once they have.
    if (m_pendingTopVerse <= 0 || !isVisible() || viewport()->height() <= 0)
        return;
    const int row = rowOfVerse(m_pendingTopVerse);
    if (row < 0) {
        m_pendingTopVerse = 0; // not in this chapter
        return;
    }
    if (m_measureRest) {
        const RowRange rows = rowsShownFirst();
        if (rows.first < m_delegate->measuredFrom() || rows.end > m_delegate->measuredRows()) {
            // Asked for after the first layout: the verse and the screen
            // below it are measured first, or it would be shown at estimated
            // heights. The layout comes back here, measured.
            doItemsLayout();
            return;
        }
    }
    const QRect rect = visualRect(m_model->index(row));
    if (!rect.isValid())
        return; // not laid out yet
    verticalScrollBar()->setValue(verticalScrollBar()->value() + rect.top());
    // Kept until the rows are painted: a layout that follows before then
    // (the scroll bar coming in narrows the rows, which wrap anew) moves
    // the verse, and the next geometry update puts it back at the top.
    m_pendingTopPlaced = true;
}

int VerseListView::rowOfVerse(qint64 verse) const
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (VerseSelection::verseNumberOf(m_model->item(row).reference) == verse)
            return row;
    }
    return -1;
}

// A new chapter's first layout measures the rows it shows first (see
// rowsShownFirst). The other rows get estimated heights, and are measured by
// a second layout after the first paint, which keeps the top row where it
// is. A long chapter's first frame then waits only for the rows it shows.
// Until that paint, every layout measures what it shows again: the viewport
// may have grown, or narrowed as the scroll bar came in.
void VerseListView::doItemsLayout()
{
    const bool first = m_measureShownFirst;
    if ((first || m_measureRest) && isVisible() && viewport()->height() > 0) {
        m_measureShownFirst = false;
        RowRange rows = rowsShownFirst();
        // Rows measured for this screen stay measured. Those of another
        // place in the chapter (its start, laid out before the verse to show
        // was known) are off the screen now, and left for the second layout.
        if (!first && rows.first <= m_delegate->measuredRows() && rows.end >= m_delegate->measuredFrom()) {
            rows.first = qMin(rows.first, m_delegate->measuredFrom());
            rows.end = qMax(rows.end, m_delegate->measuredRows());
        }
        if (rows.first > 0 || rows.end < m_model->rowCount()) {
            m_delegate->setMeasuredRows(rows.first, rows.end);
            m_measureRest = true;
        } else {
            m_delegate->measureAllRows();
            m_measureRest = false;
        }
    }
    QListView::doItemsLayout();
    if (m_keptRow >= 0 && !m_measureRest) {
        const int row = std::exchange(m_keptRow, -1);
        if (row < m_model->rowCount()) {
            const QRect rect = visualRect(m_model->index(row));
            verticalScrollBar()->setValue(verticalScrollBar()->value() + rect.top() + qRound(m_keptFraction * rect.height()));
        }
    }
}

// The rows the first screen shows, measured at the width they are shown at
// until one reaches past the bottom of the viewport: the measured rows are
// then taller than the viewport whenever the chapter is, so the scroll bar is
// in place from the first paint. With a verse to bring to the top, they run
// from that verse down (and up from it, when the chapter ends before the
// viewport does); the rows above it keep estimated heights until the second
// layout. Otherwise they run from the chapter's start through the scroll
// position.
VerseListView::RowRange VerseListView::rowsShownFirst() const
{
    const int count = m_model->rowCount();
    const int height = viewport()->height();
    auto rowHeight = [this](int row) { return m_delegate->measuredHeight(m_model->index(row)); };
    const int topRow = m_pendingTopVerse > 0 ? rowOfVerse(m_pendingTopVerse) : -1;
    if (topRow > 0) {
        RowRange rows{topRow, topRow};
        int y = 0;
        for (; rows.end < count && y <= height; ++rows.end)
            y += rowHeight(rows.end);
        for (; rows.first > 0 && y <= height; --rows.first)
            y += rowHeight(rows.first - 1);
        return rows;
    }
    RowRange rows;
    int y = 0;
    const int bottom = qMax(verticalScrollBar()->value(), m_chapterScroll) + height;
    for (; rows.end < count && y <= bottom; ++rows.end)
        y += rowHeight(rows.end);
    return rows;
}

void VerseListView::layOutChapter(int scrolled)
{
    m_chapterScroll = scrolled;
    doItemsLayout();
    m_chapterScroll = 0;
    verticalScrollBar()->setValue(scrolled);
}

void VerseListView::measureRest()
{
    if (m_delegate->measuresAll(m_model->rowCount()))
        return; // a new chapter came first
    const QModelIndex top = indexAt(QPoint(VerseDelegate::kSidePadding, 0));
    const int offset = top.isValid() ? visualRect(top).top() : 0;
    m_delegate->measureAllRows();
    doItemsLayout();
    if (top.isValid())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + visualRect(top).top() - offset);
}

void VerseListView::updateGeometries()
{
    QListView::updateGeometries();
    applyPendingTop();
    // Rows measured anew move under a still pointer too.
    if (m_pointer)
        setHovered(verseRowAt(*m_pointer));
}

void VerseListView::paintEvent(QPaintEvent *event)
{
    if (std::exchange(m_pendingTopPlaced, false))
        m_pendingTopVerse = 0;
    QListView::paintEvent(event);
    if (std::exchange(m_measureRest, false))
        QTimer::singleShot(0, this, &VerseListView::measureRest);
    if (!focusFrameShown())
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::colors().focusRing, 2));
    painter.drawRoundedRect(QRectF(viewport()->rect()).adjusted(1, 1, -1, -1), 4, 4);
    if (m_currentVerse >= 0 && m_currentVerse < m_model->rowCount()) {
        // The current verse: a ring round its text.
        const QModelIndex index = m_model->index(m_currentVerse);
        const QRect verse = m_delegate->verseRect(visualRect(index), index).adjusted(3, 0, -3, 0);
        painter.drawRoundedRect(QRectF(verse).adjusted(1, 1, -1, -1), 3, 3);
    }
}

void VerseListView::animateToTop(int durationMs)
{
    animateScrollToTop(this, durationMs);
}

void VerseListView::setMarks(const QHash<qint64, VerseListModel::Marks> &byVerse)
{
    keepTopRow();
    const bool textChanged = m_model->setMarks(byVerse);
    if (textChanged)
        scheduleDelayedItemsLayout();
    else
        m_keptRow = -1;
    viewport()->update();
}

void VerseListView::resizeEvent(QResizeEvent *event)
{
    // Also called when only the viewport's width changes (scroll bar shown or
    // hidden): items are measured again at the width they are painted at.
    const bool widthChanged = event->size().width() != event->oldSize().width();
    if (widthChanged)
        keepTopRow();
    m_delegate->clearCache();
    QListView::resizeEvent(event);
    if (widthChanged)
        scheduleDelayedItemsLayout();
}
