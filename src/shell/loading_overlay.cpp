#include "loading_overlay.h"

#include "shell/progress_indicators.h"
#include "shell/theme.h"
#include "shell/toast.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

class Veil : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QColor grey = Theme::kGrey;
        grey.setAlphaF(0.4f);
        p.fillRect(rect(), grey);
    }
};

} // namespace

LoadingOverlay::LoadingOverlay(QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_veil(new Veil(this))
    , m_indicator(new CircularProgressIndicator(m_veil, 4))
{
    content->setParent(this);
    m_veil->setObjectName(QStringLiteral("loadingVeil"));
    m_veil->setFocusPolicy(Qt::StrongFocus);
    m_veil->installEventFilter(this);
    m_veil->hide();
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
    m_veil->setGeometry(rect());
    const QSize s = m_indicator->sizeHint();
    m_indicator->setGeometry((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
}

bool LoadingOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // The Back action is swallowed while the veil is up.
    if (watched == m_veil && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Back) || key->key() == Qt::Key_Back || key->key() == Qt::Key_Escape)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
