#include "page.h"

#include "shell/app_bar.h"
#include "shell/theme.h"

#include <QKeyEvent>
#include <QVBoxLayout>

Page::Page(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Theme::kScaffold);
    setPalette(pal);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_appBar = new AppBar(this);
    m_layout->addWidget(m_appBar);
    connect(m_appBar, &AppBar::backClicked, this, &Page::backRequested);
}

void Page::setBody(QWidget *body)
{
    if (m_body)
        m_body->deleteLater();
    m_body = body;
    body->setParent(this);
    if (m_overlay) {
        body->show();
        layoutOverlay();
    } else {
        m_layout->addWidget(body, 1);
    }
}

void Page::setAppBarOverlaysBody(bool overlays)
{
    m_overlay = overlays;
    if (overlays) {
        m_layout->removeWidget(m_appBar);
        if (m_body)
            m_layout->removeWidget(m_body);
        layoutOverlay();
    }
}

void Page::layoutOverlay()
{
    if (!m_overlay)
        return;
    if (m_body)
        m_body->setGeometry(rect());
    m_appBar->setGeometry(0, 0, width(), m_appBar->height());
    m_appBar->raise();
}

void Page::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutOverlay();
}

void Page::setCanGoBack(bool canGoBack)
{
    m_canGoBack = canGoBack;
    m_appBar->setBackVisible(canGoBack);
}

void Page::keyPressEvent(QKeyEvent *event)
{
    if (m_canGoBack && (event->matches(QKeySequence::Back) || event->key() == Qt::Key_Back)) {
        Q_EMIT backRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}
