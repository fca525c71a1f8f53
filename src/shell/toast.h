#pragma once

#include <QObject>
#include <QString>

// The application's toast service. Callers pass only the text; the toast
// layer of the main window shows it (centre of the window, 2300 ms). Tests
// listen to requested() without a window.
class Toast : public QObject
{
    Q_OBJECT

public:
    static Toast *center();
    static void show(const QString &text);

Q_SIGNALS:
    void requested(const QString &text);

private:
    using QObject::QObject;
};

// Shows and hides the loading overlay around the home page. Each call
// replaces the state; calls do not nest or count.
class LoadingOverlayController : public QObject
{
    Q_OBJECT

public:
    static LoadingOverlayController *instance();
    static void show() { instance()->setShown(true); }
    static void hide() { instance()->setShown(false); }

    void setShown(bool shown);
    bool isShown() const { return m_shown; }

Q_SIGNALS:
    void shownChanged(bool shown);

private:
    using QObject::QObject;
    bool m_shown = false;
};
