/*
 * Sends one XML-RPC request as an HTTP/1.1 POST on a socket opened for each attempt, and turns the
 * answer into an XmlRpcValue. call() builds one CallLimits, writes the request into a temporary
 * file or an in-memory buffer, and hands it to postUntil(). postUntil() resolves the address and
 * runs exchange() at most twice, once more only for an http-to-https move. exchange() drives a
 * QSslSocket from a local event loop, sending the head and body in bounded pieces while
 * ResponseParser consumes the incoming bytes under the header and body limits. The same deadline
 * covers every attempt and the XML reading, and an XmlRpcCancel token can stop the loop from
 * another thread.
 */
#include "XmlRpcClient.h"

#include "MarletError.h"
#include "XmlRpcReader.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMutexLocker>
#include <QSslSocket>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Each read from the body is at most 256 KB. A 600 KB body is read as 256, 256 and 88 KB.
constexpr qint64 kSendChunk = 256 * 1024;
// pump() adds another piece only while less than 1 MB is queued in the socket, so at most about
// 1.25 MB waits there. bytesWritten then resumes the sending.
constexpr qint64 kMaxQueued = 1024 * 1024;
// A chunk-size line is a hex number with optional extensions; nothing honest needs more.
constexpr qsizetype kMaxChunkLine = 4096;
// The body size above which take() reserves the whole answer limit at once.
constexpr qint64 kReserveFrom = 1024 * 1024;

// Only the final, non-1xx answer is kept here. `location` is set only from a Location header, and
// `body` holds the bytes with their HTTP framing removed.
struct HttpAnswer
{
    int status = 0;
    QByteArray statusLine;
    QByteArray location;
    QByteArray body;
};

// Gives three significant digits in 'g' form: 67108864 bytes gives "64", and 1572864 gives "1.5".
QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'g', 3);
}

// Incremental reader of one HTTP response: headers, then a body framed by Content-Length,
// chunked transfer coding, or the end of the connection. Nothing it holds grows past the
// header limit plus the answer limit: every length is checked before bytes are kept.
class ResponseParser
{
public:
    // `maxBody` caps the body bytes kept, whichever framing the answer uses.
    explicit ResponseParser(qint64 maxBody) : m_maxBody(maxBody) {}

    // Feeds more bytes; returns true once the response is complete.
    bool feed(const QByteArray& bytes)
    {
        // Bytes past the end of the response stay in the buffer, and advance() never consumes
        // them.
        m_buffer += bytes;
        return advance();
    }

    // The peer closed the connection: a body read to the end is complete then.
    bool finishAtClose()
    {
        // Only a body with neither Content-Length nor chunked coding may end at close; whatever is
        // still buffered joins it. In any other stage a close leaves the answer incomplete.
        if (m_stage == Stage::Body && m_mode == Mode::ToClose) {
            take(m_buffer.size());
            m_stage = Stage::Done;
        }
        return m_stage == Stage::Done;
    }

    // Becomes true once a final (non-1xx) head has been parsed, and stays true through Done.
    bool headersRead() const { return m_stage != Stage::Headers; }
    const HttpAnswer& answer() const { return m_answer; }

private:
    enum class Stage
    {
        Headers,
        Body,
        ChunkSize,
        ChunkData,
        ChunkEnd,
        ChunkTrailer,
        Done
    };
    enum class Mode
    {
        Length,
        Chunked,
        ToClose
    };

    [[noreturn]] void tooLarge() const
    {
        throw MarletError(
            QStringLiteral("The blog server's answer is larger than the limit of %1 MB.")
                .arg(megabytes(m_maxBody)));
    }

    [[noreturn]] static void malformedChunks()
    {
        throw MarletError(QStringLiteral("The blog server sent a malformed chunked answer."));
    }

    // Moves `n` bytes from the buffer to the body, within the answer limit.
    void take(qsizetype n)
    {
        // The limit is checked before anything is copied. With a limit of 10, a body of 8 and n of
        // 3, the call throws and no byte is kept.
        if (m_answer.body.size() + n > m_maxBody)
            tooLarge();
        // A large answer gets its whole allowance at once: untouched pages cost no memory, and
        // growing by copies would hold old and new blocks together, well past the limit.
        if (m_answer.body.size() + n > kReserveFrom && m_answer.body.capacity() < m_maxBody)
            m_answer.body.reserve(m_maxBody);
        m_answer.body.append(m_buffer.constData(), n);
        m_buffer.remove(0, n);
    }

    bool advance()
    {
        while (true) {
            switch (m_stage) {
            case Stage::Headers: {
                // A head ends at its first blank line. Bytes after it stay in the buffer for the
                // body, or for the next head after a 1xx answer.
                const qsizetype end = m_buffer.indexOf("\r\n\r\n");
                if (end < 0) {
                    // Without a complete head, the unterminated bytes are still counted, so
                    // endless header lines are stopped. m_headerBytes also includes the heads of
                    // earlier interim answers.
                    if (m_headerBytes + m_buffer.size() > XmlRpcClient::kMaxHeaderBytes)
                        throw MarletError(
                            QStringLiteral("The blog server's answer headers are longer than "
                                           "%1 KB.")
                                .arg(XmlRpcClient::kMaxHeaderBytes / 1024));
                    return false;
                }
                // The +4 counts the blank-line terminator against the limit.
                m_headerBytes += end + 4;
                if (m_headerBytes > XmlRpcClient::kMaxHeaderBytes)
                    throw MarletError(
                        QStringLiteral("The blog server's answer headers are longer than %1 KB.")
                            .arg(XmlRpcClient::kMaxHeaderBytes / 1024));
                const QByteArray head = m_buffer.left(end);
                m_buffer.remove(0, end + 4);
                // After a 1xx head the stage stays Headers, so the loop searches the remaining
                // buffer for the next head.
                if (!parseHead(head))
                    continue; // an interim 1xx answer; the real one follows
                break;
            }
            // In ToClose mode everything received is kept and the parser waits for
            // finishAtClose().
            case Stage::Body:
                if (m_mode == Mode::ToClose) {
                    take(m_buffer.size());
                    return false;
                }
                // With 100 bytes due and 60 buffered, 60 are taken and 40 remain. If the next feed
                // brings 50, 40 are taken.
                if (m_buffer.size() < m_remaining) {
                    m_remaining -= m_buffer.size();
                    take(m_buffer.size());
                    return false;
                }
                take(m_remaining);
                // Bytes past the declared length are dropped; one response is read per connection.
                m_buffer.clear();
                m_stage = Stage::Done;
                break;
            // A line "1a;ext\r\n" loses its extension and gives a chunk of 26 bytes.
            case Stage::ChunkSize: {
                const qsizetype eol = m_buffer.indexOf("\r\n");
                if (eol < 0) {
                    // With no CR LF yet, a line already over 4096 bytes is rejected rather than
                    // buffered further.
                    if (m_buffer.size() > kMaxChunkLine)
                        malformedChunks();
                    return false;
                }
                QByteArray sizeText = m_buffer.left(eol);
                m_buffer.remove(0, eol + 2);
                if (const qsizetype semi = sizeText.indexOf(';'); semi >= 0)
                    sizeText.truncate(semi);
                sizeText = sizeText.trimmed();
                // At most 15 hex digits, so the value cannot overflow; the limit decides.
                bool ok = !sizeText.isEmpty() && sizeText.size() <= 15;
                const qint64 size = ok ? sizeText.toLongLong(&ok, 16) : 0;
                if (!ok || size < 0)
                    malformedChunks();
                // Compared against the remaining allowance, so an oversized chunk fails before its
                // data arrives. The subtraction never adds the untrusted size to the body size.
                if (size > m_maxBody - m_answer.body.size())
                    tooLarge();
                m_remaining = size;
                // A zero-size chunk ends the data; trailer lines follow.
                m_stage = m_remaining == 0 ? Stage::ChunkTrailer : Stage::ChunkData;
                break;
            }
            case Stage::ChunkData:
                // Same partial-read accounting as the Length body, one chunk at a time.
                if (m_buffer.size() < m_remaining) {
                    m_remaining -= m_buffer.size();
                    take(m_buffer.size());
                    return false;
                }
                take(m_remaining);
                m_remaining = 0;
                m_stage = Stage::ChunkEnd;
                break;
            case Stage::ChunkEnd:
                // Every chunk's data is followed by CR LF; anything else is a broken frame.
                if (m_buffer.size() < 2)
                    return false;
                if (m_buffer.at(0) != '\r' || m_buffer.at(1) != '\n')
                    malformedChunks();
                m_buffer.remove(0, 2);
                m_stage = Stage::ChunkSize;
                break;
            // Trailer lines are counted against the header limit. An empty line (eol 0) ends the
            // response.
            case Stage::ChunkTrailer: {
                const qsizetype eol = m_buffer.indexOf("\r\n");
                if (eol < 0) {
                    if (m_headerBytes + m_buffer.size() > XmlRpcClient::kMaxHeaderBytes)
                        malformedChunks();
                    return false;
                }
                m_headerBytes += eol + 2;
                if (m_headerBytes > XmlRpcClient::kMaxHeaderBytes)
                    malformedChunks();
                const bool last = eol == 0;
                m_buffer.remove(0, eol + 2);
                if (last)
                    m_stage = Stage::Done;
                break;
            }
            // Once Done, later feeds also return true, and their bytes are never read into the
            // body.
            case Stage::Done:
                return true;
            }
        }
    }

    // Returns false for an interim (1xx) answer.
    bool parseHead(const QByteArray& head)
    {
        // Lines split on LF and then trimmed, so CR LF endings lose the CR. "HTTP/1.1 200 OK"
        // gives parts[1] "200".
        const QList<QByteArray> lines = head.split('\n');
        const QByteArray statusLine = lines.value(0).trimmed();
        const QList<QByteArray> parts = statusLine.split(' ');
        bool ok = false;
        const int status = parts.value(1).toInt(&ok);
        if (!statusLine.startsWith("HTTP/") || !ok)
            throw MarletError(QStringLiteral("The blog server sent no HTTP answer."));
        // Interim answers such as 100 Continue are skipped whole, with their headers ignored.
        if (status >= 100 && status < 200)
            return false;
        m_answer.status = status;
        m_answer.statusLine = statusLine;
        std::optional<qint64> length;
        bool chunked = false;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            // Header names are compared lowercased. If Content-Length appears twice, the last
            // value wins.
            if (name == "content-length") {
                bool good = false;
                const qint64 n = value.toLongLong(&good);
                if (!good || n < 0)
                    throw MarletError(
                        QStringLiteral("The blog server sent an invalid Content-Length."));
                length = n;
            } else if (name == "transfer-encoding") {
                // Any value containing "chunked" counts, for example "gzip, chunked".
                chunked = value.toLower().contains("chunked");
            } else if (name == "location") {
                m_answer.location = value;
            }
        }
        // Chunked coding takes precedence over Content-Length when both are present.
        if (chunked) {
            m_mode = Mode::Chunked;
            m_stage = Stage::ChunkSize;
        } else if (length) {
            // A declared length beyond the limit fails before any body byte is read.
            if (*length > m_maxBody)
                tooLarge();
            m_mode = Mode::Length;
            m_remaining = *length;
            // Content-Length: 0 finishes the answer right after the head.
            m_stage = m_remaining == 0 ? Stage::Done : Stage::Body;
        } else {
            // With neither header, the body runs until the peer closes the connection.
            m_mode = Mode::ToClose;
            m_stage = Stage::Body;
        }
        return true;
    }

    const qint64 m_maxBody;
    // Bytes of every head seen, including interim heads and trailer lines, checked against
    // kMaxHeaderBytes.
    qint64 m_headerBytes = 0;
    Stage m_stage = Stage::Headers;
    Mode m_mode = Mode::ToClose;
    // Bytes still due in the Length body or in the current chunk.
    qint64 m_remaining = 0;
    // Received bytes not yet consumed by advance().
    QByteArray m_buffer;
    HttpAnswer m_answer;
};

QString timeoutText(int timeoutSeconds)
{
    return QStringLiteral("The blog server did not answer within %1 seconds.").arg(timeoutSeconds);
}

// One set of limits shared by every attempt of a call and by the XML reading. `deadline` is
// absolute, so a redirect does not restart the clock.
struct CallLimits
{
    QDeadlineTimer deadline;
    int timeoutSeconds = 60;
    qint64 maxAnswerBytes = 0;
    XmlRpcCancelToken cancel;
};

// One POST on a fresh connection, waited for in a local event loop of the calling thread: a job's
// worker thread for the windows (BlogJob), the main thread only in marlet-cli and tests.
HttpAnswer exchange(const QUrl& url, const QByteArray& head, QIODevice& body, qint64 size,
                    const CallLimits& limits, const XmlRpcProgress& progress)
{
    // An already cancelled token or an expired deadline ends the call before any connection is
    // made.
    if (limits.cancel && limits.cancel->isCancelled())
        throw XmlRpcCancelledError();
    if (limits.deadline.hasExpired())
        throw MarletError(timeoutText(limits.timeoutSeconds));
    const bool tls = url.scheme() == QLatin1String("https");
    // With no port in the URL, the default follows the scheme: 443 for https, 80 otherwise.
    const int port = url.port(tls ? 443 : 80);
    auto socket = std::make_unique<QSslSocket>();
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    ResponseParser parser(limits.maxAnswerBytes);
    QString failure;
    bool finished = false;
    bool timedOut = false;
    bool cancelled = false;
    // Makes sure the final "all sent" report reaches the progress callback only once.
    bool reportedAll = false;
    qint64 sent = 0;
    // Goes out in front of the first piece of the body, in the same write.
    QByteArray unsentHead = head;

    // Only the first stop counts; its text becomes the failure, and an empty text means success.
    auto stop = [&](const QString& error) {
        if (finished)
            return;
        finished = true;
        failure = error;
        // Closed at once: a cancelled or failed call must not keep sending.
        socket->abort();
        loop.quit();
    };
    // The callback may abandon the call; the connection is then dropped unfinished.
    auto keepGoing = [&]() {
        // With no callback set, sending goes on unchecked.
        if (!progress || progress(sent, size))
            return true;
        cancelled = true;
        stop(QStringLiteral("cancelled"));
        return false;
    };
    // Fills the socket until the body is all read or the queue limit is hit, and runs again on
    // each bytesWritten. For 600 KB the progress calls are (0), (256K), (512K) before pieces and
    // (600K) once at the end.
    auto pump = [&]() {
        if (finished)
            return;
        while (sent < size && socket->bytesToWrite() < kMaxQueued) {
            if (!keepGoing())
                return;
            const QByteArray chunk = body.read(std::min(kSendChunk, size - sent));
            // An empty read before `size` bytes means the device ended short or failed, so the
            // call stops.
            if (chunk.isEmpty()) {
                stop(QStringLiteral("Cannot read the request: %1").arg(body.errorString()));
                return;
            }
            // The head goes out in the same write as the first piece, so it never leaves as a
            // segment of its own.
            if (unsentHead.isEmpty()) {
                socket->write(chunk);
            } else {
                socket->write(unsentHead + chunk);
                unsentHead.clear();
            }
            sent += chunk.size();
        }
        if (sent == size && !reportedAll) {
            reportedAll = true;
            keepGoing();
        }
    };
    auto start = [&]() {
        // No waiting for acknowledgements (Nagle): the last small segment of a request would
        // otherwise sit out the peer's delayed acknowledgement.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // With an empty body only the head is written. pump() then sends nothing and reports (0,
        // 0) once.
        if (size == 0) {
            socket->write(unsentHead);
            unsentHead.clear();
        }
        pump();
    };
    // Parser errors are turned into stop() instead of escaping the event loop, and are thrown
    // after the loop has ended.
    auto readMore = [&]() {
        if (finished)
            return;
        try {
            // A complete answer stops the loop with an empty failure, which is success.
            if (parser.feed(socket->readAll()))
                stop(QString());
        } catch (const MarletError& e) {
            stop(e.message());
        }
    };
    auto closed = [&]() {
        // Bytes still pending are read first, since the close may arrive before they were
        // consumed.
        readMore();
        if (finished)
            return;
        if (parser.finishAtClose())
            stop(QString());
        else if (!parser.headersRead())
            stop(QStringLiteral("The blog server closed the connection without an answer."));
        else
            stop(QStringLiteral(
                "The blog server closed the connection before the answer was complete."));
    };

    // Expiry marks the call timed out; it is then thrown as a MarletError after the loop.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&]() {
        timedOut = true;
        stop(timeoutText(limits.timeoutSeconds));
    });
    // Each bytesWritten frees queue room, so pump() can add more pieces.
    QObject::connect(socket.get(), &QSslSocket::bytesWritten, &loop, [&]() { pump(); });
    QObject::connect(socket.get(), &QSslSocket::readyRead, &loop, readMore);
    QObject::connect(socket.get(), &QSslSocket::errorOccurred, &loop,
                     [&](QAbstractSocket::SocketError error) {
                         if (finished)
                             return;
                         // A remote close can be a normal end for a close-delimited body, so it
                         // goes through closed() instead of failing at once.
                         if (error == QAbstractSocket::RemoteHostClosedError) {
                             closed();
                             return;
                         }
                         stop(socket->errorString());
                     });
    // closed() may run both here and from errorOccurred; the `finished` guard keeps the first
    // outcome.
    QObject::connect(socket.get(), &QSslSocket::disconnected, &loop, closed);
    if (limits.cancel) {
        // cancel() queues this into the loop's thread, so stop() runs there and not on the
        // cancelling thread.
        limits.cancel->attach(&loop, [&]() {
            cancelled = true;
            stop(QStringLiteral("cancelled"));
        });
    }

    // The timer gets what is left of the whole call's deadline, at least 1 ms.
    timer.start(std::max<qint64>(1, limits.deadline.remainingTime()));
    // start() runs only after the TLS handshake for https, or after the plain connection for http,
    // so nothing is written earlier.
    if (tls) {
        QObject::connect(socket.get(), &QSslSocket::encrypted, &loop, start);
        socket->connectToHostEncrypted(url.host(), quint16(port));
    } else {
        QObject::connect(socket.get(), &QSslSocket::connected, &loop, start);
        socket->connectToHost(url.host(), quint16(port));
    }
    // A cancel that came between the check above and the attach.
    if (limits.cancel && limits.cancel->isCancelled() && !finished) {
        cancelled = true;
        stop(QStringLiteral("cancelled"));
    }
    // A quit() issued before exec() would not end a later exec(), so a call already stopped skips
    // the loop.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Detached before the loop is destroyed, as attach() requires.
    if (limits.cancel)
        limits.cancel->detach();
    timer.stop();
    // Signals are cut before abort() so that no handler runs against these locals after they are
    // gone.
    socket->disconnect();
    socket->abort();
    // Cancellation takes precedence over any other failure text.
    if (cancelled)
        throw XmlRpcCancelledError();
    if (!failure.isEmpty() || timedOut)
        throw MarletError(failure);
    // Reached only when the parser completed, since every other outcome sets a failure or a flag.
    return parser.answer();
}

QByteArray requestHead(const QUrl& url, qint64 size)
{
    const bool tls = url.scheme() == QLatin1String("https");
    QByteArray host = url.host(QUrl::FullyEncoded).toUtf8();
    if (url.port() != -1 && url.port() != (tls ? 443 : 80))
        host += ':' + QByteArray::number(url.port());
    QByteArray path = url.path(QUrl::FullyEncoded).toUtf8();
    if (path.isEmpty())
        path = "/";
    if (url.hasQuery())
        path += '?' + url.query(QUrl::FullyEncoded).toUtf8();
    // Content-Length is the `size` given, so it must match the bytes pump() actually reads from
    // the body.
    return "POST " + path +
           " HTTP/1.1\r\n"
           "Host: " +
           host +
           "\r\n"
           "Content-Type: text/xml\r\n"
           "Accept: */*\r\n"
           "Connection: Keep-Alive\r\n"
           "Content-Length: " +
           QByteArray::number(size) +
           "\r\n"
           "\r\n";
}

QUrl parseAddress(const QString& address)
{
    // Parsed strictly. Anything without a host, or with a scheme other than http or https, is
    // rejected.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        throw MarletError(QStringLiteral("The blog server address %1 is not valid.").arg(address));
    return url;
}

// The one redirect we follow: the same host and path, moved from http to https.
bool isSecureUpgrade(const QUrl& from, const QUrl& to)
{
    // The host is compared case-insensitively, the path and query exactly, and the port not at
    // all.
    return from.scheme() == QLatin1String("http") && to.scheme() == QLatin1String("https") &&
           from.host().compare(to.host(), Qt::CaseInsensitive) == 0 && from.path() == to.path() &&
           from.query() == to.query();
}

} // namespace

void XmlRpcCancel::cancel()
{
    // The flag is set under the same mutex as attach(). A callback attached afterwards is not run,
    // which is why exchange() checks the flag again after attaching.
    QMutexLocker lock(&m_mutex);
    m_cancelled = true;
    if (m_context && m_onCancel)
        QMetaObject::invokeMethod(m_context.data(), m_onCancel, Qt::QueuedConnection);
}

void XmlRpcCancel::attach(QObject* context, std::function<void()> onCancel)
{
    QMutexLocker lock(&m_mutex);
    // Replaces any earlier context and callback; one token serves one call at a time.
    m_context = context;
    m_onCancel = std::move(onCancel);
}

void XmlRpcCancel::detach()
{
    QMutexLocker lock(&m_mutex);
    m_context = nullptr;
    m_onCancel = nullptr;
}

namespace XmlRpcClient {
namespace {

// At most two exchanges. The body is rewound to its starting position before each one, so a
// redirected attempt resends the same bytes under the same limits.
QByteArray postUntil(const QString& address, QIODevice& body, qint64 size, const CallLimits& limits,
                     const XmlRpcProgress& progress)
{
    QUrl url = parseAddress(address);
    const qint64 start = body.pos();
    bool redirected = false;
    while (true) {
        body.seek(start);
        HttpAnswer answer;
        try {
            answer = exchange(url, requestHead(url, size), body, size, limits, progress);
        } catch (const XmlRpcCancelledError&) {
            throw;
        } catch (const MarletError& e) {
            // After the move to https the user did not type this address: name it.
            if (!redirected)
                throw;
            throw MarletError(QStringLiteral("%1 (the blog server moved the address to %2)")
                                  .arg(e.message(), url.toString().left(500)));
        }
        // Any 2xx status returns the raw answer body.
        if (answer.status >= 200 && answer.status < 300)
            return answer.body;
        if (answer.status >= 300 && answer.status < 400 && !answer.location.isEmpty()) {
            // A relative Location is resolved against the current URL.
            const QUrl target = url.resolved(QUrl(QString::fromUtf8(answer.location)));
            // Only the first move from http to https on the same host and path is followed; a
            // second redirect throws.
            if (!redirected && isSecureUpgrade(url, target)) {
                redirected = true;
                url = target;
                continue;
            }
            throw MarletError(QStringLiteral("The blog server moved the address to %1 (%2).")
                                  .arg(target.toString().left(500),
                                       QString::fromUtf8(answer.statusLine.left(200))));
        }
        // Any other status, including a 3xx without Location, throws its status line, cut to 200
        // characters.
        throw MarletError(QString::fromUtf8(answer.statusLine.left(200)));
    }
}

// The deadline starts counting here. A timeout of 0 becomes 1 second, and a maxAnswerBytes of 0
// becomes 1 byte.
CallLimits limitsOf(int timeoutSeconds, qint64 maxAnswerBytes, const XmlRpcCancelToken& cancel)
{
    CallLimits limits;
    // Clamped so that a huge setting cannot overflow the timer's milliseconds.
    limits.timeoutSeconds = std::clamp(timeoutSeconds, 1, 86400);
    limits.deadline = QDeadlineTimer(qint64(limits.timeoutSeconds) * 1000);
    limits.maxAnswerBytes = std::max<qint64>(1, maxAnswerBytes);
    limits.cancel = cancel;
    return limits;
}

} // namespace

QString address(const QString& host, int port, const QString& endPoint)
{
    if (port == 443)
        return QStringLiteral("https://") + host + endPoint;
    if (port == 80)
        return QStringLiteral("http://") + host + endPoint;
    return QStringLiteral("http://") + host + QLatin1Char(':') + QString::number(port) + endPoint;
}

QByteArray post(const QString& address, QIODevice& body, qint64 size, int timeoutSeconds,
                const XmlRpcProgress& progress, qint64 maxAnswerBytes,
                const XmlRpcCancelToken& cancel)
{
    return postUntil(address, body, size, limitsOf(timeoutSeconds, maxAnswerBytes, cancel),
                     progress);
}

// The limits are made before the request is written, so writing it also counts against the
// deadline.
XmlRpcValue call(const XmlRpcEndpoint& endpoint, const XmlRpcRequest& request,
                 const XmlRpcProgress& progress, const XmlRpcCancelToken& cancel)
{
    const CallLimits limits = limitsOf(endpoint.timeoutSeconds, endpoint.maxAnswerBytes, cancel);
    const QString where = address(endpoint.host, endpoint.port, endpoint.endPoint);
    QByteArray answer;
    if (request.hasFileContent()) {
        // Large uploads go through a temporary file so that the encoded body is never held in
        // memory next to the file it encodes.
        QTemporaryFile file;
        if (!file.open())
            throw MarletError(
                QStringLiteral("Cannot create a temporary file: %1").arg(file.errorString()));
        // The size is taken after writing, then the file is rewound so postUntil() starts at its
        // first byte.
        request.write(file);
        const qint64 size = file.size();
        file.seek(0);
        answer = postUntil(where, file, size, limits, progress);
    } else {
        // The request bytes are read through a read-only QBuffer so that both branches share the
        // same QIODevice path.
        QByteArray bytes = request.toBytes();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        answer = postUntil(where, buffer, bytes.size(), limits, progress);
    }
    // Reading the answer is part of the call and keeps to its deadline.
    try {
        // The reader polls the same deadline, and its timeout is reported with the same text as a
        // network timeout.
        return XmlRpcReader::read(answer, limits.deadline);
    } catch (const XmlRpcReader::DeadlineError&) {
        throw MarletError(timeoutText(limits.timeoutSeconds));
    }
}

} // namespace XmlRpcClient
