// SPDX-License-Identifier: GPL-3.0-or-later
#include "step_button.h"

#include "shell/theme.h"

#include <QAccessible>
#include <QPainter>

namespace {

// Around the text: 4 px to either side, 3 px above and below.
constexpr int kPadX = 4;
constexpr int kPadY = 3;
constexpr qreal kRadius = 2;

} // namespace

StepButton::StepButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void StepButton::setLeads(bool leads)
{
    if (leads == m_leads)
        return;
    m_leads = leads;
    update();
    // Reported disabled where it leads nowhere: a screen reader hears the change.
    QAccessible::State changed;
    changed.disabled = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

QSize StepButton::sizeHint() const
{
    // The text's own box, as a push button measures it.
    return QFontMetrics(Theme::fontForText(font(), text())).size(Qt::TextShowMnemonic, text()) + QSize(2 * kPadX, 2 * kPadY);
}

QSize StepButton::minimumSizeHint() const
{
    return sizeHint();
}

void StepButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const Theme::Colors &colors = Theme::colors();
    p.setBrush(m_leads ? colors.accent : colors.disabled);
    p.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
    p.setPen(m_leads ? colors.onAccent : colors.onDisabled);
    p.setFont(Theme::fontForText(font(), text()));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
}
