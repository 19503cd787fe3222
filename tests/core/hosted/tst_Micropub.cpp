/*
 * Runs the Micropub client end to end against micropub_test_server.py. Settings come from
 * discovery on the site root, and tokens come from playSignIn. MicropubService then publishes,
 * reads, updates, lists and removes a post. Each step is checked against the server's recorded
 * state, fetched with server.state(). The second test expires and then revokes the token through
 * the server's control endpoints. It checks that an expired token is refreshed silently, that a
 * revoked one raises SignInNeededError without posting, and that a new sign-in lets the same post
 * go out.
 */
#include "tst_Hosted.h"

#include "HostedDiscovery.h"
#include "HostedServices.h"
#include "MicropubService.h"
#include "PythonServer.h"
#include "SignInNeededError.h"

#include <QJsonArray>
#include <QTest>

namespace {

// Returns the first Micropub entry that discovery finds on the site root. When there is none it
// returns default settings, which micropubRoundTrip catches with its kind check.
ServiceSettings micropubSettings(const PythonServer& server)
{
    const QList<ServiceSettings> found =
        HostedDiscovery::discover(server.base() + QStringLiteral("/"));
    for (const ServiceSettings& settings : found)
        if (settings.kind == ServiceKind::Micropub)
            return settings;
    return {};
}

// An index past the end gives QJsonArray's undefined value, and toObject() turns that into an
// empty object.
QJsonObject storedPost(PythonServer& server, int index = 0)
{
    return server.state().value(QStringLiteral("posts")).toArray().at(index).toObject();
}

} // namespace

void TestHosted::micropubRoundTrip()
{
    PythonServer server(QStringLiteral("micropub_test_server.py"));
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    const ServiceSettings settings = micropubSettings(server);
    QCOMPARE(settings.kind, ServiceKind::Micropub);
    QString error;
    const OAuthTokens tokens = playSignIn(HostedServices::signInEndpoints(settings), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The signed-in identity must be the site root, including its trailing slash.
    QCOMPARE(tokens.me, server.base() + QStringLiteral("/"));

    MicropubService micropub(settings, std::make_shared<MemoryTokenStore>(tokens));
    QCOMPARE(micropub.verify(), tokens.me);
    QVERIFY(micropub.can(BlogCapability::MediaUpload));

    BlogPost draft;
    draft.title = kText;
    draft.html = QStringLiteral("<p>") + kText + QStringLiteral("</p>");
    draft.tags = {kText, QStringLiteral("plain")};
    draft.status = PostStatus::Draft;
    // Publishing with a featured image first uploads the PNG to the media endpoint. The photo
    // checks below tie the post to that upload.
    draft.featuredImage = pictureFile();
    draft.featuredImageAlt = kText;
    const BlogPost created = micropub.publish(draft);
    QVERIFY(created.id.startsWith(server.base() + QStringLiteral("/posts/")));

    // A JSON h-entry with the characters themselves; the picture went to the media endpoint.
    const QJsonObject props = storedPost(server).value(QStringLiteral("properties")).toObject();
    // Micropub JSON properties are arrays, so the title is the first element of "name".
    QCOMPARE(props.value(QStringLiteral("name")).toArray().first().toString(), kText);
    QCOMPARE(props.value(QStringLiteral("content"))
                 .toArray()
                 .first()
                 .toObject()
                 .value(QStringLiteral("html"))
                 .toString(),
             draft.html);
    const QJsonObject photo = props.value(QStringLiteral("photo")).toArray().first().toObject();
    QCOMPARE(photo.value(QStringLiteral("alt")).toString(), kText);
    const QJsonObject upload =
        server.state().value(QStringLiteral("uploads")).toArray().first().toObject();
    // The photo property must point at exactly the URL that the media endpoint recorded for the
    // upload.
    QCOMPARE(photo.value(QStringLiteral("value")).toString(),
             upload.value(QStringLiteral("url")).toString());
    QCOMPARE(upload.value(QStringLiteral("type")).toString(), QStringLiteral("image/png"));

    // q=source opens the post as it was sent.
    BlogPost read = micropub.post(created.id);
    QCOMPARE(read.title, kText);
    QCOMPARE(read.html, draft.html);
    QCOMPARE(read.tags, draft.tags);
    QCOMPARE(read.status, PostStatus::Draft);
    QCOMPARE(read.featuredImageAlt, kText);

    // Published, one tag swapped: only the differences travel, as add and delete.
    read.status = PostStatus::Published;
    read.tags = {kText, QStringLiteral("new")};
    // With the picture cleared, the update must delete the photo, as the empty featuredImage read
    // back below shows.
    read.featuredImage.clear();
    micropub.publish(read);
    const BlogPost updated = micropub.post(created.id);
    QCOMPARE(updated.status, PostStatus::Published);
    QCOMPARE(updated.tags, (QStringList{kText, QStringLiteral("new")}));
    QVERIFY(updated.featuredImage.isEmpty());
    QCOMPARE(updated.title, kText);

    // Page 1 with 10 posts per page must list the single post created above.
    const BlogPostPage page = micropub.posts(1, 10);
    QCOMPARE(page.posts.size(), 1);
    QCOMPARE(page.posts.first().id, created.id);

    micropub.remove(created.id);
    // Removal keeps the stored entry at index 0 but flags it as deleted, so storedPost can still
    // read it.
    QVERIFY(storedPost(server).value(QStringLiteral("deleted")).toBool());
    // Reading a removed post throws BlogError.
    QVERIFY_THROWS_EXCEPTION(BlogError, micropub.post(created.id));
}

void TestHosted::micropubRevokedTokenLosesNothing()
{
    PythonServer server(QStringLiteral("micropub_test_server.py"));
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    const ServiceSettings settings = micropubSettings(server);
    QString error;
    const OAuthTokens first = playSignIn(HostedServices::signInEndpoints(settings), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    auto store = std::make_shared<MemoryTokenStore>(first);
    MicropubService micropub(settings, store);
    BlogPost post;
    post.title = kText;
    post.html = QStringLiteral("<p>kept</p>");

    // An expired token is refreshed without asking, and the new one is kept.
    QCOMPARE(server.control("POST", QStringLiteral("/control/expire")), 200);
    // The first publish after the expiry must refresh exactly once, and the store must hold the
    // new access token.
    const BlogPost one = micropub.publish(post);
    QCOMPARE(server.state().value(QStringLiteral("refreshes")).toInt(), 1);
    QVERIFY(store->load().accessToken != first.accessToken);

    // Revoked: the user is told to sign in again and nothing reaches the site.
    QCOMPARE(server.control("POST", QStringLiteral("/control/revoke")), 200);
    // A revoked sign-in must throw SignInNeededError; returning normally fails the test through
    // QFAIL.
    try {
        micropub.publish(post);
        QFAIL("a revoked sign-in must throw");
    } catch (const SignInNeededError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("Sign in again")), qPrintable(e.message()));
        // The error text must not carry the old access token.
        QVERIFY(!e.message().contains(first.accessToken));
    }
    // Still one post: the refused attempt reached nothing on the site.
    QCOMPARE(server.state().value(QStringLiteral("posts")).toArray().size(), 1);

    // After a new sign-in the same post goes out once.
    store->save(playSignIn(HostedServices::signInEndpoints(settings), &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    MicropubService again(settings, store);
    const BlogPost two = again.publish(post);
    // A new id and a count of two show that the post went out once more, as a separate entry.
    QVERIFY(two.id != one.id);
    const QJsonArray posts = server.state().value(QStringLiteral("posts")).toArray();
    QCOMPARE(posts.size(), 2);
    QCOMPARE(posts.at(1)
                 .toObject()
                 .value(QStringLiteral("properties"))
                 .toObject()
                 .value(QStringLiteral("name"))
                 .toArray()
                 .first()
                 .toString(),
             kText);
}
