// SPDX-License-Identifier: GPL-3.0-or-later
#include "connectivity.h"

#include <QNetworkInformation>
#include <QStringList>

// Turns the state kept by Qt's network information into a single connection kind, on request and
// as a signal on each change. The first successful check loads a backend and connects to its
// changes; later checks only read the state. The text form looks names up by enum value, so the
// name table must keep the enum's order.
QString connectivityText(ConnectivityResult result)
{
    static const char *const names[] = {"none", "wifi", "ethernet", "mobile", "bluetooth", "other"};
    return QStringLiteral("ConnectivityResult.") + QLatin1String(names[int(result)]);
}

Connectivity::Connectivity(QObject *parent)
    : QObject(parent)
{
}

ConnectivityResult Connectivity::fromNetworkInformation()
{
    const QNetworkInformation *info = QNetworkInformation::instance();
    // Without a loaded backend this reads as none, which is why checkConnectivity loads one before
    // calling it.
    if (!info)
        return ConnectivityResult::none;
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
        return ConnectivityResult::none;
    case QNetworkInformation::Reachability::Unknown:
        // The backend has not made up its mind: no reason to warn.
        return ConnectivityResult::other;
    // Every other reachability, even one limited to the local network, counts as connected and is
    // told apart by its medium.
    default:
        break;
    }
    switch (info->transportMedium()) {
    case QNetworkInformation::TransportMedium::WiFi:
        return ConnectivityResult::wifi;
    case QNetworkInformation::TransportMedium::Ethernet:
        return ConnectivityResult::ethernet;
    case QNetworkInformation::TransportMedium::Cellular:
        return ConnectivityResult::mobile;
    case QNetworkInformation::TransportMedium::Bluetooth:
        return ConnectivityResult::bluetooth;
    default:
        // Connected, but over an unknown or unlisted medium: still not none.
        return ConnectivityResult::other;
    }
}

QCoro::Task<ConnectivityResult> Connectivity::checkConnectivity()
{
    // Qt 6.4's default on Linux is NetworkManager alone; without its daemon
    // any backend that can tell reachability will do (GLib's, for one).
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        const QStringList available = QNetworkInformation::availableBackends();
        // Inside a coroutine the exception is kept in the task and reaches the caller when it
        // awaits the result.
        throw ConnectivityError(
                (QStringLiteral("no network information backend could be loaded (available: [")
                 + available.join(QStringLiteral(", ")) + QStringLiteral("])"))
                        .toStdString());
    }
    QNetworkInformation *info = QNetworkInformation::instance();
    // Connected once only; otherwise every check would add another connection and one change would
    // be reported several times. A failed check throws before this point, so a later one can still
    // connect.
    if (!m_connected) {
        m_connected = true;
        // Reads the whole state again, whichever property changed, so a switch that alters both
        // can emit twice.
        const auto changed = [this] { Q_EMIT onConnectivityChanged(fromNetworkInformation()); };
        connect(info, &QNetworkInformation::reachabilityChanged, this, changed);
        connect(info, &QNetworkInformation::transportMediumChanged, this, changed);
    }
    co_return fromNetworkInformation();
}
