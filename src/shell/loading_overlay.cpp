#include "loading_overlay.h"

#include "shell/progress_indicators.h"
#include "shell/theme.h"
#include "shell/toast.h"

#include <QKeyEvent>
#include <QPainter>

LoadingVeil::LoadingVeil(QWidget *parent)
    : QWidget(parent)
    , m_indicator(new CircularProgressIndicator(this, 4))
{
    setObjectName(QStringLiteral("loadingVeil"));
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(parent->rect());
    parent->installEventFilter(this);
    hide();
}

bool LoadingVeil::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void LoadingVeil::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor grey = Theme::kGrey;
    grey.setAlphaF(0.4f);
    p.fillRect(rect(), grey);
}

void LoadingVeil::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSize s = m_indicator->sizeHint();
    m_indicator->setGeometry((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
}

void LoadingVeil::keyPressEvent(QKeyEvent *event)
{
    // The Back action is swallowed while the veil is up.
    if (event->matches(QKeySequence::Back) || event->key() == Qt::Key_Back || event->key() == Qt::Key_Escape)
        return;
    QWidget::keyPressEvent(event);
}

LoadingOverlay::LoadingOverlay(QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_veil(new LoadingVeil(this))
{
    content->setParent(this);
    auto *controller = LoadingOverlayController::instance();
    connect(controller, &LoadingOverlayController::shownChanged, this, &LoadingOverlay::setVeilShown);
    setVeilShown(controller->isShown());
}

bool LoadingOverlay::isVeilShown() const
{
    return !m_veil->isHidden();
}

void LoadingOverlay::setVeilShown(bool shown)
{
    // A load that names a page covers that page only.
    shown = shown && !LoadingOverlayController::instance()->owner();
    m_veil->setVisible(shown);
    if (shown) {
        m_veil->raise();
        if (isVisible())
            m_veil->setFocus();
    }
}

void LoadingOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_content->setGeometry(rect());
}
