// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// The application menu handed to the platform's native menu bar: one menu
// with an empty label holding the platform's About, zoom and minimise entries
// where the platform has them, a group with "检查更新...", and the platform's
// quit entry. Where the platform has no native menu bar the menu is not shown
// in the window; the reader's upgrade icon offers the update check instead.
class AppMenu : public QObject
{
    Q_OBJECT

public:
    explicit AppMenu(QWidget *window);

    bool isNative() const;
    QMenuBar *menuBar() const { return m_bar; }
    QMenu *menu() const { return m_menu; }
    QAction *checkForUpdatesAction() const { return m_checkForUpdates; }

    // What the About entry shows: name, version, and the credits owed for
    // the shipped text, name lists and fonts.
    static QString aboutText();

Q_SIGNALS:
    void checkForUpdatesTriggered();

private:
    QMenuBar *m_bar;
    QMenu *m_menu;
    QAction *m_checkForUpdates;
};
