#pragma once

#include <QFrame>
#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class BlogJob;

// The progress panel of a window's server operation: the operation's step, a bar (bytes when
// known, moving otherwise) with the bytes done of the current file, and Cancel. It appears only
// when the job runs longer than about 300 ms, so quick calls do not flicker, and hides when the job
// ends.
class JobProgressBar : public QFrame
{
    Q_OBJECT

public:
    static constexpr int ShowDelayMs = 300;

    explicit JobProgressBar(QWidget* parent = nullptr);

    // Follows `job` until it ends; a job already followed is left to run.
    void watch(BlogJob* job);
    BlogJob* job() const { return m_job; }

private:
    void showStep(const QString& step, qint64 done, qint64 total);
    void finish();

    QPointer<BlogJob> m_job;
    QLabel* m_text = nullptr;
    QLabel* m_bytes = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    QTimer* m_delay = nullptr;
};
