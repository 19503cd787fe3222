/*
 * Runs a list of program steps one after another in a single folder, each as a QProcess that
 * starts only after the previous one exited normally with code 0. start() checks the folder and
 * calls runStep(), which launches the step at m_next. stepFinished() collects the remaining
 * output, then either ends the job or advances m_next and calls runStep() again. end() is the one
 * place that clears m_running and emits succeeded, failed or cancelled, followed by finished.
 * cancel() only sets a flag and kills the running process group; the outcome is then reported from
 * the process's finished or error handler.
 */
#include "SiteCommandJob.h"

#include <QFileInfo>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Passed to end() as an int; end() reports anything other than Succeeded or Failed as cancelled.
enum Outcome
{
    Succeeded,
    Failed,
    Cancelled
};

// For "a\n  \nb\nc\nd" and a count of 3 the result is "b\nc\nd"; fewer lines than the count gives
// all of them.
QString lastLines(const QString& text, int count)
{
    QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    // Lines that held only whitespace are empty after trimming and are dropped here, because
    // SkipEmptyParts removes only lines that were already empty.
    lines.removeAll(QString());
    return lines.mid(std::max<qsizetype>(0, lines.size() - count)).join(u'\n');
}

} // namespace

SiteCommandJob::SiteCommandJob(QString folder, QList<Step> steps, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_steps(std::move(steps))
{
}

// Disconnecting first keeps stepFinished and the lambdas from running during destruction, so a
// destroyed job emits nothing; the group is then killed and waited for up to five seconds.
SiteCommandJob::~SiteCommandJob()
{
    if (m_process) {
        m_process->disconnect(this);
        const qint64 pid = m_process->processId();
        if (pid > 0)
            ::kill(-static_cast<pid_t>(pid), SIGKILL);
        m_process->waitForFinished(5000);
    }
}

SiteCommandJob* SiteCommandJob::build(const SiteLayout& layout, QObject* parent)
{
    // Splits with shell-like quoting; an empty build command gives a job with no steps, which
    // succeeds as soon as it starts, provided the folder exists.
    QStringList words = QProcess::splitCommand(layout.buildCommand);
    QList<Step> steps;
    if (!words.isEmpty()) {
        const QString program = words.takeFirst();
        steps.append({QStringLiteral("Building the site"), program, words});
    }
    return new SiteCommandJob(layout.root, steps, parent);
}

SiteCommandJob* SiteCommandJob::commit(const SiteLayout& layout, const QStringList& paths,
                                       const QString& postTitle, bool push, QObject* parent)
{
    const QString message =
        QStringLiteral("Post: %1")
            .arg(postTitle.isEmpty() ? QStringLiteral("(untitled)") : postTitle);
    // "--" keeps git from reading a path that begins with "-" as an option.
    QStringList add{QStringLiteral("add"), QStringLiteral("-A"), QStringLiteral("--")};
    add += paths;
    QList<Step> steps{
        {QStringLiteral("Adding the post to git"), QStringLiteral("git"), add},
        {QStringLiteral("Committing"),
         QStringLiteral("git"),
         {QStringLiteral("commit"), QStringLiteral("-m"), message}},
    };
    if (push)
        steps.append({QStringLiteral("Pushing to %1").arg(layout.remote),
                      QStringLiteral("git"),
                      {QStringLiteral("push"), layout.remote, QStringLiteral("HEAD")}});
    return new SiteCommandJob(layout.root, steps, parent);
}

qint64 SiteCommandJob::processId() const
{
    return m_process ? m_process->processId() : 0;
}

void SiteCommandJob::start()
{
    // A second start() while the job runs does nothing; otherwise the steps run again from the
    // first.
    if (m_running)
        return;
    m_running = true;
    m_next = 0;
    if (!QFileInfo(m_folder).isDir()) {
        end(Failed, QStringLiteral("The site folder %1 does not exist.").arg(m_folder));
        return;
    }
    runStep();
}

void SiteCommandJob::runStep()
{
    // Checked before each step, so a cancel that lands between two steps keeps the next one from
    // starting.
    if (m_cancelled) {
        end(Cancelled);
        return;
    }
    if (m_next >= m_steps.size()) {
        end(Succeeded);
        return;
    }
    const Step& step = m_steps[m_next];
    Q_EMIT progress(step.label);
    m_stepOutput.clear();
    // Parented to the job and released with deleteLater in stepFinished or the FailedToStart
    // handler, which also reset m_process to null.
    m_process = new QProcess(this);
    m_process->setWorkingDirectory(m_folder);
    // Merged channels put stderr into readyRead too, so the failure message can quote error
    // output.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // A command that prompts reads end of file instead of waiting for input that never comes.
    m_process->setStandardInputFile(QProcess::nullDevice());
    // Its own process group, so that cancel() reaches what the command starts.
    m_process->setChildProcessModifier([] { ::setpgid(0, 0); });
    connect(m_process, &QProcess::readyRead, this, [this] {
        const QString text = QString::fromUtf8(m_process->readAll());
        m_output += text;
        m_stepOutput += text;
        Q_EMIT outputReceived(text);
    });
    connect(m_process, &QProcess::finished, this, &SiteCommandJob::stepFinished);
    // Only FailedToStart is handled here, because Qt emits no finished signal in that case; a
    // crash still arrives through finished.
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        const Step& failedStep = m_steps[m_next];
        m_process->deleteLater();
        m_process = nullptr;
        end(m_cancelled ? Cancelled : Failed,
            QStringLiteral("%1 failed: the program \"%2\" could not be started (%3).")
                .arg(failedStep.label, failedStep.program, QStringLiteral("is it installed?")));
    });
    m_process->start(step.program, step.arguments);
}

void SiteCommandJob::stepFinished(int exitCode, QProcess::ExitStatus status)
{
    // The FailedToStart handler may already have cleared the process and ended the job.
    if (!m_process)
        return;
    // Reads what was still buffered after the last readyRead, so the tail of a failing command's
    // output reaches the message.
    const QString rest = QString::fromUtf8(m_process->readAll());
    m_output += rest;
    m_stepOutput += rest;
    if (!rest.isEmpty())
        Q_EMIT outputReceived(rest);
    m_process->deleteLater();
    m_process = nullptr;
    const Step& step = m_steps[m_next];
    if (m_cancelled) {
        end(Cancelled);
        return;
    }
    // Produces messages such as "Building the site failed (exit code 1): <last three lines>". A
    // crash reads "the command crashed", and a step with no output ends with ".".
    if (status != QProcess::NormalExit || exitCode != 0) {
        const QString why = lastLines(m_stepOutput, 3);
        end(Failed,
            QStringLiteral("%1 failed (%2)%3")
                .arg(step.label,
                     status != QProcess::NormalExit ? QStringLiteral("the command crashed")
                                                    : QStringLiteral("exit code %1").arg(exitCode),
                     why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + why));
        return;
    }
    ++m_next;
    runStep();
}

void SiteCommandJob::cancel()
{
    // Between steps m_process is null, so only the flag is set and the next runStep() ends the job
    // as cancelled.
    if (!m_running || m_cancelled)
        return;
    m_cancelled = true;
    if (m_process) {
        const qint64 pid = m_process->processId();
        if (pid > 0)
            ::kill(-static_cast<pid_t>(pid), SIGKILL);
    }
}

void SiteCommandJob::end(int outcome, const QString& message)
{
    if (!m_running)
        return;
    m_running = false;
    switch (outcome) {
    case Succeeded:
        Q_EMIT succeeded();
        break;
    case Failed:
        m_error = message;
        Q_EMIT failed(message);
        break;
    default:
        Q_EMIT cancelled();
        break;
    }
    Q_EMIT finished();
}
