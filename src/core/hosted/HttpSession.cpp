/*
 * Blocking HTTP built on a fresh QNetworkAccessManager and a local event loop for each call.
 * HttpRequest's helpers set headers and encode JSON or form bodies, send() runs the request under
 * a timer, a size limit and the cancel token, then packs status, body, final address and headers
 * into an HttpAnswer, whose lookups ignore the case of header names. multipartBody() builds upload
 * bodies separately for callers to place into a request.
 */
#include "HttpSession.h"

#include <QBuffer>
#include <QEventLoop>
#include <QHostAddress>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <memory>

namespace {

bool isLoopback(const QUrl& url)
{
    // Only the name "localhost" is matched by name; other names are not resolved.
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // A host that is not an IP literal gives a null address and is not counted as loopback.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

QNetworkProxy HttpSession::proxyFor(const QUrl& url)
{
    if (isLoopback(url))
        return QNetworkProxy(QNetworkProxy::NoProxy);
    const QList<QNetworkProxy> proxies =
        QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url));
    // The system's first choice wins; an empty list means a direct connection.
    return proxies.isEmpty() ? QNetworkProxy(QNetworkProxy::NoProxy) : proxies.first();
}

void HttpRequest::setHeader(const QByteArray& name, const QByteArray& value)
{
    // The first header whose name matches regardless of case is replaced in place and keeps its
    // original spelling, so setJson() or setForm() overrides an earlier Content-Type instead of
    // adding a second one.
    for (auto& [n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            v = value;
            return;
        }
    headers.append({name, value});
}

void HttpRequest::setJson(const QJsonObject& object)
{
    body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    setHeader("Content-Type", "application/json; charset=utf-8");
}

void HttpRequest::setForm(const QList<std::pair<QString, QString>>& fields)
{
    QByteArray form;
    for (const auto& [name, value] : fields) {
        if (!form.isEmpty())
            form += '&';
        // Names and values are percent-encoded separately: ("a b", "x&y") becomes "a%20b=x%26y",
        // so '&' and '=' inside values cannot split a field.
        form += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    body = form;
    setHeader("Content-Type", "application/x-www-form-urlencoded");
}

QByteArray HttpAnswer::header(const QByteArray& name) const
{
    const QList<QByteArray> values = headerValues(name);
    // With repeated headers this is the first value in the order received.
    return values.isEmpty() ? QByteArray() : values.first();
}

QList<QByteArray> HttpAnswer::headerValues(const QByteArray& name) const
{
    QList<QByteArray> values;
    for (const auto& [n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            values.append(v);
    return values;
}

QJsonObject HttpAnswer::json() const
{
    return QJsonDocument::fromJson(body).object();
}

HttpAnswer HttpSession::send(const HttpRequest& request) const
{
    // A job already cancelled fails before any connection is opened.
    if (m_cancel && m_cancel->isCancelled())
        throw XmlRpcCancelledError();
    const QString scheme = request.url.scheme();
    if (!request.url.isValid() || request.url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw MarletError(
            QStringLiteral("The address %1 is not a web address.").arg(request.url.toString()));

    // One manager per call: the service may be called from a different thread each time.
    QNetworkAccessManager manager;
    manager.setProxy(proxyFor(request.url));
    // Following redirects only for requests that ask for it; Qt's NoLessSafe policy refuses https
    // to http hops.
    manager.setRedirectPolicy(request.followRedirects ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                      : QNetworkRequest::ManualRedirectPolicy);
    QNetworkRequest netRequest(request.url);
    netRequest.setHeader(QNetworkRequest::UserAgentHeader,
                         QStringLiteral("Marlet/" MARLET_VERSION_STRING));
    netRequest.setMaximumRedirectsAllowed(10);
    for (const auto& [name, value] : request.headers)
        netRequest.setRawHeader(name, value);

    QBuffer body;
    body.setData(request.body);
    body.open(QIODevice::ReadOnly);
    // The reply is declared after the buffer and the manager, so it is destroyed first and never
    // outlives the body it reads or its manager.
    std::unique_ptr<QNetworkReply> reply(
        manager.sendCustomRequest(netRequest, request.method, &body));

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    bool tooLarge = false;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop, [&](qint64 received) {
        // The check runs on each progress signal, aborting the download once it passes the limit
        // instead of buffering it to the end.
        if (received > maxAnswerBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &loop,
                     [&](qint64 sent, qint64 total) {
                         // A total of zero or less (unknown) is not reported, so progress is never
                         // divided by zero.
                         if (m_uploadProgress && total > 0)
                             m_uploadProgress(sent, total);
                     });
    QObject::connect(&timer, &QTimer::timeout, &loop, [&]() {
        timedOut = true;
        reply->abort();
    });
    if (m_cancel)
        m_cancel->attach(&loop, [&]() { reply->abort(); });
    // The deadline is kept between 1 second and one day: 0 gives 1000 ms, 60 gives 60000 ms.
    timer.start(std::clamp(timeoutSeconds, 1, 86400) * 1000);
    // The loop is skipped when the reply already finished or the cancel fired before it could be
    // attached.
    if (!reply->isFinished() && !(m_cancel && m_cancel->isCancelled()))
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();
    if (m_cancel)
        m_cancel->detach();

    // Cancel is checked first, so a job cancelled during the wait reports that rather than an
    // abort-caused transport error.
    if (m_cancel && m_cancel->isCancelled())
        throw XmlRpcCancelledError();
    if (tooLarge)
        throw MarletError(QStringLiteral("The answer of %1 is larger than %2 MB.")
                              .arg(request.url.host())
                              .arg(maxAnswerBytes >> 20));
    if (timedOut)
        throw MarletError(QStringLiteral("%1 did not answer within %2 seconds.")
                              .arg(request.url.host())
                              .arg(timeoutSeconds));
    HttpAnswer answer;
    // A status of 0 means no HTTP answer arrived at all.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An HTTP error status is the caller's to read; only a failed transport is an error here.
    if (answer.status == 0 && reply->error() != QNetworkReply::NoError)
        throw MarletError(reply->errorString());
    answer.body = reply->readAll();
    // The progress check only acts when a signal arrives, so the full body is measured once more.
    if (answer.body.size() > maxAnswerBytes)
        throw MarletError(QStringLiteral("The answer of %1 is larger than %2 MB.")
                              .arg(request.url.host())
                              .arg(maxAnswerBytes >> 20));
    answer.url = reply->url();
    answer.headers = reply->rawHeaderPairs();
    return answer;
}

QByteArray HttpSession::multipartBody(QByteArray& body, const QByteArray& fileField,
                                      const QString& fileName, const QByteArray& mimeType,
                                      const QByteArray& data,
                                      const QList<std::pair<QByteArray, QString>>& fields)
{
    // A random 64-bit number in hex makes it unlikely the boundary appears in the file's bytes.
    const QByteArray boundary =
        "MarletPart" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    // Quotes and line breaks cannot be escaped in a part header: they are left out.
    QByteArray name = fileName.toUtf8();
    name.replace('"', "").replace('\r', "").replace('\n', "");
    // The body is an output argument, cleared first, so a reused buffer holds only this upload.
    body.clear();
    // Plain fields come first, each as its own part; the file part follows, then the closing
    // boundary with its trailing "--".
    for (const auto& [field, value] : fields) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + field +
                "\"\r\n\r\n" + value.toUtf8() + "\r\n";
    }
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + fileField +
            "\"; filename=\"" + name + "\"\r\nContent-Type: " + mimeType + "\r\n\r\n";
    body += data;
    body += "\r\n--" + boundary + "--\r\n";
    return "multipart/form-data; boundary=" + boundary;
}
