/*
 * Sends one blocking HTTP request per call through a per-thread QNetworkAccessManager, and waits
 * in a local event loop. The wait ends when the reply finishes, times out, passes the answer
 * limit, is cancelled or redirects away from http(s). threadManager creates the manager once per
 * thread with the system proxies and a jar that refuses cookies. send collects the body into
 * HttpResponse as it arrives and turns each failure flag into an exception in a fixed order. Only
 * then does it fill in the status, the final address and the headers.
 */
#include "HttpTransport.h"

#include "MarletError.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// The desktop's proxy settings, and the environment's http_proxy/https_proxy/no_proxy, looked up
// per address; set per manager so that nothing else in the process changes.
class SystemProxies : public QNetworkProxyFactory
{
public:
    // Answers each query from the system's settings, so the proxy can differ per address.
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override
    {
        return systemProxyForQuery(query);
    }
};

// Cookies are never kept between calls: the blogs are signed in to by the request's own headers,
// and a cookie one call left would change what the next one means to the blog.
class NoCookies : public QNetworkCookieJar
{
public:
    // Returning false stores no cookie, so the manager never sends one back.
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

QNetworkAccessManager* newManager()
{
    // The manager takes ownership of the proxy factory and the cookie jar.
    auto* manager = new QNetworkAccessManager;
    manager->setProxyFactory(new SystemProxies);
    manager->setCookieJar(new NoCookies);
    return manager;
}

// One manager per thread, kept for the thread's life and used by every call made in it:
// a new manager starts its own network thread and opens new connections, which cost more than
// sending a 100 KB post to a near server. `own` holds a manager for this call only where no
// lasting one can be kept (no application object).
QNetworkAccessManager& threadManager(std::unique_ptr<QNetworkAccessManager>& own)
{
    // The QPointer turns null once the manager is deleted, so the next call in this thread builds
    // a new one.
    thread_local QPointer<QNetworkAccessManager> kept;
    if (kept)
        return *kept;
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object the manager lives in the caller's `own` and is deleted when
    // send returns, so each call builds its own.
    if (!app) {
        own.reset(newManager());
        return *own;
    }
    QNetworkAccessManager* manager = newManager();
    QThread* thread = QThread::currentThread();
    // In the main thread the application object owns the manager; in any other thread it is
    // deleted when that thread finishes.
    if (thread == app->thread())
        manager->setParent(app);
    else
        // Emitted in the ending thread: the manager goes with it.
        QObject::connect(thread, &QThread::finished, manager, &QObject::deleteLater,
                         Qt::DirectConnection);
    kept = manager;
    return *manager;
}

bool isWebAddress(const QUrl& url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

} // namespace

QByteArray HttpResponse::header(const QByteArray& name) const
{
    // Linear scan; the first header whose name matches in any letter case wins.
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return QByteArray();
}

HttpTransport::HttpTransport(HttpLimits limits) : m_limits(std::move(limits)) {}

HttpResponse HttpTransport::get(const QUrl& url, const Headers& headers)
{
    return send("GET", url, headers, nullptr);
}

HttpResponse HttpTransport::send(const QByteArray& verb, const QUrl& url, const Headers& headers,
                                 const QByteArray& body)
{
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    // An empty GET passes no device, so the plain get() path is taken; the stack buffer outlives
    // the exchange because the call blocks until it ends.
    return send(verb, url, headers, body.isEmpty() && verb == "GET" ? nullptr : &buffer);
}

HttpResponse HttpTransport::send(const QByteArray& verb, const QUrl& url, const Headers& headers,
                                 QIODevice* body, const Progress& progress)
{
    // Checked before any connection; the rejected address is cut to 500 characters in the message.
    if (!url.isValid() || url.host().isEmpty() || !isWebAddress(url))
        throw MarletError(QStringLiteral("Only http and https addresses are used: %1")
                              .arg(url.toString().left(500)));
    if (m_limits.cancel && m_limits.cancel->isCancelled())
        throw XmlRpcCancelledError();

    std::unique_ptr<QNetworkAccessManager> own;
    QNetworkAccessManager& manager = threadManager(own);
    QNetworkRequest request(url);
    const bool isGet = verb == "GET";
    // Only GET follows redirects itself, never from https down to http; any other verb gets the
    // 3xx answer back, which the end of this method turns into an error.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         isGet ? QNetworkRequest::NoLessSafeRedirectPolicy
                               : QNetworkRequest::ManualRedirectPolicy);
    request.setMaximumRedirectsAllowed(10);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, true);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Marlet"));
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    // A Content-Length given by the caller is kept; otherwise the device's size is used.
    if (body && !request.hasRawHeader("Content-Length"))
        request.setHeader(QNetworkRequest::ContentLengthHeader, body->size());

    // The reply is owned here and deleted when send returns or throws.
    std::unique_ptr<QNetworkReply> reply(
        isGet && !body ? manager.get(request) : manager.sendCustomRequest(request, verb, body));
    HttpResponse out;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    bool tooLarge = false;
    bool cancelled = false;
    const qint64 maxBytes = m_limits.maxAnswerBytes;
    // The limit is tested before reading, so a chunk that would pass maxBytes aborts the reply and
    // is never appended.
    auto take = [&]() {
        const qint64 available = reply->bytesAvailable();
        if (out.body.size() + available > maxBytes) {
            tooLarge = true;
            reply->abort();
            return;
        }
        out.body += reply->readAll();
    };
    // A declared length over the limit aborts before the body arrives; an absent header reads as 0
    // and passes, leaving the check to take.
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&]() {
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (length > maxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, take);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QNetworkReply::redirected, &loop, [&](const QUrl& to) {
        if (!isWebAddress(to))
            reply->abort();
    });
    if (progress)
        QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &loop,
                         [&](qint64 sent, qint64 total) { progress(sent, total); });
    // Timeout and cancel both abort the reply, which ends the loop through finished; the flags
    // tell the cases apart afterwards.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&]() {
        timedOut = true;
        reply->abort();
    });
    if (m_limits.cancel)
        m_limits.cancel->attach(&loop, [&]() {
            cancelled = true;
            reply->abort();
        });
    // Clamped so that a huge setting cannot overflow the timer's milliseconds.
    timer.start(std::clamp(m_limits.timeoutSeconds, 1, 86400) * 1000);
    // A reply already finished, or a job cancelled before the wait, skips the loop.
    if (!reply->isFinished() && !(m_limits.cancel && m_limits.cancel->isCancelled()))
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Detached so the cancel callback cannot reach this frame's locals after return; a cancel that
    // came without running the callback is still caught by the second test.
    if (m_limits.cancel) {
        m_limits.cancel->detach();
        cancelled = cancelled || m_limits.cancel->isCancelled();
    }
    timer.stop();
    // Cancel is reported first, then the size limit, then the deadline, so one outcome wins where
    // several flags are set.
    if (cancelled) {
        reply->abort();
        throw XmlRpcCancelledError();
    }
    if (tooLarge)
        throw MarletError(QStringLiteral("The blog server's answer is larger than %1 MB.")
                              .arg(std::max<qint64>(1, maxBytes >> 20)));
    if (timedOut)
        throw MarletError(QStringLiteral("The blog server did not answer within %1 seconds.")
                              .arg(m_limits.timeoutSeconds));
    if (!reply->isFinished())
        reply->abort();
    // Reads the bytes that arrived after the last readyRead.
    take();
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.url = reply->url();
    // Status 0 with an error means no HTTP answer came; an error status from the server is
    // returned for the caller to read.
    if (out.status == 0 && reply->error() != QNetworkReply::NoError)
        throw MarletError(reply->errorString());
    // Checks the final address, after any redirects.
    if (!isWebAddress(out.url))
        throw MarletError(QStringLiteral("Only http and https addresses are used."));
    for (const auto& pair : reply->rawHeaderPairs())
        out.headers.append(pair);
    if (out.status >= 300 && out.status < 400 && !isGet) {
        const QUrl target = url.resolved(QUrl::fromEncoded(out.header("Location")));
        throw MarletError(QStringLiteral("The blog server sent the request on to %1; use that "
                                         "address for the blog.")
                              .arg(target.toString().left(500)));
    }
    return out;
}
