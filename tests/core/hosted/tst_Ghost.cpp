/*
 * Tests the Ghost service against a local Python test server, using an Admin API key of the form
 * "id:secret". It covers the publish cycle with a picture upload, reading, tag replacement, paging
 * and removal, a save that conflicts with a change made on the server, the server's checks of
 * hand-signed tokens, and keys the blog refuses or that have the wrong shape. Tokens are built
 * here with base64url JSON parts and an HMAC-SHA256 signature, so every claim in a row can be set
 * freely.
 */
#include "tst_Hosted.h"

#include "GhostAdminKey.h"
#include "GhostService.h"
#include "HttpSession.h"
#include "PythonServer.h"
#include "SignInNeededError.h"
#include "UpdateConflictError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QTest>

namespace {

// signedToken splits this key at its colon: the text before is used as kid and the text after,
// read as hex, as the HMAC key.
const QString kGhostKey = QStringLiteral(
    "6500c0ffee0000000000beef:a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90");

// The secret is a callable that returns a copy of the key captured by value, so each settings
// object keeps its own key.
ServiceSettings ghostSettings(const PythonServer& server, const QString& key = kGhostKey)
{
    ServiceSettings settings;
    settings.kind = ServiceKind::Ghost;
    settings.site = server.base() + QStringLiteral("/");
    settings.secret = [key]() { return key; };
    return settings;
}

// One JWT segment: compact JSON encoded as base64url without "=" padding.
QByteArray part(const QJsonObject& o)
{
    return QJsonDocument(o)
        .toJson(QJsonDocument::Compact)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// A token signed with the test key but with the claims of the row.
QByteArray signedToken(const QString& aud, qint64 iat, qint64 exp)
{
    // The signed input is header "." payload, and kid repeats the part of kGhostKey before the
    // colon, so only the claims differ from a token made by GhostAdminKey.
    const QByteArray input =
        part({{QStringLiteral("alg"), QStringLiteral("HS256")},
              {QStringLiteral("kid"), QStringLiteral("6500c0ffee0000000000beef")},
              {QStringLiteral("typ"), QStringLiteral("JWT")}}) +
        '.' +
        part({{QStringLiteral("iat"), iat},
              {QStringLiteral("exp"), exp},
              {QStringLiteral("aud"), aud}});
    // The signature is the HMAC-SHA256 of the input keyed with the hex-decoded text after the
    // colon, appended in the same base64url form.
    const QByteArray signature = QMessageAuthenticationCode::hash(
        input, QByteArray::fromHex(kGhostKey.section(QLatin1Char(':'), 1).toLatin1()),
        QCryptographicHash::Sha256);
    return input + '.' +
           signature.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

} // namespace

void TestHosted::ghostRoundTrip()
{
    PythonServer server(QStringLiteral("ghost_test_server.py"));
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    GhostService ghost(ghostSettings(server));
    QCOMPARE(ghost.verify(), QStringLiteral("Test Ghost Blog"));
    // Ghost offers picture upload but no categories, the reverse of Blogger in the tests beside
    // this one.
    QVERIFY(!ghost.can(BlogCapability::Categories));
    QVERIFY(ghost.can(BlogCapability::MediaUpload));

    BlogPost draft;
    draft.title = kText;
    draft.html = QStringLiteral("<p>") + kText + QStringLiteral("</p>");
    draft.tags = {kText, QStringLiteral("plain")};
    draft.status = PostStatus::Draft;
    draft.featuredImage = pictureFile();
    draft.featuredImageAlt = kText;
    const BlogPost created = ghost.publish(draft);
    QVERIFY(!created.id.isEmpty());
    QCOMPARE(created.status, PostStatus::Draft);

    // The server holds the characters themselves, and the picture went through images/upload.
    QJsonObject state = server.state();
    // The server keeps the title and alt text exactly as sent, with no entity encoding.
    const QJsonObject stored = state.value(QStringLiteral("posts")).toArray().first().toObject();
    QCOMPARE(stored.value(QStringLiteral("title")).toString(), kText);
    QCOMPARE(stored.value(QStringLiteral("feature_image_alt")).toString(), kText);
    const QJsonObject upload = state.value(QStringLiteral("uploads")).toArray().first().toObject();
    QCOMPARE(upload.value(QStringLiteral("type")).toString(), QStringLiteral("image/png"));
    // The post's feature image must end with the path the upload returned, so the uploaded picture
    // is the one linked.
    QVERIFY(stored.value(QStringLiteral("feature_image"))
                .toString()
                .endsWith(upload.value(QStringLiteral("path")).toString()));

    BlogPost read = ghost.post(created.id);
    QCOMPARE(read.title, kText);
    QCOMPARE(read.html, draft.html);
    QCOMPARE(read.tags, draft.tags);
    QCOMPARE(read.featuredImageAlt, kText);

    // Draft -> published, then an update whose tags replace the old ones.
    read.status = PostStatus::Published;
    // Publishing must also give the post a valid date.
    BlogPost published = ghost.publish(read);
    QCOMPARE(published.status, PostStatus::Published);
    QVERIFY(published.date.isValid());
    published.title = kText + QStringLiteral(" 2");
    published.tags = {QStringLiteral("other")};
    // Publishing with new tags replaces the old ones instead of adding to them, so categories
    // lists only "other".
    const BlogPost updated = ghost.publish(published);
    QCOMPARE(updated.title, kText + QStringLiteral(" 2"));
    QCOMPARE(updated.tags, QStringList{QStringLiteral("other")});
    QCOMPARE(ghost.categories(), QStringList{QStringLiteral("other")});

    // Paging: one post per page, newest first.
    BlogPost second;
    second.title = QStringLiteral("second");
    second.html = QStringLiteral("<p>2</p>");
    ghost.publish(second);
    // With one post per page and two posts, page 1 holds the newest ("second"), reports a total of
    // 2 and says more pages follow.
    const BlogPostPage page1 = ghost.posts(1, 1);
    QCOMPARE(page1.total, 2);
    QVERIFY(page1.more);
    QCOMPARE(page1.posts.value(0).title, QStringLiteral("second"));
    const BlogPostPage page2 = ghost.posts(2, 1);
    QVERIFY(!page2.more);
    QCOMPARE(page2.posts.value(0).id, created.id);

    // Removing the first post leaves only "second" on the server, and reading the removed post
    // throws BlogError.
    ghost.remove(created.id);
    state = server.state();
    QCOMPARE(state.value(QStringLiteral("posts")).toArray().size(), 1);
    QVERIFY_THROWS_EXCEPTION(BlogError, ghost.post(created.id));
}

void TestHosted::ghostLostRaceIsReported()
{
    PythonServer server(QStringLiteral("ghost_test_server.py"));
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    GhostService ghost(ghostSettings(server));
    BlogPost post;
    post.title = kText;
    post.html = QStringLiteral("<p>mine</p>");
    BlogPost opened = ghost.publish(post);
    // Someone else saves the post while it is open here.
    QCOMPARE(server.control("POST", QStringLiteral("/control/touch/") + opened.id), 200);
    // The copy held here is now stale, so saving it must throw UpdateConflictError and leave the
    // server's content as it was.
    opened.html = QStringLiteral("<p>my later change</p>");
    QVERIFY_THROWS_EXCEPTION(UpdateConflictError, ghost.publish(opened));
    const QJsonObject stored =
        server.state().value(QStringLiteral("posts")).toArray().first().toObject();
    QCOMPARE(stored.value(QStringLiteral("html")).toString(), QStringLiteral("<p>mine</p>"));
    // The server's own touch changed the title, which shows that the other change is the one kept.
    QVERIFY(stored.value(QStringLiteral("title"))
                .toString()
                .endsWith(QStringLiteral("(edited elsewhere)")));
    // Reloaded, the same change goes through.
    BlogPost reloaded = ghost.post(opened.id);
    // A copy read again after the conflict carries the server's current state, so the same change
    // is accepted.
    reloaded.html = opened.html;
    QCOMPARE(ghost.publish(reloaded).html, opened.html);
}

void TestHosted::ghostTokenChecks_data()
{
    // Claims relative to the moment the row runs: the rows must not age while others run.
    QTest::addColumn<QString>("aud");
    QTest::addColumn<int>("iatOffset");
    QTest::addColumn<int>("expOffset");
    QTest::addColumn<bool>("tampered");
    QTest::addColumn<int>("status");
    // An empty aud selects a token made by GhostAdminKey for the shifted issue time; expOffset is
    // then not used.
    QTest::newRow("ours") << QString() << 0 << 0 << false << 200;
    QTest::newRow("ours, issued 4 minutes ago") << QString() << -240 << 0 << false << 200;
    // The audience must be "/admin/", the issue time must not lie in the future, the token must
    // not have expired and it may last no more than 5 minutes; each of these rows breaks one rule
    // and expects 401.
    QTest::newRow("wrong aud") << QStringLiteral("/content/") << 0 << 300 << false << 401;
    QTest::newRow("expired") << QStringLiteral("/admin/") << -600 << -300 << false << 401;
    QTest::newRow("iat in the future") << QStringLiteral("/admin/") << 120 << 300 << false << 401;
    QTest::newRow("longer than 5 minutes")
        << QStringLiteral("/admin/") << 0 << 3600 << false << 401;
    // The bad signature row takes a valid GhostAdminKey token and changes its end, which lies in
    // the signature.
    QTest::newRow("bad signature") << QString() << 0 << 0 << true << 401;
}

void TestHosted::ghostTokenChecks()
{
    QFETCH(QString, aud);
    QFETCH(int, iatOffset);
    QFETCH(int, expOffset);
    QFETCH(bool, tampered);
    QFETCH(int, status);
    // One server is shared by all rows: it is started on the first row and kept in the member, so
    // later rows save the start-up time.
    if (!m_ghostServer) {
        m_ghostServer = std::make_unique<PythonServer>(QStringLiteral("ghost_test_server.py"));
        QVERIFY2(m_ghostServer->start(), qPrintable(m_ghostServer->errorText()));
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QByteArray token = aud.isEmpty() ? GhostAdminKey(kGhostKey).token(now.addSecs(iatOffset))
                                     : signedToken(aud, now.addSecs(iatOffset).toSecsSinceEpoch(),
                                                   now.addSecs(expOffset).toSecsSinceEpoch());
    // The last four characters are replaced with "AAAA", which changes the signature part of the
    // token.
    if (tampered)
        token.replace(token.size() - 4, 4, "AAAA");
    // The token goes in an "Ghost <token>" Authorization header on a plain GET, and only the
    // status is compared.
    QCOMPARE(m_ghostServer->control("GET", QStringLiteral("/ghost/api/admin/posts/"), nullptr,
                                    {{"Authorization", "Ghost " + token}}),
             status);
}

void TestHosted::ghostRefusedKey()
{
    PythonServer server(QStringLiteral("ghost_test_server.py"));
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    // A key of the right shape that the blog does not know: sign in again, nothing created.
    GhostService wrong(ghostSettings(
        server, QStringLiteral("6500c0ffee0000000000beef:00112233445566778899aabbccddeeff")));
    BlogPost post;
    post.title = kText;
    try {
        wrong.publish(post);
        QFAIL("a refused key must throw");
    } catch (const SignInNeededError& error) {
        QVERIFY2(error.message().contains(QStringLiteral("Admin API key")),
                 qPrintable(error.message()));
        // The refusal must mention the Admin API key without repeating the key's secret text.
        QVERIFY(!error.message().contains(QStringLiteral("00112233")));
    }
    // The refused key must leave the server without any post.
    QCOMPARE(server.state().value(QStringLiteral("posts")).toArray().size(), 0);
    // Text that is no key at all is named as such before anything is sent.
    GhostService garbage(ghostSettings(server, QStringLiteral("not a key")));
    // A key that is not in the "id:secret" form makes verify throw BlogError.
    QVERIFY_THROWS_EXCEPTION(BlogError, garbage.verify());
}
