#include "TestBlogServer.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QUrl>

TestBlogServer::TestBlogServer(const QStringList& arguments) : m_arguments(arguments) {}

TestBlogServer::~TestBlogServer()
{
    stop();
}

QString TestBlogServer::scriptPath()
{
    return QStringLiteral(MARLET_TEST_SUPPORT_DIR "/marlet_test_blog_server.py");
}

bool TestBlogServer::start()
{
    m_process.setProgram(QStringLiteral("python3"));
    m_process.setArguments(QStringList{scriptPath()} + m_arguments);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    if (!m_process.waitForStarted(30000)) {
        m_error = m_process.errorString();
        return false;
    }
    // The script prints "PORT <n>" once it listens.
    QDeadlineTimer deadline(60000);
    QByteArray out;
    while (!deadline.hasExpired()) {
        if (!m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            break;
        out += m_process.readAllStandardOutput();
        const qsizetype at = out.indexOf("PORT ");
        const qsizetype eol = out.indexOf('\n', at);
        if (at >= 0 && eol > at) {
            m_port = quint16(out.mid(at + 5, eol - at - 5).trimmed().toUInt());
            return m_port != 0;
        }
    }
    m_error = QStringLiteral("blog server did not start: ") +
              QString::fromLocal8Bit(out + m_process.readAllStandardError());
    return false;
}

void TestBlogServer::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
}

QString TestBlogServer::baseAddress() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QString TestBlogServer::hostWithPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

bool TestBlogServer::startOrReset(const QStringList& arguments)
{
    m_arguments = arguments;
    if (m_process.state() != QProcess::Running)
        return start();
    QByteArray path = "/reset?";
    for (const QString& a : arguments)
        path += "arg=" + QUrl::toPercentEncoding(a) + '&';
    if (get(path) != "{}") {
        m_error = QStringLiteral("blog server did not reset");
        return false;
    }
    return true;
}

QJsonObject TestBlogServer::state() const
{
    return QJsonDocument::fromJson(get("/state")).object();
}

QByteArray TestBlogServer::get(const QByteArray& path) const
{
    // A blocking read is fine here: the server is another process.
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), m_port);
    if (!socket.waitForConnected(10000))
        return QByteArray();
    socket.write("GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray answer;
    while (socket.waitForReadyRead(10000) || socket.bytesAvailable() > 0) {
        answer += socket.readAll();
        if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0)
            break;
    }
    answer += socket.readAll();
    const qsizetype body = answer.indexOf("\r\n\r\n");
    return answer.mid(body + 4);
}
