// SPDX-License-Identifier: GPL-3.0-or-later
#include "my_app.h"

#include "build_config.h"

#include "app/app_menu.h"
#include "app/home_page.h"
#include "shell/app_style.h"
#include "shell/icons.h"
#include "shell/loading_overlay.h"
#include "shell/page_stack.h"
#include "shell/theme.h"
#include "shell/theme_choice.h"
#include "shell/toast_layer.h"
#include "bible/bible_home_page.h"
#include "app/online_section.h"
#include "utils/detached_task.h"
#include "shell/toast.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFontDatabase>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

namespace {

const QString kTitle = QStringLiteral("Pelmora");
// How long a window manager may take to frame the window once shown.
constexpr int kFrameWaitMs = 3000;

// Registers the fonts shipped beside the executable for the families the
// system does not already have (registering a 20 MB CJK collection costs
// tens of milliseconds at start, for nothing when the system has it).
void loadShippedFonts()
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/fonts/");
    const struct
    {
        const char *family;
        const char *files[2];
    } shipped[] = {{Theme::kLatinFamily, {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf"}},
                   {Theme::kChineseFamily, {"NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc"}}};
    for (const auto &font : shipped) {
        // Looked up under its own name: hasFamily() would first resolve the
        // name as a fontconfig alias, a substitution pass over the whole
        // configuration (about 0.3 ms a name) that a family named by its
        // own name does not need.
        if (!QFontDatabase::styles(QLatin1String(font.family)).isEmpty())
            continue;
        for (const char *file : font.files)
            QFontDatabase::addApplicationFont(dir + QLatin1String(file));
    }
}

} // namespace

void MyApp::applyApplicationSettings()
{
    QApplication::setApplicationDisplayName(QString());
    QApplication::setStyle(new AppStyle);

    loadShippedFonts();
    // Every font added to the font database empties the toolkit's font
    // caches. Added here, before any text has been measured, the icon font
    // costs nothing; added at the first icon's paint, it would throw away
    // every font loaded for the screen until then.
    Icons::fontFamily();
    QFont font(QString::fromLatin1(Theme::kLatinFamily));
    // Chinese text falls back to Noto Sans CJK SC.
    font.setFamilies(Theme::fontFamilies());
    font.setPixelSize(14);
    font.setStyleStrategy(QFont::PreferNoShaping);
    QApplication::setFont(font);

    QApplication::setPalette(Theme::palette(Theme::scheme()));

    // Chinese as used in mainland China, whatever the system says; the
    // toolkit's own dialogs speak it too.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto *translator = new QTranslator(qApp);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

MyApp::MyApp(QWidget *parent)
    : QWidget(parent)
    , m_stack(new PageStack(this))
    , m_home(new HomePage)
    , m_overlay(new LoadingOverlay(m_home))
    , m_toasts(nullptr)
    , m_menu(nullptr)
{
    setWindowTitle(kTitle);
    // No style sheet on the window: the screens and overlays that take their
    // look from the one sheet wear it themselves (Theme::wearStyleSheet), and
    // windows of their own (update, menus, tool tips) keep the plain style.
    m_stack->setRoot(m_overlay);
    m_toasts = new ToastLayer(this);
    OnlineSection::setWindowParent(this);
#ifdef Q_OS_MACOS
    // The native menu bar is the only way to the update check there.
    appMenu();
#else
    // Until the menu shows whether the platform has a native bar, the
    // reader offers its own icon (as it does wherever there is none).
    m_home->reader()->setUpgradeVisible(true);
    connect(m_home, &HomePage::firstFrameShown, this, &MyApp::appMenu);
    // The reader's own data (bookmarks, notes, plans) is read once the first
    // frame is up: nothing of it is needed to show the text.
    connect(m_home, &HomePage::firstFrameShown, m_home->reader(), [this] { m_home->reader()->openUserData(); });
#endif
    connect(m_home->reader(), &BibleHomePage::videoHomeRequested, this, &MyApp::openVideoHome);
    // The window's own icon (the About entry takes it too) is drawn from SVG:
    // the image plug-in and its library load after the first frame.
    // The scheme the reader chose, or the desktop's, once the first frame
    // (in the standard scheme) is on screen.
    connect(m_home, &HomePage::firstFrameShown, ThemeChoice::instance(), &ThemeChoice::start);
    connect(m_home, &HomePage::firstFrameShown, this, [] {
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QString::fromLatin1(BuildConfig::kAppId))));
    });
}

void MyApp::start()
{
    m_home->start();
}

void MyApp::openVideoHome()
{
    OnlineSection *online = OnlineSection::get();
    if (!online) {
        Toast::show(QStringLiteral("视频无法打开"));
        return;
    }
    online->openVideoHome(m_home->reader());
}

AppMenu *MyApp::appMenu()
{
    if (!m_menu) {
        m_menu = new AppMenu(this);
        connect(m_menu, &AppMenu::checkForUpdatesTriggered, m_home,
                [this] { Async::detach(m_home->_handleMenuSelection()); });
        m_home->reader()->setUpgradeVisible(!m_menu->isNative());
    }
    return m_menu;
}

void MyApp::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_stack->setGeometry(rect());
}

void setupWindow(QWidget *window)
{
    // Sized at once, while still hidden: what is built before it shows (the
    // first chapter, when it is read by then) is laid out at its real width.
    const QSize size(600, 500);
    window->setMinimumSize(size);
    window->resize(size);
    QTimer::singleShot(0, window, [window] {
        // Centre-right: the window frame against the right edge of the work
        // area, vertically centred.
        auto place = [window] {
            QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
            if (!screen)
                return;
            const QRect area = screen->availableGeometry();
            const QSize frame = window->frameGeometry().size();
            window->move(area.right() + 1 - frame.width(), area.top() + (area.height() - frame.height()) / 2);
        };
        place();
        window->setWindowTitle(kTitle);
        window->show();
        if (window->frameGeometry().size() != window->size()) {
            place();
            return;
        }
        // A window manager frames the window a moment after it shows (on X11
        // it takes the window into a frame of its own and then says how wide
        // the frame is): the place is set again once, when the frame is
        // known. Where nothing frames the window the first place stands.
        auto *watch = new QTimer(window);
        watch->setInterval(20);
        const QDeadlineTimer deadline(kFrameWaitMs);
        QObject::connect(watch, &QTimer::timeout, window, [window, watch, deadline, place] {
            const bool framed = window->frameGeometry().size() != window->size();
            if (framed)
                place();
            if (framed || deadline.hasExpired())
                watch->deleteLater();
        });
        watch->start();
    });
}
