// SPDX-License-Identifier: GPL-3.0-or-later
#include "video_detail_page.h"

#include "shell/app_bar.h"
#include "shell/icons.h"
#include "shell/toast.h"
#include "shell/theme.h"
#include "video/audio_disc.h"
#include "video/detail_drawer.h"
#include "video/load_failure_view.h"
#include "video/detail_overlays.h"
#include "video/playback_policy.h"
#include "video/video_detail_page_state.h"
#include "video/video_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace {

QColor barForeground()
{
    return Theme::colors().mediaAccent;
}

QPushButton *textButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // Reached by Tab only: a click leaves the focus with the screen, whose
    // Space pauses.
    button->setFocusPolicy(Qt::TabFocus);
    // The sheet draws a checked button ("画面" on) in the full colour and
    // underlined: the bar's faded colour alone does not tell on and off
    // apart over a picture.
    button->setProperty("detailBarButton", true);
    return button;
}

bool isArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

} // namespace

// Enter and Return press a focused button of the screen as Space does (the
// toolkit presses with them in dialogs only). On the bar and the transport
// row the arrows stay the player's (seek, volume) rather than moving the
// focus; sliders and the drawer's controls keep theirs.
class DetailButtonKeys : public QObject
{
public:
    explicit DetailButtonKeys(VideoDetailPage *page)
        : QObject(page)
        , m_page(page)
    {
    }
    void watch(QAbstractButton *button, bool playerArrows)
    {
        button->installEventFilter(this);
        button->setProperty("playerArrows", playerArrows);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        auto *button = static_cast<QAbstractButton *>(watched);
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (!key->isAutoRepeat() && button->isEnabled())
                button->click();
            return true;
        }
        if (isArrow(key->key()) && button->property("playerArrows").toBool())
            return m_page->playerKey(key);
        return false;
    }

private:
    VideoDetailPage *m_page;
};

VideoDetailPage::VideoDetailPage(std::shared_ptr<CatalogueSource> source, const PlayerFactory &makePlayer,
                                 std::shared_ptr<QList<NewVideoListModel>> videoList, qint64 index, QWidget *parent)
    : Page(parent)
    , m_state(new VideoDetailPageState(std::move(source), makePlayer, std::move(videoList), index, this))
{
    setObjectName(QStringLiteral("videoDetailPage"));
    setFocusPolicy(Qt::StrongFocus);
    setAppBarOverlaysBody(true);
    AppBar *bar = appBar();

    m_back = new QToolButton(bar);
    m_back->setObjectName(QStringLiteral("detailBack"));
    Theme::follow(this, [this, bar] {
        bar->setColors(Qt::transparent, barForeground());
        m_back->setIcon(Icons::icon(Icons::kBackIos, barForeground()));
    });
    m_back->setIconSize(QSize(22, 22));
    m_back->setAutoRaise(true);
    m_back->setFocusPolicy(Qt::TabFocus);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setToolTip(QStringLiteral("返回"));
    m_back->setAccessibleName(QStringLiteral("返回"));
    bar->setLeading(m_back);
    connect(m_back, &QToolButton::clicked, this, &Page::backRequested);

    m_rate = textButton(PlaybackRate::label(m_state->playbackRate()), QStringLiteral("rateButton"), bar);
    // "1.0X" in the face of the Chinese labels beside it: the Latin face
    // sits on another baseline and looks lighter.
    m_rate->setFont(Theme::withFace(m_rate->font(), Theme::Face::Chinese));
    m_playlistButton = textButton(QStringLiteral("选集"), QStringLiteral("playlistButton"), bar);
    m_introButton = textButton(QStringLiteral("剧透"), QStringLiteral("introButton"), bar);
    m_pictureButton = textButton(QStringLiteral("画面"), QStringLiteral("pictureButton"), bar);
    m_pictureButton->setCheckable(true);
    m_pictureButton->setToolTip(QStringLiteral("显示视频画面"));
    bar->addAction(m_pictureButton);
    bar->addAction(m_rate);
    bar->addAction(m_playlistButton);
    bar->addAction(m_introButton);
    connect(m_rate, &QPushButton::clicked, m_state, &VideoDetailPageState::changeRate);
    connect(m_playlistButton, &QPushButton::clicked, m_state, &VideoDetailPageState::openPlaylist);
    connect(m_introButton, &QPushButton::clicked, m_state, &VideoDetailPageState::openIntro);
    connect(m_pictureButton, &QPushButton::clicked, m_state, &VideoDetailPageState::setShowPicture);

    setBody(_buildBody());
    rightDrawer();
    setupKeys();

    connect(m_state, &VideoDetailPageState::currentItemChanged, this, &VideoDetailPage::showCurrentItem);
    connect(m_state, &VideoDetailPageState::recordChanged, this, [this] {
        // Before the first record arrives the intro is empty rather than
        // "暂无介绍": nothing is known yet.
        if (m_state->singleVideoDetailModel())
            m_drawer->setIntro(m_state->singleVideoDetailModel()->body);
    });
    connect(m_state, &VideoDetailPageState::rateChanged, m_rate, [this](double rate) {
        m_rate->setText(PlaybackRate::label(rate));
        // Pressed from the keys, the new rate is said as the keys' rates are
        // (a screen reader does not read the focused button's new label).
        if (m_rate->hasFocus())
            m_keyOverlay->showText(PlaybackRate::label(rate));
    });
    connect(m_state, &VideoDetailPageState::loopModeChanged, m_drawer, &DetailDrawer::setLoopMode);
    connect(m_state, &VideoDetailPageState::showIntroChanged, m_drawer, &DetailDrawer::setShowIntro);
    connect(m_state, &VideoDetailPageState::showPictureChanged, this, &VideoDetailPage::showPicture);
    connect(m_state, &VideoDetailPageState::discTurnsChanged, m_disc, &AudioDisc::setTurns);
    connect(m_state, &VideoDetailPageState::failureChanged, this, &VideoDetailPage::showFailure);
    connect(m_state, &VideoDetailPageState::errorOccurred, this, [](const QString &text) { Toast::show(text); });
    connect(m_state, &VideoDetailPageState::drawerRequested, m_drawer, [this] {
        // From the keys (选集 or 剧透 had the focus: a click leaves it) the
        // drawer takes the focus; after a click the screen keeps its keys.
        const QWidget *focus = QApplication::focusWidget();
        m_drawer->openWith(focus == m_playlistButton || focus == m_introButton);
    });
    connect(m_state, &VideoDetailPageState::focusRequested, this, &VideoDetailPage::takeKeys);
    connect(m_state, &VideoDetailPageState::keyFeedback, m_keyOverlay, &DetailOverlayText::showText);
    connect(m_state, &VideoDetailPageState::resumedFrom, m_resumeNotice, [this](qint64 positionMs) {
        const qint64 seconds = positionMs / 1000;
        m_resumeNotice->showText(QStringLiteral("已从 %1:%2 继续播放")
                                         .arg(seconds / 60, 2, 10, QLatin1Char('0'))
                                         .arg(seconds % 60, 2, 10, QLatin1Char('0')));
    });
    connect(m_resumeNotice, &DetailOverlayText::actionClicked, m_state, &VideoDetailPageState::startFromBeginning);
    connect(m_state, &VideoDetailPageState::raiseRequested, this, [this] {
        QWidget *top = window();
        if (top->isMinimized())
            top->showNormal();
        top->raise();
        top->activateWindow();
    });
    m_drawer->setShowIntro(m_state->showIntro());
    m_drawer->setLoopMode(m_state->loopMode());
    showCurrentItem();
    showPicture();
    showFailure();
}

void VideoDetailPage::setupKeys()
{
    // In the order they are seen: the bar from the left, the failure card
    // and the notice over the player, the transport row. The screen itself
    // (the player's keys) is the stop before the first.
    QList<QWidget *> order = {m_back, m_pictureButton, m_rate, m_playlistButton, m_introButton,
                              m_failure->retryButton(), m_failure->nextButton(), m_resumeNotice->actionButton()};
    order += m_videoView->controls();
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    auto *keys = new DetailButtonKeys(this);
    for (QWidget *widget : std::as_const(order)) {
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            keys->watch(button, button != m_failure->retryButton() && button != m_failure->nextButton());
    }
    keys->watch(m_drawer->loopSwitch(), false);
    m_failure->retryButton()->setFocusPolicy(Qt::TabFocus);
    m_failure->nextButton()->setFocusPolicy(Qt::TabFocus);
    m_resumeNotice->actionButton()->setFocusPolicy(Qt::TabFocus);

    connect(m_videoView, &VideoView::nextClicked, m_state, [this] {
        m_state->next();
        // From the keys, what comes next is said, as after N.
        const NewVideoListModel *item = m_state->currentItem();
        if (m_videoView->nextButton()->hasFocus() && item)
            m_keyOverlay->showText(item->title.value_or(QString()));
    });
    const auto showNext = [this] { m_videoView->nextButton()->setEnabled(m_state->canGoNext()); };
    connect(m_state, &VideoDetailPageState::currentItemChanged, this, showNext);
    connect(m_state, &VideoDetailPageState::loopModeChanged, this, showNext);
    showNext();
}

void VideoDetailPage::takeKeys()
{
    // A load ends with the keys back on the player, unless they are on a
    // control of the screen (the entry just picked, a button): Tab and
    // Enter users stay where they were.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus) || !focus->isVisible())
        setFocus(Qt::OtherFocusReason);
}

bool VideoDetailPage::focusNextPrevChild(bool next)
{
    // While the drawer is open (after a click, with the keys on the screen)
    // Tab goes into it, never to the controls under its veil.
    if (m_drawer->isOpen()) {
        m_drawer->focusInside();
        return true;
    }
    return Page::focusNextPrevChild(next);
}

// Kept apart from the constructor so that the page's connections are in place before the first
// load starts to emit signals.
void VideoDetailPage::start()
{
    m_state->start();
}

// The state is a QObject child of the page and is deleted with it; its destructor is what stops
// the player.
VideoDetailPage::~VideoDetailPage() = default;

void VideoDetailPage::setCanGoBack(bool canGoBack)
{
    // The page has its own back chevron in the leading place; the shell's
    // default back arrow stays hidden.
    Page::setCanGoBack(canGoBack);
    // Comes after the base call so that hiding the arrow has the last word, whatever canGoBack is.
    appBar()->setBackVisible(false);
}

QWidget *VideoDetailPage::_buildBody()
{
    return playerWidget();
}

QWidget *VideoDetailPage::playerWidget()
{
    auto *area = new QWidget;
    area->setObjectName(QStringLiteral("playerArea"));
    auto *stack = new QGridLayout(area);
    stack->setContentsMargins(0, 0, 0, 0);
    m_videoView = new VideoView(m_state->player(), area);
    m_disc = new AudioDisc(area);
    stack->addWidget(m_videoView, 0, 0);
    stack->addWidget(m_disc, 0, 0, Qt::AlignCenter);

    // A failed detail request or an item that cannot be played: a light card
    // over the player, which may still play the previous item.
    m_failure = new LoadFailureView(area);
    m_failure->setAttribute(Qt::WA_StyledBackground);
    m_failure->setFixedWidth(260);
    m_failure->hide();
    connect(m_failure, &LoadFailureView::retryClicked, m_state, &VideoDetailPageState::retry);
    connect(m_failure, &LoadFailureView::nextClicked, m_state, &VideoDetailPageState::playNext);
    stack->addWidget(m_failure, 0, 0, Qt::AlignCenter);
    m_keyOverlay = new DetailOverlayText(1500, area);
    m_keyOverlay->setObjectName(QStringLiteral("keyOverlay"));
    m_resumeNotice = new DetailOverlayText(8000, area);
    m_resumeNotice->setObjectName(QStringLiteral("resumeNotice"));
    m_resumeNotice->setProperty("fromBottom", true);
    m_resumeNotice->setActionText(QStringLiteral("从头播放"));
    return area;
}

// Needs the playlist and intro buttons, so it runs after the bar is filled.
void VideoDetailPage::rightDrawer()
{
    m_drawer = new DetailDrawer(this);
    // The drawer buttons stay in reach over the open drawer: one switches to
    // the other drawer.
    m_drawer->setPassThrough({m_playlistButton, m_introButton});
    connect(m_drawer, &DetailDrawer::loopSwitchClicked, m_state, &VideoDetailPageState::nextLoopMode);
    // The toast comes up before the request is sent, also for a click on the entry already
    // playing, because playItem() fetches that one again.
    connect(m_drawer, &DetailDrawer::entryClicked, m_state, [this](int position) {
        Toast::show(QStringLiteral("载入中..."));
        m_state->playItem(position);
    });
}

void VideoDetailPage::showCurrentItem()
{
    const NewVideoListModel *item = m_state->currentItem();
    appBar()->setTitle(item ? item->title.value_or(QString()) : QString());
    // Focus on the screen itself is focus on the player: named by what plays.
    setAccessibleName(item ? item->title.value_or(QString()) : QString());
    m_drawer->setPlaylist(m_state->videoList(), m_state->currentIndex());
    if (m_state->isAudio())
        m_disc->setUrl(item ? item->img.value_or(QString()) : QString());
    showPicture();
    showDisc();
}

// The button is hidden for audio, but its checked state still follows the user's choice and is
// right when a video item comes next.
void VideoDetailPage::showPicture()
{
    m_pictureButton->setVisible(m_state->currentItem() && !m_state->isAudio());
    m_pictureButton->setChecked(m_state->showPicture());
}

void VideoDetailPage::showDisc()
{
    // The failure card takes the disc's place until a load works.
    m_disc->setVisible(m_state->isAudio() && !m_state->failure());
}

void VideoDetailPage::showFailure()
{
    const std::optional<QString> &failure = m_state->failure();
    m_failure->setVisible(failure.has_value());
    if (failure) {
        const bool playback = m_state->failureKind() == VideoDetailPageState::FailureKind::Playback;
        m_failure->setTitle(playback ? QStringLiteral("无法播放此节目") : QStringLiteral("加载失败"));
        m_failure->setReason(*failure);
        m_failure->setNextVisible(playback && m_state->canPlayNext());
        m_failure->raise();
    }
    showDisc();
}

bool VideoDetailPage::playerKey(QKeyEvent *event)
{
    m_state->handleKey(event->key(), event->text(), event->isAutoRepeat());
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
        // An open drawer goes first; the second Escape leaves the screen.
        if (m_drawer->isOpen())
            m_drawer->close();
        else
            Q_EMIT backRequested();
        event->accept();
        return true;
    }
    static const QList<int> handled = {Qt::Key_Space, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down,
                                       Qt::Key_M, Qt::Key_N, Qt::Key_P, Qt::Key_BracketLeft, Qt::Key_BracketRight};
    if (handled.contains(event->key())) {
        event->accept();
        return true;
    }
    return false;
}

void VideoDetailPage::keyPressEvent(QKeyEvent *event)
{
    if (!playerKey(event))
        Page::keyPressEvent(event);
}

void VideoDetailPage::showEvent(QShowEvent *event)
{
    Page::showEvent(event);
    takeKeys();
}
