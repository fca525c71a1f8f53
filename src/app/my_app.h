// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class AppMenu;
class HomePage;
class LoadingOverlay;
class PageStack;
class ToastLayer;

// The application root and its window. Layers, outermost first: the toast
// layer, the application (title, theme, fixed zh-CN locale, page stack), the
// loading overlay around the home page, and the home page.
class MyApp : public QWidget
{
    Q_OBJECT

public:
    explicit MyApp(QWidget *parent = nullptr);

    // The home page's start sequence (update feed, service check), once the
    // reader's first chapter is on the screen. Called by the program before
    // its event loop runs; a root built without it contacts nobody.
    void start();

    // Title, theme, fonts, locale and translations for the whole application.
    static void applyApplicationSettings();

    PageStack *pageStack() const { return m_stack; }
    HomePage *homePage() const { return m_home; }
    LoadingOverlay *loadingOverlay() const { return m_overlay; }
    ToastLayer *toastLayer() const { return m_toasts; }
    // Made on first use, or right after the first frame: a menu bar costs
    // the style's icons (and the image plugins behind them) at start, for a
    // bar that most desktops never show.
    AppMenu *appMenu();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The reader's video button: a new catalogue screen, its loads started.
    void openVideoHome();

    PageStack *m_stack;
    HomePage *m_home;
    LoadingOverlay *m_overlay;
    ToastLayer *m_toasts;
    AppMenu *m_menu;
};

// Registers the window set-up and returns at once: when the event loop runs
// (the root has been built by then), the window gets its minimum and initial
// size 600 x 500, is placed against the right edge of the work area,
// vertically centred, gets the title "Pelmora" and is shown.
void setupWindow(QWidget *window);
