// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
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

// Shows and hides the loading overlay. A load names the page it marks (its
// owner): the veil covers that page's body, or the home page when there is
// no owner. Each call replaces the state; calls do not nest or count.
//
// A showing ends at once when its owner leaves the page stack or is
// destroyed, so a page that is going away never leaves a veil behind. A load
// that ends after that passes the ticket its show() returned: a stale ticket
// hides nothing, so it cannot end the veil of a page opened since.
class LoadingOverlayController : public QObject
{
    Q_OBJECT

public:
    static LoadingOverlayController *instance();
    static quint64 show(QWidget *owner = nullptr) { return instance()->showFor(owner); }
    static void hide() { instance()->setShown(false); }
    static void hide(quint64 ticket) { instance()->hideTicket(ticket); }

    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    // The page the veil covers while shown; nullptr: the home page.
    QWidget *owner() const { return m_owner; }

Q_SIGNALS:
    void shownChanged(bool shown);

private:
    using QObject::QObject;
    quint64 showFor(QWidget *owner);
    void hideTicket(quint64 ticket);
    void ownerLeft(QObject *owner);

    bool m_shown = false;
    QPointer<QWidget> m_owner;
    QMetaObject::Connection m_ownerLeaving;
    QMetaObject::Connection m_ownerDestroyed;
    // Counts showings: a show while hidden, or for another owner, starts a
    // new one.
    quint64 m_ticket = 0;
};
