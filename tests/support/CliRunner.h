#pragma once

// Runs the marlet-cli program of this build, as a user would from a shell. Header only: it uses
// MARLET_BIN_DIR, which every test target defines.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

struct CliResult
{
    int exitCode = -1; // -1 when the program did not start, crashed or ran too long
    QByteArray out;
    QByteArray err;

    QJsonDocument document() const { return QJsonDocument::fromJson(out); }
    QJsonObject json() const { return document().object(); }
};

// `input` goes to standard input; `env` replaces the environment when it is not empty. While the
// program runs this thread's events keep being served, so servers living in the test process
// answer it.
inline CliResult RunMarletCli(const QStringList& args, const QByteArray& input = QByteArray(),
                              const QProcessEnvironment& env = QProcessEnvironment())
{
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.start(QStringLiteral(MARLET_BIN_DIR "/marlet-cli"), args);
    CliResult r;
    if (!p.waitForStarted(30000))
        return r;
    p.write(input);
    p.closeWriteChannel();
    const QDeadlineTimer deadline(120000);
    while (!p.waitForFinished(10) && p.state() != QProcess::NotRunning && !deadline.hasExpired())
        QCoreApplication::processEvents();
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}
