#include "chapter_grid.h"

#include "utils/app_config.h"

#include <QMouseEvent>
#include <QPainter>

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
