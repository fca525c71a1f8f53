// SPDX-License-Identifier: GPL-3.0-or-later
#include "bible_home_page.h"

#include "shell/app_bar.h"
#include "shell/icons.h"
#include "shell/progress_indicators.h"
#include "shell/toast.h"
#include "bible/bible_home_page_state.h"
#include "bible/go_to_bar.h"
#include "bible/name_card.h"
#include "bible/reader_body.h"
#include "bible/parallel_column.h"
#include "bible/parallel_search_panel.h"
#include "bible/reader_keys.h"
#include "bible/reader_read_aloud.h"
#include "bible/reader_study.h"
#include "study/user_store.h"
#include "bible/search_drawer.h"
#include "bible/ui_texts.h"
#include "bible/verse_list_view.h"
#include "bible/verse_selection.h"
#include "utils/debug_log.h"
#include "utils/detached_task.h"
#include "utils/text_scale.h"
#include "shell/navigator_util.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace {
constexpr char16_t kGoToIcon = 0xe569; // near_me

QString backTip(Script script)
{
    return script == Script::Traditional ? QStringLiteral("後退（Alt+←）") : QStringLiteral("后退（Alt+←）");
}

QString forwardTip(Script script)
{
    return script == Script::Traditional ? QStringLiteral("前進（Alt+→）") : QStringLiteral("前进（Alt+→）");
}

constexpr char16_t kForwardIcon = 0xe5c8; // arrow_forward

QString goToTip(Script script)
{
    return script == Script::Traditional ? QStringLiteral("轉到經文（Ctrl+L）") : QStringLiteral("转到经文（Ctrl+L）");
}
} // namespace

BibleHomePage::BibleHomePage(const QString &title, QWidget *parent)
    : Page(parent)
    , m_title(title)
    , m_state(new BibleHomePageState(this))
    , m_bodyStack(new QStackedWidget)
    , m_bodyColumn(nullptr)
    , m_body(nullptr)
    , m_drawer(nullptr)
{
    AppBar *bar = appBar();
    const Script script = ScriptChoice::kDefault; // until the stored choice is read
    m_videoButton = bar->makeIconButton(Icons::kVideo, UiTexts::text(UiText::VideoCenter, script));
    bar->setLeading(m_videoButton);
    bar->setTitle(title);
    m_backButton = bar->addIconAction(Icons::kBack, backTip(script));
    m_forwardButton = bar->addIconAction(kForwardIcon, forwardTip(script));
    m_backButton->hide();
    m_forwardButton->hide();
    // Held down or right-clicked, back lists the places behind.
    m_backList = new QMenu(m_backButton);
    m_backButton->setMenu(m_backList);
    m_backButton->setPopupMode(QToolButton::DelayedPopup);
    m_backButton->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_backList, &QMenu::aboutToShow, this, &BibleHomePage::fillBackList);
    connect(m_backButton, &QToolButton::customContextMenuRequested, this,
            [this] { m_backList->popup(m_backButton->mapToGlobal(QPoint(0, m_backButton->height()))); });
    connect(m_backButton, &QToolButton::clicked, this, [this] { stepHistory(1); });
    connect(m_forwardButton, &QToolButton::clicked, this, [this] { stepHistory(-1); });
    m_goToButton = bar->addIconAction(kGoToIcon, goToTip(script));
    m_searchButton = bar->addIconAction(Icons::kSearch, UiTexts::text(UiText::Search, script));
    m_readAloudButton = bar->addIconAction(Icons::kReadAloud, UiTexts::text(UiText::ReadAloud, script));
    m_settingsButton = bar->addIconAction(Icons::kSettings, UiTexts::text(UiText::Settings, script));
    m_upgradeButton = bar->addIconAction(Icons::kUpgrade, UiTexts::text(UiText::CheckForUpdates, script));
    m_upgradeButton->hide();
    m_study = new ReaderStudy(this, m_state);
    connect(m_upgradeButton, &QToolButton::clicked, this, &BibleHomePage::upgradeRequested);
    connect(m_videoButton, &QToolButton::clicked, this, &BibleHomePage::openVideoHome);
    connect(m_searchButton, &QToolButton::clicked, this, &BibleHomePage::openSearch);
    connect(m_goToButton, &QToolButton::clicked, this, &BibleHomePage::openGoTo);
    auto *goTo = new QAction(this);
    goTo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::CTRL | Qt::Key_G)});
    goTo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(goTo, &QAction::triggered, this, &BibleHomePage::openGoTo);
    addAction(goTo);
    auto *back = new QAction(this);
    back->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back)});
    back->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(back, &QAction::triggered, this, [this] { stepHistory(1); });
    addAction(back);
    auto *forward = new QAction(this);
    forward->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::Key_Forward)});
    forward->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(forward, &QAction::triggered, this, [this] { stepHistory(-1); });
    addAction(forward);
    // The mouse's back and forward buttons, wherever they are pressed in the
    // reader.
    qApp->installEventFilter(this);
    connect(m_settingsButton, &QToolButton::clicked, this, &BibleHomePage::openSettings);
    connect(m_readAloudButton, &QToolButton::clicked, this, &BibleHomePage::toggleReadAloud);

    // Nothing of the speech engine is made here: the first press does it.
    m_readAloud = new ReaderReadAloud(m_state, this);
    // Nor of SWORD: the first module listed or read loads it.
    m_parallel = new ParallelColumn(this);
    m_readAloud->setParallel(m_parallel);
    connect(m_parallel, &ParallelColumn::chapterLoaded, this, &BibleHomePage::showParallel);
    connect(m_parallel, &ParallelColumn::choiceChanged, this, &BibleHomePage::loadParallel);
    connect(m_parallel, &ParallelColumn::sizeStepChanged, this, &BibleHomePage::showParallel);
    // The second text is read beside the chapter's own load, not after it.
    connect(m_state, &BibleHomePageState::placeChanged, this, [this] {
        if (m_body && !m_parallel->choice().isNone())
            m_parallel->load(m_state->volumeSN(), m_state->chapterSN(), m_state->script());
    });
    m_pauseKey = new QShortcut(QKeySequence(Qt::Key_Space), this, this, [this] { m_readAloud->togglePause(); },
                               Qt::WidgetWithChildrenShortcut);
    m_stopKey = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, [this] { m_readAloud->stop(); },
                              Qt::WidgetWithChildrenShortcut);
    m_pauseKey->setEnabled(false);
    m_stopKey->setEnabled(false);
    connect(m_readAloud, &ReaderReadAloud::activeChanged, this, &BibleHomePage::showReadAloudState);
    connect(m_readAloud, &ReaderReadAloud::pausedChanged, this, &BibleHomePage::showReadAloudState);
    connect(m_readAloud, &ReaderReadAloud::verseChanged, this, [this](qint64 verse) {
        if (m_body)
            m_body->verseList()->setReadingVerse(verse);
    });
    connect(m_readAloud, &ReaderReadAloud::raiseRequested, this, [this] {
        window()->show();
        window()->raise();
        window()->activateWindow();
    });

    // While the book list is empty the body is only an activity indicator.
    auto *loading = new QWidget;
    auto *loadingLayout = new QGridLayout(loading);
    auto *indicator = new ActivityIndicator(loading, 10);
    loadingLayout->addWidget(indicator, 0, 0, Qt::AlignCenter);
    m_bodyStack->addWidget(loading);
    // A start that found no Bible to open says so where the chapter would
    // be, instead of a spinner for ever (the toast goes after a moment).
    connect(m_state, &BibleHomePageState::errorOccurred, loading, [this, loading, loadingLayout, indicator](const QString &text) {
        if (m_body || loading->findChild<QLabel *>(QStringLiteral("startFailure")))
            return;
        indicator->hide();
        auto *message = new QLabel(loading);
        message->setObjectName(QStringLiteral("startFailure"));
        message->setText(text);
        message->setWordWrap(true);
        message->setAlignment(Qt::AlignCenter);
        message->setContentsMargins(24, 0, 24, 0);
        loadingLayout->addWidget(message, 0, 0); // the page's width, the text centred in it
    });
    // The go-to field, once made, stands above the body.
    auto *column = new QWidget;
    m_bodyColumn = new QVBoxLayout(column);
    m_bodyColumn->setContentsMargins(0, 0, 0, 0);
    m_bodyColumn->setSpacing(0);
    m_bodyColumn->addWidget(m_bodyStack, 1);
    setBody(column);

    // The window's other text grows with the reader's.
    TextScale::setReaderSize(m_state->fontSize());
    connect(m_state, &BibleHomePageState::fontSizeChanged, this, [](double size) { TextScale::setReaderSize(size); });
    connect(m_state, &BibleHomePageState::bookListChanged, this, &BibleHomePage::showBody);
    connect(m_state, &BibleHomePageState::scriptChanged, this, &BibleHomePage::showScript);
    connect(m_state, &BibleHomePageState::errorOccurred, this, [](const QString &text) { Toast::show(text); });
    connect(m_state, &BibleHomePageState::verseScrollToTopRequested, this, &BibleHomePage::scrollNextChapterToTop);
    connect(m_state, &BibleHomePageState::passageShown, this, [this] {
        bool marked = true;
        if (const std::optional<Passage> passage = m_state->takeShownPassage(&marked))
            showPassage(*passage, marked);
    });
    connect(m_state, &BibleHomePageState::historyChanged, this, &BibleHomePage::showHistory);
    // A list gone to from the search shows its chips in the go-to strip.
    connect(m_state->goTo(), &ReaderGoTo::passagesChanged, this, [this] {
        if (!m_state->goTo()->passages().isEmpty() && goToBar()->isHidden())
            goToBar()->show();
    });
    // The platform's quit entry ends the run without closing the window.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &BibleHomePage::rememberPosition);
}

void BibleHomePage::start()
{
    // The constructor has already connected the signals, so nothing the start emits is missed. The
    // state ignores a second call.
    m_state->start();
}

void BibleHomePage::openUserData(const QString &path)
{
    m_study->open(path.isEmpty() ? UserStore::defaultPath() : path);
}

BibleHomePage::~BibleHomePage() = default;

// Made when first asked for: the drawer's search box and chips cost a text
// layout and style sheets that the first chapter does not need.
SearchDrawer *BibleHomePage::searchDrawer()
{
    if (!m_drawer) {
        m_drawer = new SearchDrawer(m_state, this);
        m_drawer->setScript(m_state->script());
        auto *parallel = new ParallelSearchPanel(m_parallel);
        parallel->setScript(m_state->script());
        m_drawer->addSection(parallel);
        connect(m_drawer, &SearchDrawer::submitted, parallel, &ParallelSearchPanel::search);
        connect(m_state, &BibleHomePageState::scriptChanged, parallel, [this, parallel] { parallel->setScript(m_state->script()); });
        connect(parallel, &ParallelSearchPanel::hitClicked, this, [this](qint64 volume, qint64 chapter) {
            Async::detach(m_state->goToChapter(volume, chapter));
        });
        connect(m_drawer, &SearchDrawer::goToRequested, m_drawer, &SearchDrawer::close);
        connect(m_drawer, &SearchDrawer::closed, this, [this] {
            if (m_body && (!QApplication::focusWidget() || m_drawer->isAncestorOf(QApplication::focusWidget())))
                m_body->takeFocus();
        });
    }
    return m_drawer;
}

bool BibleHomePage::isLoading() const
{
    return m_bodyStack->currentIndex() == 0;
}

void BibleHomePage::showBody()
{
    if (m_body || m_state->bookList().isEmpty())
        return;
    // Made inside its parent: its lists take the window's style sheet while
    // still empty, instead of laying out the whole chapter again on joining.
    m_body = new ReaderBody(m_state, m_bodyStack);
    m_bodyStack->addWidget(m_body);
    m_study->attachBody(m_body);
    connect(m_body, &ReaderBody::bookClicked, this, &BibleHomePage::selectBook);
    connect(m_body, &ReaderBody::chapterClicked, this, &BibleHomePage::selectChapter);
    connect(m_body, &ReaderBody::previousClicked, this, &BibleHomePage::previousChapter);
    connect(m_body, &ReaderBody::nextClicked, this, &BibleHomePage::nextChapter);
    connect(m_body, &ReaderBody::verseClicked, this, &BibleHomePage::clickVerse);
    // The history keeps the verse at the top of the place being left. (Asked
    // for then, not as one scrolls: finding the top row lays the list out,
    // which a scroll in progress must not meet.)
    VerseListView *verses = m_body->verseList();
    connect(m_state, &BibleHomePageState::leavingPlace, this, [this, verses] { m_state->noteTopVerse(verses->topVerse()); });
    verses->setNameToolTip([this](const QString &name, int kind) { return nameToolTip(name, kind); });

    // After the body has shown the chapter's rows (it connected first).
    connect(m_state, &BibleHomePageState::chapterChanged, this, &BibleHomePage::followShownChapter);
    // The stored verse is asked for before the body is shown: its rows are
    // then the first laid out, not the chapter's start.
    if (const qint64 verse = m_state->takeStartTopVerse(); verse > 0)
        m_body->verseList()->showVerseAtTop(verse);
    m_bodyStack->setCurrentWidget(m_body);
    m_body->takeFocus(); // the key listener asks for focus when it is built
    m_body->setScript(m_state->script());
    // The preferences are read by now; the column shows with the chapter.
    m_parallel->readStoredChoice();
    followShownChapter();
}

void BibleHomePage::followShownChapter()
{
    loadParallel();
    bool marked = true;
    if (const std::optional<Passage> passage = m_state->takeShownPassage(&marked))
        showPassage(*passage, marked);
    // The chapter's rows are new: the verse being read is marked again.
    m_body->verseList()->setReadingVerse(m_readAloud->currentVerse());
    if (const qint64 verse = m_state->takeStartTopVerse(); verse > 0)
        m_body->verseList()->showVerseAtTop(verse);
    const bool first = m_keptVolume == 0;
    if (m_keptVolume == m_state->shownVolumeSN() && m_keptChapter == m_state->shownChapterSN())
        return;
    m_keptVolume = m_state->shownVolumeSN();
    m_keptChapter = m_state->shownChapterSN();
    // The start's own chapter is the place it read.
    if (!first)
        rememberPosition();
}

void BibleHomePage::showPassage(const Passage &passage, bool marked)
{
    if (!m_body)
        return;
    VerseListView *verses = m_body->verseList();
    verses->showVerseAtTop(passage.verse > 0 ? passage.verse : 1);
    if (marked && passage.verse > 0) {
        const qint64 last = passage.endChapter == passage.chapter && passage.endVerse > 0
            ? passage.endVerse
            : std::numeric_limits<qint64>::max();
        verses->markVerses(passage.verse, last);
    }
}



void BibleHomePage::rememberPosition()
{
    // The top verse can only be read from the list, hence the check. The state skips a position
    // equal to the last one kept, so a close followed by a quit does not store it twice.
    if (m_body)
        m_state->rememberPosition(m_body->verseList()->topVerse());
}

void BibleHomePage::selectBook(int entry)
{
    DebugLog::line(QStringLiteral("click"));
    // Entries count from 0 and volumes from 1: entry 0 opens volume 1, chapter 1.
    Async::detach(m_state->goToChapter(entry + 1, 1));
}

void BibleHomePage::selectChapter(int chapter)
{
    DebugLog::line(QStringLiteral("click"));
    // The volume is the one last asked for, not the one shown, so a chapter clicked while a new
    // book is still loading belongs to that new book.
    Async::detach(m_state->goToChapter(m_state->volumeSN(), chapter));
}

void BibleHomePage::previousChapter()
{
    // The state does nothing at chapter 1, so this does not cross into the previous book.
    Async::detach(m_state->previousChapter());
}

void BibleHomePage::nextChapter()
{
    // The state stops at the book's last chapter. Of the chapter moves, this one alone also
    // requests the scroll to the top.
    Async::detach(m_state->nextChapter());
}

void BibleHomePage::scrollNextChapterToTop()
{
    if (!m_body)
        return;
    VerseListView *verses = m_body->verseList();
    // chapterChanged came just before, so followShownChapter() has already kept the new chapter
    // with the verse then at the top. If that was verse 20, the call below replaces it with the
    // first row's verse.
    verses->animateToTop(500);
    // Where the scroll ends, not where it starts.
    if (verses->verseModel()->rowCount() > 0)
        m_state->rememberPosition(VerseSelection::verseNumberOf(verses->verseModel()->item(0).reference));
}

void BibleHomePage::clickVerse(const QString &reference)
{
    // The returned text covers the whole selection after the click, not just the clicked verse.
    // When it is empty, the clipboard keeps its content.
    const QString copy = m_state->clickVerse(reference);
    if (!copy.isEmpty())
        writeToClipboard(copy);
    if (m_body)
        m_body->takeFocus();
}

void BibleHomePage::writeToClipboard(const QString &verses)
{
    Async::detach(writeWithParallel(++m_copyGeneration, verses));
}

QCoro::Task<> BibleHomePage::writeWithParallel(quint64 generation, QString verses)
{
    // With every second text at hand this ends before it returns; a verse
    // kept from another chapter has its second text read first. The last
    // copy asked for wins.
    QPointer<BibleHomePage> self(this);
    const QString copy = co_await m_parallel->withSecondText(verses, m_state->script(), m_state->shortNames());
    if (!self || generation != m_copyGeneration || copy.isEmpty())
        co_return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(copy);
    // The line and the toast follow once the clipboard holds the text.
    const Script script = m_state->script();
    QTimer::singleShot(0, clipboard, [clipboard, copy, script] {
        if (clipboard->text() != copy)
            return; // the write did not take
        DebugLog::line(QStringLiteral("copied"));
        Toast::show(UiTexts::text(UiText::Copied, script));
    });
}

void BibleHomePage::copySelection()
{
    const QString copy = VerseSelection::copyText(m_state->selectedVerses());
    if (!copy.isEmpty())
        writeToClipboard(copy);
}

void BibleHomePage::selectWholeChapter()
{
    if (!m_body)
        return;
    // This replaces the selection but leaves the clipboard alone until a copy is asked for.
    m_state->selectWholeChapter();
}

void BibleHomePage::findWithKeyboard()
{
    SearchDrawer *drawer = searchDrawer();
    drawer->open();
    // Typing replaces the last keyword; Enter searches it again.
    drawer->searchBox()->setFocus(Qt::ShortcutFocusReason);
    drawer->searchBox()->selectAll();
}

void BibleHomePage::stepFontSize(double size)
{
    // The state stores the size on every call, even an unchanged one, so a step that ends at the
    // same size is dropped here.
    if (size != m_state->fontSize())
        m_state->setFontSize(size);
}

void BibleHomePage::keyPressEvent(QKeyEvent *event)
{
    using ReaderKeys::Action;
    const Action action = ReaderKeys::actionFor(event);
    switch (action) {
    case Action::Find:
        findWithKeyboard();
        break;
    case Action::Copy:
        copySelection();
        break;
    case Action::SelectAll:
        selectWholeChapter();
        break;
    case Action::FontLarger:
    case Action::FontSmaller:
    case Action::FontDefault:
        stepFontSize(ReaderKeys::fontSizeAfter(action, m_state->fontSize()));
        break;
    case Action::ReadAloud:
        toggleReadAloud();
        break;
    default:
        if (m_study->handleKey(event))
            break;
        Page::keyPressEvent(event);
        return;
    }
    event->accept();
}

void BibleHomePage::showEvent(QShowEvent *event)
{
    Page::showEvent(event);
    // The window this page ends up in is known once it is shown.
    if (window() != m_watchedWindow) {
        // The page can be shown again in another window. The old one must lose the filter, or its
        // closing would still call here; the pointer is null if that window has been destroyed.
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
}

bool BibleHomePage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        const int by = press->button() == Qt::BackButton ? 1 : press->button() == Qt::ForwardButton ? -1 : 0;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (by != 0 && widget && isVisible() && (widget == this || isAncestorOf(widget))) {
            stepHistory(by);
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && m_body && isVisible()) {
        // ←/→ turn the chapter on the bar's buttons too (where the focus
        // comes back to from 视频中心), instead of moving the focus along
        // the bar; Tab does that.
        auto *button = qobject_cast<QAbstractButton *>(watched);
        const auto action = ReaderKeys::actionFor(static_cast<QKeyEvent *>(event));
        if (button && appBar()->isAncestorOf(button)
            && (action == ReaderKeys::Action::PreviousChapter || action == ReaderKeys::Action::NextChapter)) {
            if (action == ReaderKeys::Action::PreviousChapter)
                previousChapter();
            else
                nextChapter();
            return true;
        }
    }
    if (watched == m_watchedWindow && event->type() == QEvent::Close)
        rememberPosition();
    return Page::eventFilter(watched, event);
}

void BibleHomePage::openSearch()
{
    searchDrawer()->open();
}

QString BibleHomePage::shownTitle() const
{
    // Conversion starts from the title as given, not from the one shown, so repeated switches do
    // not build on each other.
    return UiTexts::inScript(m_title, m_state->script());
}

void BibleHomePage::showScript()
{
    const Script script = m_state->script();
    appBar()->setTitle(shownTitle());
    m_videoButton->setToolTip(UiTexts::text(UiText::VideoCenter, script));
    m_searchButton->setToolTip(UiTexts::text(UiText::Search, script));
    m_goToButton->setToolTip(goToTip(script));
    m_backButton->setToolTip(backTip(script));
    m_forwardButton->setToolTip(forwardTip(script));
    if (m_goToBar)
        m_goToBar->setScript(script);
    if (m_nameCard)
        m_nameCard->setScript(script);
    m_settingsButton->setToolTip(UiTexts::text(UiText::Settings, script));
    m_readAloudButton->setToolTip(UiTexts::text(m_readAloudButton->isEnabled() ? UiText::ReadAloud : UiText::ReadAloudMissing, script));
    m_upgradeButton->setToolTip(UiTexts::text(UiText::CheckForUpdates, script));
    if (m_body)
        m_body->setScript(script);
    if (m_drawer)
        m_drawer->setScript(script);
}

void BibleHomePage::setUpgradeVisible(bool visible)
{
    m_upgradeButton->setVisible(visible);
}

void BibleHomePage::openVideoHome()
{
    Q_EMIT videoHomeRequested();
}
