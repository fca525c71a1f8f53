#include "chapter_grid.h"

#include "utils/app_config.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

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
    if (resized)
        updateGeometry();
    update();
}

int ChapterGrid::heightForWidth(int width) const
{
    return int(std::ceil(ChapterGridLayout::forWidth(width).height(m_count)));
}

QSize ChapterGrid::sizeHint() const
{
    return QSize(200, heightForWidth(width() > 0 ? width() : 200));
}

QRect ChapterGrid::cellRect(int index) const
{
    return ChapterGridLayout::forWidth(width()).cellRect(index).toRect();
}

void ChapterGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ChapterGridLayout layout = ChapterGridLayout::forWidth(width());
    const QColor main = AppConfig::mainQColor();
    QFont font = this->font();
    p.setFont(font);
    for (int i = 0; i < m_count; ++i) {
        const QRectF cell = layout.cellRect(i);
        const bool selected = i + 1 == m_selected;
        p.fillRect(cell, selected ? main : QColor(Qt::white));
        p.setPen(QPen(main, 1));
        p.drawRect(cell.adjusted(0.5, 0.5, -0.5, -0.5));
        p.setPen(selected ? QColor(Qt::white) : main);
        p.drawText(cell, Qt::AlignCenter, QString::number(i + 1));
    }
}

void ChapterGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int cell = ChapterGridLayout::forWidth(width()).cellAt(event->position(), m_count);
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
    setFocusPolicy(Qt::StrongFocus);
    // Transparent: while the grid fits, the box is invisible.
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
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
    const int index = m_grid->selected() - 1;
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
    // cells move, so the selected one is brought back into view.
    if (watched == m_grid && event->type() == QEvent::Resize)
        revealSelected();
    return QScrollArea::eventFilter(watched, event);
}

void ChapterGridArea::keyPressEvent(QKeyEvent *event)
{
    // Keys that do not scroll are ignored here and travel on to the parent.
    QScrollArea::keyPressEvent(event);
    if (event->isAccepted())
        Q_EMIT keyPressUsed(event);
}
