/*
 * Checks HttpSession's limits against a local TCP server whose answer each row chooses. A server
 * that stays silent must run into the one-second deadline. A cancel must end a call that is still
 * waiting. A body past the 1 MB cap must be refused. An error status must come back as an ordinary
 * reply rather than an exception.
 */
#include "tst_Hosted.h"

#include "HttpSession.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

void TestHosted::httpLimits_data()
{
    QTest::addColumn<QByteArray>("answer"); // what the server sends; empty: nothing at all
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("failure");
    QTest::newRow("silent server")
        << QByteArray() << false << QStringLiteral("did not answer within 1 seconds");
    QTest::newRow("cancelled") << QByteArray() << true << QStringLiteral("cancelled");
    QTest::newRow("answer too large")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 3000000\r\n\r\n") +
               QByteArray(3000000, 'x')
        << false << QStringLiteral("larger than 1 MB");
    QTest::newRow("error status is returned")
        << QByteArray("HTTP/1.1 503 Busy\r\nContent-Length: 2\r\n\r\nno") << false << QString();
}

void TestHosted::httpLimits()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, cancel);
    QFETCH(QString, failure);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&]() {
        QTcpSocket* socket = server.nextPendingConnection();
        // The server reads and drops each request. With an empty answer it never writes, so only
        // the deadline or the cancel can end the call.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, answer]() {
            socket->readAll();
            if (!answer.isEmpty())
                socket->write(answer);
        });
    });
    HttpSession http;
    // Cancel rows get 600 s so that only the cancel can end the call. The other rows get 1 s,
    // which the "within 1 seconds" message reflects.
    http.timeoutSeconds = cancel ? 600 : 1;
    // 1024 * 1024 is 1048576 bytes, so the 3000000-byte body of the "answer too large" row is over
    // the cap.
    http.maxAnswerBytes = 1024 * 1024;
    auto token = std::make_shared<XmlRpcCancel>();
    http.setCancelToken(token);
    if (cancel)
        // Fires once the call waits: the call itself runs the event loop.
        QTimer::singleShot(0, &server, [token]() { token->cancel(); });
    HttpRequest request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()));
    try {
        // Only the 503 row reaches this point: a non-success status is returned, not thrown.
        const HttpAnswer reply = http.send(request);
        QVERIFY2(failure.isEmpty(), "the call should have failed");
        QCOMPARE(reply.status, 503);
        QCOMPARE(reply.body, QByteArray("no"));
    } catch (const MarletError& e) {
        // A failure row passes when the thrown message contains its expected text. A row that
        // expects no failure fails here if anything is thrown.
        QVERIFY2(!failure.isEmpty() && e.message().contains(failure), qPrintable(e.message()));
    }
}
