// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <stdexcept>

// The kinds of connection the platform reports. The catalogue screen only
// tests for none.
enum class ConnectivityResult { none, wifi, ethernet, mobile, bluetooth, other };

// "ConnectivityResult.wifi": the text form used in the debug lines.
QString connectivityText(ConnectivityResult result);

// The platform cannot tell the connection state (no backend).
class ConnectivityError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The connectivity service: a one-time check and a stream of changes, read
// from QNetworkInformation. The backend is loaded by the first check; until
// then no change is reported.
class Connectivity : public QObject
{
    Q_OBJECT

public:
    explicit Connectivity(QObject *parent = nullptr);

    // The current state. Throws ConnectivityError when no backend can be
    // loaded, with the reason.
    virtual QCoro::Task<ConnectivityResult> checkConnectivity();

    // How QNetworkInformation's reachability and transport read as a result.
    static ConnectivityResult fromNetworkInformation();

Q_SIGNALS:
    void onConnectivityChanged(ConnectivityResult result);

private:
    bool m_connected = false;
};
