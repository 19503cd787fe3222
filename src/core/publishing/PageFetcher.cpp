/*
 * Fetches a page synchronously for blog discovery. Get checks the address, then sends a GET
 * through a manager that keeps cookies and refuses https-to-http redirects. It waits in a local
 * event loop until the reply finishes, the timer fires, a redirect leaves http(s), or the body
 * passes MaxBytes. After the wait, each stop reason becomes a MarletError. The body is returned
 * only for a 2xx or status-less answer whose final address is still http(s).
 */
#include "PageFetcher.h"

#include "MarletError.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

bool isWebAddress(const QUrl& url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

} // namespace

PageFetcher::PageFetcher() : m_manager(std::make_unique<QNetworkAccessManager>())
{
    // The jar is owned by the manager, so cookies last across every Get on one object and are
    // deleted with it.
    m_manager->setCookieJar(new QNetworkCookieJar(m_manager.get()));
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

PageFetcher::~PageFetcher() = default;

QString PageFetcher::UserAgent()
{
    return QStringLiteral("Mozilla/3.0 (compatible; Marlet)");
}

QString PageFetcher::AcceptHeader()
{
    return QStringLiteral("text/html, */*");
}

QByteArray PageFetcher::Get(const QString& url)
{
    // "example.com" with no scheme parses as a path with no host, so it fails here rather than at
    // the scheme check.
    const QUrl address(url, QUrl::TolerantMode);
    if (!address.isValid() || address.host().isEmpty())
        throw MarletError(QStringLiteral("The address %1 is not valid.").arg(url.left(500)));
    // A page may name any address; only web addresses are fetched, never local files.
    if (!isWebAddress(address))
        throw MarletError(
            QStringLiteral("Only http and https addresses are read: %1").arg(url.left(500)));
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent());
    request.setRawHeader("Accept", AcceptHeader().toLatin1());
    request.setMaximumRedirectsAllowed(10);

    // Owning the reply deletes it when Get returns or throws.
    std::unique_ptr<QNetworkReply> reply(m_manager->get(request));
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    bool tooLarge = false;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QNetworkReply::redirected, &loop, [&](const QUrl& to) {
        // Aborting ends the reply with an error; finished then quits the loop, and the error check
        // below throws.
        if (!isWebAddress(to))
            reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop, [&](qint64 received) {
        // With the 8 MiB default, the message reads "larger than 8 MB" (MaxBytes >> 20).
        if (received > MaxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(&timer, &QTimer::timeout, &loop, [&]() {
        timedOut = true;
        reply->abort();
        // Quits the loop itself, since an aborted reply's finished signal cannot be counted on to
        // arrive while the loop still runs.
        loop.quit();
    });
    // Clamped so that a huge setting cannot overflow the timer's milliseconds.
    timer.start(std::clamp(TimeoutSeconds, 1, 86400) * 1000);
    // If the reply already finished, its finished signal will not come again, and exec would only
    // end at the timeout.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();
    // The size is checked before the error, because abort also sets an error whose text would hide
    // the reason.
    if (tooLarge)
        throw MarletError(QStringLiteral("The page is larger than %1 MB.").arg(MaxBytes >> 20));
    if (timedOut)
        throw MarletError(
            QStringLiteral("The server did not answer within %1 seconds.").arg(TimeoutSeconds));
    if (reply->error() != QNetworkReply::NoError)
        throw MarletError(reply->errorString());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A reply without an HTTP status reads as 0 and passes.
    if (status != 0 && (status < 200 || status >= 300))
        throw MarletError(
            QStringLiteral("HTTP %1 %2")
                .arg(status)
                .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()));
    // Checked again on the final address after any redirects.
    if (!isWebAddress(reply->url()))
        throw MarletError(QStringLiteral("Only http and https addresses are read."));
    // The read is capped, because progress may not have reported the last bytes before the reply
    // finished.
    return reply->read(MaxBytes);
}
