// SPDX-License-Identifier: GPL-3.0-or-later
#include "color_scheme_portal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QObject>
#include <QPointer>

namespace ColorSchemePortal {

namespace {

// The portal answers Read with the value in a variant, older versions with
// a variant in a variant: unwrapped to the number either way. 1 is "prefer
// dark"; 0 (no preference) and 2 (prefer light) read as light.
std::optional<bool> darkFrom(QVariant value)
{
    for (int depth = 0; depth < 3 && value.canConvert<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    return scheme == 1;
}

// Receives the portal's SettingChanged signal.
class Listener : public QObject
{
    Q_OBJECT
public:
    Listener(QObject *context, std::function<void(bool)> onScheme)
        : QObject(context)
        , m_onScheme(std::move(onScheme))
    {
    }

public Q_SLOTS:
    // The whole message: the arguments are namespace, key and the value.
    void settingChanged(const QDBusMessage &message)
    {
        const QVariantList args = message.arguments();
        if (args.size() < 3 || args.at(0).toString() != kNamespace || args.at(1).toString() != kKey)
            return;
        if (const std::optional<bool> dark = darkFrom(args.at(2)))
            m_onScheme(*dark);
    }

public:
    std::function<void(bool)> m_onScheme;
};

} // namespace

void watch(QObject *context, const std::function<void(bool dark)> &onScheme)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    auto *listener = new Listener(context, onScheme);
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), listener,
                SLOT(settingChanged(QDBusMessage)));
    QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    read << kNamespace << kKey;
    // Asked without waiting: a desktop without the portal answers with an
    // error (or only after D-Bus's time-out), and the window goes on meanwhile.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), listener);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, listener, [listener](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<QVariant> reply = *call;
        if (reply.isError())
            return;
        if (const std::optional<bool> dark = darkFrom(reply.value()))
            listener->m_onScheme(*dark);
    });
}

} // namespace ColorSchemePortal

#include "color_scheme_portal_linux.moc"
