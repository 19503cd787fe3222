/*
 * Drives the Blogger service against a local Python test server. It plays the OAuth sign-in, then
 * creates, reads, moves through each post status, lists by page and deletes posts, checking both
 * the service results and the server's stored state. Other cases cover a token refresh after
 * expiry, a revoked sign-in that needs a new sign-in, a token given directly as the secret, and
 * settings without a client.
 */
#include "tst_Hosted.h"

#include "BloggerService.h"
#include "HostedServices.h"
#include "PythonServer.h"
#include "SignInNeededError.h"

#include <QJsonArray>
#include <QTest>

namespace {

// Every endpoint, from the API base to the authorize and token addresses, points at the local
// server, and the site address ends in a slash to match the blog the server reports.
ServiceSettings bloggerSettings(const PythonServer& server)
{
    ServiceSettings settings;
    settings.kind = ServiceKind::Blogger;
    settings.site = server.base() + QStringLiteral("/");
    const QString base = server.base();
    settings.options.insert(QStringLiteral("apiBase"),
                            QString(base + QStringLiteral("/blogger/v3/")));
    settings.options.insert(QStringLiteral("authorizeUrl"),
                            QString(base + QStringLiteral("/auth")));
    settings.options.insert(QStringLiteral("tokenUrl"), QString(base + QStringLiteral("/token")));
    settings.options.insert(QStringLiteral("clientId"), QStringLiteral("12345-test.apps.example"));
    settings.options.insert(QStringLiteral("clientSecret"), QStringLiteral("client-secret"));
    return settings;
}

// Reads the posts the server holds from its state snapshot, independent of the service under test.
QJsonArray storedPosts(PythonServer& server)
{
    return server.state().value(QStringLiteral("posts")).toArray();
}

} // namespace

void TestHosted::bloggerRoundTrip()
{
    PythonServer server(QStringLiteral("blogger_test_server.py"));
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    const ServiceSettings settings = bloggerSettings(server);
    QString error;
    QUrl address;
    // The address of the authorize request is captured, so its query can be checked for the S256
    // code challenge method.
    const OAuthTokens tokens =
        playSignIn(HostedServices::signInEndpoints(settings), &error, &address);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!tokens.refreshToken.isEmpty());
    QVERIFY(address.query().contains(QStringLiteral("code_challenge_method=S256")));

    // Tokens are kept in memory, so the service can refresh them without touching a real store.
    BloggerService blogger(settings, std::make_shared<MemoryTokenStore>(tokens));
    QCOMPARE(blogger.blogs().value(0).name, QStringLiteral("Test Blogger Blog"));
    QCOMPARE(blogger.blogId(), QStringLiteral("4242424242")); // found by the blog's address
    QCOMPARE(blogger.verify(), QStringLiteral("Test Blogger Blog"));

    // No picture upload: said at once, with the other choices, and nothing is created.
    QVERIFY(!blogger.can(BlogCapability::MediaUpload));
    BlogPost draft;
    draft.title = kText;
    draft.html = QStringLiteral("<p>") + kText + QStringLiteral("</p>");
    draft.tags = {kText, QStringLiteral("plain")};
    draft.status = PostStatus::Draft;
    draft.featuredImage = pictureFile();
    try {
        blogger.publish(draft);
        QFAIL("a local picture must be refused");
    } catch (const BlogError& e) {
        QCOMPARE(e.message(), BloggerService::pictureMessage());
    }
    // The refused picture must stop publishing before any post reaches the server.
    QCOMPARE(storedPosts(server).size(), 0);

    draft.featuredImage.clear();
    const BlogPost created = blogger.publish(draft);
    QCOMPARE(created.status, PostStatus::Draft);
    const QJsonObject stored = storedPosts(server).first().toObject();
    QCOMPARE(stored.value(QStringLiteral("title")).toString(), kText);
    QCOMPARE(stored.value(QStringLiteral("labels")).toArray().first().toString(), kText);

    BlogPost read = blogger.post(created.id);
    QCOMPARE(read.title, kText);
    QCOMPARE(read.html, draft.html);
    QCOMPARE(read.tags, draft.tags);

    // Draft -> live -> draft again -> scheduled, each through its own call.
    read.status = PostStatus::Published;
    QCOMPARE(blogger.publish(read).status, PostStatus::Published);
    read.status = PostStatus::Draft;
    QCOMPARE(blogger.publish(read).status, PostStatus::Draft);
    read.status = PostStatus::Scheduled;
    read.date = QDateTime::currentDateTimeUtc().addDays(2);
    QCOMPARE(blogger.publish(read).status, PostStatus::Scheduled);
    read.title = kText + QStringLiteral(" 2");
    read.tags = {QStringLiteral("other")};
    read.status = PostStatus::Published;
    read.date = QDateTime();
    const BlogPost updated = blogger.publish(read);
    QCOMPARE(updated.title, kText + QStringLiteral(" 2"));
    QCOMPARE(updated.tags, QStringList{QStringLiteral("other")});

    // Pages by token: three posts, two per page.
    for (const QString& title : {QStringLiteral("b"), QStringLiteral("c")}) {
        BlogPost more;
        more.title = title;
        more.html = title;
        blogger.publish(more);
    }
    // With three posts listed newest first (c, b, then the first one), page 2 of size 2 holds only
    // the first post and reports no more pages.
    const BlogPostPage page2 = blogger.posts(2, 2);
    QVERIFY(!page2.more);
    QCOMPARE(page2.posts.size(), 1);
    QCOMPARE(page2.posts.first().id, created.id);
    const BlogPostPage page1 = blogger.posts(1, 2);
    QVERIFY(page1.more);
    QCOMPARE(page1.posts.first().title, QStringLiteral("c"));
    // Only "other" remains as a label, because b and c carry no tags and the first post now
    // carries only "other".
    QCOMPARE(blogger.categories(), QStringList{QStringLiteral("other")});

    blogger.remove(created.id);
    // Removing one of the three posts leaves two on the server, and reading the removed one
    // throws.
    QCOMPARE(storedPosts(server).size(), 2);
    QVERIFY_THROWS_EXCEPTION(BlogError, blogger.post(created.id));
}

void TestHosted::bloggerExpiredAndRevokedTokens()
{
    PythonServer server(QStringLiteral("blogger_test_server.py"),
                        {QStringLiteral("--token=given-elsewhere")});
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    ServiceSettings settings = bloggerSettings(server);
    QString error;
    const OAuthTokens tokens = playSignIn(HostedServices::signInEndpoints(settings), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    auto store = std::make_shared<MemoryTokenStore>(tokens);
    BloggerService blogger(settings, store);
    BlogPost post;
    post.title = kText;
    post.html = QStringLiteral("<p>kept</p>");

    // After the server expires the access token, publishing must refresh it exactly once and keep
    // the same refresh token in the store.
    QCOMPARE(server.control("POST", QStringLiteral("/control/expire")), 200);
    blogger.publish(post);
    QCOMPARE(server.state().value(QStringLiteral("refreshes")).toInt(), 1);
    QCOMPARE(store->load().refreshToken, tokens.refreshToken);

    // After a revoke, publishing must throw SignInNeededError, and the server must still hold only
    // the post from before.
    QCOMPARE(server.control("POST", QStringLiteral("/control/revoke")), 200);
    try {
        blogger.publish(post);
        QFAIL("a revoked sign-in must throw");
    } catch (const SignInNeededError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("Sign in again")), qPrintable(e.message()));
    }
    QCOMPARE(storedPosts(server).size(), 1);

    // A token obtained elsewhere, given as the secret, is used as it is.
    QCOMPARE(server.control("POST", QStringLiteral("/control/revoke")), 200);
    PythonServer fresh(QStringLiteral("blogger_test_server.py"),
                       {QStringLiteral("--token=given-elsewhere")});
    QVERIFY2(fresh.start(), qPrintable(fresh.errorText()));
    ServiceSettings given = bloggerSettings(fresh);
    // A secret given directly in the settings is used as the token, so HostedServices::create
    // needs no sign-in for verify to succeed.
    given.secret = []() { return QStringLiteral("given-elsewhere"); };
    const BlogServicePtr service = HostedServices::create(given);
    QCOMPARE(service->verify(), QStringLiteral("Test Blogger Blog"));
}

// Settings without clientId and clientSecret options must be refused when the sign-in endpoints
// are built, with a message that mentions a Desktop app.
void TestHosted::bloggerNeedsAClient()
{
    ServiceSettings settings;
    settings.kind = ServiceKind::Blogger;
    settings.site = QStringLiteral("https://example.blogspot.com/");
    try {
        HostedServices::signInEndpoints(settings);
        QFAIL("no client, no sign-in");
    } catch (const BlogError& e) {
        QVERIFY(e.message().contains(QStringLiteral("Desktop app")));
    }
}
