// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

// A total time for each request head. The server library's idle time-out
// restarts with every byte, so a client that sends one byte of its head every
// few seconds would hold its connection (and, a few thousand of them, every
// connection) for ever. Each connection's head gets `seconds` from the
// connection's start, or from the end of the connection's previous answer
// (a kept-alive connection waiting for its next request); a connection whose
// head is not in by then is shut down (its socket, from a watcher thread),
// and the library closes it as any connection its peer dropped.
//
// Thread-safe: the library's thread reports, the watcher thread checks.
class HeadDeadline
{
public:
    explicit HeadDeadline(int seconds);
    ~HeadDeadline();
    HeadDeadline(const HeadDeadline &) = delete;
    HeadDeadline &operator=(const HeadDeadline &) = delete;

    // From the library's connection notifications: *context is ours.
    void started(int socket, void **context);
    void closed(void **context);
    // The head of the connection's request is in / its answer has ended.
    static void headComplete(void *context);
    static void answerEnded(void *context);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
