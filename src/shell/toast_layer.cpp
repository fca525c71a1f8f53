// SPDX-License-Identifier: GPL-3.0-or-later
#include "toast_layer.h"

#include "shell/shell_accessibility.h"

#include "shell/theme.h"
#include "shell/toast.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QAccessible>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>

namespace {

constexpr int kOuterMargin = 50;
constexpr int kGap = 8;

// The segment starts at (0, 0), so the fade begins slowly and gathers speed toward its end.
QEasingCurve easeIn()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(1.0, 1.0), QPointF(1.0, 1.0));
    return curve;
}

} // namespace

ToastLayer::ToastLayer(QWidget *window)
    : QWidget(window)
{
    ShellAccessibility::install();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(window->rect());
    window->installEventFilter(this);
    connect(Toast::center(), &Toast::requested, this, &ToastLayer::showToast);
    raise();
}

// Only watches the window: the event is passed on, so the window still handles its own resize.
bool ToastLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            placeAll();
        } else if (event->type() == QEvent::ChildAdded) {
            raise(); // stay above pages added later
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ToastLayer::showToast(const QString &text)
{
    // The bubbles' look comes from the sheet; the layer takes it with its
    // first toast, and costs nothing at start until then.
    Theme::wearStyleSheet(this);
    auto *bubble = new QLabel(text, this);
    bubble->setObjectName(QStringLiteral("toast"));
    // A screen reader's view of a label is made as the label is built, before
    // it has the name that makes it a notification: made again now.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(bubble);
        made && made->role() != QAccessible::Notification)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    bubble->setTextFormat(Qt::PlainText);
    bubble->setAttribute(Qt::WA_TransparentForMouseEvents);
    bubble->setAlignment(Qt::AlignCenter);
    bubble->setLayoutDirection(Qt::LeftToRight);
    auto *opacity = new QGraphicsOpacityEffect(bubble);
    opacity->setOpacity(0.0);
    bubble->setGraphicsEffect(opacity);
    bubble->show();
    placeAll();
    raise();
    // Announced by a screen reader as it appears.
    QAccessibleEvent alert(bubble, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);

    auto *fadeIn = new QPropertyAnimation(opacity, "opacity", bubble);
    fadeIn->setDuration(kFadeMs);
    fadeIn->setStartValue(0.0);
    fadeIn->setEndValue(1.0);
    fadeIn->setEasingCurve(easeIn());
    fadeIn->start(QAbstractAnimation::DeleteWhenStopped);

    QTimer::singleShot(kShownMs, bubble, [this, bubble, opacity] {
        auto *fadeOut = new QPropertyAnimation(opacity, "opacity", bubble);
        fadeOut->setDuration(kFadeMs);
        fadeOut->setStartValue(opacity->opacity());
        fadeOut->setEndValue(0.0);
        fadeOut->setEasingCurve(easeIn());
        QObject::connect(fadeOut, &QPropertyAnimation::finished, this, [this, bubble] {
            // No longer a toast: the ones still up close ranks at once.
            bubble->setObjectName(QString());
            bubble->hide();
            bubble->deleteLater();
            placeAll();
        });
        fadeOut->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

QStringList ToastLayer::visibleTexts() const
{
    QStringList texts;
    for (const auto *bubble : findChildren<QLabel *>(QStringLiteral("toast"), Qt::FindDirectChildrenOnly))
        texts.append(bubble->text());
    return texts;
}

void ToastLayer::placeAll()
{
    // A toast keeps to one line up to 80 % of the window's width, and wraps
    // only beyond that. Toasts up at the same time stand one above the other,
    // oldest first, the column centred in the window.
    const int maxWidth = std::max(0, std::min(width() * 4 / 5, width() - 2 * kOuterMargin));
    const auto bubbles = findChildren<QLabel *>(QStringLiteral("toast"), Qt::FindDirectChildrenOnly);
    QList<QSize> sizes;
    int total = 0;
    for (auto *bubble : bubbles) {
        bubble->ensurePolished();
        bubble->setWordWrap(false);
        QSize size = bubble->sizeHint();
        if (size.width() > maxWidth) {
            bubble->setWordWrap(true);
            size = QSize(maxWidth, bubble->heightForWidth(maxWidth));
        }
        sizes.append(size);
        total += size.height();
    }
    total += kGap * std::max<qsizetype>(0, bubbles.size() - 1);
    int y = (height() - total) / 2;
    for (qsizetype i = 0; i < bubbles.size(); ++i) {
        const QSize size = sizes.at(i);
        bubbles.at(i)->setGeometry((width() - size.width()) / 2, y, size.width(), size.height());
        y += size.height() + kGap;
    }
}
