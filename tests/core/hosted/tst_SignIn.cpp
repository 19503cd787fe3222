/*
 * Tests browser sign-in and service discovery against the local Python servers. Before each
 * signInChecks row runs playSignIn, a control call tells the authorization server how to answer
 * next. The row then checks the authorization address for PKCE S256 and a loopback client_id. It
 * expects either tokens or an error containing the row's text. The discovery test starts a Ghost
 * server, a Micropub server and a Micropub server with legacy links. It compares what
 * HostedDiscovery reports for each, then checks isBloggerHost on fixed addresses.
 */
#include "tst_Hosted.h"

#include "HostedDiscovery.h"
#include "HostedServices.h"
#include "PythonServer.h"

#include <QTest>
#include <QUrlQuery>

void TestHosted::signInChecks_data()
{
    QTest::addColumn<QString>("behaviour"); // the authorization server's next answer
    QTest::addColumn<QString>("failure");   // part of the message; empty: signed in
    // An empty behaviour sends no control call, so the server approves normally.
    QTest::newRow("approved") << QString() << QString();
    QTest::newRow("refused") << QStringLiteral("deny") << QStringLiteral("refused");
    QTest::newRow("other state") << QStringLiteral("wrong-state") << QStringLiteral("state");
    QTest::newRow("other issuer") << QStringLiteral("wrong-iss")
                                  << QStringLiteral("another server");
}

void TestHosted::signInChecks()
{
    QFETCH(QString, behaviour);
    QFETCH(QString, failure);
    PythonServer server(QStringLiteral("micropub_test_server.py"));
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    ServiceSettings settings;
    settings.kind = ServiceKind::Micropub;
    settings.site = server.base() + QStringLiteral("/");
    // The behaviour is set before the sign-in starts, so it governs this very sign-in.
    if (!behaviour.isEmpty())
        QCOMPARE(server.control("POST", QStringLiteral("/control/") + behaviour), 200);
    QString error;
    QUrl address;
    const OAuthTokens tokens =
        playSignIn(HostedServices::signInEndpoints(settings), &error, &address);
    // What the browser was sent to: PKCE S256, the user's address, a loopback client.
    const QUrlQuery query(address);
    QCOMPARE(query.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
    QVERIFY(query.queryItemValue(QStringLiteral("client_id"))
                .startsWith(QStringLiteral("http://127.0.0.1:")));
    if (failure.isEmpty()) {
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!tokens.accessToken.isEmpty());
        // On success the tokens carry the server's token endpoint, base plus "/token".
        QCOMPARE(tokens.tokenUrl, server.base() + QStringLiteral("/token"));
    } else {
        QVERIFY2(error.contains(failure), qPrintable(error));
        // On a failure no tokens are returned at all.
        QVERIFY(tokens.isEmpty());
    }
}

void TestHosted::discovery()
{
    PythonServer ghost(QStringLiteral("ghost_test_server.py"));
    PythonServer micropub(QStringLiteral("micropub_test_server.py"));
    // This is the same script started with --legacy-links. The checks below show that it yields
    // endpoints but no issuer.
    PythonServer legacy(QStringLiteral("micropub_test_server.py"),
                        {QStringLiteral("--legacy-links")});
    QVERIFY2(ghost.start(), qPrintable(ghost.errorText()));
    QVERIFY2(micropub.start(), qPrintable(micropub.errorText()));
    QVERIFY2(legacy.start(), qPrintable(legacy.errorText()));

    const QList<ServiceSettings> onGhost = HostedDiscovery::discover(ghost.base());
    QCOMPARE(onGhost.size(), 1);
    QCOMPARE(onGhost.first().kind, ServiceKind::Ghost);
    QCOMPARE(onGhost.first().options.value(QStringLiteral("title")).toString(),
             QStringLiteral("Test Ghost Blog"));

    // The metadata names the issuer; the older links name the endpoints only.
    const QList<ServiceSettings> onMicropub = HostedDiscovery::discover(micropub.base());
    QCOMPARE(onMicropub.size(), 1);
    // discover is given the base without a slash, yet the issuer it reports ends in "/".
    QCOMPARE(onMicropub.first().options.value(QStringLiteral("issuer")).toString(),
             micropub.base() + QStringLiteral("/"));
    QCOMPARE(onMicropub.first().options.value(QStringLiteral("micropubEndpoint")).toString(),
             micropub.base() + QStringLiteral("/micropub"));
    const QList<ServiceSettings> onLegacy = HostedDiscovery::discover(legacy.base());
    QCOMPARE(onLegacy.size(), 1);
    QCOMPARE(onLegacy.first().options.value(QStringLiteral("authorizationEndpoint")).toString(),
             legacy.base() + QStringLiteral("/auth"));
    QCOMPARE(onLegacy.first().options.value(QStringLiteral("tokenEndpoint")).toString(),
             legacy.base() + QStringLiteral("/token"));
    QVERIFY(onLegacy.first().options.value(QStringLiteral("issuer")).toString().isEmpty());

    // Hosts under blogspot.com and the blogger.com address count as Blogger. A host that merely
    // begins with "blogspot.com." under another domain does not.
    for (const auto& [address, blogger] : {std::pair{"https://someone.blogspot.com/", true},
                                           std::pair{"http://www.blogger.com/blog/1", true},
                                           std::pair{"https://blogspot.com.example.org/", false},
                                           std::pair{"https://example.org/", false}})
        QCOMPARE(HostedDiscovery::isBloggerHost(QUrl(QString::fromLatin1(address))), blogger);
}
