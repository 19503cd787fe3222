/*
 * Wraps a PythonServer running the blog script; its own m_error only records a failed reset, and
 * errorText() shows that in preference to the server's start error.
 */
#include "TestBlogServer.h"

#include <QUrl>

TestBlogServer::TestBlogServer(const QStringList& arguments) : m_server(scriptPath(), arguments) {}

TestBlogServer::~TestBlogServer() = default;

QString TestBlogServer::scriptPath()
{
    return QStringLiteral(MARLET_TEST_SUPPORT_DIR "/marlet_test_blog_server.py");
}

bool TestBlogServer::start()
{
    m_error.clear();
    return m_server.start();
}

QString TestBlogServer::baseAddress() const
{
    return m_server.base();
}

QString TestBlogServer::hostWithPort() const
{
    return m_server.hostWithPort();
}

// The arguments are stored even on a running server, so a later restart uses them. A running
// server gets GET /reset?arg=...& with each argument percent-encoded, e.g. {"--int-ids"} gives
// "/reset?arg=--int-ids&"; only a body of exactly {} counts as done.
bool TestBlogServer::startOrReset(const QStringList& arguments)
{
    m_server.setArguments(arguments);
    if (!m_server.isRunning())
        return start();
    QString path = QStringLiteral("/reset?");
    for (const QString& a : arguments)
        path += QStringLiteral("arg=") + QString::fromLatin1(QUrl::toPercentEncoding(a)) + u'&';
    QByteArray answer;
    m_server.control("GET", path, &answer);
    if (answer != "{}") {
        m_error = QStringLiteral("blog server did not reset");
        return false;
    }
    return true;
}

QJsonObject TestBlogServer::state() const
{
    return m_server.state();
}
