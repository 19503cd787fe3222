/*
 * Runs one site command job at a time after a post is published, and streams the job's steps and
 * output into a read-only log. setPublished must come first: it stores the layout, files and title
 * that build and commitAndPush hand to SiteCommandJob, and it reveals the box. run connects the
 * job's signals to the step label, the log and busyChanged. The job's finished signal clears
 * m_job, schedules the job's deletion and re-enables the buttons, so m_job alone decides which
 * buttons can be used.
 */
#include "SiteStepsBox.h"

#include "Messages.h"
#include "SiteCommandJob.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

SiteStepsBox::SiteStepsBox(QWidget* parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("grp_SiteSteps"));
    setTitle(tr("Site"));
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    m_build = new QPushButton(tr("Build the Site"), this);
    m_build->setObjectName(QStringLiteral("cxbtn_SiteBuild"));
    m_push = new QPushButton(tr("Commit and Push"), this);
    m_push->setObjectName(QStringLiteral("cxbtn_SitePush"));
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cxbtn_SiteCancel"));
    connect(m_build, &QPushButton::clicked, this, &SiteStepsBox::build);
    connect(m_push, &QPushButton::clicked, this, &SiteStepsBox::commitAndPush);
    connect(m_cancel, &QPushButton::clicked, this, &SiteStepsBox::cancel);
    buttons->addWidget(m_build);
    buttons->addWidget(m_push);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    m_step = new QLabel(this);
    m_step->setObjectName(QStringLiteral("lbl_SiteStep"));
    layout->addWidget(m_step);
    m_output = new QPlainTextEdit(this);
    m_output->setObjectName(QStringLiteral("cxMemo_SiteOutput"));
    m_output->setReadOnly(true);
    // Caps the log at 5000 blocks (lines); older lines are dropped, so a long build cannot grow
    // the log without bound.
    m_output->setMaximumBlockCount(5000);
    // Six text lines plus 12 pixels; for example, a 16-pixel line spacing gives 6 * 16 + 12 = 108
    // pixels.
    m_output->setFixedHeight(m_output->fontMetrics().lineSpacing() * 6 + 12);
    layout->addWidget(m_output);
    // Stays hidden until setPublished, with the buttons already in their idle state.
    hide();
    updateButtons();
}

SiteStepsBox::~SiteStepsBox()
{
    // A running command must not outlive the window: the job kills its process group.
    if (m_job)
        m_job->cancel();
}

void SiteStepsBox::setPublished(const SiteLayout& layout, const QStringList& files,
                                const QString& title)
{
    m_layout = layout;
    m_files = files;
    m_title = title;
    // The Build button is shown only for a build command that is not blank, and text made only of
    // whitespace counts as none.
    m_build->setVisible(!layout.buildCommand.trimmed().isEmpty());
    m_build->setToolTip(layout.buildCommand);
    show();
    updateButtons();
}

void SiteStepsBox::updateButtons()
{
    const bool idle = !m_job;
    m_build->setEnabled(idle);
    // Push also needs at least one file to commit; while a job runs, only Cancel is enabled.
    m_push->setEnabled(idle && !m_files.isEmpty());
    m_cancel->setEnabled(!idle);
}

void SiteStepsBox::build()
{
    // Does nothing while a job runs or when there is no build command, even if the button is
    // triggered some other way.
    if (m_job || m_layout.buildCommand.trimmed().isEmpty())
        return;
    run(SiteCommandJob::build(m_layout, this), tr("Building the site..."));
}

void SiteStepsBox::commitAndPush()
{
    if (m_job || m_files.isEmpty())
        return;
    run(SiteCommandJob::commit(m_layout, m_files, m_title, true, this),
        tr("Committing and pushing..."));
}

void SiteStepsBox::cancel()
{
    if (m_job)
        m_job->cancel();
}

void SiteStepsBox::run(SiteCommandJob* job, const QString& title)
{
    // m_job is a QPointer, so it becomes null by itself if the job object is destroyed.
    m_job = job;
    m_output->clear();
    m_step->setText(title);
    updateButtons();
    Q_EMIT busyChanged(true, title);
    connect(job, &SiteCommandJob::progress, this, [this](const QString& step) {
        m_step->setText(step);
        m_output->moveCursor(QTextCursor::End);
        // If the last output ended without a newline, one is added first so the "$ step" line
        // starts on a line of its own; for example, "abc" followed by the step "git push" gives
        // "abc\n$ git push\n".
        const bool lineOpen = !m_output->document()->isEmpty() &&
                              !m_output->toPlainText().endsWith(QLatin1Char('\n'));
        m_output->insertPlainText((lineOpen ? QStringLiteral("\n") : QString()) +
                                  QStringLiteral("$ ") + step + QLatin1Char('\n'));
        Q_EMIT busyChanged(true, step);
    });
    connect(job, &SiteCommandJob::outputReceived, this, [this](const QString& text) {
        m_output->moveCursor(QTextCursor::End);
        m_output->insertPlainText(text);
        // Moves to the end again so the view stays on the newest text.
        m_output->moveCursor(QTextCursor::End);
    });
    connect(job, &SiteCommandJob::succeeded, this, [this] { m_step->setText(tr("Done.")); });
    connect(job, &SiteCommandJob::cancelled, this, [this] {
        m_step->setText(tr("Cancelled. The site's files are as the post left them."));
    });
    connect(job, &SiteCommandJob::failed, this, [this](const QString& message) {
        m_step->setText(message);
        m_output->appendPlainText(message);
        // A failure shows the message in three places: the step label, the log and an error box.
        Messages::MessageError(this, message);
    });
    connect(job, &SiteCommandJob::finished, this, [this, job] {
        // m_job is cleared only if it still points at this job, so a job started later is not
        // forgotten.
        if (m_job == job)
            m_job = nullptr;
        // deleteLater is used because the job itself is emitting finished at this point.
        job->deleteLater();
        updateButtons();
        Q_EMIT busyChanged(false, QString());
    });
    job->start();
}
