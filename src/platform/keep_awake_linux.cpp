// SPDX-License-Identifier: GPL-3.0-or-later
#include "keep_awake.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QPointer>

#include <qcoro/qcorodbuspendingreply.h>
#include <qcoro/qcorotask.h>

#include <optional>

// The freedesktop screen-saver interface hands out a cookie per Inhibit call
// and keeps the inhibition until UnInhibit(cookie) or until the calling
// connection closes. The application's session connection lives as long as
// the process, so a cookie that is never handed back keeps the display awake
// until the program ends: every cookie received is returned exactly once,
// even when the owner is gone by the time it arrives.

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");

void unInhibit(uint cookie)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
    call << cookie;
    // Fire and forget: nothing follows from the answer.
    QDBusConnection::sessionBus().asyncCall(call);
}

} // namespace

struct KeepAwake::Private
{
    std::optional<uint> cookie;
    bool requestRunning = false;
};

KeepAwake::KeepAwake(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
}

KeepAwake::~KeepAwake()
{
    if (d->cookie)
        unInhibit(*d->cookie);
}

void KeepAwake::enable()
{
    m_wanted = true;
    if (d->cookie || d->requestRunning)
        return;
    if (!QDBusConnection::sessionBus().isConnected())
        return;
    d->requestRunning = true;
    // Captureless, arguments by value: the frame outlives this call and
    // possibly this object.
    [](QPointer<KeepAwake> owner, Private *d) -> QCoro::Task<> {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
        call << QStringLiteral("Pelmora") << QStringLiteral("Playing media");
        QDBusPendingReply<uint> reply = QDBusConnection::sessionBus().asyncCall(call);
        co_await reply;
        // d belongs to owner: it is touched only while owner exists.
        if (reply.isError()) {
            if (owner)
                d->requestRunning = false;
            co_return;
        }
        const uint cookie = reply.value();
        if (!owner) {
            unInhibit(cookie);
            co_return;
        }
        d->requestRunning = false;
        if (!owner->isEnabled()) {
            // Disabled while the call was on its way.
            unInhibit(cookie);
            co_return;
        }
        d->cookie = cookie;
        Q_EMIT owner->heldChanged(true);
    }(QPointer<KeepAwake>(this), d.get());
}

void KeepAwake::disable()
{
    m_wanted = false;
    if (!d->cookie)
        return; // a call on its way hands its cookie back when it arrives
    unInhibit(*d->cookie);
    d->cookie.reset();
    Q_EMIT heldChanged(false);
}
