// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_stack.h"

#include "shell/page.h"
#include "shell/theme.h"

#include <QApplication>
#include <QEasingCurve>
#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

#include <algorithm>

namespace {
// Presses this close to the left edge, below the title bar (where the back
// button sits), start a swipe.
constexpr int kEdgeWidth = 12;
}

PageStack::PageStack(QWidget *parent)
    : QWidget(parent)
{
    qApp->installEventFilter(this);
}

PageStack::~PageStack()
{
    // The pages go with the stack's children, after its own members; popped
    // pages still sliding out are children too.
    for (QObject *child : children())
        disconnect(child, &QObject::destroyed, this, nullptr);
}

PageStack *PageStack::of(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *stack = qobject_cast<PageStack *>(w))
            return stack;
    }
    return nullptr;
}

void PageStack::setRoot(QWidget *root)
{
    Q_ASSERT(m_pages.isEmpty());
    root->setParent(this);
    root->setGeometry(rect());
    root->show();
    m_pages.append(root);
}

bool PageStack::isAnimating() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

void PageStack::finishRunningAnimation()
{
    if (isAnimating())
        m_animation->setCurrentTime(m_animation->totalDuration());
}

void PageStack::animate(QWidget *incoming, int fromX, int toX, QWidget *covered, int coveredFrom, int coveredTo,
                        int duration, std::function<void()> done)
{
    auto *group = new QParallelAnimationGroup(this);
    const QEasingCurve curve(QEasingCurve::OutCubic);
    auto add = [&](QWidget *w, int from, int to) {
        if (!w)
            return;
        auto *a = new QPropertyAnimation(w, "pos", group);
        a->setStartValue(QPoint(from, 0));
        a->setEndValue(QPoint(to, 0));
        a->setDuration(duration);
        a->setEasingCurve(curve);
        group->addAnimation(a);
    };
    add(incoming, fromX, toX);
    add(covered, coveredFrom, coveredTo);
    // Forget the group once it has finished: it is deleted later, and while
    // its destructor runs, the child events it sends reach our event filter,
    // which must not look at a half-destroyed group.
    connect(group, &QParallelAnimationGroup::finished, this, [this, group, done = std::move(done)] {
        if (m_animation == group)
            m_animation.clear();
        done();
    });
    m_animation = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void PageStack::push(Page *page)
{
    finishRunningAnimation();
    QPointer<QWidget> covered = top();
    if (QWidget *focus = QApplication::focusWidget(); covered && focus && covered->isAncestorOf(focus))
        m_focusBelow.insert(covered, focus);
    // The pages above the root take their look from the one sheet.
    Theme::wearStyleSheet(page);
    page->setParent(this);
    page->setGeometry(width(), 0, width(), height());
    page->setCanGoBack(true);
    page->show();
    page->raise();
    m_pages.append(page);
    connect(page, &Page::backRequested, this, [this, page] {
        if (top() == page)
            pop();
    });
    connect(page, &QObject::destroyed, this, &PageStack::forgetDestroyedPage);
    page->setFocus();
    m_pushing = true;
    animate(page, width(), 0, covered, 0, -parallax(), kDurationMs, [covered] {
        if (covered)
            covered->hide(); // keeps its state while covered
    });
    Q_EMIT pushed(page);
}

void PageStack::pop()
{
    if (m_pages.size() < 2)
        return;
    finishRunningAnimation();
    m_pushing = false;
    QPointer<QWidget> leaving = m_pages.takeLast();
    if (auto *page = qobject_cast<Page *>(leaving.data()))
        Q_EMIT page->leaving();
    QPointer<QWidget> revealed = top();
    if (revealed) {
        revealed->setGeometry(-parallax(), 0, width(), height());
        revealed->show();
        if (leaving)
            leaving->raise();
    }
    const int fromX = leaving ? leaving->x() : 0;
    const int revealedFrom = revealed ? revealed->x() : 0;
    const int remaining = width() > 0 ? kDurationMs * (width() - fromX) / width() : kDurationMs;
    animate(leaving, fromX, width(), revealed, revealedFrom, 0, qMax(1, remaining), [this, leaving, revealed] {
        if (leaving)
            leaving->deleteLater();
        if (revealed) {
            // Back where the focus was when the page was pushed over it.
            const QPointer<QWidget> focus = m_focusBelow.take(revealed);
            if (focus && focus->isVisible() && revealed->isAncestorOf(focus))
                focus->setFocus(Qt::OtherFocusReason);
            else
                revealed->setFocus();
        }
        Q_EMIT popped();
    });
}

// A page deleted by someone else (while it slides, say) leaves the stack; the
// page below it shows again where it belongs. The stack's pointer to it may
// not be cleared yet while its destructor runs.
void PageStack::forgetDestroyedPage(QObject *destroyed)
{
    const auto gone = [destroyed](const QPointer<QWidget> &page) {
        return page.isNull() || static_cast<QObject *>(page.data()) == destroyed;
    };
    if (std::none_of(m_pages.cbegin(), m_pages.cend(), gone))
        return; // a popped page, already out of the stack
    if (m_animation)
        m_animation->stop();
    m_pages.removeIf(gone);
    for (const auto &page : m_pages)
        page->setGeometry(page == top() ? 0 : -parallax(), 0, width(), height());
    if (QWidget *shown = top()) {
        shown->show();
        shown->setFocus();
    }
}

void PageStack::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    finishRunningAnimation();
    for (const auto &page : m_pages) {
        if (page)
            page->setGeometry(page == top() ? 0 : -parallax(), 0, width(), height());
    }
}

// A drag that starts at the left edge of a pushed page takes it back.
bool PageStack::eventFilter(QObject *watched, QEvent *event)
{
    if (m_pages.size() < 2 || isAnimating())
        return QWidget::eventFilter(watched, event);
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !(widget == top() || top()->isAncestorOf(widget)))
        return QWidget::eventFilter(watched, event);

    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint local = mapFromGlobal(mouse->globalPosition().toPoint());
    QWidget *page = top();
    QWidget *below = m_pages.value(m_pages.size() - 2);
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && local.x() < kEdgeWidth
        && local.y() > Theme::kAppBarHeight) {
        m_swiping = true;
        m_swipeStartX = local.x();
        if (below) {
            below->setGeometry(-parallax(), 0, width(), height());
            below->show();
            page->raise();
        }
        return true;
    }
    if (!m_swiping)
        return QWidget::eventFilter(watched, event);
    const int dx = qMax(0, local.x() - m_swipeStartX);
    if (type == QEvent::MouseMove) {
        page->move(dx, 0);
        if (below)
            below->move(-parallax() + dx / 3, 0);
        return true;
    }
    m_swiping = false;
    if (dx > width() / 3) {
        pop();
    } else {
        QPointer<QWidget> covered = below;
        animate(page, page->x(), 0, below, below ? below->x() : 0, -parallax(), kDurationMs / 2, [covered] {
            if (covered)
                covered->hide();
        });
    }
    return true;
}
