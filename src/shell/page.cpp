// SPDX-License-Identifier: GPL-3.0-or-later
#include "page.h"

#include "shell/app_bar.h"
#include "shell/loading_overlay.h"
#include "shell/theme.h"
#include "shell/toast.h"

#include <QKeyEvent>
#include <QVBoxLayout>

Page::Page(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    Theme::follow(this, [this] {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Theme::colors().window);
        setPalette(pal);
    });

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_appBar = new AppBar(this);
    m_layout->addWidget(m_appBar);
    connect(m_appBar, &AppBar::backClicked, this, &Page::backRequested);
    m_veilConnection = connect(LoadingOverlayController::instance(), &LoadingOverlayController::shownChanged, this,
                               &Page::updateLoadingVeil);
}

Page::~Page()
{
    // The controller hears of this page's end through destroyed(), which
    // QWidget's destructor sends when this is no longer a Page: what it sends
    // back from then on must not reach updateLoadingVeil.
    disconnect(m_veilConnection);
}

LoadingVeil *Page::loadingVeil() const
{
    return m_veil;
}

void Page::updateLoadingVeil()
{
    auto *controller = LoadingOverlayController::instance();
    const bool shown = controller->isShown() && controller->owner() == this;
    if (!shown) {
        if (m_veil)
            m_veil->hide();
        return;
    }
    if (!m_body)
        return;
    if (!m_veil) {
        m_veil = new LoadingVeil(m_body);
        // The veil covers the body only: the way back stays open, by the
        // arrow and by the keys, and leaving ends the load.
        m_veil->setEscapeKey(Overlay::EscapeKey::PassedOn);
    }
    m_veil->show();
    m_veil->raise();
    if (isVisible())
        m_veil->setFocus();
}

void Page::setBody(QWidget *body)
{
    if (m_body)
        m_body->deleteLater();
    m_body = body;
    body->setParent(this);
    if (m_overlay) {
        // No layout takes the body in this mode, so it must be shown by hand: setParent leaves a
        // widget hidden.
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
        // Items left in the layout would be moved back to their stacked places whenever it runs,
        // undoing layoutOverlay.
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
    // The base class ignores the key, which lets it travel on to the parent widget.
    QWidget::keyPressEvent(event);
}
