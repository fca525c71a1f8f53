// SPDX-License-Identifier: GPL-3.0-or-later
#include "action_toast.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

// Builds a hidden bubble of text and one button over its parent, which must not be null.
// showMessage() fills it, shows it, places it and starts the timer; the timeout or a click hides
// it again, and the click also emits triggered(). An event filter on the parent places the bubble
// anew when the parent is resized, as no layout of the parent does it.
ActionToast::ActionToast(QWidget *parent)
    : QFrame(parent)
    , m_label(new QLabel(this))
    , m_button(new QPushButton(this))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("actionToast"));
    setStyleSheet(QStringLiteral("#actionToast { background: rgba(33, 33, 33, 235); border-radius: 6px; }"
                                 "#actionToast QLabel { color: white; }"
                                 "#actionToast QPushButton { color: #90CAF9; font-weight: bold; border: none;"
                                 " background: transparent; padding: 4px 8px; }"
                                 "#actionToast QPushButton:focus { border: 1px solid #90CAF9; border-radius: 4px; }"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true); // a long message wraps in a narrow window
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 6, 6, 6);
    layout->addWidget(m_label, 1); // the room is the text's, not the button's
    layout->addWidget(m_button);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &QWidget::hide);
    connect(m_button, &QPushButton::clicked, this, [this] {
        // Hidden before the signal, so that a slot may show a follow-up message without having it
        // hidden on return.
        hide();
        Q_EMIT triggered();
    });
    parent->installEventFilter(this);
    hide();
}

void ActionToast::showMessage(const QString &text, const QString &action, int ms)
{
    m_label->setText(text);
    m_button->setText(action);
    m_button->setAccessibleName(action);
    show();
    raise();
    // Needed at each showing: the text may have changed, and the parent's resizes are not followed
    // while the toast is hidden.
    place();
    // Starting a running timer restarts it: a message that replaces another after 3 s still gets
    // its full time.
    m_timer->start(ms);
}

bool ActionToast::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    // The parent's event is only watched, and goes on to the parent.
    return QFrame::eventFilter(watched, event);
}

void ActionToast::place()
{
    const QWidget *p = parentWidget();
    // One line where it fits (a wrapping label's hint is narrower than its text).
    const QMargins margins = layout()->contentsMargins();
    // With a text of 200, a button of 60, margins of 14 + 6 and a spacing of 6 this gives 288. In
    // a parent 800 wide the toast is 288 wide at x = 256; in one 250 wide it is cut to 230 at x =
    // 10, and the text wraps.
    const int line = m_label->fontMetrics().horizontalAdvance(m_label->text()) + m_button->sizeHint().width()
        + margins.left() + margins.right() + layout()->spacing() + 2;
    // The outer qMax keeps the width from going negative in a parent narrower than 20.
    const int w = qMax(qMin(line, p->width() - 20), 0);
    // The wrapped label grows taller as it gets narrower, so the height is asked for at the width
    // just chosen.
    const int h = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(w) : sizeHint().height();
    setGeometry((p->width() - w) / 2, p->height() - h - 24, w, h);
}
