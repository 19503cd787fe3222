#pragma once

#include "SiteLayout.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

// Runs a site's commands in its folder one after the other without blocking the caller: the
// build, or git's add, commit and push. Output arrives as it comes; cancel() kills each
// command's whole process group (a build's helpers too). A failed step ends the job with a
// message that says which step failed and why; the site's files stay as they are.
class SiteCommandJob : public QObject
{
    Q_OBJECT

public:
    struct Step
    {
        QString label; // "Building the site"
        QString program;
        QStringList arguments;
    };

    SiteCommandJob(QString folder, QList<Step> steps, QObject* parent = nullptr);
    ~SiteCommandJob() override;

    // The site's build command (its own, or the generator's).
    static SiteCommandJob* build(const SiteLayout& layout, QObject* parent = nullptr);
    // git add and commit of `paths` (relative to the site) with a message naming the post, then,
    // when `push`, a push of the branch to the layout's remote.
    static SiteCommandJob* commit(const SiteLayout& layout, const QStringList& paths,
                                  const QString& postTitle, bool push, QObject* parent = nullptr);

    void start();
    void cancel();
    bool isRunning() const { return m_running; }
    QString output() const { return m_output; }
    QString errorText() const { return m_error; }
    // The running command's process id (its group's id), 0 when none runs.
    qint64 processId() const;

Q_SIGNALS:
    void progress(const QString& step);
    void outputReceived(const QString& text);
    void succeeded();
    void failed(const QString& message);
    void cancelled();
    void finished();

private:
    void runStep();
    void stepFinished(int exitCode, QProcess::ExitStatus status);
    void end(int outcome, const QString& message = QString());

    QString m_folder;
    QList<Step> m_steps;
    qsizetype m_next = 0;
    QProcess* m_process = nullptr;
    bool m_running = false;
    bool m_cancelled = false;
    QString m_output;
    QString m_stepOutput;
    QString m_error;
};
