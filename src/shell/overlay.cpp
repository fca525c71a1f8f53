// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay.h"

#include "shell/shell_accessibility.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

Overlay::Overlay(QWidget *parent)
    : QWidget(parent)
{
    ShellAccessibility::install();
    setGeometry(parent->rect());
    parent->installEventFilter(this);
}

void Overlay::setVeilColor(const QColor &color)
{
    m_veil = color;
    update();
}

void Overlay::setVeilStrength(double strength)
{
    m_strength = strength;
    update();
}

void Overlay::setContent(QWidget *content)
{
    m_content = content;
    placeContent();
}

void Overlay::present()
{
    setGeometry(parentWidget()->rect());
    show();
    raise();
}

void Overlay::placeContent()
{
    if (!m_content)
        return;
    m_content->adjustSize();
    m_content->move((width() - m_content->width()) / 2, (height() - m_content->height()) / 2);
}

void Overlay::dismiss()
{
    deleteLater();
}

bool Overlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void Overlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeContent();
}

void Overlay::paintEvent(QPaintEvent *)
{
    QColor veil = m_veil;
    veil.setAlpha(int(veil.alpha() * m_strength));
    if (veil.alpha() > 0)
        QPainter(this).fillRect(rect(), veil);
}

void Overlay::mousePressEvent(QMouseEvent *event)
{
    // Presses on the content arrive here only when no control of it took
    // them; they never count as outside. Either way the press stays here:
    // nothing under the veil is reached.
    const bool inside = m_content && m_content->isVisible() && m_content->geometry().contains(event->position().toPoint());
    if (!inside && m_outsideTap)
        dismiss();
}

void Overlay::keyPressEvent(QKeyEvent *event)
{
    const bool escape = event->key() == Qt::Key_Escape;
    switch (m_escape) {
    case EscapeKey::Dismisses:
        if (escape) {
            dismiss();
            return;
        }
        break;
    case EscapeKey::Swallowed:
        if (escape || event->key() == Qt::Key_Back || event->matches(QKeySequence::Back))
            return;
        break;
    case EscapeKey::PassedOn:
        break;
    }
    QWidget::keyPressEvent(event);
}
