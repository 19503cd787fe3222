/*
 * Shows and updates the progress panel for one BlogJob at a time. watch() resets the label, bar
 * and Cancel for a new job, connects to its progress and finished signals, and starts a
 * single-shot delay. showStep() and finish() then follow the job's signals until it ends.
 */
#include "JobProgressBar.h"

#include "BlogJob.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

JobProgressBar::JobProgressBar(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("frm_MRTJobProgress"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("lbl_JobStep"));
    m_bytes = new QLabel(this);
    m_bytes->setObjectName(QStringLiteral("lbl_JobBytes"));
    m_bytes->hide();
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("pb_JobProgress"));
    m_bar->setTextVisible(false);
    m_bar->setMaximumWidth(220);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cxbtn_JobCancel"));
    layout->addWidget(m_text, 1);
    layout->addWidget(m_bytes);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel);
    m_delay = new QTimer(this);
    m_delay->setSingleShot(true);
    // The job may end or be deleted before the delay fires. QPointer turns a deleted job into
    // null, so a quick call never shows the panel.
    connect(m_delay, &QTimer::timeout, this, [this]() {
        if (m_job && m_job->isRunning())
            show();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this]() {
        if (m_job) {
            // Disabled after one click so cancel() is asked only once; watch() enables it again
            // for the next job.
            m_cancel->setEnabled(false);
            m_text->setText(tr("Cancelling..."));
            m_job->cancel();
        }
    });
    hide();
}

void JobProgressBar::watch(BlogJob* job)
{
    // A job followed before no longer speaks for the bar.
    if (m_job && m_job != job)
        disconnect(m_job, nullptr, this, nullptr);
    m_job = job;
    m_text->setText(job->title());
    // A 0..0 range makes the bar move without a value until a step reports a known total.
    m_bar->setRange(0, 0);
    m_bytes->hide();
    m_cancel->setEnabled(true);
    connect(job, &BlogJob::progress, this, &JobProgressBar::showStep);
    connect(job, &BlogJob::finished, this, &JobProgressBar::finish);
    m_delay->start(ShowDelayMs);
}

void JobProgressBar::showStep(const QString& step, qint64 done, qint64 total)
{
    if (!step.isEmpty())
        m_text->setText(step);
    if (total > 0) {
        // Scaled to thousandths so that files beyond 2 GB still fit the bar's int range.
        m_bar->setRange(0, 1000);
        // The product is taken in 64 bits before the division. Example: done 1.5 GB of 3 GB total
        // gives 500 of 1000.
        m_bar->setValue(int(done * 1000 / total));
        const QLocale locale;
        m_bytes->setText(
            tr("%1 of %2")
                .arg(locale.formattedDataSize(done, 1, QLocale::DataSizeTraditionalFormat),
                     locale.formattedDataSize(total, 1, QLocale::DataSizeTraditionalFormat)));
        m_bytes->show();
    } else {
        m_bar->setRange(0, 0);
        m_bytes->hide();
    }
}

void JobProgressBar::finish()
{
    m_delay->stop();
    m_job = nullptr;
    hide();
}
