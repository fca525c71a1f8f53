// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_http_server.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

#include <sys/socket.h>

// Plays the HTTP server for client tests, with control over when and how an answer arrives or
// breaks off. accept() collects bytes per connection until a request is complete, records it and
// hands it to serve(), which picks the route by path. The answer then goes through answerNow() for
// its delay and send() for the bytes and the chosen ending, unless it is silent or waits in m_held
// for releaseHeld(). Routes should be set before the client asks, since they are looked up when
// the request is complete.
QByteArray RecordedRequest::header(const QByteArray &name) const
{
    // The first match wins if a name occurs twice. A missing header gives an empty array, which
    // accept() reads as a Content-Length of 0.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

Answer Answer::json(QByteArray body, int status)
{
    Answer a;
    a.status = status;
    a.body = std::move(body);
    return a;
}

Answer Answer::text(QByteArray body, QByteArray contentType)
{
    Answer a;
    a.contentType = std::move(contentType);
    a.body = std::move(body);
    return a;
}

Answer Answer::envelope(qint64 code, QByteArray data)
{
    // data goes in unquoted, so it must be JSON text itself: "[]" becomes an empty list, and a
    // string needs its own quotes.
    return json(R"({"status":"ok","code":)" + QByteArray::number(code) + R"(,"msg":"success","data":)" + data + '}');
}

TestHttpServer::TestHttpServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &TestHttpServer::accept);
}

TestHttpServer::~TestHttpServer() = default;

bool TestHttpServer::start()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString TestHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void TestHttpServer::on(const QByteArray &path, Route route)
{
    // Drops an earlier route for the path, since serve() stops at the first match and would go on
    // using the old one.
    m_routes.removeIf([&](const auto &r) { return r.first == path; });
    m_routes.append({path, std::move(route)});
}

void TestHttpServer::on(const QByteArray &path, Answer answer)
{
    on(path, [answer](const RecordedRequest &) { return answer; });
}

void TestHttpServer::onSequence(const QByteArray &path, QList<Answer> answers)
{
    // The counter is shared, so copies of the route function advance the same position. Three
    // answers are given as 0, 1, 2, 0; the list must not be empty, as the index is taken modulo
    // its size.
    auto next = std::make_shared<qsizetype>(0);
    on(path, [answers, next](const RecordedRequest &) { return answers.at((*next)++ % answers.size()); });
}

QList<RecordedRequest> TestHttpServer::requestsTo(const QByteArray &path) const
{
    QList<RecordedRequest> result;
    for (const RecordedRequest &r : m_requests) {
        if (r.path == path)
            result.append(r);
    }
    return result;
}

quint16 TestHttpServer::closedPort()
{
    QTcpServer probe;
    // Listening on port 0 makes the system pick a free number, which is then given up again by
    // close().
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

int TestHttpServer::openConnections() const
{
    int open = 0;
    for (const QTcpSocket *socket : findChildren<QTcpSocket *>())
        open += socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    return open;
}

void TestHttpServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // openConnections() looks for sockets among this object's children, so it would miss them
        // under their first parent, m_server.
        socket->setParent(this);
        // These three outlive a single readyRead call, because a request may arrive in several
        // pieces.
        auto buffer = std::make_shared<QByteArray>();
        auto served = std::make_shared<bool>(false);
        auto stalled = std::make_shared<bool>(false);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer, served, stalled] {
            if (*stalled)
                return; // leave the bytes unread: the window closes
            *buffer += socket->readAll();
            // Bytes after the first complete request are read and dropped, so a connection gets
            // one answer.
            if (*served)
                return;
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            RecordedRequest request;
            // Splitting at the line feed leaves a carriage return on the lines, which trimmed()
            // removes.
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            const QByteArray target = first.value(1);
            const qsizetype q = target.indexOf('?');
            // "/a?b=1" gives the path "/a" and the query "b=1".
            request.path = q < 0 ? target : target.left(q);
            request.query = q < 0 ? QByteArray() : target.mid(q + 1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines.at(i).trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon > 0)
                    request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
            }
            const qint64 bodyLength = request.header("Content-Length").toLongLong();
            if (m_stallOnBodies && bodyLength > 0) {
                *stalled = true;
                // With a full one-byte buffer Qt stops reading from the system's socket, so the
                // client's data piles up there.
                socket->setReadBufferSize(1);
                m_requests.append(request);
                return;
            }
            // The 4 is the blank line's "\r\n\r\n". With end at 60 and 70 bytes in the buffer, 6
            // body bytes are there; a length of 10 waits, and the next call parses the headers
            // again.
            if (buffer->size() - (end + 4) < bodyLength)
                return; // wait for the body
            *served = true;
            m_requests.append(request);
            serve(socket, request);
        });
    }
}

void TestHttpServer::serve(QTcpSocket *socket, const RecordedRequest &request)
{
    Answer answer = Answer::json(R"({"status":"error","code":404,"msg":"no route"})", 404);
    for (const auto &[path, route] : m_routes) {
        if (path == request.path) {
            answer = route(request);
            break;
        }
    }
    if (answer.silent)
        return;
    if (answer.held) {
        // The list holds a QPointer, because the socket deletes itself when the client
        // disconnects. releaseHeld() then drops the entry without answering.
        m_held.append({socket, answer});
        return;
    }
    answerNow(socket, answer);
}

void TestHttpServer::releaseHeld()
{
    while (!m_held.isEmpty())
        releaseHeld(0);
}

// index must be below heldCount(). Later entries move down by one, so releasing 0 twice answers
// the two oldest.
void TestHttpServer::releaseHeld(qsizetype index)
{
    const auto [socket, answer] = m_held.takeAt(index);
    if (socket)
        answerNow(socket, answer);
}

void TestHttpServer::answerNow(QTcpSocket *socket, const Answer &answer)
{
    if (answer.delayMs > 0) {
        QPointer<QTcpSocket> guard(socket);
        // The timer is bound to this server and the guard to the socket, so the answer is dropped
        // if either is gone when the delay ends.
        QTimer::singleShot(answer.delayMs, this, [guard, answer] {
            if (guard)
                send(guard, answer);
        });
        return;
    }
    send(socket, answer);
}

void TestHttpServer::send(QTcpSocket *socket, const Answer &answer)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Test\r\nConnection: close\r\n";
    if (!answer.contentType.isEmpty())
        head += "Content-Type: " + answer.contentType + "\r\n";
    // A declared length of 100 over a 10-byte body makes the client see a body cut short; -1
    // announces the true size.
    if (answer.declareLength)
        head += "Content-Length: "
            + QByteArray::number(answer.declaredLength >= 0 ? answer.declaredLength : answer.body.size()) + "\r\n";
    for (const auto &[name, value] : answer.headers)
        head += name + ": " + value + "\r\n";
    head += "\r\n";

    socket->write(head);
    socket->write(answer.sendBodyBytes >= 0 ? answer.body.left(answer.sendBodyBytes) : answer.body);
    socket->flush();
    switch (answer.end) {
    case Answer::End::close:
        socket->disconnectFromHost(); // after the pending bytes are out
        break;
    case Answer::End::reset: {
        QPointer<QTcpSocket> guard(socket);
        // Give the sent part time to reach the client, then close with RST.
        QTimer::singleShot(50, socket, [guard] {
            if (!guard)
                return;
            // Linger switched on with a time of zero makes closing the socket send RST instead of
            // the normal end of the connection.
            struct linger hard = {1, 0};
            ::setsockopt(int(guard->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            guard->abort();
        });
        break;
    }
    case Answer::End::hold:
        break;
    case Answer::End::stream: {
        // The timer is a child of the socket, so the stream ends when the socket is deleted after
        // the disconnect.
        auto *pump = new QTimer(socket);
        const QByteArray chunk = answer.streamChunk;
        QObject::connect(pump, &QTimer::timeout, socket, [socket, chunk] {
            // Only as fast as the client reads: the test's memory stays flat.
            if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 1024 * 1024)
                socket->write(chunk);
        });
        pump->start(answer.streamIntervalMs);
        break;
    }
    }
}
