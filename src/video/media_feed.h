// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

#include <cstdint>
#include <memory>

class QNetworkAccessManager;
class QThread;

// The network side of playback: a thread of its own with an HTTP client,
// from which the engine's read callbacks take a media's bytes. The engine is
// handed a byte stream, never an address, so nothing a server answers (a
// redirect to file:, rtsp:, smb:, screen: ...) can make it open anything:
// redirects are followed here, by Qt, with the rules of the rest of the
// program (http and https only, never from https to http, at most
// MediaFeed::kMaxRedirects hops).
//
// Made and destroyed on one thread (the GUI thread); the destructor waits
// for the network thread to end, so every feed made on it must have been
// aborted and the engine done with it by then.
class MediaNetwork
{
public:
    MediaNetwork();
    ~MediaNetwork();
    MediaNetwork(const MediaNetwork &) = delete;
    MediaNetwork &operator=(const MediaNetwork &) = delete;

    // Lives on the network thread: use it there only.
    QNetworkAccessManager *manager() const { return m_manager; }

private:
    std::unique_ptr<QThread> m_thread;
    QNetworkAccessManager *m_manager = nullptr;
};

// One media address, read by the engine through the four calls below, which
// it makes on its own threads. Each open() is a session with its own
// transfer; seek() starts a ranged request from the new place. At most
// kBufferBytes of a session's body wait in memory (Qt buffers at most
// kReadBufferBytes more), so a reader that pauses holds the server back
// instead of filling the memory.
//
// Every call blocks only until it can answer, and never past abort(): the
// engine waits for a blocked read when it stops, so a feed is aborted before
// its player is stopped.
class MediaFeed
{
public:
    static constexpr int kMaxRedirects = 5;
    static constexpr qint64 kBufferBytes = 1 << 20;
    static constexpr qint64 kReadBufferBytes = 256 * 1024;
    // How long open() waits for the reply's head, and read() for the next
    // bytes, before they fail.
    static constexpr int kWaitMs = 20000;

    MediaFeed(MediaNetwork *network, QUrl url);
    ~MediaFeed();

    QUrl url() const;

    // The engine's callbacks: 0 or a byte count on success, -1 on failure
    // (read: 0 at the end of the body). The session open() makes is valid
    // until close(); the feed must outlive its sessions.
    int open(void **session, uint64_t *size);
    static qint64 read(void *session, unsigned char *buffer, size_t length);
    static int seek(void *session, uint64_t offset);
    static void close(void *session);

    // Any thread. The sessions open now fail at once (their transfers are
    // aborted); later ones open as usual. For a stop of the player.
    void interrupt();
    // Any thread. Calls waiting now and every later call fail at once; the
    // transfers are aborted.
    void abort();

private:
    struct Shared;
    struct Session;
    std::shared_ptr<Shared> d;
};
