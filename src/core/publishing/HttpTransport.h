#pragma once

#include "XmlRpcClient.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>

class QIODevice;

// One HTTP exchange's answer. Every status is returned: the caller reads its own error bodies.
struct HttpResponse
{
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QUrl url; // where the answer came from, after redirects

    // The first header of that name (any letter case); empty when absent.
    QByteArray header(const QByteArray& name) const;
    bool ok() const { return status >= 200 && status < 300; }
};

struct HttpLimits
{
    int timeoutSeconds = 60;                    // the whole exchange, body included
    qint64 maxAnswerBytes = 64LL * 1024 * 1024; // longer answers end with an error
    XmlRpcCancelToken cancel;                   // closes the connection at once
};

// Blocking HTTP requests for the blog services that speak plain HTTP (REST, discovery), over
// QNetworkAccessManager: the system's proxy settings and http_proxy/https_proxy/no_proxy are
// honoured, and HTTP/2 is used where an https server offers it. Each request waits in a local
// event loop of the calling thread: a job's worker thread or the command line, never a window.
// Redirects are followed for GET only (never from https down to http); a redirect of any other
// request ends it with an error naming the new address. Failures of the exchange itself
// (network, deadline, answer limit) throw MarletError; Cancel throws XmlRpcCancelledError.
class HttpTransport
{
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    // Bytes of the request body sent so far and in all.
    using Progress = std::function<void(qint64 sent, qint64 total)>;

    explicit HttpTransport(HttpLimits limits = {});

    HttpResponse get(const QUrl& url, const Headers& headers = {});
    // `verb`: POST, PUT, DELETE...; the body is read from `body` (positioned at its start)
    // as it goes out, so a large file is never held in memory whole.
    HttpResponse send(const QByteArray& verb, const QUrl& url, const Headers& headers,
                      QIODevice* body, const Progress& progress = {});
    HttpResponse send(const QByteArray& verb, const QUrl& url, const Headers& headers,
                      const QByteArray& body);

    const HttpLimits& limits() const { return m_limits; }

private:
    HttpLimits m_limits;
};
