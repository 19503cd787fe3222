/*
 * Starts a Python script under python3 as a child process, learns its listening port from a "PORT
 * <n>" line on its standard output, and then talks to it with blocking HTTP/1.0 requests, one
 * fresh socket per request. start() must have succeeded before base(), hostWithPort(), control()
 * or state() are useful, because all of them use m_port, which start() resets to 0 and sets only
 * from a complete announcement. stop() ends the script with a terminate and kills it after ten
 * seconds; the destructor calls stop(), so the child process is ended with the object.
 */
#include "PythonServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonDocument>
#include <QTcpSocket>

#include <algorithm>

// A relative name is taken from the support folder: "x.py" becomes MARLET_TEST_SUPPORT_DIR +
// "/x.py"; an absolute path is kept as given.
PythonServer::PythonServer(const QString& script, const QStringList& arguments)
    : m_script(QDir::isAbsolutePath(script) ? script
                                            : QStringLiteral(MARLET_TEST_SUPPORT_DIR "/") + script),
      m_arguments(arguments)
{
}

PythonServer::~PythonServer()
{
    stop();
}

bool PythonServer::start()
{
    // Cleared first, so a failed start never leaves the port of an earlier run for control() to
    // use.
    m_port = 0;
    m_process.setProgram(QStringLiteral("python3"));
    m_process.setArguments(QStringList{m_script} + m_arguments);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    if (!m_process.waitForStarted(30000)) {
        m_error = m_process.errorString();
        return false;
    }
    QDeadlineTimer deadline(60000);
    QByteArray out;
    while (!deadline.hasExpired()) {
        // waitForReadyRead returns false on time-out or when the script ends, and either ends the
        // wait; the lower bound of 1 keeps the last moments of the deadline from becoming a zero
        // wait.
        if (!m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            break;
        out += m_process.readAllStandardOutput();
        const qsizetype at = out.indexOf("PORT ");
        const qsizetype eol = out.indexOf('\n', at);
        // Output can arrive in pieces, so only a full line counts: "PORT 8123\n" gives at + 5 as
        // the first digit and eol - at - 5 = 4 characters, "8123"; "PORT 81" without its newline
        // waits for more.
        if (at >= 0 && eol > at) {
            m_port = quint16(out.mid(at + 5, eol - at - 5).trimmed().toUInt());
            // A number that does not parse, or 0, gives a port of 0 and a failed start; the
            // process is then left for stop() or the destructor.
            return m_port != 0;
        }
    }
    // The error carries everything the script printed so far plus its standard error, where a
    // Python traceback would be.
    m_error = QStringLiteral("%1 did not start: %2")
                  .arg(m_script, QString::fromLocal8Bit(out + m_process.readAllStandardError()));
    stop();
    return false;
}

void PythonServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

QString PythonServer::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QString PythonServer::hostWithPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

// Each call opens its own connection and sends "METHOD path HTTP/1.0" with Host, an empty body and
// any extra headers; HTTP/1.0 lets the server close after its reply, so the reply is read until
// the connection ends or 30 s pass without data. Returns 0 when no connection is made within 10 s.
int PythonServer::control(const QByteArray& method, const QString& path, QByteArray* answer,
                          const QList<std::pair<QByteArray, QByteArray>>& headers) const
{
    if (answer)
        answer->clear();
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), m_port);
    if (!socket.waitForConnected(10000))
        return 0;
    QByteArray request = method + ' ' + path.toUtf8() +
                         " HTTP/1.0\r\nHost: " + hostWithPort().toLatin1() +
                         "\r\nContent-Length: 0\r\n";
    for (const auto& [name, value] : headers)
        request += name + ": " + value + "\r\n";
    socket.write(request + "\r\n");
    QByteArray reply;
    // The loop also drains bytes already buffered when waitForReadyRead fails because the peer
    // closed.
    while (socket.waitForReadyRead(30000) || socket.bytesAvailable() > 0) {
        reply += socket.readAll();
        if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0)
            break;
    }
    // The status is the three characters after the first space: "HTTP/1.0 200 OK" gives 200; an
    // empty reply gives mid(0, 3) of nothing, so 0, the "no answer" value.
    reply += socket.readAll();
    // "HTTP/1.0 200 OK"
    const int status = reply.mid(reply.indexOf(' ') + 1, 3).toInt();
    // The body starts after the first blank line; without one, `answer` stays cleared.
    const qsizetype body = reply.indexOf("\r\n\r\n");
    if (answer && body >= 0)
        *answer = reply.mid(body + 4);
    return status;
}

// A failed request leaves the body empty, which parses to an empty object, so callers see {}
// rather than an error.
QJsonObject PythonServer::state() const
{
    QByteArray body;
    control("GET", QStringLiteral("/state"), &body);
    return QJsonDocument::fromJson(body).object();
}
