#pragma once

// An in-process HTTP server on 127.0.0.1 for network tests. It records the raw bytes of every
// request (headers and body) and answers with scripted responses, one per request in the order
// queued (the last one repeats): a raw answer, a hang (never answers), or a close without answer.
// With listenTls() it speaks HTTPS with the given certificate.
//
// Usage:
//   TestHttpServer server;
//   QVERIFY(server.listen());
//   server.addResponse(TestHttpServer::httpResponse(200, "<?xml ...>"));
//   ... call http://127.0.0.1:<server.port()>/xmlrpc ...
//   QCOMPARE(server.requests().at(0), expectedBytes);
// The client under test must run an event loop while it waits (ours do), since the server
// lives on the same thread.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>

class QTcpServer;
class QTcpSocket;

class TestHttpServer : public QObject
{
public:
    explicit TestHttpServer(QObject* parent = nullptr);
    ~TestHttpServer() override;

    bool listen();
    bool listenTls(const QString& certificateFile, const QString& keyFile);
    quint16 port() const;
    QString baseAddress() const; // "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT"

    struct Answer
    {
        enum class Kind
        {
            Respond,
            Hang,
            Close,
            Stream
        } kind = Kind::Respond;
        QByteArray bytes;
        bool closeAfter = true; // close the connection once the answer is written
        // Stream: after `bytes`, `filler` again and again (every intervalMs, or as fast as the
        // peer reads when 0) until the peer closes or `maxBytes` went out.
        QByteArray filler;
        int intervalMs = 0;
        qint64 maxBytes = 0;
    };

    void addAnswer(const Answer& answer);
    void addResponse(const QByteArray& raw, bool closeAfter = true);
    void addHang();
    void addClose();
    // A hostile answer: `head` then `filler` repeated (see Answer::Stream).
    void addStream(const QByteArray& head, const QByteArray& filler, int intervalMs,
                   qint64 maxBytes = qint64(1) << 31);

    // A whole HTTP/1.1 answer. withLength false leaves out Content-Length (the body then ends
    // with the connection).
    static QByteArray httpResponse(int status, const QByteArray& body,
                                   const QList<QPair<QByteArray, QByteArray>>& headers = {},
                                   bool withLength = true, const QByteArray& reason = QByteArray());
    // A chunked HTTP/1.1 200 answer carrying the body in pieces of `chunk` bytes.
    static QByteArray chunkedResponse(const QByteArray& body, int chunk);
    // A 200 answer with Content-Type text/xml.
    static QByteArray xmlResponse(const QByteArray& xml, bool withLength = true);

    const QList<QByteArray>& requests() const { return m_requests; }
    int requestCount() const { return int(m_requests.size()); }

private:
    void onConnection(QTcpSocket* socket);
    void onData(QTcpSocket* socket);
    void stream(QTcpSocket* socket, const Answer& answer);

    QTcpServer* m_server = nullptr;
    bool m_tls = false;
    QList<Answer> m_answers;
    QList<QByteArray> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers; // bytes of a request still arriving
    int m_next = 0;
};
