// The HTTP transport's limits and the WordPress REST service's reading, against local servers
// and fixtures (the real WordPress is tst_WordPress.cpp).
#include "BlogError.h"
#include "HttpTransport.h"
#include "ServiceDiscovery.h"
#include "TestHttpServer.h"
#include "WordPressRestService.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QThread>
#include <QTimer>

// Each slot is a separate test; slots ending in _data fill the rows that QFETCH and QTEST read in
// the slot of the same name.
class TestRest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linkHeader_data();
    void linkHeader();
    void routeUrl_data();
    void routeUrl();
    void readsPostOfEditContext();
    void transportLimits_data();
    void transportLimits();
    void cancelClosesConnection();
    void redirectOfPostNamesAddress();
    void serviceSendsAuthAndReadsErrors();
    void proxyFromEnvironment();
    void browserSignIn();
};

void TestRest::linkHeader_data()
{
    // The root comes from the link whose rel is the WordPress API relation, wherever it stands
    // among other links; a relative target is resolved against the page address given in
    // linkHeader, and a non-web scheme or any other relation gives an empty string.
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("root");
    QTest::newRow("WordPress's own")
        << QByteArray("<http://b.example/wp-json/>; rel=\"https://api.w.org/\"")
        << QStringLiteral("http://b.example/wp-json/");
    QTest::newRow("among others")
        << QByteArray(
               "<http://b.example/?p=4>; rel=shortlink, <http://b.example/wp-json/wp/v2/posts/4>; "
               "rel=\"alternate\"; type=\"application/json\", "
               "<http://b.example/wp-json/>; rel=\"https://api.w.org/\"")
        << QStringLiteral("http://b.example/wp-json/");
    QTest::newRow("relative") << QByteArray("</blog/wp-json/>; rel=\"https://api.w.org/\"")
                              << QStringLiteral("http://b.example/blog/wp-json/");
    QTest::newRow("not a web address")
        << QByteArray("<file:///etc/>; rel=\"https://api.w.org/\"") << QString();
    QTest::newRow("other relation")
        << QByteArray("<http://b.example/x>; rel=\"next\"") << QString();
}

void TestRest::linkHeader()
{
    QFETCH(QByteArray, header);
    // The site root passed here is the address relative targets resolve against, so /blog/wp-json/
    // becomes that path on the same host.
    QTEST(ServiceDiscovery::restRootOfLinkHeader(header, QUrl(QStringLiteral("http://b.example/"))),
          "root");
}

void TestRest::routeUrl_data()
{
    // Roots with a trailing slash, without one, and in the rest_route query form; the route is
    // joined with exactly one slash, and in the query form it is appended to rest_route's value
    // with page added after an ampersand.
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("expected");
    QTest::newRow("pretty links") << QStringLiteral("http://b.example/wp-json/")
                                  << QStringLiteral("http://b.example/wp-json/wp/v2/posts?page=2");
    QTest::newRow("no slash") << QStringLiteral("http://b.example/wp-json")
                              << QStringLiteral("http://b.example/wp-json/wp/v2/posts?page=2");
    QTest::newRow("rest_route") << QStringLiteral("http://b.example/?rest_route=/")
                                << QStringLiteral(
                                       "http://b.example/?rest_route=/wp/v2/posts&page=2");
}

void TestRest::routeUrl()
{
    QFETCH(QString, root);
    // The QUrlQuery parsed from page=2 is merged into the result, and toString gives the text
    // compared.
    QTEST(WordPressRestService::routeUrl(root, QStringLiteral("wp/v2/posts"),
                                         QUrlQuery(QStringLiteral("page=2")))
              .toString(),
          "expected");
}

void TestRest::readsPostOfEditContext()
{
    // Edit-context answers carry raw and rendered forms; the expected values show the raw form is
    // read: the title has a plain ampersand rather than the rendered entity, and the content's
    // JSON surrogate pair arrives as one character.
    const QByteArray answer = R"([{"id": 41, "date_gmt": "2031-02-03T04:05:06", "status": "future",
        "slug": "caf%c3%a9", "link": "http://b.example/?p=41",
        "title": {"raw": "Caf\u00e9 & \u201cquotes\u201d", "rendered": "Caf&eacute; &amp;"},
        "content": {"raw": "<p>\ud83d\ude00</p>", "rendered": "x"},
        "excerpt": {"raw": "short", "rendered": "<p>short</p>"},
        "categories": [3, 7], "tags": [], "featured_media": 12}])";
    const QList<BlogPost> posts = WordPressRestService::readPosts(answer);
    QCOMPARE(posts.size(), 1);
    const BlogPost& p = posts.first();
    QCOMPARE(p.id, QStringLiteral("41"));
    QCOMPARE(p.title, QStringLiteral("Caf\u00e9 & \u201cquotes\u201d"));
    QCOMPARE(p.html, QStringLiteral("<p>\U0001F600</p>"));
    QCOMPARE(p.excerpt, QStringLiteral("short"));
    // The status future maps to Scheduled, and date_gmt, which has no zone suffix, is read as UTC.
    QCOMPARE(p.status, PostStatus::Scheduled);
    QCOMPARE(p.date, QDateTime(QDate(2031, 2, 3), QTime(4, 5, 6), Qt::UTC));
    // Service-specific numbers such as featured_media and the category ids go into serviceData,
    // the media id as text.
    QCOMPARE(p.serviceData.value(QStringLiteral("featuredMediaId")).toString(),
             QStringLiteral("12"));
    QCOMPARE(p.serviceData.value(QStringLiteral("categoryIds")).toList().size(), 2);

    // Not JSON, nested past the limit: errors, never a crash or a partial list.
    for (const QByteArray& bad :
         {QByteArray("<html>"), QByteArray(QByteArray(100, '[') + QByteArray(100, ']')),
          QByteArray("{\"id\": 1}")})
        QVERIFY_THROWS_EXCEPTION(BlogError, WordPressRestService::readPosts(bad));
}

void TestRest::transportLimits_data()
{
    // Each row either streams an answer starting with head or, when hang is set, gets no answer at
    // all; error is the exact message expected.
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("hang");
    QTest::addColumn<QString>("error");
    QTest::newRow("endless body")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n") << false
        << QStringLiteral("The blog server's answer is larger than 1 MB.");
    // The announced Content-Length of 99999999 bytes is past the 1 MiB limit and gives the same
    // message as the body with no length.
    QTest::newRow("announced length")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 99999999\r\n\r\n") << false
        << QStringLiteral("The blog server's answer is larger than 1 MB.");
    // The message carries the configured timeout of 1 second, worded as 1 seconds.
    QTest::newRow("no answer") << QByteArray() << true
                               << QStringLiteral(
                                      "The blog server did not answer within 1 seconds.");
}

void TestRest::transportLimits()
{
    QFETCH(QByteArray, head);
    QFETCH(bool, hang);
    TestHttpServer server;
    QVERIFY(server.listen());
    if (hang)
        server.addHang();
    else
        server.addStream(head, QByteArray(64 * 1024, 'x'), 0, 8 << 20);
    HttpLimits limits;
    // 1 << 20 is 1048576 bytes, which the error text reports as 1 MB.
    limits.maxAnswerBytes = 1 << 20;
    limits.timeoutSeconds = 1;
    HttpTransport http(limits);
    try {
        http.get(QUrl(server.baseAddress() + QStringLiteral("/wp-json/")));
        QFAIL("no error");
    } catch (const MarletError& e) {
        QTEST(e.message(), "error");
    }
}

void TestRest::cancelClosesConnection()
{
    TestHttpServer server;
    QVERIFY(server.listen());
    server.addHang();
    HttpLimits limits;
    // The token is shared: the transport holds it through limits and the canceller thread through
    // its captured copy.
    limits.cancel = std::make_shared<XmlRpcCancel>();
    // Cancelled from another thread, as a job's Cancel button does.
    std::unique_ptr<QThread> canceller(QThread::create([token = limits.cancel, &server]() {
        // Polling every 5 ms until the server has the request makes the cancel land while get
        // waits on the hanging answer, not before the request goes out.
        while (server.requestCount() == 0)
            QThread::msleep(5);
        token->cancel();
    }));
    canceller->start();
    HttpTransport http(limits);
    QVERIFY_THROWS_EXCEPTION(XmlRpcCancelledError,
                             http.get(QUrl(server.baseAddress() + QStringLiteral("/x"))));
    // Joining before the second get guarantees the token is already set, and lets the unique_ptr
    // destroy a finished thread.
    canceller->wait();
    // Once cancelled, nothing more goes out.
    QVERIFY_THROWS_EXCEPTION(XmlRpcCancelledError,
                             http.get(QUrl(server.baseAddress() + QStringLiteral("/y"))));
    // Only the first get reached the server.
    QCOMPARE(server.requestCount(), 1);
}

void TestRest::redirectOfPostNamesAddress()
{
    TestHttpServer server;
    QVERIFY(server.listen());
    // A 301 answer to a POST must end in an error whose text names the Location target.
    server.addResponse(TestHttpServer::httpResponse(
        301, QByteArray(), {{"Location", "https://elsewhere.example/wp-json/wp/v2/posts"}}));
    HttpTransport http;
    try {
        http.send("POST", QUrl(server.baseAddress() + QStringLiteral("/wp-json/wp/v2/posts")), {},
                  QByteArray("{}"));
        QFAIL("no error");
    } catch (const MarletError& e) {
        QVERIFY2(
            e.message().contains(QLatin1String("https://elsewhere.example/wp-json/wp/v2/posts")),
            qPrintable(e.message()));
    }
}

void TestRest::serviceSendsAuthAndReadsErrors()
{
    TestHttpServer server;
    QVERIFY(server.listen());
    // The 401 body has WordPress's error shape; the expected message combines the HTTP status, the
    // code field and the message field.
    server.addResponse(TestHttpServer::httpResponse(
        401,
        R"({"code":"incorrect_password","message":"The provided password is an invalid application password.","data":{"status":401}})",
        {{"Content-Type", "application/json"}}));
    ServiceSettings s;
    s.kind = ServiceKind::WordPressRest;
    s.site = server.baseAddress() + QStringLiteral("/");
    s.user = QStringLiteral("admin");
    // The secret is a function, called for the password when a request needs it.
    s.secret = []() { return QStringLiteral("abcd EFGH ijkl"); };
    // rest-root gives the API root directly, so the first request recorded is the categories call
    // itself.
    s.options.insert(QStringLiteral("rest-root"),
                     QString(server.baseAddress() + QStringLiteral("/wp-json/")));
    WordPressRestService service(s);
    try {
        service.categories();
        QFAIL("no error");
    } catch (const BlogReturnError& e) {
        QCOMPARE(e.message(), QStringLiteral("The blog server refused the request (HTTP 401, "
                                             "incorrect_password): The provided password is an "
                                             "invalid application password."));
    }
    const QByteArray request = server.requests().value(0);
    QVERIFY2(request.startsWith("GET /wp-json/wp/v2/categories?"), request.constData());
    // Basic authorization is the base64 of user, colon and password, with the password's blanks
    // kept.
    QVERIFY(request.contains(QByteArray("Authorization: Basic " +
                                        QByteArray("admin:abcd EFGH ijkl").toBase64() + "\r\n")));
}

void TestRest::proxyFromEnvironment()
{
    // The "proxy" is our server: a request for another host arrives at it in proxy form.
    TestHttpServer proxy;
    QVERIFY(proxy.listen());
    proxy.addResponse(TestHttpServer::httpResponse(200, "{}"));
    // http_proxy points at the test server, while no_proxy names only localhost.
    qputenv("http_proxy", proxy.baseAddress().toLatin1());
    qputenv("no_proxy", "localhost");
    HttpTransport http;
    // The .invalid top-level domain never resolves, so this answer can come only through the
    // proxy.
    const HttpResponse r = http.get(QUrl(QStringLiteral("http://blog.invalid/wp-json/")));
    qunsetenv("http_proxy");
    qunsetenv("no_proxy");
    QCOMPARE(r.status, 200);
    // A proxied request line carries the absolute address, not just the path.
    QVERIFY2(proxy.requests().value(0).startsWith("GET http://blog.invalid/wp-json/ HTTP/1.1"),
             proxy.requests().value(0).constData());
}

void TestRest::browserSignIn()
{
    // With an empty second argument, the authorization page is placed under the site's own path.
    const QUrl url = WordPressRestService::authorizationUrl(
        QStringLiteral("https://b.example/blog"), QString(),
        QString::fromLatin1(WordPressRestService::kCallbackUrl));
    QCOMPARE(url.path(), QStringLiteral("/blog/wp-admin/authorize-application.php"));
    const QUrlQuery q(url);
    QCOMPARE(q.queryItemValue(QStringLiteral("app_name")), QStringLiteral("Marlet"));
    // success_url must decode, once fully, to the application's callback address.
    QCOMPARE(q.queryItemValue(QStringLiteral("success_url"), QUrl::FullyDecoded),
             QStringLiteral("marlet://wp-auth/callback"));
    // Only that app_id is present is checked, not its value.
    QVERIFY(!q.queryItemValue(QStringLiteral("app_id")).isEmpty());

    // What the blog sends back: the password with its blanks; anything else is no sign-in.
    const auto signIn = WordPressRestService::readCallback(
        QUrl(QStringLiteral("marlet://wp-auth/callback?site_url=https%3A%2F%2Fb.example%2Fblog"
                            "&user_login=J%C3%BCrgen&password=abcd%20EFGH%20ijkl")));
    // The callback's percent-encoding is undone once: the login's UTF-8 bytes become its accented
    // letter, and each %20 in the password a blank.
    QVERIFY(signIn);
    QCOMPARE(signIn->site, QStringLiteral("https://b.example/blog"));
    QCOMPARE(signIn->user, QStringLiteral("J\u00fcrgen"));
    QCOMPARE(signIn->password, QStringLiteral("abcd EFGH ijkl"));
    // A refused sign-in, and a callback on another scheme and host even with a user and password,
    // both give no result.
    QVERIFY(!WordPressRestService::readCallback(
        QUrl(QStringLiteral("marlet://wp-auth/callback?success=false"))));
    QVERIFY(!WordPressRestService::readCallback(
        QUrl(QStringLiteral("https://evil.example/callback?user_login=a&password=b"))));
}

QTEST_GUILESS_MAIN(TestRest)
#include "tst_Rest.moc"
