// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QHash>
#include <QPointer>
#include <QWidget>

class Page;
class QAbstractAnimation;

// The application's page stack. The root page stays at the bottom for the
// whole run; pushed pages slide in from the right edge while the covered
// page moves a little to the left, and slide out again when popped (back
// button, the Back key, or a swipe from the left edge). A covered page keeps
// its state; a popped page is destroyed.
class PageStack : public QWidget
{
    Q_OBJECT

public:
    explicit PageStack(QWidget *parent = nullptr);
    ~PageStack() override;

    void setRoot(QWidget *root);
    void push(Page *page);
    void pop();

    int count() const { return int(m_pages.size()); }
    QWidget *top() const { return m_pages.isEmpty() ? nullptr : m_pages.last(); }
    QWidget *pageAt(int index) const { return m_pages.value(index); }
    bool isAnimating() const;
    // Whether a push is still sliding its page in.
    bool isPushing() const { return isAnimating() && m_pushing; }

    // The stack that holds a widget, or nullptr.
    static PageStack *of(QWidget *widget);

    static constexpr int kDurationMs = 350;

Q_SIGNALS:
    void pushed(Page *page);
    void popped();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finishRunningAnimation();
    void forgetDestroyedPage(QObject *destroyed);
    void animate(QWidget *incoming, int fromX, int toX, QWidget *covered, int coveredFrom, int coveredTo,
                 int duration, std::function<void()> done);
    int parallax() const { return width() / 3; }

    QList<QPointer<QWidget>> m_pages;
    QPointer<QAbstractAnimation> m_animation;
    bool m_pushing = false;
    // The widget that had the focus on a page when a page was pushed over it.
    QHash<QObject *, QPointer<QWidget>> m_focusBelow;
    // Edge swipe
    bool m_swiping = false;
    int m_swipeStartX = 0;
};
