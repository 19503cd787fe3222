/*
 * Starts a Python test server script as a child process, reads the port it reports on standard
 * output, and sends body-less HTTP requests to it for control actions and a JSON state snapshot.
 */
#include "ScriptServer.h"

#include "HttpSession.h"

#include <QDeadlineTimer>
#include <QJsonDocument>

// Script names are relative to the test support directory fixed at build time.
ScriptServer::ScriptServer(const QString& script, const QStringList& arguments)
    : m_script(QStringLiteral(MARLET_TEST_SUPPORT_DIR "/") + script), m_arguments(arguments)
{
}

// The server is asked to stop first and is killed only if it has not exited within 10 seconds.
ScriptServer::~ScriptServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
}

bool ScriptServer::start()
{
    m_process.setProgram(QStringLiteral("python3"));
    m_process.setArguments(QStringList{m_script} + m_arguments);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(30000)) {
        m_error = m_process.errorString();
        return false;
    }
    // Standard output is collected for up to 60 seconds, because the "PORT n" line can arrive
    // split across several reads.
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
            // A port that does not parse as a number becomes 0, and that counts as a failed start.
            return m_port != 0;
        }
    }
    // The error includes whatever the script printed, so a failed test shows the script's own
    // output.
    m_error = QStringLiteral("%1 did not start: %2").arg(m_script, QString::fromLocal8Bit(out));
    return false;
}

QString ScriptServer::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

int ScriptServer::control(const QByteArray& method, const QString& path, QByteArray* answer,
                          const QList<std::pair<QByteArray, QByteArray>>& headers)
{
    HttpRequest request;
    request.method = method;
    request.url = QUrl(base() + path);
    request.headers = headers;
    const HttpAnswer reply = HttpSession().send(request);
    if (answer)
        *answer = reply.body;
    return reply.status;
}

// If the body is not a JSON object, the result is an empty object.
QJsonObject ScriptServer::state()
{
    QByteArray body;
    control("GET", QStringLiteral("/state"), &body);
    return QJsonDocument::fromJson(body).object();
}
