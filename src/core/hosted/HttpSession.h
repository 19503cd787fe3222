#pragma once

#include "XmlRpcClient.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkProxy>
#include <QUrl>

#include <functional>
#include <utility>

struct HttpRequest
{
    QByteArray method = "GET";
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // GET only: redirects are followed (never from https down to http). Other methods stop at a
    // redirect, because a body sent twice may create a post twice.
    bool followRedirects = false;

    void setHeader(const QByteArray& name, const QByteArray& value);
    void setJson(const QJsonObject& object);
    void setForm(const QList<std::pair<QString, QString>>& fields);
};

struct HttpAnswer
{
    int status = 0;
    QByteArray body;
    QUrl url; // where the answer came from, after redirects
    QList<std::pair<QByteArray, QByteArray>> headers;

    bool ok() const { return status >= 200 && status < 300; }
    QByteArray header(const QByteArray& name) const;
    QList<QByteArray> headerValues(const QByteArray& name) const;
    // The body as a JSON object; an empty object when it is not one.
    QJsonObject json() const;
};

// Blocking HTTP for the hosted services, run in the calling thread (a BlogJob's worker thread,
// the command line's one wait) with QNetworkAccessManager. Every call has a deadline and an
// answer-size limit, honours the system's and the environment's proxy settings (loopback
// addresses never go through a proxy) and ends at once when the job's cancel token fires.
// Any HTTP status is returned; transport failures throw MarletError, a cancel
// XmlRpcCancelledError.
class HttpSession
{
public:
    HttpAnswer send(const HttpRequest& request) const;

    void setCancelToken(XmlRpcCancelToken token) { m_cancel = std::move(token); }
    // Bytes of the request body sent so far and in all, for the job's progress.
    void setUploadProgress(std::function<void(qint64, qint64)> progress)
    {
        m_uploadProgress = std::move(progress);
    }
    int timeoutSeconds = 60;
    qint64 maxAnswerBytes = 32 * 1024 * 1024;

    // A multipart/form-data body holding one file and plain fields; returns the content type.
    // The proxy for an address: none for loopback addresses, else the system's and the
    // environment's choice.
    static QNetworkProxy proxyFor(const QUrl& url);

    static QByteArray multipartBody(QByteArray& body, const QByteArray& fileField,
                                    const QString& fileName, const QByteArray& mimeType,
                                    const QByteArray& data,
                                    const QList<std::pair<QByteArray, QString>>& fields = {});

private:
    XmlRpcCancelToken m_cancel;
    std::function<void(qint64, qint64)> m_uploadProgress;
};
