// SPDX-License-Identifier: GPL-3.0-or-later
#include "app_menu.h"

#include "build_config.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QWidget>

// Builds the bar and its single menu in the constructor. The macOS entries act on the window or
// the application directly, while the update check only leaves as the checkForUpdatesTriggered
// signal, for the owner to connect. m_bar must be initialised before m_menu, which it creates, so
// their declaration order in the class matters. The window is the Qt parent of this object and of
// the bar, and deletes both.
AppMenu::AppMenu(QWidget *window)
    : QObject(window)
    , m_bar(new QMenuBar(window))
    , m_menu(m_bar->addMenu(QString()))
    , m_checkForUpdates(nullptr)
{
    m_bar->setNativeMenuBar(true);

#ifdef Q_OS_MACOS
    QAction *about = m_menu->addAction(QStringLiteral("关于 Pelmora"));
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, window, [window] {
        QMessageBox::about(window, QStringLiteral("关于 Pelmora"), aboutText());
    });
    QAction *zoom = m_menu->addAction(QStringLiteral("缩放"));
    connect(zoom, &QAction::triggered, window, [window] {
        window->isMaximized() ? window->showNormal() : window->showMaximized();
    });
    QAction *minimise = m_menu->addAction(QStringLiteral("最小化"), QKeySequence(QStringLiteral("Ctrl+M")));
    connect(minimise, &QAction::triggered, window, &QWidget::showMinimized);
#endif

    m_menu->addSeparator();
    m_checkForUpdates = m_menu->addAction(QStringLiteral("检查更新..."));
    // Keeps the entry in this menu: by default Qt on macOS may move an action according to its
    // text.
    m_checkForUpdates->setMenuRole(QAction::NoRole);
    connect(m_checkForUpdates, &QAction::triggered, this, &AppMenu::checkForUpdatesTriggered);
    m_menu->addSeparator();

#ifdef Q_OS_MACOS
    QAction *quit = m_menu->addAction(QStringLiteral("退出 Pelmora"), QKeySequence::Quit);
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, qApp, &QApplication::quit);
#endif

    // Without a native menu bar the bar would be an ordinary widget drawn
    // over the page: keep it out of sight.
    if (!m_bar->isNativeMenuBar())
        m_bar->hide();
}

// If the credits resource cannot be opened, the text is just the name and version, followed by the
// blank line.
QString AppMenu::aboutText()
{
    QFile credits(QStringLiteral(":/about/CREDITS"));
    const QString owed = credits.open(QIODevice::ReadOnly) ? QString::fromUtf8(credits.readAll()) : QString();
    return QStringLiteral("Pelmora %1\n\n%2").arg(QString::fromLatin1(BuildConfig::kVersion), owed.trimmed());
}

bool AppMenu::isNative() const
{
    return m_bar->isNativeMenuBar();
}
