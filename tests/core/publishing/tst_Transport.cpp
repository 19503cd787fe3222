/*
 * Tests the XML-RPC client's HTTP transport against a local scripted server. Each test queues an
 * answer, a hang, a close or a byte stream on a TestHttpServer, makes one call through
 * XmlRpcClient, and compares either the described result value or the MarletError message. The
 * anonymous-namespace helpers build an endpoint aimed at the local server and turn a thrown error
 * into its message text. The data-driven tests pair a raw answer with the expected outcome, so
 * most new transport cases are one more row. The redirect tests chain several servers, and the TLS
 * test checks that the peer is refused before it trusts the generated certificate.
 */
#include "tst_Publishing.h"

#include "MarletError.h"
#include "TestCertificate.h"
#include "TestHttpServer.h"
#include "XmlRpcClient.h"

#include <QBuffer>
#include <QTcpServer>
#include <QTest>

namespace {

// A minimal well-formed methodResponse holding one string; describe() renders it as "s:ok", the
// success value most cases expect.
const QByteArray kAnswer =
    "<?xml version=\"1.0\"?><methodResponse><params><param><value><string>ok</string>"
    "</value></param></params></methodResponse>";

// Points an endpoint at the test server's port on the loopback address, with the path fixed to
// /xmlrpc.php, which wholeRequestOnTheWire checks in the request line. The default of 60 seconds
// leaves slow but working cases room; the timeout tests pass 1 or 2 instead.
XmlRpcEndpoint endpointOf(const TestHttpServer& server, int timeout = 60)
{
    XmlRpcEndpoint e;
    e.host = QStringLiteral("127.0.0.1");
    e.port = server.port();
    e.endPoint = QStringLiteral("/xmlrpc.php");
    e.timeoutSeconds = timeout;
    return e;
}

// Makes one call and returns the MarletError message, or an empty string if the call succeeds, so
// tests compare error text directly. Exceptions of other types are not caught here and reach the
// test framework.
QString callError(const XmlRpcEndpoint& endpoint)
{
    try {
        XmlRpcRequest r(QStringLiteral("blogger.getUserInfo"));
        XmlRpcClient::call(endpoint, r);
    } catch (const MarletError& e) {
        return e.message();
    }
    return QString();
}

} // namespace

// Checks the exact request bytes. After a successful call there must be exactly one captured
// request, equal to the request line, these headers in this order, and the body. Any change to
// header order, spelling or the Host format breaks the comparison.
void TestPublishing::wholeRequestOnTheWire()
{
    TestHttpServer server;
    QVERIFY(server.listen());
    server.addResponse(TestHttpServer::xmlResponse(kAnswer));
    XmlRpcRequest r(QStringLiteral("blogger.getUserInfo"));
    r.addString(QStringLiteral("key"));
    const XmlRpcValue v = XmlRpcClient::call(endpointOf(server), r);
    QCOMPARE(describe(v), QStringLiteral("s:ok"));

    // The body is serialized again from the same request after the call, so the comparison needs
    // toBytes() to give the same bytes each time.
    const QByteArray body = r.toBytes();
    // Host carries the port, and Content-Length is the body's byte count; a 200-byte body, for
    // example, gives "Content-Length: 200".
    const QByteArray expected = "POST /xmlrpc.php HTTP/1.1\r\n"
                                "Host: 127.0.0.1:" +
                                QByteArray::number(server.port()) +
                                "\r\n"
                                "Content-Type: text/xml\r\n"
                                "Accept: */*\r\n"
                                "Connection: Keep-Alive\r\n"
                                "Content-Length: " +
                                QByteArray::number(body.size()) +
                                "\r\n"
                                "\r\n" +
                                body;
    QCOMPARE(server.requests().size(), qsizetype(1));
    QCOMPARE(server.requests().at(0), expected);
}

// Each row holds a raw server answer, whether the server closes the socket after it, and the
// expected outcome. The fault rows show that XML-RPC faults, including the one made for a non-XML
// page, come back as values and not as exceptions.
void TestPublishing::transportAnswers_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("closeAfter");
    QTest::addColumn<QString>("result"); // described value, or "error:" + message

    QTest::newRow("Content-Length, connection kept open")
        << TestHttpServer::xmlResponse(kAnswer) << false << QStringLiteral("s:ok");
    // With no length header, the client can only find the end of the body when the server closes,
    // so closeAfter is true.
    QTest::newRow("no Content-Length: read to the end")
        << TestHttpServer::xmlResponse(kAnswer, false) << true << QStringLiteral("s:ok");
    // The answer arrives with chunked transfer encoding, and the client must join the chunks back
    // into the same XML.
    QTest::newRow("chunked") << TestHttpServer::chunkedResponse(kAnswer, 7) << false
                             << QStringLiteral("s:ok");
    // An interim 100 response comes before the real one in the same stream. The client must skip
    // it and parse the 200 that follows.
    QTest::newRow("interim 100 Continue first")
        << QByteArray("HTTP/1.1 100 Continue\r\n\r\n") + TestHttpServer::xmlResponse(kAnswer)
        << true << QStringLiteral("s:ok");
    // A 200 answer that is an HTML page does not throw. It becomes fault 601 with the text shown.
    QTest::newRow("HTML page: fault 601")
        << TestHttpServer::httpResponse(200, "<html><body>Welcome</body></html>",
                                        {{"Content-Type", "text/html"}})
        << true << QStringLiteral("fault:601:Invalid payload received from xml-rpc server");
    QTest::newRow("fault answer is a result")
        << TestHttpServer::xmlResponse(
               "<?xml version=\"1.0\"?><methodResponse><fault><value><struct>"
               "<member><name>faultCode</name><value><int>403</int></value></member>"
               "<member><name>faultString</name><value><string>Bad login</string></value></member>"
               "</struct></value></fault></methodResponse>")
        << true << QStringLiteral("fault:403:Bad login");
    // A non-success status throws, and the status line is the whole message.
    QTest::newRow("500") << TestHttpServer::httpResponse(500, "oops") << true
                         << QStringLiteral("error:HTTP/1.1 500 Internal Server Error");
    // Bytes that do not begin with an HTTP status line give the no-HTTP error, even though a blank
    // line follows them.
    QTest::newRow("garbage instead of HTTP")
        << QByteArray("\x01\x02garbage\r\n\r\nmore") << true
        << QStringLiteral("error:The blog server sent no HTTP answer.");
    // An empty answer makes transportAnswers queue a bare close instead, so the connection ends
    // before any byte arrives.
    QTest::newRow("closed without answer")
        << QByteArray() << true
        << QStringLiteral("error:The blog server closed the connection without an answer.");
    // Content-Length promises 500 bytes but only five arrive before the close. This is reported as
    // an incomplete answer, not as an XML parse failure.
    QTest::newRow("body cut short")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n<?xml") << true
        << QStringLiteral(
               "error:The blog server closed the connection before the answer was complete.");
    // A redirect to another host is not followed. The message names the Location and the status
    // line.
    QTest::newRow("redirect elsewhere names the new address")
        << TestHttpServer::httpResponse(301, "",
                                        {{"Location", "http://other.example.com/xmlrpc.php"}})
        << true
        << QStringLiteral(
               "error:The blog server moved the address to http://other.example.com/xmlrpc.php "
               "(HTTP/1.1 301 Moved Permanently).");
}

// Queues the row's answer, or a plain close when the answer is empty, and then calls method "m".
// Success and failure are folded into one string, so each row compares a single value.
void TestPublishing::transportAnswers()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, closeAfter);
    QFETCH(QString, result);
    TestHttpServer server;
    QVERIFY(server.listen());
    if (answer.isEmpty())
        server.addClose();
    else
        server.addResponse(answer, closeAfter);
    QString got;
    try {
        got = describe(XmlRpcClient::call(endpointOf(server), XmlRpcRequest(QStringLiteral("m"))));
    } catch (const MarletError& e) {
        got = QStringLiteral("error:") + e.message();
    }
    QCOMPARE(got, result);
}

// The server accepts and never answers, and the timeout is 1 second. The message quotes the
// configured seconds. A request count of 1 shows the request reached the server before the wait
// and that only one arrived.
void TestPublishing::hangingServerTimesOut()
{
    TestHttpServer server;
    QVERIFY(server.listen());
    server.addHang();
    QCOMPARE(callError(endpointOf(server, 1)),
             QStringLiteral("The blog server did not answer within 1 seconds."));
    QCOMPARE(server.requestCount(), 1);
}

// The server is opened only to learn a free port. It is destroyed at the end of the inner scope,
// so nothing listens there, and the call must fail with the socket's "Connection refused" text.
void TestPublishing::refusedConnection()
{
    quint16 port = 0;
    {
        TestHttpServer server;
        QVERIFY(server.listen());
        port = server.port();
    }
    XmlRpcEndpoint e;
    e.host = QStringLiteral("127.0.0.1");
    e.port = port;
    e.endPoint = QStringLiteral("/x");
    QCOMPARE(callError(e), QStringLiteral("Connection refused"));
}

void TestPublishing::progressReportsAndCancels()
{
    TestHttpServer server;
    QVERIFY(server.listen());
    server.addResponse(TestHttpServer::xmlResponse(kAnswer));
    XmlRpcRequest r(QStringLiteral("metaWeblog.newMediaObject"));
    // A 3 MB base64 parameter makes the body large enough that the progress callback runs more
    // than once.
    r.addParam(XmlRpcValue::fromBase64Data(QByteArray(3 * 1024 * 1024, 'x')));

    // A full send reports growing figures against one total and ends with everything sent.
    QList<QPair<qint64, qint64>> seen;
    // Returning true from the callback lets the upload continue.
    const XmlRpcValue v = XmlRpcClient::call(endpointOf(server), r, [&](qint64 sent, qint64 total) {
        seen.append({sent, total});
        return true;
    });
    QCOMPARE(describe(v), QStringLiteral("s:ok"));
    QVERIFY(seen.size() > 1);
    // The sent figure never decreases and the total never changes between reports; the final
    // report has sent equal to total.
    for (qsizetype i = 1; i < seen.size(); ++i) {
        QVERIFY(seen[i].first >= seen[i - 1].first);
        QCOMPARE(seen[i].second, seen[0].second);
    }
    QCOMPARE(seen.last().first, seen.last().second);

    // Refusing part-way abandons the call with the recognisable cancellation, not an error text.
    int calls = 0;
    bool cancelled = false;
    try {
        // The callback returns true on its first report and false on its second. The call must
        // stop there and throw XmlRpcCancelledError, and a count of 2 shows that no report came
        // after the refusal.
        XmlRpcClient::call(endpointOf(server), r, [&](qint64, qint64) { return ++calls < 2; });
    } catch (const XmlRpcCancelledError&) {
        cancelled = true;
    }
    QVERIFY(cancelled);
    QCOMPARE(calls, 2);
}

// The test is skipped when no certificate can be made. The order matters: the refusal check must
// run before cert.trust(), because after that the same post would succeed.
void TestPublishing::tlsAndRedirectToHttps()
{
    TestCertificate cert;
    if (!cert.isValid())
        QSKIP(qPrintable(QStringLiteral("no test certificate: ") + cert.errorText()));

    TestHttpServer secure;
    QVERIFY(secure.listenTls(cert.certificateFile(), cert.keyFile()));
    secure.addResponse(TestHttpServer::xmlResponse(kAnswer));
    const QByteArray body = XmlRpcRequest(QStringLiteral("m")).toBytes();

    // Before the certificate is trusted the peer is refused.
    {
        // post() reads the body from an open device and takes its byte count separately, so the
        // buffer is opened read-only over the serialized request.
        QBuffer buffer;
        buffer.setData(body);
        buffer.open(QIODevice::ReadOnly);
        QVERIFY_THROWS_EXCEPTION(
            MarletError, XmlRpcClient::post(secure.baseAddress() + QStringLiteral("/xmlrpc.php"),
                                            buffer, body.size(), 10));
    }
    cert.trust();

    // http -> https on the same host and path is followed; the request arrives encrypted.
    TestHttpServer plain;
    QVERIFY(plain.listen());
    plain.addResponse(TestHttpServer::httpResponse(
        301, "", {{"Location", secure.baseAddress().toUtf8() + "/xmlrpc.php"}}));
    const XmlRpcValue v = XmlRpcClient::call(endpointOf(plain), XmlRpcRequest(QStringLiteral("m")));
    QCOMPARE(describe(v), QStringLiteral("s:ok"));
    QCOMPARE(plain.requestCount(), 1);
    QVERIFY(!secure.requests().isEmpty());
    QVERIFY(secure.requests().last().startsWith("POST /xmlrpc.php HTTP/1.1\r\nHost: 127.0.0.1:"));
    QVERIFY(secure.requests().last().endsWith(body));

    // A failure after the move to https names the address that failed.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    const QByteArray nowhere = "https://127.0.0.1:" + QByteArray::number(closedPort);
    TestHttpServer upgraded;
    QVERIFY(upgraded.listen());
    upgraded.addResponse(
        TestHttpServer::httpResponse(301, "", {{"Location", nowhere + "/xmlrpc.php"}}));
    const QString refused = callError(endpointOf(upgraded));
    QVERIFY2(refused.contains(QString::fromLatin1(nowhere + "/xmlrpc.php")), qPrintable(refused));

    // A redirect to https on another path is refused.
    TestHttpServer moved;
    QVERIFY(moved.listen());
    moved.addResponse(TestHttpServer::httpResponse(
        302, "", {{"Location", secure.baseAddress().toUtf8() + "/elsewhere"}}));
    QVERIFY(
        callError(endpointOf(moved))
            .startsWith(QStringLiteral("The blog server moved the address to https://127.0.0.1:")));
}

// Each row describes a misbehaving server. Kind selects a hang, a single response, or a stream
// built from head, filler and intervalMs; error is the expected message. hostileServers uses a
// 2-second deadline and a 1 MB answer limit, the figures these messages quote.
void TestPublishing::hostileServers_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("filler");
    QTest::addColumn<int>("intervalMs");
    QTest::addColumn<QString>("error");

    const QString timeout = QStringLiteral("The blog server did not answer within 2 seconds.");
    const QString tooLarge =
        QStringLiteral("The blog server's answer is larger than the limit of 1 MB.");
    const QString malformed = QStringLiteral("The blog server sent a malformed chunked answer.");
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // 65,536 bytes of filler per send.
    const QByteArray filler(64 * 1024, 'x');

    // The deadline covers the whole call, not the time between two bytes.
    QTest::newRow("drip") << "stream"
                          << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n<?xml")
                          << QByteArray("x") << 50 << timeout;
    QTest::newRow("silent") << "hang" << QByteArray() << QByteArray() << 0 << timeout;
    // There is no length and no close, so the body keeps coming until it passes 1 MB.
    QTest::newRow("endless body") << "stream" << QByteArray("HTTP/1.1 200 OK\r\n\r\n") << filler
                                  << 0 << tooLarge;
    // One filler is 1000 lines of 15 bytes, which is 15,000 bytes and below 64 KB. The header
    // limit is reached only because the stream keeps sending.
    QTest::newRow("endless headers")
        << "stream" << QByteArray("HTTP/1.1 200 OK\r\n")
        << QByteArray("X-Filler: abc\r\n").repeated(1000) << 0
        << QStringLiteral("The blog server's answer headers are longer than 64 KB.");
    // 1073741824 bytes is 2^30, far above the 1 MB limit, so the announced length alone is
    // rejected as too large.
    QTest::newRow("huge length") << "stream"
                                 << QByteArray(
                                        "HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\n\r\n")
                                 << filler << 0 << tooLarge;
    // The hex chunk size 40000000 is also 2^30 bytes, so it is rejected against the same limit.
    QTest::newRow("huge chunk") << "stream" << chunked + "40000000\r\n" << filler << 0 << tooLarge;
    // The largest signed 64-bit hex size must be reported as malformed. The next row, one digit
    // shorter, parses as a size and is then rejected against the 1 MB limit instead.
    QTest::newRow("chunk size overflowing 64 bits")
        << "respond" << chunked + "7fffffffffffffff\r\nabc\r\n0\r\n\r\n"
        << QByteArray() << 0 << malformed;
    QTest::newRow("chunk size just under overflow")
        << "respond" << chunked + "7ffffffffffffff\r\nabc\r\n0\r\n\r\n"
        << QByteArray() << 0 << tooLarge;
    // After the declared 5 data bytes the parser expects CR LF but finds "XX".
    QTest::newRow("chunk without CR LF after its data")
        << "respond" << chunked + "5\r\n<?xmlXX0\r\n\r\n"
        << QByteArray() << 0 << malformed;
    // A size line of 1024 digits with no line end must be reported as malformed, not left to run
    // into the deadline.
    QTest::newRow("endless chunk-size line")
        << "stream" << chunked << QByteArray(1024, '1') << 0 << malformed;
    // A non-HTTP first line followed by endless data hits the header limit, because no blank line
    // ever ends the head.
    QTest::newRow("non-HTTP answer, endless")
        << "stream" << QByteArray("SSH-2.0-OpenSSH_9.2\r\n") << filler << 0
        << QStringLiteral("The blog server's answer headers are longer than 64 KB.");
    // Here a blank line does end the head, so the answer is rejected for its non-HTTP first line.
    QTest::newRow("non-HTTP answer")
        << "respond" << QByteArray("220 mail.example.com ESMTP\r\n\r\n") << QByteArray() << 0
        << QStringLiteral("The blog server sent no HTTP answer.");
}

void TestPublishing::hostileServers()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, filler);
    QFETCH(int, intervalMs);
    QFETCH(QString, error);
    TestHttpServer server;
    QVERIFY(server.listen());
    // Any kind other than "hang" or "respond" is treated as a stream.
    if (kind == QLatin1String("hang"))
        server.addHang();
    else if (kind == QLatin1String("respond"))
        server.addResponse(head);
    else
        server.addStream(head, filler, intervalMs);
    XmlRpcEndpoint e = endpointOf(server, 2);
    // This 1 MB limit is the figure the tooLarge message quotes.
    e.maxAnswerBytes = 1024 * 1024;
    QCOMPARE(callError(e), error);
}

void TestPublishing::redirectLoopEnds()
{
    // A server that sends every request back to itself: the one upgrade we follow is to https,
    // so the first redirect already ends the call, naming where it pointed.
    TestHttpServer server;
    QVERIFY(server.listen());
    server.addResponse(TestHttpServer::httpResponse(
        302, "", {{"Location", server.baseAddress().toUtf8() + "/xmlrpc.php"}}));
    // The expected message is built from the server's own base address and the 302 status line.
    QCOMPARE(callError(endpointOf(server, 5)),
             QStringLiteral("The blog server moved the address to %1/xmlrpc.php (HTTP/1.1 302 "
                            "Found).")
                 .arg(server.baseAddress()));
    // A single request shows the redirect was not followed back to the same server.
    QCOMPARE(server.requestCount(), 1);
}
