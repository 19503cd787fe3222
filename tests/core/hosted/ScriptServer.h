#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>

// Runs one of the hosted-service test servers of tests/support (Python standard library) on
// 127.0.0.1 for the life of the object, and talks to its control and state addresses.
class ScriptServer
{
public:
    explicit ScriptServer(const QString& script, const QStringList& arguments = {});
    ~ScriptServer();

    bool start();
    QString errorText() const { return m_error; }
    QString base() const; // "http://127.0.0.1:PORT"
    // A request without a body from the test itself; returns the status.
    int control(const QByteArray& method, const QString& path, QByteArray* answer = nullptr,
                const QList<std::pair<QByteArray, QByteArray>>& headers = {});
    QJsonObject state();

private:
    QString m_script;
    QStringList m_arguments;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};
