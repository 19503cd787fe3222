// Publishing against a real WordPress on 127.0.0.1 (tests/support/marlet_wordpress_peer.py),
// over its REST API and, where XML-RPC can do the same, over XML-RPC.
#include "BlogError.h"
#include "BlogServiceFactory.h"
#include "CliRunner.h"
#include "HttpTransport.h"
#include "ServiceDiscovery.h"
#include "WordPressPeer.h"
#include "WordPressRestService.h"

#include <QImage>
#include <QJsonArray>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// A failed call names the blog's own words instead of an unhandled exception.
#define PEER_CALLS_BEGIN try {
// On MarletError the test fails with the error's own message, and QFAIL returns from the test
// function. The two macros must be used as a pair in the same function, because each one holds
// half of the try block.
#define PEER_CALLS_END                                                                             \
    }                                                                                              \
    catch (const MarletError& e)                                                                   \
    {                                                                                              \
        QFAIL(qPrintable(e.message()));                                                            \
    }

namespace {

// A title made of non-ASCII characters, one of them outside the 16-bit range, so the round trips
// check that text comes back unchanged.
const QString kTitle =
    QStringLiteral("Caf\u00e9 \u2014 \u201cquotes\u201d \u65e5\u672c\u8a9e \U0001F600");

} // namespace

// One WordPressPeer is started in initTestCase and stopped in cleanupTestCase. Every slot
// therefore works on the same blog, and posts made by earlier slots are still there. m_dir holds
// the generated images.
class TestWordPress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void postRoundTrip_data();
    void postRoundTrip();
    void statuses_data();
    void statuses();
    void pagingOverPosts();
    void pictureWithAltAndFeaturedImage_data();
    void pictureWithAltAndFeaturedImage();
    void blockedXmlRpcFoundAndUsedOverRest();
    void commandLine();

private:
    BlogServicePtr service(ServiceKind kind) const;
    QString picture(const QString& name);

    WordPressPeer m_wp;
    QTemporaryDir m_dir;
};

void TestWordPress::initTestCase()
{
    QVERIFY2(m_wp.start(), qPrintable(m_wp.errorText()));
    QVERIFY(m_dir.isValid());
}

void TestWordPress::cleanupTestCase()
{
    m_wp.stop();
}

// For REST, the service uses the home address and the application password. For XML-RPC, it uses
// the XML-RPC address, blog id 1, the api option and the account password. Each secret is a lambda
// that captures its own copy of the value.
BlogServicePtr TestWordPress::service(ServiceKind kind) const
{
    ServiceSettings s;
    s.kind = kind;
    s.user = m_wp.user();
    if (kind == ServiceKind::WordPressRest) {
        s.site = m_wp.home();
        const QString app = m_wp.appPassword();
        s.secret = [app]() { return app; };
    } else {
        s.site = m_wp.xmlRpcAddress();
        s.blogId = QStringLiteral("1");
        s.options.insert(QStringLiteral("api"), QStringLiteral("WordPress"));
        const QString password = m_wp.password();
        s.secret = [password]() { return password; };
    }
    return createBlogService(s);
}

// Writes a 64x48 image of one colour into the temporary directory and returns its path. Qt picks
// the image format from the file suffix, and saving under the same name overwrites the file.
QString TestWordPress::picture(const QString& name)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    const QString path = m_dir.filePath(name);
    image.save(path);
    return path;
}

void TestWordPress::postRoundTrip_data()
{
    QTest::addColumn<ServiceKind>("kind");
    QTest::newRow("rest") << ServiceKind::WordPressRest;
    QTest::newRow("xmlrpc") << ServiceKind::XmlRpc;
}

void TestWordPress::postRoundTrip()
{
    PEER_CALLS_BEGIN
    QFETCH(ServiceKind, kind);
    BlogServicePtr blog = service(kind);
    QVERIFY(!blog->verify().isEmpty());

    // The suffix keeps the REST and XML-RPC rows from sharing category, tag and slug names in the
    // one blog.
    const QString suffix =
        kind == ServiceKind::WordPressRest ? QStringLiteral("r") : QStringLiteral("x");
    BlogPost post;
    post.title = kTitle;
    post.html = QStringLiteral("<p>") + kTitle + QStringLiteral(" &amp; <b>bold</b></p>");
    post.categories = {QStringLiteral("Web & Design ") + suffix,
                       QStringLiteral("Caf\u00e9 ") + suffix};
    post.tags = {QStringLiteral("tag & one ") + suffix, QStringLiteral("\u65e5\u672c ") + suffix};
    post.excerpt = QStringLiteral("Short \u2014 text");
    post.slug = QStringLiteral("round-trip-") + suffix;
    post.status = PostStatus::Draft;
    const BlogPost created = blog->publish(post);
    QVERIFY(!created.id.isEmpty());

    BlogPost read = blog->post(created.id);
    QCOMPARE(read.title, kTitle);
    QCOMPARE(read.html, post.html);
    QCOMPARE(read.status, PostStatus::Draft);
    // Categories and tags are compared as sets, so their order does not matter.
    QCOMPARE(QSet<QString>(read.categories.begin(), read.categories.end()),
             QSet<QString>(post.categories.begin(), post.categories.end()));
    QCOMPARE(QSet<QString>(read.tags.begin(), read.tags.end()),
             QSet<QString>(post.tags.begin(), post.tags.end()));
    QCOMPARE(read.excerpt, post.excerpt);
    QVERIFY(blog->categories().contains(QStringLiteral("Web & Design ") + suffix));

    // Draft to published, with a new title: the same post, not a second one.
    read.title = kTitle + QStringLiteral(" 2");
    read.status = PostStatus::Published;
    // Publishing a post that already has an id updates that post, so the returned id must equal
    // the first one.
    QCOMPARE(blog->publish(read).id, created.id);
    const BlogPost updated = blog->post(created.id);
    QCOMPARE(updated.title, kTitle + QStringLiteral(" 2"));
    QCOMPARE(updated.status, PostStatus::Published);
    // The slug must stay the same even though the title changed.
    QCOMPARE(updated.slug, post.slug);

    blog->remove(created.id);
    // Which check runs depends on the service. After a move to trash, the post must be absent from
    // the first 100 listed; otherwise, reading it must throw BlogError.
    if (blog->removeMovesToTrash()) {
        // In the trash: still readable with context=edit, no longer in the list.
        const BlogPostPage page = blog->posts(1, 100);
        for (const BlogPost& p : page.posts)
            QVERIFY(p.id != created.id);
    } else {
        QVERIFY_THROWS_EXCEPTION(BlogError, blog->post(created.id));
    }
    PEER_CALLS_END
}

void TestWordPress::statuses_data()
{
    QTest::addColumn<ServiceKind>("kind");
    QTest::addColumn<PostStatus>("status");
    // Scheduled is added only for REST, so REST gets three rows and XML-RPC two.
    for (const auto& [name, kind] : {std::pair{"rest", ServiceKind::WordPressRest},
                                     std::pair{"xmlrpc", ServiceKind::XmlRpc}}) {
        if (kind == ServiceKind::WordPressRest)
            QTest::addRow("%s scheduled", name) << kind << PostStatus::Scheduled;
        QTest::addRow("%s pending", name) << kind << PostStatus::Pending;
        QTest::addRow("%s private", name) << kind << PostStatus::Private;
    }
}

void TestWordPress::statuses()
{
    PEER_CALLS_BEGIN
    QFETCH(ServiceKind, kind);
    QFETCH(PostStatus, status);
    BlogServicePtr blog = service(kind);
    BlogPost post;
    post.title = QStringLiteral("Status ") + postStatusName(status);
    post.html = QStringLiteral("<p>x</p>");
    post.status = status;
    // Whole seconds: both interfaces carry no more.
    const QDateTime when = QDateTime::currentDateTimeUtc().addDays(3);
    // The scheduled date is three days ahead and cut to the minute, so the date read back compares
    // exactly; 14:37:52.481 becomes 14:37:00, for example.
    if (status == PostStatus::Scheduled)
        post.date =
            QDateTime(when.date(), QTime(when.time().hour(), when.time().minute()), Qt::UTC);
    const BlogPost read = blog->post(blog->publish(post).id);
    QCOMPARE(read.status, status);
    if (status == PostStatus::Scheduled)
        QCOMPARE(read.date.toUTC(), post.date);
    PEER_CALLS_END
}

void TestWordPress::pagingOverPosts()
{
    PEER_CALLS_BEGIN
    BlogServicePtr blog = service(ServiceKind::WordPressRest);
    for (int i = 0; i < 25; ++i) {
        BlogPost post;
        post.title = QStringLiteral("Paging %1").arg(i);
        post.html = QStringLiteral("<p>%1</p>").arg(i);
        // A minute apart: posts of the same second have no fixed order between pages.
        post.date = QDateTime::currentDateTimeUtc().addDays(-30).addSecs(-60 * i);
        blog->publish(post);
    }
    QSet<QString> ids;
    int page = 1;
    int total = -1;
    // Walks pages of 10 until more is false, taking the total from each page. ids.size() equal to
    // total shows that no post was repeated or skipped across pages. When the loop ends, page is
    // the last page, so page + 1 must come back empty.
    for (BlogPostPage p = blog->posts(page, 10);; p = blog->posts(++page, 10)) {
        QVERIFY(p.posts.size() <= 10);
        total = p.total;
        for (const BlogPost& post : p.posts)
            ids.insert(post.id);
        if (!p.more)
            break;
    }
    // At least 25, because posts made by earlier slots are in the same blog.
    QVERIFY2(total >= 25, qPrintable(QString::number(total)));
    QCOMPARE(ids.size(), total);
    QVERIFY(blog->posts(page + 1, 10).posts.isEmpty());

    // XML-RPC pages the same posts through wp.getPosts.
    BlogServicePtr xmlrpc = service(ServiceKind::XmlRpc);
    QSet<QString> xmlIds;
    for (int p = 1; p <= 3; ++p)
        for (const BlogPost& post : xmlrpc->posts(p, 10).posts)
            xmlIds.insert(post.id);
    // Three pages of 10 reach at most 30 posts, so the expected count is total capped at 30. A
    // total of 27 expects 27; a total of 40 expects 30.
    QCOMPARE(xmlIds.size(), 30 > total ? total : 30);
    PEER_CALLS_END
}

void TestWordPress::pictureWithAltAndFeaturedImage_data()
{
    QTest::addColumn<ServiceKind>("kind");
    QTest::newRow("rest") << ServiceKind::WordPressRest;
    QTest::newRow("xmlrpc") << ServiceKind::XmlRpc;
}

void TestWordPress::pictureWithAltAndFeaturedImage()
{
    PEER_CALLS_BEGIN
    QFETCH(ServiceKind, kind);
    BlogServicePtr blog = service(kind);
    // int(kind) in the file names keeps the two rows' images apart.
    const QString inline_ = picture(QStringLiteral("inline-%1.png").arg(int(kind)));
    const QString featured = picture(QStringLiteral("featured-%1.png").arg(int(kind)));

    BlogPost post;
    post.title = QStringLiteral("Pictures");
    // The inline image is referenced by a file: URL. After publishing, the stored html must hold
    // no file: URL and must mention the blog's home address instead.
    post.html = QStringLiteral("<p><img src=\"") + QUrl::fromLocalFile(inline_).toString() +
                QStringLiteral("\" alt=\"a\"></p>");
    post.featuredImage = featured;
    post.featuredImageAlt = QStringLiteral("A red \u201cfield\u201d");
    const BlogPost read = blog->post(blog->publish(post).id);
    QVERIFY2(!read.html.contains(QLatin1String("file:")), qPrintable(read.html));
    QVERIFY2(read.html.contains(m_wp.home()), qPrintable(read.html));
    const QString media = read.serviceData.value(QStringLiteral("featuredMediaId")).toString();
    QVERIFY(!media.isEmpty());

    // The media checks below go straight to the REST routes, so only the REST row continues.
    if (kind != ServiceKind::WordPressRest)
        return;
    // The media entry as WordPress holds it: its real type and the alt text.
    MediaUpload upload;
    upload.localFile = picture(QStringLiteral("captioned.png"));
    upload.alt = QStringLiteral("Alt \u65e5\u672c");
    upload.caption = QStringLiteral("Caption & more");
    const UploadedMedia uploaded = blog->upload(upload);
    // Reads each media entry with Basic authentication built from the user and application
    // password. The request uses context=edit, the form that returns caption.raw.
    HttpTransport http;
    for (const QString& id : {media, uploaded.id}) {
        const HttpResponse r = http.get(
            WordPressRestService::routeUrl(m_wp.home() + QStringLiteral("wp-json/"),
                                           QStringLiteral("wp/v2/media/") + id,
                                           QUrlQuery(QStringLiteral("context=edit"))),
            {{"Authorization",
              "Basic " +
                  (m_wp.user() + QLatin1Char(':') + m_wp.appPassword()).toUtf8().toBase64()}});
        QCOMPARE(r.status, 200);
        const QJsonObject o = QJsonDocument::fromJson(r.body).object();
        QCOMPARE(o.value(QStringLiteral("mime_type")).toString(), QStringLiteral("image/png"));
        const QString alt = o.value(QStringLiteral("alt_text")).toString();
        // The featured image must carry the post's featuredImageAlt and the separate upload its
        // own alt; only the upload's caption is checked.
        QCOMPARE(alt, id == media ? post.featuredImageAlt : upload.alt);
        if (id == uploaded.id)
            QCOMPARE(o.value(QStringLiteral("caption"))
                         .toObject()
                         .value(QStringLiteral("raw"))
                         .toString(),
                     upload.caption);
    }
    PEER_CALLS_END
}

void TestWordPress::blockedXmlRpcFoundAndUsedOverRest()
{
    PEER_CALLS_BEGIN
    m_wp.setXmlRpcBlocked(true);
    // The scope guard unblocks XML-RPC even when a check fails and returns early, so later slots
    // find it open again.
    auto unblock = qScopeGuard([this]() { m_wp.setXmlRpcBlocked(false); });
    // Discovery from the home address alone must list REST first and XML-RPC second. The XML-RPC
    // entry must be marked blocked, with a note that mentions 403.
    const ServiceDiscovery::Found found = ServiceDiscovery::discover(m_wp.home());
    QCOMPARE(found.services.size(), 2);
    QCOMPARE(found.services.at(0).kind, ServiceKind::WordPressRest);
    QCOMPARE(found.services.at(0).address, m_wp.home() + QStringLiteral("wp-json/"));
    QCOMPARE(found.services.at(1).kind, ServiceKind::XmlRpc);
    QVERIFY(found.services.at(1).blocked);
    QVERIFY2(found.services.at(1).note.contains(QLatin1String("403")),
             qPrintable(found.services.at(1).note));

    // From the home page address alone.
    BlogServicePtr blog = service(ServiceKind::WordPressRest);
    BlogPost post;
    post.title = QStringLiteral("Over REST");
    post.html = QStringLiteral("<p>x</p>");
    QCOMPARE(blog->post(blog->publish(post).id).title, post.title);
    // While blocked, XML-RPC verification must throw.
    QVERIFY_THROWS_EXCEPTION(MarletError, service(ServiceKind::XmlRpc)->verify());
    PEER_CALLS_END
}

// Drives the command-line tool against the peer: discover, publish, get, edit, delete, a wrong
// password, and a stored publisher. The password reaches the tool only through
// MARLET_BLOG_PASSWORD in env.
void TestWordPress::commandLine()
{
    QTemporaryDir app;
    QVERIFY(app.isValid());
    QFile content(m_dir.filePath(QStringLiteral("post.html")));
    QVERIFY(content.open(QIODevice::WriteOnly));
    content.write((QStringLiteral("<p>") + kTitle + QStringLiteral("</p>")).toUtf8());
    content.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MARLET_BLOG_PASSWORD"), m_wp.appPassword());
    // Index 3 is an empty placeholder that the lambda fills with the subcommand. command("get",
    // {id}), for example, runs --app-folder <dir> blog get --service wordpress --site ... --user
    // ... followed by the id.
    const QStringList site{QStringLiteral("--app-folder"), app.path(),
                           QStringLiteral("blog"),         QString(),
                           QStringLiteral("--service"),    QStringLiteral("wordpress"),
                           QStringLiteral("--site"),       m_wp.home(),
                           QStringLiteral("--user"),       m_wp.user()};
    // env is captured by reference, so the changes to it further down apply to every later
    // command() call.
    auto command = [&](const QString& name, const QStringList& more) {
        QStringList a = site;
        a[3] = name;
        return RunMarletCli(a + more, {}, env);
    };

    // Discover runs with no app folder and no password in its environment.
    CliResult r = RunMarletCli({QStringLiteral("blog"), QStringLiteral("discover"), m_wp.home()});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.json().value(QStringLiteral("Preferred")).toString(), QStringLiteral("wordpress"));
    const QJsonArray services = r.json().value(QStringLiteral("Services")).toArray();
    QCOMPARE(services.size(), 2);
    QCOMPARE(services.at(1).toObject().value(QStringLiteral("service")).toString(),
             QStringLiteral("xmlrpc"));

    r = command(QStringLiteral("publish"),
                {QStringLiteral("--title"), kTitle, QStringLiteral("--content"), content.fileName(),
                 QStringLiteral("--category"), QStringLiteral("A & B"), QStringLiteral("--tags"),
                 QStringLiteral("one, two"), QStringLiteral("--featured-image"),
                 picture(QStringLiteral("cli.png")), QStringLiteral("--alt"),
                 QStringLiteral("Alt text")});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QString id = r.json().value(QStringLiteral("postid")).toString();
    QVERIFY(!id.isEmpty());

    r = command(QStringLiteral("get"), {id});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.json().value(QStringLiteral("title")).toString(), kTitle);
    QCOMPARE(r.json().value(QStringLiteral("categories")).toArray(),
             QJsonArray{QStringLiteral("A & B")});
    // Tags given as one string come back as that same string, while categories come back as an
    // array.
    QCOMPARE(r.json().value(QStringLiteral("tags")).toString(), QStringLiteral("one, two"));
    QVERIFY(!r.json().value(QStringLiteral("featuredMediaId")).toString().isEmpty());

    r = command(QStringLiteral("edit"), {id, QStringLiteral("--draft")});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QCOMPARE(r.json().value(QStringLiteral("status")).toString(), QStringLiteral("draft"));

    r = command(QStringLiteral("delete"), {id});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    // Through this service, delete reports a move to trash.
    QCOMPARE(r.json().value(QStringLiteral("trash")).toBool(), true);

    // A wrong application password: WordPress's own words, exit status 1.
    env.insert(QStringLiteral("MARLET_BLOG_PASSWORD"), QStringLiteral("wrong"));
    r = command(QStringLiteral("posts"), {});
    QCOMPARE(r.exitCode, 1);
    // A refused login makes the tool exit with status 1 and print WordPress's own words.
    QVERIFY2(r.err.contains("refused the request"), r.err.constData());

    // A stored publisher of this kind.
    env.insert(QStringLiteral("MARLET_BLOG_PASSWORD"), m_wp.appPassword());
    r = RunMarletCli({QStringLiteral("--app-folder"), app.path(), QStringLiteral("publishers"),
                      QStringLiteral("add"), QStringLiteral("--name"), QStringLiteral("WP"),
                      QStringLiteral("--service"), QStringLiteral("wordpress"),
                      QStringLiteral("--site"), m_wp.home(), QStringLiteral("--user"), m_wp.user()},
                     {}, env);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QCOMPARE(r.json().value(QStringLiteral("Service")).toString(), QStringLiteral("wordpress"));
    // UniqueID is read as a number and turned back into text for --publisher.
    const QString publisher = QString::number(r.json().value(QStringLiteral("UniqueID")).toInt());
    r = RunMarletCli({QStringLiteral("--app-folder"), app.path(), QStringLiteral("blog"),
                      QStringLiteral("posts"), QStringLiteral("--publisher"), publisher,
                      QStringLiteral("--count"), QStringLiteral("3")},
                     {}, env);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    // Asking for --count 3 must give an array of exactly three posts.
    QCOMPARE(r.document().array().size(), 3);
}

QTEST_GUILESS_MAIN(TestWordPress)
#include "tst_WordPress.moc"
