// SPDX-License-Identifier: GPL-3.0-or-later
#include "side_drawer.h"

#include "shell/theme.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QVariantAnimation>

// Slides a panel in and out at the right edge by one number from 0 to 1. Each animation tick goes
// through setShown, which stores the number, sets the veil by it and places the panel. Opening and
// closing set the open flag before they restart the animation from the stored number, and the
// finished handler reads that flag to hide the drawer only after a slide out.
SideDrawer::SideDrawer(QWidget *parent)
    : Overlay(parent)
    , m_panel(new QWidget(this))
    , m_slide(new QVariantAnimation(this))
{
    Theme::wearStyleSheet(this);
    setVeilColor(Theme::kModalVeil);
    setVeilStrength(0);
    setDismissedByOutsideTap(true);
    setContent(m_panel);
    m_slide->setDuration(kSlideMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setShown(v.toDouble()); });
    connect(m_slide, &QVariantAnimation::finished, this, [this] {
        if (!m_open)
            hide();
    });
    hide();
}

void SideDrawer::setPanelWidth(int width, int gap)
{
    m_width = width;
    m_gap = gap;
    placeContent();
}

void SideDrawer::open()
{
    if (m_open)
        return;
    m_open = true;
    present();
    opening();
    // A slide turned round at 0.4 runs from 0.4 to 1, but still takes the full kSlideMs.
    m_slide->stop();
    m_slide->setStartValue(m_shown);
    m_slide->setEndValue(1.0);
    m_slide->start();
}

void SideDrawer::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_slide->stop();
    m_slide->setStartValue(m_shown);
    m_slide->setEndValue(0.0);
    m_slide->start();
    restoreFocus();
    Q_EMIT closed();
}

void SideDrawer::dismiss()
{
    close();
}

void SideDrawer::setShown(double shown)
{
    m_shown = shown;
    setVeilStrength(shown);
    placeContent();
}

void SideDrawer::placeContent()
{
    // In a drawer 360 wide with a gap of 80, a panel of 304 shrinks to 280; at 0.5 shown its left
    // edge stands at 360 - 140 = 220. The inner qMax keeps the width from going negative when the
    // gap is the larger.
    const int width = qMin(m_width, qMax(0, this->width() - m_gap));
    m_panel->setGeometry(this->width() - int(width * m_shown), 0, width, height());
}

QVBoxLayout *SideDrawer::titledColumn(const QString &title, QLabel **heading)
{
    m_panel->setAutoFillBackground(true);
    QPalette pal = m_panel->palette();
    pal.setColor(QPalette::Window, Theme::colors().window);
    m_panel->setPalette(pal);

    // A widget takes only one layout, so call this at most once for a drawer.
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(6);
    auto *label = new QLabel(title);
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPixelSize(18);
    label->setFont(bold);
    column->addWidget(label);
    if (heading)
        *heading = label;
    return column;
}
