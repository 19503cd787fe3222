#pragma once

#include "SiteCommandJob.h"
#include "SiteLayout.h"

#include <QGroupBox>
#include <QPointer>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// After a post went into a static site's folder: the site's build command and "Commit and
// push" as jobs, their output as it comes, and Cancel. A failed step says why; the site's files
// stay as they are.
class SiteStepsBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit SiteStepsBox(QWidget* parent = nullptr);
    ~SiteStepsBox() override;

    // The post just written: its files (relative to the site) are what a commit takes.
    void setPublished(const SiteLayout& layout, const QStringList& files, const QString& title);
    bool isRunning() const { return m_job != nullptr; }
    SiteCommandJob* currentJob() const { return m_job; }

    void build();
    void commitAndPush();
    void cancel();

Q_SIGNALS:
    void busyChanged(bool busy, const QString& text);

private:
    void run(SiteCommandJob* job, const QString& title);
    void updateButtons();

    SiteLayout m_layout;
    QStringList m_files;
    QString m_title;
    QPointer<SiteCommandJob> m_job;
    QLabel* m_step = nullptr;
    QPlainTextEdit* m_output = nullptr;
    QPushButton* m_build = nullptr;
    QPushButton* m_push = nullptr;
    QPushButton* m_cancel = nullptr;
};
