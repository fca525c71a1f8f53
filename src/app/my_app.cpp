#include "my_app.h"

#include "app/home_page.h"
#include "app/loading_overlay.h"
#include "app/page_stack.h"
#include "app/theme.h"
#include "app/toast_layer.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>
#include <QTranslator>

namespace {

const QString kTitle = QStringLiteral("Pelmora");

void loadShippedFonts()
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/fonts/");
    for (const char *file : {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf", "NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc"})
        QFontDatabase::addApplicationFont(dir + QLatin1String(file));
}

} // namespace

void MyApp::applyApplicationSettings()
{
    QApplication::setApplicationDisplayName(QString());
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    loadShippedFonts();
    QFont font(QStringLiteral("Noto Sans"));
    // Chinese text falls back to Noto Sans CJK SC.
    font.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(14);
    QApplication::setFont(font);

    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Highlight, Theme::kPrimary);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Window, Theme::kScaffold);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Theme::textPrimary());
    palette.setColor(QPalette::WindowText, Theme::textPrimary());
    palette.setColor(QPalette::Link, Theme::kPrimary);
    QApplication::setPalette(palette);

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
{
    setWindowTitle(kTitle);
    m_stack->setRoot(m_overlay);
    m_toasts = new ToastLayer(this);
}

void MyApp::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_stack->setGeometry(rect());
}

void setupWindow(QWidget *window)
{
    QTimer::singleShot(0, window, [window] {
        const QSize size(600, 500);
        window->setMinimumSize(size);
        window->resize(size);
        QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            const QRect area = screen->availableGeometry();
            // Centre-right: against the right edge of the work area, vertically centred.
            window->move(area.right() + 1 - size.width(), area.top() + (area.height() - size.height()) / 2);
        }
        window->setWindowTitle(kTitle);
        window->show();
    });
}
