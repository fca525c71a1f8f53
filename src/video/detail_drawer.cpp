#include "detail_drawer.h"

#include "shell/icons.h"
#include "video/intro_view.h"
#include "video/playback_policy.h"
#include "video/playlist_view.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor kScrim(0, 0, 0, 138);

} // namespace

DetailDrawer::DetailDrawer(QWidget *parent)
    : QWidget(parent)
    , m_panel(new QWidget(this))
    , m_pages(new QStackedWidget(m_panel))
    , m_playlistPane(new QWidget(m_pages))
    , m_loopSwitch(new QToolButton(m_playlistPane))
    , m_playlist(new PlaylistView(m_playlistPane))
    , m_intro(new IntroView(m_pages))
    , m_slide(new QPropertyAnimation(m_panel, "pos", this))
{
    setObjectName(QStringLiteral("detailDrawer"));
    m_panel->setObjectName(QStringLiteral("drawerPanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    // Scroll bars in the drawer's own dark look: a light thumb on a clear
    // track, no arrows, no corner square.
    m_panel->setStyleSheet(QStringLiteral(
            "#drawerPanel { background: rgba(221,221,221,51); }"
            "#drawerPanel QAbstractScrollArea, #drawerPanel QAbstractScrollArea > QWidget { background: transparent; }"
            "#drawerPanel QAbstractScrollArea::corner { background: transparent; border: none; }"
            "#drawerPanel QScrollBar:vertical { background: transparent; width: 8px; margin: 0; border: none; }"
            "#drawerPanel QScrollBar:horizontal { background: transparent; height: 8px; margin: 0; border: none; }"
            "#drawerPanel QScrollBar::handle { background: rgba(255,255,255,90); border-radius: 4px; }"
            "#drawerPanel QScrollBar::handle:hover { background: rgba(255,255,255,150); }"
            "#drawerPanel QScrollBar::handle:vertical { min-height: 24px; }"
            "#drawerPanel QScrollBar::handle:horizontal { min-width: 24px; }"
            "#drawerPanel QScrollBar::add-line, #drawerPanel QScrollBar::sub-line { width: 0; height: 0; border: none; }"
            "#drawerPanel QScrollBar::add-page, #drawerPanel QScrollBar::sub-page { background: none; }"));

    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 40, 0, 40);
    panelLayout->addWidget(m_pages);

    auto *paneLayout = new QVBoxLayout(m_playlistPane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    m_loopSwitch->setObjectName(QStringLiteral("loopSwitch"));
    m_loopSwitch->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_loopSwitch->setAutoRaise(true);
    m_loopSwitch->setFocusPolicy(Qt::NoFocus);
    m_loopSwitch->setCursor(Qt::PointingHandCursor);
    m_loopSwitch->setIconSize(QSize(24, 24));
    QFont switchFont = m_loopSwitch->font();
    switchFont.setPixelSize(18);
    m_loopSwitch->setFont(switchFont);
    paneLayout->addWidget(m_loopSwitch, 0, Qt::AlignHCenter);
    paneLayout->addWidget(m_playlist, 1);

    // The intro keeps 10 pixels from the drawer's edges.
    auto *introPane = new QWidget(m_pages);
    auto *introLayout = new QVBoxLayout(introPane);
    introLayout->setContentsMargins(10, 0, 10, 0);
    m_intro->setParent(introPane);
    introLayout->addWidget(m_intro);
    m_pages->addWidget(m_playlistPane);
    m_pages->addWidget(introPane);

    m_slide->setDuration(kSlideMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QPropertyAnimation::finished, this, [this] {
        if (!m_open)
            hide();
    });
    connect(m_loopSwitch, &QToolButton::clicked, this, &DetailDrawer::loopSwitchClicked);
    connect(m_playlist, &PlaylistView::entryClicked, this, &DetailDrawer::entryClicked);

    parent->installEventFilter(this);
    setLoopMode(-1);
    hide();
}

bool DetailDrawer::showsIntro() const
{
    return m_pages->currentIndex() == 1;
}

void DetailDrawer::setShowIntro(bool showIntro)
{
    m_pages->setCurrentIndex(showIntro ? 1 : 0);
}

void DetailDrawer::setLoopMode(qint64 loopMode)
{
    const bool none = loopMode == LoopMode::kNone;
    QColor color = none ? QColor(0x9E, 0x9E, 0x9E) : QColor(Qt::white);
    QColor iconColor = color;
    if (none)
        iconColor.setAlphaF(0.3);
    const char16_t glyph = loopMode == LoopMode::kRepeatAll ? Icons::kRepeat : Icons::kRepeatOne;
    m_loopSwitch->setIcon(Icons::icon(glyph, iconColor));
    m_loopSwitch->setProperty("glyph", int(glyph));
    m_loopSwitch->setText(LoopMode::label(loopMode));
    m_loopSwitch->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; }").arg(color.name()));
}

void DetailDrawer::setPlaylist(const QList<NewVideoListModel> &items, qint64 currentIndex)
{
    m_playlist->setItems(items, currentIndex);
}

void DetailDrawer::setIntro(const std::optional<QString> &body)
{
    // setHtml lays the whole document out again; skip it when nothing changed.
    if (m_introSet && body == m_introBody)
        return;
    m_introSet = true;
    m_introBody = body;
    m_intro->setBody(body);
}

void DetailDrawer::setPassThrough(const QList<QWidget *> &widgets)
{
    for (QWidget *widget : widgets) {
        m_passThrough.append(widget);
        widget->installEventFilter(this);
    }
    updateMask();
}

void DetailDrawer::updateMask()
{
    QRegion region(rect());
    for (const auto &widget : m_passThrough) {
        if (widget && widget->isVisible())
            region -= QRect(widget->mapTo(parentWidget(), QPoint(0, 0)) - pos(), widget->size());
    }
    if (region == QRegion(rect()))
        clearMask();
    else
        setMask(region);
}

void DetailDrawer::place()
{
    setGeometry(parentWidget()->rect());
    updateMask();
    m_panel->resize(std::min(kWidth, width()), height());
    if (m_slide->state() != QAbstractAnimation::Running)
        m_panel->move(m_open ? width() - m_panel->width() : width(), 0);
}

void DetailDrawer::open()
{
    m_open = true;
    place();
    show();
    raise();
    m_slide->stop();
    m_slide->setStartValue(m_panel->pos());
    m_slide->setEndValue(QPoint(width() - m_panel->width(), 0));
    m_slide->start();
}

void DetailDrawer::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_slide->stop();
    m_slide->setStartValue(m_panel->pos());
    m_slide->setEndValue(QPoint(width(), 0));
    m_slide->start();
}

bool DetailDrawer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    else if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show)
        updateMask(); // a pass-through widget moved
    return QWidget::eventFilter(watched, event);
}

void DetailDrawer::mousePressEvent(QMouseEvent *event)
{
    // The dimmed part of the screen: a tap there closes the drawer.
    if (!m_panel->geometry().contains(event->position().toPoint()))
        close();
}

void DetailDrawer::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), kScrim);
}
