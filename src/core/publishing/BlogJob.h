#pragma once

#include "BlogClient.h"
#include "BlogService.h"
#include "XmlRpcClient.h"

#include <QObject>
#include <QString>

#include <any>
#include <functional>
#include <memory>

class QThread;

// One server operation run off the caller's thread, so that the window that started it stays
// usable. The work gets its own copy of the blog client's publisher and settings (no store, no
// user interface: it can neither touch the database nor open a window while it runs) and
// reports its steps through progress(); its result arrives through succeeded(), failed() or
// cancelled(), followed by finished(). cancel() closes the running call's connection at once.
// The job may be deleted at any time: a running job is cancelled and its thread joined.
//
// The service form takes the blog service itself (made in the caller's thread from the
// publisher's settings); the job gives it its cancel token and progress and runs the work with
// it in the worker thread.
class BlogJob : public QObject
{
    Q_OBJECT

public:
    using WorkFunction = std::function<std::any(BlogClient& blog, BlogJob& job)>;
    using ServiceWork = std::function<std::any(BlogService& service, BlogJob& job)>;

    BlogJob(const BlogClient& source, const QString& title, WorkFunction work,
            QObject* parent = nullptr);
    BlogJob(BlogServicePtr service, const QString& title, ServiceWork work,
            QObject* parent = nullptr);
    ~BlogJob() override;

    const QString& title() const { return m_title; }
    void start();
    void cancel();
    bool isRunning() const { return m_running; }
    bool isCancelled() const { return m_cancel->isCancelled(); }

    // The value the work returned (after succeeded()).
    template <typename T> T result() const { return std::any_cast<T>(m_result); }
    QString errorText() const { return m_error; }

    // For the work, from its thread: shows a step and how far it is (bytes; 0, 0 when unknown).
    void reportProgress(const QString& step, qint64 done, qint64 total);

Q_SIGNALS:
    void progress(const QString& step, qint64 done, qint64 total);
    void succeeded();
    void failed(const QString& message);
    void cancelled();
    void finished();

private:
    void complete(int outcome);

    QString m_title;
    WorkFunction m_work;
    std::unique_ptr<BlogClient> m_blog;
    BlogServicePtr m_service;
    XmlRpcCancelToken m_cancel;
    QThread* m_thread = nullptr;
    bool m_running = false;
    std::any m_result;
    QString m_error;
};
