// SPDX-License-Identifier: GPL-3.0-or-later
#include "toast.h"

#include "shell/page.h"

#include <QCoreApplication>

// Two application-wide objects, built on first use as children of the application, turn static
// calls into signals. One passes on toast text and keeps nothing; the other holds the overlay's
// shown flag, owner and ticket. Both showing and hiding go through setShown(), which also lets go
// of the owner.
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
    // Runs before the owner's release can be noticed: listeners of shownChanged(false) already
    // read a null owner().
    if (!shown) {
        disconnect(m_ownerLeaving);
        disconnect(m_ownerDestroyed);
        m_owner = nullptr;
    }
    if (m_shown == shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged(shown);
}

quint64 LoadingOverlayController::showFor(QWidget *owner)
{
    // A repeat for the same owner shares the running ticket, so the first hideTicket() ends the
    // veil for both loads.
    if (m_shown && m_owner == owner)
        return m_ticket;
    // Another owner takes the veil over: the previous one's veil goes first.
    if (m_shown)
        setShown(false);
    ++m_ticket;
    m_owner = owner;
    if (owner) {
        m_ownerDestroyed = connect(owner, &QObject::destroyed, this, &LoadingOverlayController::ownerLeft);
        if (auto *page = qobject_cast<Page *>(owner))
            m_ownerLeaving = connect(page, &Page::leaving, this, [this, page] { ownerLeft(page); });
    }
    // Comes after the owner is set, since listeners may read owner() at once.
    setShown(true);
    return m_ticket;
}

void LoadingOverlayController::hideTicket(quint64 ticket)
{
    if (ticket == m_ticket)
        setShown(false);
}

void LoadingOverlayController::ownerLeft(QObject *owner)
{
    // m_owner may already read null while the owner's destructor runs.
    if (m_shown && (m_owner == owner || m_owner.isNull()))
        setShown(false);
}
