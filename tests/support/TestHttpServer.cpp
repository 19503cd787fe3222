/*
 * Listens on the loopback address at a port the system picks, in plain TCP or, after listenTls(),
 * in TLS, and answers requests from a queue of Answers. Bytes of each socket pile up in m_buffers
 * until completeRequestLength sees a whole request; onData then records it in m_requests and takes
 * the Answer at m_next, clamped so the last queued one repeats for every later request. Everything
 * runs on the thread's event loop: accepted sockets become children of this object, and a
 * disconnect drops their buffer and deletes them later.
 */
#include "TestHttpServer.h"

#include <QFile>
#include <QHash>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {

// Returns the length of the first whole request in the buffer, or -1 while its head or body is
// incomplete. The header name is matched in any case, the last Content-Length wins, and without
// one the body is empty. Example: "POST / HTTP/1.1\r\nContent-Length: 5\r\n\r\n" has its blank
// line at 34, so the request is 34 + 4 + 5 = 43 bytes, and a 40-byte buffer gives -1.
qsizetype completeRequestLength(const QByteArray& buffer)
{
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return -1;
    qint64 length = 0;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    for (const QByteArray& l : lines) {
        const QByteArray line = l.trimmed();
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    }
    const qsizetype total = headEnd + 4 + length;
    return buffer.size() >= total ? total : -1;
}

} // namespace

TestHttpServer::TestHttpServer(QObject* parent) : QObject(parent) {}

TestHttpServer::~TestHttpServer() = default;

// Port 0 lets the system choose; port() reads the chosen one back from the server.
bool TestHttpServer::listen()
{
    m_server = new QTcpServer(this);
    // One signal can stand for several waiting connections, so all of them are taken.
    QObject::connect(m_server, &QTcpServer::newConnection, this, [this]() {
        while (QTcpSocket* s = m_server->nextPendingConnection())
            onConnection(s);
    });
    return m_server->listen(QHostAddress::LocalHost, 0);
}

// Returns false without listening when either file cannot be opened. The key is read as RSA in
// PEM, the form TestCertificate writes, and clients are not asked for a certificate of their own.
bool TestHttpServer::listenTls(const QString& certificateFile, const QString& keyFile)
{
    QFile certFile(certificateFile), key(keyFile);
    if (!certFile.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
        return false;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(certFile.readAll(), QSsl::Pem));
    config.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa, QSsl::Pem));
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    auto* server = new QSslServer(this);
    server->setSslConfiguration(config);
    m_server = server;
    m_tls = true;
    QObject::connect(server, &QSslServer::pendingConnectionAvailable, this, [this]() {
        while (QTcpSocket* s = m_server->nextPendingConnection())
            onConnection(s);
    });
    return m_server->listen(QHostAddress::LocalHost, 0);
}

// 0 before listen() or listenTls() created a server.
quint16 TestHttpServer::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

QString TestHttpServer::baseAddress() const
{
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(port());
}

void TestHttpServer::addAnswer(const Answer& answer)
{
    m_answers.append(answer);
}

void TestHttpServer::addResponse(const QByteArray& raw, bool closeAfter)
{
    Answer a;
    a.bytes = raw;
    a.closeAfter = closeAfter;
    m_answers.append(a);
}

void TestHttpServer::addHang()
{
    Answer a;
    a.kind = Answer::Kind::Hang;
    m_answers.append(a);
}

void TestHttpServer::addClose()
{
    Answer a;
    a.kind = Answer::Kind::Close;
    m_answers.append(a);
}

void TestHttpServer::addStream(const QByteArray& head, const QByteArray& filler, int intervalMs,
                               qint64 maxBytes)
{
    Answer a;
    a.kind = Answer::Kind::Stream;
    a.bytes = head;
    a.filler = filler;
    a.intervalMs = intervalMs;
    a.maxBytes = maxBytes;
    m_answers.append(a);
}

// Sends the head, then keeps adding filler on a timer or on every bytesWritten. The counter sits
// in a shared_ptr because the lambda is copied into the connection, and the QPointer stops it once
// the socket is gone. No write starts once the count reaches maxBytes, so the total can pass
// maxBytes by less than one filler.
void TestHttpServer::stream(QTcpSocket* socket, const Answer& answer)
{
    socket->write(answer.bytes);
    auto sent = std::make_shared<qint64>(answer.bytes.size());
    QPointer<QTcpSocket> guard(socket);
    auto more = [guard, answer, sent]() {
        if (!guard || guard->state() != QAbstractSocket::ConnectedState || *sent >= answer.maxBytes)
            return;
        // Never more than a little queued, so memory follows what the peer reads.
        if (guard->bytesToWrite() > 4 * answer.filler.size() + 65536)
            return;
        // With a 1000-byte filler nothing more is queued while over 4 × 1000 + 65536 = 69536 bytes
        // wait, so a slow reader slows the stream down.
        guard->write(answer.filler);
        *sent += answer.filler.size();
    };
    // The timer is a child of the socket and ends with it. At interval 0 each bytesWritten writes
    // the next piece, and the direct call starts the chain even when the head was empty and raised
    // no signal.
    if (answer.intervalMs > 0) {
        auto* timer = new QTimer(socket);
        QObject::connect(timer, &QTimer::timeout, socket, more);
        timer->start(answer.intervalMs);
    } else {
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
        more();
    }
}

// Builds a whole answer; the reason comes from a small table when not given, with "Status" for
// codes it lacks. Example: httpResponse(404, "x") gives "HTTP/1.1 404 Not Found\r\nContent-Length:
// 1\r\n\r\nx". Without the length, "Connection: close" is written instead, so the body ends with
// the connection.
QByteArray TestHttpServer::httpResponse(int status, const QByteArray& body,
                                        const QList<QPair<QByteArray, QByteArray>>& headers,
                                        bool withLength, const QByteArray& reason)
{
    QByteArray text = reason;
    if (text.isEmpty()) {
        switch (status) {
        case 200:
            text = "OK";
            break;
        case 301:
            text = "Moved Permanently";
            break;
        case 302:
            text = "Found";
            break;
        case 404:
            text = "Not Found";
            break;
        case 500:
            text = "Internal Server Error";
            break;
        default:
            text = "Status";
            break;
        }
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + text + "\r\n";
    for (const auto& h : headers)
        out += h.first + ": " + h.second + "\r\n";
    if (withLength)
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    else
        out += "Connection: close\r\n";
    out += "\r\n" + body;
    return out;
}

// Sizes are written in hexadecimal: a 20-byte body in pieces of 8 gives chunks of "8", "8" and "4"
// bytes, then the zero chunk that ends the body.
QByteArray TestHttpServer::chunkedResponse(const QByteArray& body, int chunk)
{
    QByteArray out =
        "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (qsizetype i = 0; i < body.size(); i += chunk) {
        const QByteArray piece = body.mid(i, chunk);
        out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    out += "0\r\n\r\n";
    return out;
}

QByteArray TestHttpServer::xmlResponse(const QByteArray& xml, bool withLength)
{
    return httpResponse(200, xml, {{"Content-Type", "text/xml"}}, withLength);
}

// The socket becomes a child of this object, so it is deleted with the server even if it never
// disconnects. Bytes that arrived before readyRead was connected raise no new signal, so they are
// handled at once.
void TestHttpServer::onConnection(QTcpSocket* socket)
{
    socket->setParent(this);
    QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { onData(socket); });
    QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket]() {
        m_buffers.remove(socket);
        socket->deleteLater();
    });
    if (socket->bytesAvailable() > 0)
        onData(socket);
}

// One request per call: a second complete request already in the buffer waits for the next
// readyRead. Requests are recorded even with nothing queued, and then nothing is written, as with
// a hang. Example: with two answers queued, the third and every later request get the second one,
// while m_next keeps counting.
void TestHttpServer::onData(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype length = completeRequestLength(buffer);
    if (length < 0)
        return;
    m_requests.append(buffer.left(length));
    buffer.remove(0, length);
    if (m_answers.isEmpty())
        return;
    const Answer answer = m_answers.at(std::min(m_next, int(m_answers.size()) - 1));
    ++m_next;
    switch (answer.kind) {
    // The connection stays open with nothing written until the peer gives up.
    case Answer::Kind::Hang:
        return;
    case Answer::Kind::Close:
        socket->disconnectFromHost();
        return;
    case Answer::Kind::Stream:
        stream(socket, answer);
        return;
    case Answer::Kind::Respond:
        socket->write(answer.bytes);
        if (answer.closeAfter)
            socket->disconnectFromHost();
        return;
    }
}
