// SPDX-License-Identifier: GPL-3.0-or-later
#include "toast_layer.h"

#include "shell/theme.h"
#include "shell/toast.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>

namespace {

constexpr int kOuterMargin = 50;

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
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(window->rect());
    window->installEventFilter(this);
    connect(Toast::center(), &Toast::requested, this, &ToastLayer::showToast);
    raise();
}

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
    bubble->setTextFormat(Qt::PlainText);
    bubble->setAttribute(Qt::WA_TransparentForMouseEvents);
    bubble->setAlignment(Qt::AlignCenter);
    bubble->setWordWrap(true);
    bubble->setLayoutDirection(Qt::LeftToRight);
    auto *opacity = new QGraphicsOpacityEffect(bubble);
    opacity->setOpacity(0.0);
    bubble->setGraphicsEffect(opacity);
    bubble->show();
    placeAll();
    raise();

    auto *fadeIn = new QPropertyAnimation(opacity, "opacity", bubble);
    fadeIn->setDuration(kFadeMs);
    fadeIn->setStartValue(0.0);
    fadeIn->setEndValue(1.0);
    fadeIn->setEasingCurve(easeIn());
    fadeIn->start(QAbstractAnimation::DeleteWhenStopped);

    QTimer::singleShot(kShownMs, bubble, [bubble, opacity] {
        auto *fadeOut = new QPropertyAnimation(opacity, "opacity", bubble);
        fadeOut->setDuration(kFadeMs);
        fadeOut->setStartValue(opacity->opacity());
        fadeOut->setEndValue(0.0);
        fadeOut->setEasingCurve(easeIn());
        QObject::connect(fadeOut, &QPropertyAnimation::finished, bubble, &QObject::deleteLater);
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
    const int maxWidth = qMax(0, width() - 2 * kOuterMargin);
    for (auto *bubble : findChildren<QLabel *>(QStringLiteral("toast"), Qt::FindDirectChildrenOnly)) {
        bubble->setMaximumWidth(maxWidth);
        bubble->adjustSize();
        const QSize size = bubble->size().boundedTo(QSize(maxWidth, height() - 2 * kOuterMargin));
        bubble->setGeometry((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
    }
}
