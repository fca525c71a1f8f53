// SPDX-License-Identifier: GPL-3.0-or-later
#include "chip_row.h"

#include <QEvent>

#include <algorithm>

// Lays visible chips out in lines from left to right and reports the room they need. One routine,
// arrange, both measures and places: the size queries run it without applying, while a resize or a
// layout request applies it at the real width, so the reported height and the placing follow the
// same line breaks.
ChipRow::ChipRow(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ChipRow::addChip(QWidget *chip)
{
    chip->setParent(this);
    m_chips.append(chip);
    updateGeometry();
}

void ChipRow::setSpacing(int spacing)
{
    m_spacing = spacing;
    updateGeometry();
}

int ChipRow::arrange(int width, bool apply) const
{
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    for (QWidget *chip : m_chips) {
        if (chip->isHidden())
            continue;
        const QSize size = chip->sizeHint();
        // The x > 0 test keeps a chip wider than the row on the line it starts, with no empty line
        // above it. At width 100 and spacing 4, chips of 60 and 40 wrap, as 64 + 40 is 104.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += lineHeight + m_spacing;
            lineHeight = 0;
        }
        if (apply)
            chip->setGeometry(x, y, size.width(), size.height());
        x += size.width() + m_spacing;
        lineHeight = std::max(lineHeight, size.height());
    }
    return y + lineHeight;
}

int ChipRow::heightForWidth(int width) const
{
    return arrange(width, false);
}

QSize ChipRow::sizeHint() const
{
    int width = 0;
    for (QWidget *chip : m_chips)
        width += chip->isHidden() ? 0 : chip->sizeHint().width() + m_spacing;
    // The sum holds one spacing too many, after the last chip; with no visible chip it would come
    // to -m_spacing, hence the floor of 0.
    return QSize(std::max(0, width - m_spacing), arrange(QWIDGETSIZE_MAX, false));
}

QSize ChipRow::minimumSizeHint() const
{
    int width = 0;
    for (QWidget *chip : m_chips)
        width = std::max(width, chip->isHidden() ? 0 : chip->sizeHint().width());
    return QSize(width, arrange(width, false));
}

void ChipRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(width(), true);
}

bool ChipRow::event(QEvent *event)
{
    // A chip's new text changes its width, and with it the lines.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        arrange(width(), true);
    }
    return QWidget::event(event);
}
