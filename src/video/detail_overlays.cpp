// SPDX-License-Identifier: GPL-3.0-or-later
#include "detail_overlays.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <utility>

namespace {

// A screen reader hears the text as a notification, read as it shows (from
// its label: the notification itself has no name, or the text would be
// read twice).
QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("DetailOverlayText"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
    return nullptr;
}

} // namespace

DetailOverlayText::DetailOverlayText(int showMs, QWidget *parent)
    : QFrame(parent)
    , m_label(new QLabel(this))
    , m_action(new QPushButton(this))
{
    static bool factoryInstalled = false;
    if (!std::exchange(factoryInstalled, true))
        QAccessible::installFactory(&factory);
    setAttribute(Qt::WA_StyledBackground);
    // Titles come from the network: never rendered as HTML.
    m_label->setTextFormat(Qt::PlainText);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(12);
    row->addWidget(m_label);
    row->addWidget(m_action);
    m_action->setFocusPolicy(Qt::NoFocus); // the screen keeps its keys
    m_action->setCursor(Qt::PointingHandCursor);
    m_action->hide();
    connect(m_action, &QPushButton::clicked, this, [this] {
        hide();
        Q_EMIT actionClicked();
    });
    m_hide.setSingleShot(true);
    m_hide.setInterval(showMs);
    connect(&m_hide, &QTimer::timeout, this, &QWidget::hide);
    parent->installEventFilter(this);
    hide();
}

void DetailOverlayText::setActionText(const QString &text)
{
    m_action->setText(text);
    m_action->setVisible(!text.isEmpty());
}

void DetailOverlayText::showText(const QString &text)
{
    // Shown again for every text: a screen reader reads a notification as
    // it shows, and a second key press while the first text is up would
    // otherwise go unheard.
    if (isVisible())
        hide();
    m_label->setText(text);
    adjustSize();
    place();
    show();
    raise();
    m_hide.start();
}

QString DetailOverlayText::text() const
{
    // The label keeps its last text after hiding, so visibility decides.
    return isVisible() ? m_label->text() : QString();
}

void DetailOverlayText::place()
{
    const QWidget *area = parentWidget();
    // An unset property reads as false and puts the message 80 from the top. With it set, a
    // message 40 high in a parent 600 high goes to y = 600 - 40 - 90 = 470.
    move((area->width() - width()) / 2, property("fromBottom").toBool() ? area->height() - height() - 90 : 80);
}

bool DetailOverlayText::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return QFrame::eventFilter(watched, event);
}
