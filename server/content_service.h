// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHostAddress>
#include <QString>

#include <memory>

class Catalogue;

struct ServiceOptions
{
    QString notice;                                  // set: checkService answers with this notice
    QString appcastVersion = QStringLiteral("1.1.0");
    int categoryVersion = 1;
    QString hostListUrl;                             // set: the base URL that /host.json names
    bool debugLog = false;                           // keep /debug/requests, the log of recent requests
    int idleTimeoutSeconds = 60;                     // a connection silent this long is closed
    int headTimeoutSeconds = 10;                     // a request head not in by then closes its connection
};

// The HTTP face of the local content service: the catalogue endpoints, the
// service checks, the host list, the update feed, covers and media (with
// byte ranges, streamed from disk), the session cookies and, when asked for,
// a log of recent requests for tests.
//
// HTTP itself is libmicrohttpd's, on its own thread: it bounds what one
// connection may buffer, closes idle connections, honours HTTP/1.0 and
// keep-alive, and keeps accepting when descriptors run short. On top of it
// the service refuses request targets, header blocks and bodies above the
// limits below. Answers name the service by the address the client used
// when that is the service's own (127.0.0.1 or localhost on its port) and by
// 127.0.0.1 otherwise, so a foreign Host header is never echoed.
class ContentService
{
public:
    static constexpr qsizetype kMaxTargetBytes = 8 * 1024;   // longer: 414
    static constexpr qsizetype kMaxHeaderBytes = 16 * 1024;  // all header lines together; more: 431
    static constexpr qint64 kMaxBodyBytes = 64 * 1024;       // larger: 413

    ContentService(const Catalogue &catalogue, const QString &dataDir, const ServiceOptions &options);
    ~ContentService();
    ContentService(const ContentService &) = delete;
    ContentService &operator=(const ContentService &) = delete;

    // Starts serving on address:port (0: a free port) and returns the port,
    // or 0 when that failed.
    quint16 listen(const QHostAddress &address, quint16 port);

private:
    class Private;
    std::unique_ptr<Private> d;
};
