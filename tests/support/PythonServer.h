#pragma once

// Runs one of the Python test servers of tests/support (standard library only) on 127.0.0.1 for
// the life of the object: the script prints "PORT <n>" once it listens and ends on SIGTERM.
// Requests from the test itself (state, control addresses) are plain blocking HTTP/1.0: the
// server is another process, so no event loop is needed.
//
//   PythonServer server(QStringLiteral("ghost_test_server.py"), {"--option"});
//   QVERIFY2(server.start(), qPrintable(server.errorText()));
//   ... server.base() ... server.state() ... server.control("POST", "/control/expire") ...

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <utility>

class PythonServer
{
public:
    // `script`: a file name in tests/support, or a path.
    explicit PythonServer(const QString& script, const QStringList& arguments = {});
    ~PythonServer();

    bool start();
    void stop();
    void setArguments(const QStringList& arguments) { m_arguments = arguments; }
    const QStringList& arguments() const { return m_arguments; }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }

    quint16 port() const { return m_port; }
    QString base() const;         // "http://127.0.0.1:PORT"
    QString hostWithPort() const; // "127.0.0.1:PORT"
    QString errorText() const { return m_error; }
    QString scriptPath() const { return m_script; }

    // A request from the test; returns the status (0: no answer) and the body in `answer`.
    int control(const QByteArray& method, const QString& path, QByteArray* answer = nullptr,
                const QList<std::pair<QByteArray, QByteArray>>& headers = {}) const;
    // GET /state as JSON.
    QJsonObject state() const;

private:
    QString m_script;
    QStringList m_arguments;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};
