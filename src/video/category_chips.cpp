// SPDX-License-Identifier: GPL-3.0-or-later
#include "category_chips.h"

#include "shell/theme.h"
#include "video/grid_geometry.h"
#include "utils/text_scale.h"

#include <QPainter>
#include <QKeyEvent>

// Shows categories as a grid of push buttons and reports the id of the one clicked. The container
// rebuilds its chips only when the category list changes; otherwise it just moves the selection.
// Its height for a given width and the chips' places come from the same grid calculation, so the
// rows fit the height it asks the layout for.
CategoryChip::CategoryChip(const QString &name, QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("categoryChip"));
    setText(name);
    setAccessibleName(name);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void CategoryChip::keyPressEvent(QKeyEvent *event)
{
    // The base button already handles Space; Enter is added here and goes through click(), so it
    // emits the same signal as the mouse.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void CategoryChip::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void CategoryChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Theme::Colors &colors = Theme::colors();
    painter.fillRect(rect(), m_selected ? colors.accent : colors.chip);
    painter.setPen(colors.accent);
    // Inset by half a pixel so that the thin line stays inside the widget: in a 120 × 40 chip it
    // runs from 0.5 to 119.5 across.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setPen(m_selected ? colors.onAccent : colors.onChip);
    const QRect inner = rect().adjusted(4, 2, -4, -2);
    // The name grows with the window's text scale inside the chip's cell.
    const QFont name = TextScale::grown(font(), TextScale::factor());
    painter.setFont(name);
    painter.drawText(inner, Qt::AlignCenter, QFontMetrics(name).elidedText(text(), Qt::ElideRight, inner.width()));
    if (hasFocus()) {
        painter.setPen(QPen(m_selected ? colors.focusRingOnAccent : colors.focusRing, 2));
        // A pen 2 wide, centred 2 pixels in, covers pixels 1 to 3 and leaves the outer border
        // visible.
        painter.drawRect(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
}

CategoryChips::CategoryChips(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("categoryChips"));
    // Not Fixed: a fixed height would be held to the size hint the layout
    // took at the width before, and a wider window gives taller cells. The
    // item grid below takes the spare height, so the row keeps the height
    // its rows need at the width it has.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(TextScale::Notifier::instance(), &TextScale::Notifier::changed, this, [this] {
        // A repaint is enough, since the cell size does not depend on the text scale.
        for (CategoryChip *chip : std::as_const(m_chips))
            chip->update();
    });
}

void CategoryChips::setCategories(const QList<SecondCategoryModel> &categories, qint64 selectedBid)
{
    // An equal list keeps its chips, and with them the keyboard focus. A different one deletes
    // them at once, so pointers from chipAt do not outlive the change.
    if (categories != m_categories) {
        m_categories = categories;
        qDeleteAll(m_chips);
        m_chips.clear();
        for (const SecondCategoryModel &category : categories) {
            auto *chip = new CategoryChip(category.bname.value_or(QString()), this);
            const qint64 chipBid = category.bid.value_or(0);
            connect(chip, &CategoryChip::clicked, this, [this, chipBid] { Q_EMIT categoryClicked(chipBid); });
            // A child added to a parent that is already visible stays hidden until shown.
            chip->show();
            m_chips.append(chip);
        }
        updateGeometry();
        // Called directly because a new list may leave the widget's size as it was, and then no
        // resize event would place the chips.
        layoutChips();
    }
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips.at(i)->setSelected(m_categories.at(i).bid.value_or(0) == selectedBid);
}

int CategoryChips::heightForWidth(int width) const
{
    return GridGeometry::forWidth(width, kMaxCellWidth, kSpacing, kAspectRatio).height(int(m_chips.size()));
}

QSize CategoryChips::sizeHint() const
{
    // Before the first layout the width may be too small to be useful, so the hint assumes room
    // for at least one full cell.
    const int width = std::max(this->width(), kMaxCellWidth);
    return {width, heightForWidth(width)};
}

void CategoryChips::resizeEvent(QResizeEvent *)
{
    layoutChips();
}

void CategoryChips::layoutChips()
{
    const GridGeometry grid = GridGeometry::forWidth(width(), kMaxCellWidth, kSpacing, kAspectRatio);
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips.at(i)->setGeometry(QRect(grid.origin(i), grid.cell));
}
