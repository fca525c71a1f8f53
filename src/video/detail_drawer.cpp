// SPDX-License-Identifier: GPL-3.0-or-later
#include "detail_drawer.h"

#include "shell/icons.h"
#include "shell/theme.h"
#include "video/intro_view.h"
#include "video/playback_policy.h"
#include "video/playlist_view.h"
#include "video/state_toggle.h"

#include <QEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

DetailDrawer::DetailDrawer(QWidget *parent)
    : SideDrawer(parent)
    , m_pages(new QStackedWidget(panel()))
    , m_playlistPane(new QWidget(m_pages))
    , m_loopSwitch(new StateToggle(m_playlistPane))
    , m_playlist(new PlaylistView(m_playlistPane))
    , m_intro(new IntroView(m_pages))
{
    setObjectName(QStringLiteral("detailDrawer"));
    setAccessibleName(QStringLiteral("选集"));
    // Escape and the player's keys (←/→ seek, M mutes) go on to the screen.
    setEscapeKey(EscapeKey::PassedOn);
    setPanelWidth(kWidth);
    panel()->setObjectName(QStringLiteral("drawerPanel"));
    panel()->setAttribute(Qt::WA_StyledBackground);
    // The panel and its scroll bars take their dark look from the style sheet.
    auto *panelLayout = new QVBoxLayout(panel());
    panelLayout->setContentsMargins(0, 40, 0, 40);
    panelLayout->addWidget(m_pages);

    auto *paneLayout = new QVBoxLayout(m_playlistPane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    m_loopSwitch->setObjectName(QStringLiteral("loopSwitch"));
    m_loopSwitch->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_loopSwitch->setAutoRaise(true);
    m_loopSwitch->setFocusPolicy(Qt::TabFocus);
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

    connect(m_loopSwitch, &QToolButton::clicked, this, &DetailDrawer::loopSwitchClicked);
    connect(m_playlist, &PlaylistView::entryClicked, this, &DetailDrawer::entryClicked);

    setLoopMode(-1);
}

bool DetailDrawer::showsIntro() const
{
    return m_pages->currentIndex() == 1;
}

void DetailDrawer::setShowIntro(bool showIntro)
{
    m_pages->setCurrentIndex(showIntro ? 1 : 0);
    // A screen reader hears the drawer by what it shows.
    setAccessibleName(showIntro ? QStringLiteral("剧透") : QStringLiteral("选集"));
}

void DetailDrawer::setLoopMode(qint64 loopMode)
{
    const bool none = loopMode == LoopMode::kNone;
    QColor iconColor = none ? Theme::colors().loopOff : Theme::colors().onMedia;
    const char16_t glyph = loopMode == LoopMode::kRepeatAll ? Icons::kRepeat : Icons::kRepeatOne;
    m_loopSwitch->setIcon(Icons::icon(glyph, iconColor));
    m_loopSwitch->setProperty("glyph", int(glyph));
    m_loopSwitch->setText(LoopMode::label(loopMode));
    // Both modes that loop read "循环播放": the description tells them apart.
    m_loopSwitch->setChecked(!none);
    m_loopSwitch->setAccessibleDescription(none                                ? QString()
                                           : loopMode == LoopMode::kRepeatAll ? QStringLiteral("列表循环")
                                                                              : QStringLiteral("单曲循环"));
    // The sheet greys the text when nothing loops.
    Theme::setSheetFlag(m_loopSwitch, "loopOff", none);
}

void DetailDrawer::openWith(bool withFocus)
{
    m_focusOnOpen = withFocus;
    setFocusOnPresent(withFocus);
    open();
}

void DetailDrawer::opening()
{
    // Before the overlay looks for a first Tab stop: the entry being played
    // is where a keyboard user goes on from.
    if (m_focusOnOpen)
        focusInside();
}

void DetailDrawer::focusInside()
{
    if (showsIntro())
        m_intro->setFocus(Qt::TabFocusReason);
    else
        m_playlist->focusCurrent();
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
    // The toolkit shows the read-only intro to a screen reader as a label,
    // which is read by its name: the name is the intro's text.
    m_intro->setAccessibleName(m_intro->toPlainText().simplified());
}

// Adds to the widgets given earlier rather than replacing them. The list holds QPointers, so a
// widget destroyed later turns null and is skipped by updateMask().
void DetailDrawer::setPassThrough(const QList<QWidget *> &widgets)
{
    for (QWidget *widget : widgets) {
        m_passThrough.append(widget);
        widget->installEventFilter(this);
    }
    updateMask();
}

// A widget's mask limits both its painting and its mouse input, so a hole lets the widget beneath
// show and take clicks. Each pass-through widget must be a descendant of the drawer's parent,
// because mapTo() goes through that parent. Subtracting pos() then gives drawer coordinates: with
// the drawer at (0, 30), a widget at (20, 50) in the parent is cut out at (20, 20).
void DetailDrawer::updateMask()
{
    QRegion region(rect());
    for (const auto &widget : m_passThrough) {
        if (widget && widget->isVisible())
            region -= QRect(widget->mapTo(parentWidget(), QPoint(0, 0)) - pos(), widget->size());
    }
    // With nothing cut out, the mask is removed altogether instead of being set to the full
    // rectangle.
    if (region == QRegion(rect()))
        clearMask();
    else
        setMask(region);
}

void DetailDrawer::resizeEvent(QResizeEvent *event)
{
    SideDrawer::resizeEvent(event);
    // The mask was built from the old size and would clip the area gained by growing.
    updateMask();
}

bool DetailDrawer::eventFilter(QObject *watched, QEvent *event)
{
    // Events of the parent are left to the base class, which is called in either case, so nothing
    // is swallowed here.
    if (watched != parentWidget()
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show))
        updateMask(); // a pass-through widget moved
    return SideDrawer::eventFilter(watched, event);
}
