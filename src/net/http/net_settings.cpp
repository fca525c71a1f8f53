// SPDX-License-Identifier: GPL-3.0-or-later
#include "net_settings.h"

#include <QDateTime>

namespace {

// Keeps the limits and the clock in one static object that the setters overwrite and the getters
// read afresh on each call. A transfer that has already copied its body limit keeps the old one.
struct Settings
{
    int sendMs = NetSettings::kSendTimeoutMs;
    int receiveMs = NetSettings::kReceiveTimeoutMs;
    int deadlineMs = NetSettings::kDeadlineMs;
    qint64 maxBody = NetSettings::kMaxBodyBytes;
    std::function<qint64()> clock;
};

Settings &settings()
{
    // Created on first use, so a call made during static initialisation still finds the defaults.
    static Settings s;
    return s;
}

} // namespace

int NetSettings::sendTimeoutMs() { return settings().sendMs; }
int NetSettings::receiveTimeoutMs() { return settings().receiveMs; }
int NetSettings::deadlineMs() { return settings().deadlineMs; }

void NetSettings::setDeadlineMs(int ms)
{
    settings().deadlineMs = ms;
}
qint64 NetSettings::maxBodyBytes() { return settings().maxBody; }

void NetSettings::setTimeouts(int sendMs, int receiveMs)
{
    settings().sendMs = sendMs;
    settings().receiveMs = receiveMs;
}

void NetSettings::setMaxBodyBytes(qint64 bytes)
{
    settings().maxBody = bytes;
}

qint64 NetSettings::nowMs()
{
    const auto &clock = settings().clock;
    // An empty function selects the system time; a clock returning 5 makes this 5.
    return clock ? clock() : QDateTime::currentMSecsSinceEpoch();
}

void NetSettings::setClock(std::function<qint64()> clock)
{
    settings().clock = std::move(clock);
}

void NetSettings::reset()
{
    // The fresh object's clock is empty, which brings the system time back.
    settings() = Settings();
}
