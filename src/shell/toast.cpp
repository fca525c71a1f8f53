#include "toast.h"

#include <QCoreApplication>

Toast *Toast::center()
{
    static Toast *center = new Toast(QCoreApplication::instance());
    return center;
}

void Toast::show(const QString &text)
{
    Q_EMIT center()->requested(text);
}

LoadingOverlayController *LoadingOverlayController::instance()
{
    static LoadingOverlayController *controller = new LoadingOverlayController(QCoreApplication::instance());
    return controller;
}

void LoadingOverlayController::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged(shown);
}
