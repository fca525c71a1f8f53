// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <functional>

// Limits shared by the shared client and the host lookups, and the clock the
// "blockTime" rule reads. Tests shorten the time-outs and pin the clock; the
// application never changes them.
class NetSettings
{
public:
    static constexpr int kSendTimeoutMs = 10000;
    static constexpr int kReceiveTimeoutMs = 20000;
    // The whole of a request, however steadily its reply trickles in.
    static constexpr int kDeadlineMs = 60000;
    // Replies larger than this fail instead of filling memory.
    static constexpr qint64 kMaxBodyBytes = 32 * 1024 * 1024;

    static int sendTimeoutMs();
    static int receiveTimeoutMs();
    static int deadlineMs();
    static void setDeadlineMs(int ms);
    static qint64 maxBodyBytes();
    static void setTimeouts(int sendMs, int receiveMs);
    static void setMaxBodyBytes(qint64 bytes);

    // Milliseconds since the Unix epoch, by the local clock.
    static qint64 nowMs();
    static void setClock(std::function<qint64()> clock);

    // Back to the defaults above and the real clock.
    static void reset();
};
