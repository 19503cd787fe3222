/*
 * Runs one blog operation on a QThread created in start(), using either a private BlogClient with
 * copied publisher fields or a blog service. Both share the job's cancel token, so cancel()
 * reaches the running call. The worker turns the work's return or exception into an outcome and
 * queues it back to the job's own thread. There, complete() stores the result, joins the thread
 * and emits the signals. The destructor cancels and joins a thread that is still running.
 */
#include "BlogJob.h"

#include "MarletError.h"

#include <QPointer>
#include <QThread>

namespace {

enum Outcome
{
    kSucceeded,
    kFailed,
    kCancelled
};

} // namespace

// Only the fields listed below are copied. The store, user interface, picture preparation and WebP
// flag keep the new client's defaults.
BlogJob::BlogJob(const BlogClient& source, const QString& title, WorkFunction work, QObject* parent)
    : QObject(parent), m_title(title), m_work(std::move(work)),
      m_blog(std::make_unique<BlogClient>()), m_cancel(std::make_shared<XmlRpcCancel>())
{
    BlogClient& b = *m_blog;
    b.Port = source.Port;
    b.UserName = source.UserName;
    b.Host = source.Host;
    b.Password = source.Password;
    b.EndPoint = source.EndPoint;
    b.AppKey = source.AppKey;
    b.SupportedAPI = source.SupportedAPI;
    b.URL = source.URL;
    b.PublisherType = source.PublisherType;
    b.DisplayName = source.DisplayName;
    b.BlogID = source.BlogID;
    b.UniqueID = source.UniqueID;
    b.BlogAdminURL = source.BlogAdminURL;
    b.TimeoutSeconds = source.TimeoutSeconds;
    b.MaxAnswerBytes = source.MaxAnswerBytes;
    b.PictureCacheFile = source.PictureCacheFile;
    // The shared token lets cancel() on the job close the connection of the client's running call.
    b.Cancel = m_cancel;
}

BlogJob::BlogJob(BlogServicePtr service, const QString& title, ServiceWork work, QObject* parent)
    : QObject(parent), m_title(title), m_service(std::move(service)),
      m_cancel(std::make_shared<XmlRpcCancel>())
{
    m_service->setCancelToken(m_cancel);
    // Progress from the service goes through reportProgress, so receivers get it in the job's
    // thread.
    m_service->setProgress([this](const QString& step, qint64 done, qint64 total) {
        reportProgress(step, done, total);
    });
    // Wraps the service work in the WorkFunction shape so that start() runs both forms the same
    // way. The BlogClient argument is ignored.
    m_work = [this, work = std::move(work)](BlogClient&, BlogJob& job) {
        return work(*m_service, job);
    };
    // Still created, because start() passes *m_blog to every work function.
    m_blog = std::make_unique<BlogClient>();
}

BlogJob::~BlogJob()
{
    if (m_thread) {
        m_cancel->cancel();
        m_thread->wait();
        delete m_thread;
    }
}

void BlogJob::start()
{
    // Ignored while a run is under way. complete() clears both flags, so the job can be started
    // again afterwards.
    if (m_running || m_thread)
        return;
    m_running = true;
    m_thread = QThread::create([this]() {
        int outcome = kSucceeded;
        std::any result;
        QString error;
        try {
            result = m_work(*m_blog, *this);
        } catch (const XmlRpcCancelledError&) {
            outcome = kCancelled;
        } catch (const MarletError& e) {
            // Closing the connection on cancel can surface as an ordinary error, so an error after
            // cancel() counts as a cancellation.
            outcome = m_cancel->isCancelled() ? kCancelled : kFailed;
            error = e.message();
        } catch (const std::exception& e) {
            outcome = kFailed;
            error = QString::fromLocal8Bit(e.what());
        }
        // Work that returned normally after cancel() was requested is still reported as cancelled.
        if (outcome == kSucceeded && m_cancel->isCancelled())
            outcome = kCancelled;
        // Queued to the job's thread, so m_result and m_error are written there and never from the
        // worker.
        QMetaObject::invokeMethod(
            this,
            [this, outcome, result = std::move(result), error]() mutable {
                m_result = std::move(result);
                m_error = error;
                complete(outcome);
            },
            Qt::QueuedConnection);
    });
    m_thread->setObjectName(QStringLiteral("blog job"));
    m_thread->start();
}

void BlogJob::cancel()
{
    m_cancel->cancel();
}

void BlogJob::reportProgress(const QString& step, qint64 done, qint64 total)
{
    QMetaObject::invokeMethod(
        this, [this, step, done, total]() { Q_EMIT progress(step, done, total); },
        Qt::QueuedConnection);
}

void BlogJob::complete(int outcome)
{
    if (m_thread) {
        // The worker has posted this call as its last step. Waiting makes sure the thread has
        // ended before it is deleted.
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    m_running = false;
    // A receiver may delete the job; nothing of it is used after the signals.
    QPointer<BlogJob> self(this);
    switch (outcome) {
    case kSucceeded:
        Q_EMIT succeeded();
        break;
    case kFailed:
        Q_EMIT failed(m_error);
        break;
    default:
        Q_EMIT cancelled();
        break;
    }
    if (self)
        Q_EMIT finished();
}
