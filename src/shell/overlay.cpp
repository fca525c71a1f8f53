// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay.h"

#include "shell/shell_accessibility.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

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

namespace {

// Whether Tab may stop at widget, inside root.
bool tabStop(const QWidget *root, const QWidget *widget)
{
    if (!root->isAncestorOf(widget) || !widget->isVisibleTo(root) || !widget->isEnabled()
        || !(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy())
        return false;
    // Of a group of exclusive buttons only the checked one is a stop (the
    // arrows move within the group), as the toolkit's own Tab does.
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        const QButtonGroup *group = button->group();
        if (group && group->exclusive() && group->checkedButton() && !button->isChecked())
            return false;
    }
    return true;
}

} // namespace

void Overlay::present()
{
    QWidget *focus = QApplication::focusWidget();
    if (focus && !isAncestorOf(focus))
        m_opener = focus;
    setGeometry(parentWidget()->rect());
    show();
    raise();
    // Into the content once it is built (a subclass may still be placing
    // the focus itself).
    QTimer::singleShot(0, this, [this] {
        if (!isVisible() || !m_holdsFocus || !m_focusOnPresent)
            return;
        QWidget *focus = QApplication::focusWidget();
        if (focus && isAncestorOf(focus))
            return;
        for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
            if (tabStop(this, w)) {
                w->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    });
}

void Overlay::restoreFocus()
{
    QWidget *focus = QApplication::focusWidget();
    if (m_opener && m_opener->isVisible() && (!focus || focus == this || isAncestorOf(focus)))
        m_opener->setFocus(Qt::OtherFocusReason);
}

bool Overlay::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab go round the overlay's own controls, never to what
    // lies under the veil. An overlay without any (the loading veil) lets
    // the keys go on as usual.
    if (!m_holdsFocus)
        return QWidget::focusNextPrevChild(next);
    QWidget *from = QApplication::focusWidget();
    if (!from || !isAncestorOf(from))
        from = this;
    QWidget *w = from;
    for (;;) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            break;
        if (tabStop(this, w)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    if (from != this && tabStop(this, from))
        return true; // the only stop
    return QWidget::focusNextPrevChild(next);
}

void Overlay::placeContent()
{
    if (!m_content)
        return;
    m_content->adjustSize();
    // A content of 100 by 50 in an overlay of 400 by 300 lands at (150, 125).
    m_content->move((width() - m_content->width()) / 2, (height() - m_content->height()) / 2);
}

void Overlay::dismiss()
{
    restoreFocus();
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
    // The strength scales the colour's own alpha: 102 at strength 0.5 gives 51.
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
    // Hidden or missing content has no inside, so any press then counts as beside it.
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
        // Returning leaves the event accepted; the base handler below would ignore it and let it
        // travel on to the parent.
        if (escape || event->key() == Qt::Key_Back || event->matches(QKeySequence::Back))
            return;
        break;
    case EscapeKey::PassedOn:
        break;
    }
    QWidget::keyPressEvent(event);
}
