// SPDX-License-Identifier: GPL-3.0-or-later
#include "chapter_grid.h"

#include "shell/theme.h"
#include "utils/text_scale.h"

#include <QAccessible>
#include <QTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {
// The border's pixel, and one more where a fractional cell edge blurs it.
constexpr double kBorder = 2.0;
constexpr double kNumberPadding = 3.0;
} // namespace

ChapterGrid::ChapterGrid(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setCursor(Qt::PointingHandCursor);
}

void ChapterGrid::setChapters(int count, int selected)
{
    if (count == m_count && selected == m_selected)
        return;
    const bool resized = count != m_count;
    m_count = count;
    m_selected = selected;
    m_cursor = qBound(0, selected - 1, qMax(0, count - 1));
    if (resized)
        updateGeometry();
    update();
}

int ChapterGrid::heightForWidth(int width) const
{
    return int(std::ceil(layoutForWidth(width).height(m_count)));
}

QSize ChapterGrid::sizeHint() const
{
    return QSize(200, heightForWidth(width() > 0 ? width() : 200));
}

QRect ChapterGrid::cellRect(int index) const
{
    return layoutForWidth(width()).cellRect(index).toRect();
}

int ChapterGrid::columns() const
{
    return layoutForWidth(width()).columns;
}

void ChapterGrid::setCursorCell(int cell)
{
    cell = qBound(0, cell, qMax(0, m_count - 1));
    if (cell == m_cursor)
        return;
    m_cursor = cell;
    update();
}

void ChapterGrid::setTextScale(double factor)
{
    if (factor == m_textScale)
        return;
    m_textScale = factor;
    updateGeometry();
    update();
}

void ChapterGrid::setCursorShown(bool shown)
{
    if (shown == m_cursorShown)
        return;
    m_cursorShown = shown;
    update();
}

void ChapterGrid::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ChapterGridLayout layout = layoutForWidth(width());
    const Theme::Colors &colors = Theme::colors();
    const QColor main = colors.accent;
    const QFont numbers = Theme::withFace(TextScale::grown(font(), m_textScale), Theme::Face::Latin);
    // A number keeps 3 pixels clear of its cell's border on each side: where
    // a scroll bar narrows the cells, three-digit numbers take a smaller size.
    QFont narrow = numbers;
    const QString widest = QString::number(std::max(m_count, 1));
    const double room = layout.cellWidth - 2 * (kBorder + kNumberPadding);
    const double advance = QFontMetricsF(numbers).horizontalAdvance(widest);
    if (advance > room && room > 0) {
        const double scale = room / advance;
        if (numbers.pixelSize() > 0)
            narrow.setPixelSize(std::max(6, int(numbers.pixelSize() * scale)));
        else
            narrow.setPointSizeF(std::max(5.0, numbers.pointSizeF() * scale));
    }
    // Only the cells in the part to paint: a long book's grid is mostly
    // scrolled out of its area, and each cell costs a text layout and an
    // antialiased outline even where the paint would be clipped away.
    const QRectF exposed(event->rect());
    for (int i = 0; i < m_count; ++i) {
        const QRectF cell = layout.cellRect(i);
        if (!cell.intersects(exposed))
            continue;
        const bool selected = i + 1 == m_selected;
        p.fillRect(cell, selected ? main : colors.base);
        p.setPen(QPen(main, 1));
        p.drawRect(cell.adjusted(0.5, 0.5, -0.5, -0.5));
        p.setPen(selected ? colors.onAccent : main);
        const QString label = QString::number(i + 1);
        p.setFont(QFontMetricsF(numbers).horizontalAdvance(label) > room ? narrow : numbers);
        p.drawText(cell, Qt::AlignCenter, label);
    }
    if (m_cursorShown && m_cursor < m_count) {
        // A ring inside the cell, so that it is not cut at the grid's edges,
        // in the focus colour of what it lies on.
        p.setPen(QPen(m_cursor + 1 == m_selected ? colors.focusRingOnAccent : colors.focusRing, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(layout.cellRect(m_cursor).adjusted(1.5, 1.5, -1.5, -1.5));
    }
}

void ChapterGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int cell = layoutForWidth(width()).cellAt(event->position(), m_count);
    if (cell >= 0)
        Q_EMIT chapterClicked(QString::number(cell + 1).toInt());
}

ChapterGridArea::ChapterGridArea(QWidget *parent)
    : QScrollArea(parent)
    , m_grid(new ChapterGrid)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    // Reached by Tab; a click on a cell opens the chapter and leaves the
    // focus where it was.
    setFocusPolicy(Qt::TabFocus);
    // Transparent: while the grid fits, the box is invisible.
    viewport()->setAutoFillBackground(false);
    m_grid->setAutoFillBackground(false);
    setWidget(m_grid);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    verticalScrollBar()->setSingleStep(12);
    m_grid->installEventFilter(this);
}

void ChapterGridArea::setChapters(int count, int selected)
{
    const bool moved = selected != m_grid->selected() || count != m_grid->count();
    const bool resized = count != m_grid->count();
    m_grid->setChapters(count, selected);
    if (resized)
        updateGeometry();
    if (moved)
        revealSelected();
    // A chapter opened from the grid: the cell under the cursor, now the
    // selected one, is heard again with its new state.
    if (moved && hasFocus())
        QTimer::singleShot(0, this, &ChapterGridArea::announceCursor);
}

void ChapterGridArea::setTextScale(double factor)
{
    if (factor == m_grid->textScale())
        return;
    m_grid->setTextScale(factor);
    updateGeometry();
    revealSelected();
}

void ChapterGridArea::setHeightCap(int height)
{
    height = qMax(0, height);
    if (height == m_cap)
        return;
    m_cap = height;
    setMaximumHeight(height);
    updateGeometry();
}

int ChapterGridArea::heightForWidth(int width) const
{
    // The whole grid at the full width; the layout holds it to the cap, and
    // then the scroll bar takes its part of the width.
    return qMin(m_cap, m_grid->heightForWidth(width));
}

QSize ChapterGridArea::sizeHint() const
{
    const int w = width() > 0 ? width() : 200;
    return QSize(200, heightForWidth(w));
}

QSize ChapterGridArea::minimumSizeHint() const
{
    return QSize(0, 0);
}

void ChapterGridArea::revealSelected()
{
    revealCell(m_grid->selected() - 1);
}

void ChapterGridArea::revealCell(int index)
{
    if (index < 0 || index >= m_grid->count()) {
        verticalScrollBar()->setValue(0);
        return;
    }
    const QRect cell = m_grid->cellRect(index);
    // The cell whole, with the gap around it.
    const int gap = int(ChapterGridLayout::kSpacing);
    QScrollBar *bar = verticalScrollBar();
    const int top = cell.top() - gap;
    const int bottom = cell.bottom() + 1 + gap;
    const int view = viewport()->height();
    if (top < bar->value())
        bar->setValue(top);
    else if (bottom > bar->value() + view)
        bar->setValue(bottom - view);
}

bool ChapterGridArea::eventFilter(QObject *watched, QEvent *event)
{
    // The grid is laid out anew when the box's width or height changes; its
    // cells move, so the selected one is brought back into view, once the
    // scroll area has set the bar's range for the grid's new height (until
    // then the bar would clamp the place to the old range).
    const bool handled = QScrollArea::eventFilter(watched, event);
    if (watched == m_grid && event->type() == QEvent::Resize)
        revealSelected();
    return handled;
}

void ChapterGridArea::resizeEvent(QResizeEvent *event)
{
    // A lower box shows fewer rows: the selected one stays among them.
    QScrollArea::resizeEvent(event);
    revealSelected();
}

bool ChapterGridArea::moveCursor(int key)
{
    const int columns = qMax(1, m_grid->columns());
    const int cursor = m_grid->cursorCell();
    switch (key) {
    case Qt::Key_Left:
        m_grid->setCursorCell(cursor - 1);
        break;
    case Qt::Key_Right:
        m_grid->setCursorCell(cursor + 1);
        break;
    case Qt::Key_Up:
        if (cursor - columns >= 0)
            m_grid->setCursorCell(cursor - columns);
        break;
    case Qt::Key_Down:
        if (cursor + columns < m_grid->count())
            m_grid->setCursorCell(cursor + columns);
        break;
    case Qt::Key_Home:
        m_grid->setCursorCell(0);
        break;
    case Qt::Key_End:
        m_grid->setCursorCell(m_grid->count() - 1);
        break;
    default:
        return false;
    }
    revealCell(m_grid->cursorCell());
    announceCursor();
    return true;
}

void ChapterGridArea::announceCursor()
{
    // The cell under the cursor takes the focus, for a screen reader.
    if (!hasFocus() || m_grid->count() == 0)
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(m_grid->cursorCell());
    QAccessible::updateAccessibility(&event);
}

void ChapterGridArea::keyPressEvent(QKeyEvent *event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && moveCursor(event->key())) {
        event->accept();
        Q_EMIT keyPressUsed(event);
        return;
    }
    if (plain && m_grid->count() > 0
        && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        event->accept();
        Q_EMIT keyPressUsed(event);
        Q_EMIT m_grid->chapterClicked(m_grid->cursorCell() + 1);
        return;
    }
    // Page keys scroll the box; keys that do not scroll are ignored here and
    // travel on to the parent.
    QScrollArea::keyPressEvent(event);
    if (event->isAccepted())
        Q_EMIT keyPressUsed(event);
}

void ChapterGridArea::focusInEvent(QFocusEvent *event)
{
    // The cursor starts on the chapter being read.
    m_grid->setCursorCell(m_grid->selected() - 1);
    m_grid->setCursorShown(true);
    revealCell(m_grid->cursorCell());
    QScrollArea::focusInEvent(event);
    // After the box's own focus event, so that the cell is what is heard.
    QTimer::singleShot(0, this, &ChapterGridArea::announceCursor);
}

void ChapterGridArea::focusOutEvent(QFocusEvent *event)
{
    m_grid->setCursorShown(false);
    QScrollArea::focusOutEvent(event);
}
