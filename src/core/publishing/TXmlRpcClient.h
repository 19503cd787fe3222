#pragma once

#include "EMarletError.h"
#include "TXmlRpcRequest.h"
#include "TXmlRpcValue.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

// Told how much of a request body has gone out (bytes sent so far, total bytes) before each
// piece is sent and once when all of it has been handed to the connection. Returning false
// abandons the call, which then throws EXmlRpcCancelled. Called from within the transport's
// send: it must not run the event loop.
using TXmlRpcProgress = std::function<bool(qint64 sent, qint64 total)>;

// A call abandoned by its progress callback: the caller's own choice, not a failure to report.
class EXmlRpcCancelled : public EMarletError
{
public:
    EXmlRpcCancelled() : EMarletError(QStringLiteral("The call was cancelled.")) {}
};

// Where and how one call goes. Port 443 means HTTPS; every other port plain HTTP.
struct TXmlRpcEndpoint
{
    QString host;
    int port = 80;
    QString endPoint;
    int timeoutSeconds = 60;
};

// Sends XML-RPC calls with one HTTP/1.1 POST each, on a connection opened for that call only.
// The wait runs a local event loop that leaves user input queued, so windows repaint but take no
// clicks while a call runs. Transport failures throw EMarletError: the socket's error text, the
// HTTP status line, "The blog server did not answer within N seconds." on timeout, or, for a
// redirect other than http to https on the same host and path, a message naming the new address.
namespace TXmlRpcClient {

// "http://" + host [+ ":" + port] + endpoint; port 443 gives "https://" + host + endpoint.
QString address(const QString& host, int port, const QString& endPoint);

// Performs the call and reads the answer (TXmlRpcReader). A fault answer is returned, not thrown.
TXmlRpcValue call(const TXmlRpcEndpoint& endpoint, const TXmlRpcRequest& request,
                  const TXmlRpcProgress& progress = {});

// The HTTP part on its own: posts `size` bytes read from `body` (positioned at its start) and
// returns the answer body of a success status. `progress`, when set, follows the body's sending.
QByteArray post(const QString& address, QIODevice& body, qint64 size, int timeoutSeconds,
                const TXmlRpcProgress& progress = {});

} // namespace TXmlRpcClient
