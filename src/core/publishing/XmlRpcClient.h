#pragma once

#include "MarletError.h"
#include "XmlRpcRequest.h"
#include "XmlRpcValue.h"

#include <QByteArray>
#include <QIODevice>
#include <QMutex>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

// Told how much of a request body has gone out (bytes sent so far, total bytes) before each
// piece is sent and once when all of it has been handed to the connection. Returning false
// abandons the call, which then throws XmlRpcCancelledError. Called from within the transport's
// send: it must not run the event loop.
using XmlRpcProgress = std::function<bool(qint64 sent, qint64 total)>;

// A call abandoned by its progress callback or its cancel token: the caller's own choice, not a
// failure to report.
class XmlRpcCancelledError : public MarletError
{
public:
    XmlRpcCancelledError() : MarletError(QStringLiteral("The call was cancelled.")) {}
};

// Cancels a call from any thread: the call's connection is closed at once and the call throws
// XmlRpcCancelledError. One token may serve several calls in a row (a publish with its uploads);
// once cancelled, every later call on it ends before it connects.
class XmlRpcCancel
{
public:
    void cancel();
    bool isCancelled() const { return m_cancelled.load(); }

    // The transport: `onCancel` runs in `context`'s thread when cancel() is called while
    // attached. detach() before `context` goes away.
    void attach(QObject* context, std::function<void()> onCancel);
    void detach();

private:
    std::atomic<bool> m_cancelled{false};
    QMutex m_mutex;
    QPointer<QObject> m_context;
    std::function<void()> m_onCancel;
};
using XmlRpcCancelToken = std::shared_ptr<XmlRpcCancel>;

// Where and how one call goes. Port 443 means HTTPS; every other port plain HTTP.
struct XmlRpcEndpoint
{
    QString host;
    int port = 80;
    QString endPoint;
    // A deadline for the whole call: connecting, sending, reading and reading the answer.
    int timeoutSeconds = 60;
    // Answers longer than this (after the header block) end the call with an error.
    qint64 maxAnswerBytes = 64 * 1024 * 1024;
};

// Sends XML-RPC calls with one HTTP/1.1 POST each, on a connection opened for that call only.
// The call blocks its thread in a local event loop; windows run it inside a job on a worker
// thread (BlogJob), marlet-cli and tests call it directly. Transport failures throw
// MarletError: the socket's error text, the HTTP status line, "The blog server did not answer
// within N seconds." when the deadline passes, a limit exceeded, or, for a redirect other than
// http to https on the same host and path, a message naming the new address.
//
// Why a socket-level client and not QNetworkAccessManager: the request reaches servers byte for
// byte as they have always received it (QNetworkAccessManager adds Accept-Encoding,
// Accept-Language and User-Agent and picks its own header order), the answer limits are checked
// on every read before anything is kept, and it is not slower. bench_publishing
// BM_Publish100KB_SideBySide, a 100 KB post to the local blog server, 80 rounds in one run with
// the four in turn (median ms, 2-core machine): this client 3.6-4.4, QNetworkAccessManager on
// the same bytes 4.6-6.2, curl's own transfer time 4.0-4.9 (31 with its process start); the
// whole publish, request writing included, 3.9-4.7, 0.96 times curl's transfer. It once
// measured slower: the head went out as a segment of its own ahead of the body (the server woke
// twice), the body was copied five times while the request was written, and every publish
// faulted its buffers in afresh (see ProcessMemory). All three are gone.
namespace XmlRpcClient {

constexpr qint64 kMaxHeaderBytes = 64 * 1024;

// "http://" + host [+ ":" + port] + endpoint; port 443 gives "https://" + host + endpoint.
QString address(const QString& host, int port, const QString& endPoint);

// Performs the call and reads the answer (XmlRpcReader). A fault answer is returned, not thrown.
XmlRpcValue call(const XmlRpcEndpoint& endpoint, const XmlRpcRequest& request,
                 const XmlRpcProgress& progress = {}, const XmlRpcCancelToken& cancel = {});

// The HTTP part on its own: posts `size` bytes read from `body` (positioned at its start) and
// returns the answer body of a success status. `progress`, when set, follows the body's sending.
QByteArray post(const QString& address, QIODevice& body, qint64 size, int timeoutSeconds,
                const XmlRpcProgress& progress = {},
                qint64 maxAnswerBytes = XmlRpcEndpoint().maxAnswerBytes,
                const XmlRpcCancelToken& cancel = {});

} // namespace XmlRpcClient
