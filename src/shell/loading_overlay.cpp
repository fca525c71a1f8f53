// SPDX-License-Identifier: GPL-3.0-or-later
#include "loading_overlay.h"

#include "shell/progress_indicators.h"
#include "shell/theme.h"
#include "shell/toast.h"

// Shows a veil over the wrapped content in step with LoadingOverlayController, whose signal and
// current state both lead to setVeilShown().
LoadingVeil::LoadingVeil(QWidget *parent)
    : Overlay(parent)
{
    setObjectName(QStringLiteral("loadingVeil"));
    setFocusPolicy(Qt::StrongFocus);
    setVeilColor(Theme::kLoadingVeil);
    setEscapeKey(EscapeKey::Swallowed);
    setContent(new CircularProgressIndicator(this, 4));
    hide();
}

LoadingOverlay::LoadingOverlay(QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_veil(new LoadingVeil(this))
{
    content->setParent(this);
    auto *controller = LoadingOverlayController::instance();
    connect(controller, &LoadingOverlayController::shownChanged, this, &LoadingOverlay::setVeilShown);
    // The signal tells only of changes, so a load already running is picked up here.
    setVeilShown(controller->isShown());
}

bool LoadingOverlay::isVeilShown() const
{
    // Not isVisible(), which would be false while the window itself is not shown.
    return !m_veil->isHidden();
}

void LoadingOverlay::setVeilShown(bool shown)
{
    // A load that names a page covers that page only.
    shown = shown && !LoadingOverlayController::instance()->owner();
    m_veil->setVisible(shown);
    if (shown) {
        // The veil was created before the content became a sibling, so without this it would lie
        // beneath it.
        m_veil->raise();
        if (isVisible())
            m_veil->setFocus();
    }
}

void LoadingOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout does this; the veil follows through Overlay's own event filter.
    m_content->setGeometry(rect());
}
