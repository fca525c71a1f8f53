// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <utility>

class QTcpSocket;

// A request as the test server received it.
struct RecordedRequest
{
    QByteArray method;
    QByteArray path;
    QByteArray query; // raw, as sent
    QList<std::pair<QByteArray, QByteArray>> headers;

    QByteArray header(const QByteArray &name) const;
};

// What the test server answers, including the broken ways of answering.
struct Answer
{
    enum class End {
        close, // finish the body (or what is sent of it) and close
        reset, // send what is to be sent, then reset the connection (RST)
        hold,  // send what is to be sent, then keep the connection open and silent
        stream, // send what is to be sent, then streamChunk every streamIntervalMs
                // for as long as the client stays (an endless or trickling body)
    };

    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
    int delayMs = 0;           // silence before the status line
    bool held = false;         // silence until releaseHeld() (then delayMs)
    bool silent = false;       // never send anything
    qint64 sendBodyBytes = -1; // send only this many body bytes; -1: all
    bool declareLength = true; // Content-Length; without it the body runs to the close
    qint64 declaredLength = -1; // announced length; -1: the body's
    End end = End::close;
    QByteArray streamChunk = "x";
    int streamIntervalMs = 100;

    static Answer json(QByteArray body, int status = 200);
    static Answer text(QByteArray body, QByteArray contentType = "text/plain; charset=utf-8");
    // {"status":"ok","code":<code>,"msg":"success","data":<data>}
    static Answer envelope(qint64 code, QByteArray data = "null");
};

// A loopback HTTP server for the network tests, on an ephemeral port, in the
// test's own thread (the client's transfers run on Qt's network thread, so
// nothing blocks). One request per connection; answers close the connection.
// Unknown paths answer 404.
class TestHttpServer : public QObject
{
    Q_OBJECT

public:
    using Route = std::function<Answer(const RecordedRequest &)>;

    explicit TestHttpServer(QObject *parent = nullptr);
    ~TestHttpServer() override;

    bool start();
    quint16 port() const { return m_server.serverPort(); }
    QString baseUrl() const;

    void on(const QByteArray &path, Route route);
    void on(const QByteArray &path, Answer answer);
    // Answers in turn, one per request, cycling through the list.
    void onSequence(const QByteArray &path, QList<Answer> answers);

    // Answers the requests whose answer is held, oldest first, or only the
    // one at index among them (in order of arrival).
    void releaseHeld();
    void releaseHeld(qsizetype index);
    qsizetype heldCount() const { return m_held.size(); }

    QList<RecordedRequest> requests() const { return m_requests; }
    // Clients connected right now (a streamed answer keeps its client until
    // the client goes).
    int openConnections() const;
    QList<RecordedRequest> requestsTo(const QByteArray &path) const;
    void clearRequests() { m_requests.clear(); }

    // From now on, a request with a body is never read past its headers
    // (nor answered): the client's upload stalls once the buffers are full.
    void stallOnBodies() { m_stallOnBodies = true; }

    // A port on which nobody listens (connections are refused).
    static quint16 closedPort();

private:
    void accept();
    void serve(QTcpSocket *socket, const RecordedRequest &request);
    static void send(QTcpSocket *socket, const Answer &answer);

    QTcpServer m_server;
    QList<std::pair<QByteArray, Route>> m_routes;
    void answerNow(QTcpSocket *socket, const Answer &answer);

    QList<RecordedRequest> m_requests;
    QList<std::pair<QPointer<QTcpSocket>, Answer>> m_held;
    bool m_stallOnBodies = false;
};
