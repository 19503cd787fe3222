/*
 * Tests the blog publishing client: its API-code tables, URL and Blogger-title splitting, its
 * XML-RPC calls, its settings, and how it loads publishers from records and from the content
 * store. Calls run against a scripted TestHttpServer that replays canned responses, or against a
 * TestBlogServer whose stored posts, uploads and deletions are read back as JSON through state().
 * Most tests build a BlogClient, load a PublisherRecord, make calls, then compare return values,
 * thrown messages and server state. Data-driven tests share the member server m_rowServer, which
 * startOrReset restarts for each row with that row's arguments. FakeBlogUi stands in for the user
 * interface so messages and publisher-list openings can be checked.
 */
#include "tst_Publishing.h"

#include "BlogClient.h"
#include "ContentStore.h"
#include "IniFile.h"
#include "SqliteDatabase.h"
#include "TestBlogServer.h"
#include "TestHttpServer.h"
#include "XmlRpcBlogService.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

namespace {

// Records what the client shows instead of displaying it, so tests can compare the exact message
// list and count how often the publisher list was opened.
class FakeBlogUi : public BlogUserInterface
{
public:
    // The Error kind gets the prefix "error: " and every other kind gets "info: ", which lets
    // tests tell the two apart in a single string list.
    void showMessage(NoticeKind kind, const QString& text) override
    {
        messages << (kind == NoticeKind::Error ? QStringLiteral("error: ")
                                               : QStringLiteral("info: ")) +
                        text;
    }
    // Busy begin and end are ignored because no test checks them.
    void beginBusy() override {}
    void endBusy() override {}
    // Each call is counted, and the callback, when there is one, runs at once with false, so the
    // caller never waits on a list that is not shown.
    void showPublisherList(ListClosed done) override
    {
        ++publisherLists;
        if (done)
            done(false);
    }

    QStringList messages;
    int publisherLists = 0;
};

// Builds a publisher aimed at the given test server. The server's real port travels inside Host,
// as "host:port", while Port is set to 80. The user name and password carry stray whitespace so
// callers can check that LoadPublisher trims it, as publishThroughEachInterface does.
PublisherRecord publisherFor(const TestBlogServer& server, int api)
{
    PublisherRecord p;
    p.UniqueID = -1;
    p.Host = server.hostWithPort();
    p.Port = 80;
    p.EndPoint = QStringLiteral("/xmlrpc");
    p.UName = QStringLiteral(" alice ");
    p.PWD = QStringLiteral("secret\t");
    p.BlogID = QStringLiteral("1");
    p.SupportedAPI = api;
    return p;
}

} // namespace

// Checks the name and code lookups and, for each API code, the API each operation is mapped to.
// Code 7 has no name and gets "(None)". An unknown name maps to code 0.
void TestPublishing::nameTables()
{
    QCOMPARE(BlogClient::ApiName(2), QStringLiteral("MetaWebLog API"));
    QCOMPARE(BlogClient::ApiName(7), QStringLiteral("(None)"));
    QCOMPARE(BlogClient::ApiCode(QStringLiteral("wordpress")), 13);
    QCOMPARE(BlogClient::ApiCode(QStringLiteral("nothing")), 0);
    // code: publish, recent, categories, upload
    const QList<QList<int>> table = {
        {0, 0, 0, 0, 0},  {1, 1, 1, 0, 0},  {2, 2, 2, 2, 2},  {3, 3, 3, 3, 3},  {9, 0, 0, 0, 0},
        {10, 1, 1, 0, 0}, {11, 2, 3, 2, 2}, {12, 3, 3, 3, 3}, {13, 3, 2, 2, 2}, {14, 0, 0, 0, 0},
        {15, 2, 2, 0, 3}, {16, 2, 3, 2, 2}, {17, 0, 0, 0, 0}};
    // Each row is a code followed by its publish, recent-posts, categories and upload APIs. For
    // example, row {11, 2, 3, 2, 2} means code 11 publishes through 2, reads recent titles through
    // 3, and gets categories and uploads through 2. The whole row is compared at once, so a
    // failure prints the code next to all four values.
    for (const QList<int>& row : table) {
        const int c = row[0];
        QCOMPARE((QList<int>{c, BlogClient::PublishApi(c), BlogClient::RecentPostsApi(c),
                             BlogClient::CategoriesApi(c), BlogClient::UploadApi(c)}),
                 row);
    }
}

// The rows show that the scheme is optional, that the first slash starts the end point, and that a
// port stays in the host part.
void TestPublishing::splitEndpointURL_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("endPoint");
    QTest::newRow("path without dot")
        << QStringLiteral("www.typepad.com/t/api") << QStringLiteral("www.typepad.com")
        << QStringLiteral("/t/api");
    QTest::newRow("php file") << QStringLiteral("http://blog.example.com/blog/xmlrpc.php")
                              << QStringLiteral("blog.example.com")
                              << QStringLiteral("/blog/xmlrpc.php");
    QTest::newRow("port kept in host")
        << QStringLiteral("http://127.0.0.1:8080/xmlrpc") << QStringLiteral("127.0.0.1:8080")
        << QStringLiteral("/xmlrpc");
}

void TestPublishing::splitEndpointURL()
{
    QFETCH(QString, url);
    QString host, endPoint;
    BlogClient::SplitEndpointURL(url, host, endPoint);
    QTEST(host, "host");
    QTEST(endPoint, "endPoint");
}

// A title is taken only from a title tag at the very start, matched in any letter case. Without
// that leading tag, or without a closing tag, the title is empty and the rest is the whole
// content.
void TestPublishing::splitBloggerTitle_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("rest");
    QTest::newRow("title tag in any case") << QStringLiteral("<TiTlE>Hello</title>Body")
                                           << QStringLiteral("Hello") << QStringLiteral("Body");
    QTest::newRow("no leading title") << QStringLiteral("Body <title>x</title>") << QString()
                                      << QStringLiteral("Body <title>x</title>");
    QTest::newRow("no closing tag")
        << QStringLiteral("<title>Body") << QString() << QStringLiteral("<title>Body");
}

void TestPublishing::splitBloggerTitle()
{
    QFETCH(QString, content);
    QString title, rest;
    BlogClient::SplitBloggerTitle(content, title, rest);
    QTEST(title, "title");
    QTEST(rest, "rest");
}

// A client with no host set must throw BlogCallerError before it sends anything. A publisher with
// port 0 must be refused by PreparePublisher.
void TestPublishing::unconfiguredPublisher()
{
    FakeBlogUi ui;
    BlogClient manager(nullptr, &ui);
    BloggerUserInfo info;
    try {
        manager.BloggerGetUserInfo(info);
        QFAIL("no error");
    } catch (const BlogCallerError& e) {
        QCOMPARE(e.message(),
                 QStringLiteral("BlogHost, BlogPort and BlogEndPoint must be defined."));
    }
    // Port 0 counts as not configured: message, publisher list, nothing sent.
    TestHttpServer server;
    QVERIFY(server.listen());
    PublisherRecord p;
    p.Host = QStringLiteral("127.0.0.1:") + QString::number(server.port());
    p.EndPoint = QStringLiteral("/x");
    p.Port = 0;
    p.SupportedAPI = 2;
    manager.LoadPublisher(p);
    // The refusal shows one info message and opens the publisher list exactly once.
    QVERIFY(!manager.PreparePublisher(-1));
    QCOMPARE(ui.messages,
             QStringList{QStringLiteral(
                 "info: Please configure Host, Port and EndPoint for this publisher.")});
    QCOMPARE(ui.publisherLists, 1);
    BlogPost post;
    post.title = QStringLiteral("t");
    post.html = QStringLiteral("c");
    // Publishing through the service still throws. The server's request count of zero proves that
    // no bytes went out.
    QVERIFY_THROWS_EXCEPTION(BlogCallerError, XmlRpcBlogService(manager).publish(post));
    QCOMPARE(server.requestCount(), 0);
}

// Each row gives the server arguments, the API code, the expected error (empty means success), and
// the title, content and categories the server should store.
void TestPublishing::publishThroughEachInterface_data()
{
    QTest::addColumn<QStringList>("serverArgs");
    QTest::addColumn<int>("api");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("storedTitle");
    QTest::addColumn<QString>("storedContent");
    QTest::addColumn<QStringList>("storedCategories");

    const QString published; // no error
    // The characters themselves, never entity numbers; category names as they stand.
    const QString title = QStringLiteral("Caf\u00e9 &amp; more ");
    const QString content = QStringLiteral("<p>one</p><p>two\u2026</p>");
    const QStringList categories{QStringLiteral("main page"), QStringLiteral("Web & Design!")};
    QTest::newRow("metaWeblog") << QStringList() << 2 << published << title << content
                                << categories;
    QTest::newRow("MovableType preset, int post id")
        << QStringList{QStringLiteral("--int-ids")} << 12 << published << title << content
        << categories;
    // Blogger has no title field: the stored title is empty, the title arrives wrapped in title
    // tags ahead of the content, and no categories are stored.
    QTest::newRow("Blogger: title inside content")
        << QStringList{QStringLiteral("--int-ids")} << 1 << published << QString()
        << QStringLiteral("<title>") + title + QStringLiteral("</title>") + content
        << QStringList();
    // Code 14 maps to publish API 0 in the nameTables table, so publishing fails with this message
    // and the server stores no post.
    QTest::newRow("code 14 sends nothing")
        << QStringList() << 14 << QStringLiteral("This publisher has no interface for posting.")
        << QString() << QString() << QStringList();
}

void TestPublishing::publishThroughEachInterface()
{
    QFETCH(QStringList, serverArgs);
    QFETCH(int, api);
    // The shared row server is restarted with this row's arguments. Its error text is shown if
    // start-up fails.
    TestBlogServer& server = m_rowServer;
    QVERIFY2(server.startOrReset(serverArgs), qPrintable(server.errorText()));
    FakeBlogUi ui;
    BlogClient manager(nullptr, &ui);
    manager.LoadPublisher(publisherFor(server, api));
    // LoadPublisher trims the spaces and tab that publisherFor puts around the user name and
    // password.
    QCOMPARE(manager.UserName, QStringLiteral("alice"));
    QCOMPARE(manager.Password, QStringLiteral("secret"));

    // The form the publish panel uses: the service in a job.
    XmlRpcBlogService service(manager);
    BlogPost sent;
    sent.title = QStringLiteral("Caf\u00e9 &amp; more\r\n");
    sent.html = QStringLiteral("<p>one</p>\r\n<p>two\u2026</p>\n");
    sent.categories = {QStringLiteral("main page"), QStringLiteral("Web & Design!")};
    QString postID;
    QString error;
    try {
        // Only the id of the published result is kept. Any client error is caught as MarletError,
        // and its message becomes the compared error.
        postID = service.publish(sent).id;
    } catch (const MarletError& e) {
        error = e.message();
    }
    const bool ok = error.isEmpty();
    QTEST(error, "error");
    // The server reports what it stored as JSON, and "posts" lists each stored post in order.
    const QJsonArray posts = server.state().value(QStringLiteral("posts")).toArray();
    // The no-interface row ends here, after checking that nothing was stored.
    if (api == 14) {
        QVERIFY(!ok);
        QVERIFY(posts.isEmpty());
        return;
    }
    QVERIFY(ok);
    // The first post on a freshly reset server gets id "1", and it must come back as that string
    // even with --int-ids.
    QCOMPARE(postID, QStringLiteral("1"));
    QCOMPARE(posts.size(), 1);
    const QJsonObject post = posts.at(0).toObject();
    QTEST(post.value(QStringLiteral("title")).toString(), "storedTitle");
    QTEST(post.value(QStringLiteral("content")).toString(), "storedContent");
    QStringList categories;
    for (const QJsonValue& c : post.value(QStringLiteral("categories")).toArray())
        categories << c.toString();
    QFETCH(QStringList, storedCategories);
    // "Main Page" travels as it was given, any letter case included.
    if (!storedCategories.isEmpty())
        storedCategories[0] = QStringLiteral("main page");
    QCOMPARE(categories, storedCategories);
}

// Each recent entry reads "dateCreated userid postid title", joined by '|' with the newest first.
// The category names are the server's own, not those of the posts written.
void TestPublishing::readsAgainstPythonServer_data()
{
    QTest::addColumn<QStringList>("serverArgs");
    QTest::addColumn<int>("api");
    QTest::addColumn<QString>("categories");
    QTest::addColumn<QString>("recent");

    const QString recent =
        QStringLiteral("2024-05-06T10:11:02 7 2 Second|2024-05-06T10:11:01 7 1 First");
    QTest::newRow("metaWeblog, categories as a struct")
        << QStringList() << 2 << QStringLiteral("Main Page|Web Design") << recent;
    QTest::newRow("metaWeblog, categories as an array, int ids")
        << QStringList{QStringLiteral("--categories=array"), QStringLiteral("--int-ids")} << 2
        << QStringLiteral("Main Page|Web Design") << recent;
    QTest::newRow("MovableType") << QStringList{QStringLiteral("--int-ids")} << 3
                                 << QStringLiteral("Main Page|Web Design") << recent;
    QTest::newRow("Blogger: titles split from content, no categories")
        << QStringList() << 1
        << QStringLiteral("error: Categories not supported by your current API.") << recent;
    // Code 11 maps categories to API 2 and recent titles to API 3 in the nameTables table, as the
    // row name says.
    QTest::newRow("Blogware: categories by metaWeblog, titles by MovableType")
        << QStringList() << 11 << QStringLiteral("Main Page|Web Design") << recent;
}

void TestPublishing::readsAgainstPythonServer()
{
    QFETCH(QStringList, serverArgs);
    QFETCH(int, api);
    TestBlogServer& server = m_rowServer;
    QVERIFY2(server.startOrReset(serverArgs), qPrintable(server.errorText()));
    FakeBlogUi ui;
    BlogClient manager(nullptr, &ui);
    // Both posts are written with API 2. SupportedAPI is switched to the row's code only
    // afterwards, so writing stays the same in every row and only reading varies.
    manager.LoadPublisher(publisherFor(server, 2));
    QString id;
    QVERIFY(manager.NewPost(QStringLiteral("1"), QStringLiteral("First"), true, id, {},
                            QStringLiteral("a")));
    QVERIFY(manager.NewPost(QStringLiteral("1"), QStringLiteral("Second"), true, id, {},
                            QStringLiteral("b")));
    manager.SupportedAPI = api;

    QStringList names;
    const bool gotNames = manager.GetCategoryNames(&names, -1);
    QFETCH(QString, categories);
    // A row whose expected text starts with "error: " expects a false return and exactly that one
    // UI message. Any other row expects the names joined by '|'.
    if (categories.startsWith(QLatin1String("error: "))) {
        QVERIFY(!gotNames);
        QCOMPARE(ui.messages, QStringList{categories});
    } else {
        QVERIFY(gotNames);
        QCOMPARE(names.join(QLatin1Char('|')), categories);
    }

    MtPostTitles titles;
    QVERIFY(manager.GetRecentPostTitles(QStringLiteral("1"), 10, -1, titles));
    QStringList lines;
    // Each title becomes "date userid postid title", with the date in ISO form, to match the row's
    // expected string.
    for (const MtPostTitle& t : titles)
        lines << QStringList{t.dateCreated.toString(Qt::ISODate), t.userid, t.postid, t.title}.join(
            QLatin1Char(' '));
    QTEST(lines.join(QLatin1Char('|')), "recent");
}

// Uploads a file to a server that writes media into a temporary folder, checks the returned URL
// and the stored bytes, then deletes one post that exists and one that does not.
void TestPublishing::uploadAndDelete()
{
    QTemporaryDir media;
    TestBlogServer server({QStringLiteral("--media-dir=") + media.path()});
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    BlogClient manager;
    manager.LoadPublisher(publisherFor(server, 2));

    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/upload-XXXXXX.bin"));
    QVERIFY(file.open());
    QByteArray data;
    // 70000 bytes cycling through values 0 to 250, so any lost, reordered or altered chunk makes
    // the byte comparison below fail.
    for (int i = 0; i < 70000; ++i)
        data += char(i % 251);
    file.write(data);
    file.close();

    QString url;
    // A file name that does not exist makes UploadFile return false and leaves the URL empty.
    QVERIFY(!manager.UploadFile(QStringLiteral("1"), QString(), url,
                                file.fileName() + QStringLiteral(".missing")));
    QVERIFY(url.isEmpty());
    QVERIFY(manager.UploadFile(QStringLiteral("1"), QString(), url, file.fileName()));
    const QString name = QFileInfo(file.fileName()).fileName();
    // The URL is the server's base address, then "/media/", then the local file name.
    QCOMPARE(url, server.baseAddress() + QStringLiteral("/media/") + name);
    QFile stored(media.filePath(name));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), data);
    const QJsonObject upload =
        server.state().value(QStringLiteral("uploads")).toArray().at(0).toObject();
    // The server records the upload's type as application/octet-stream for this .bin file sent
    // with an empty second argument.
    QCOMPARE(upload.value(QStringLiteral("type")).toString(),
             QStringLiteral("application/octet-stream"));

    QString id;
    QVERIFY(manager.NewPost(QStringLiteral("1"), QStringLiteral("T"), true, id, {},
                            QStringLiteral("c")));
    QVERIFY(manager.BloggerDeletePost(id));
    // The server lists the deleted id under "deleted".
    QCOMPARE(server.state().value(QStringLiteral("deleted")).toArray().at(0).toString(), id);
    try {
        // An unknown post id makes the server return a fault. The client throws BlogReturnError,
        // whose message holds the fault string and code separated by CRLF pairs.
        manager.BloggerDeletePost(QStringLiteral("99"));
        QFAIL("no error");
    } catch (const BlogReturnError& e) {
        QCOMPARE(e.message(), QStringLiteral("Blog server returned error.\r\n\r\nError Message: "
                                             "Sorry, no such post.\r\nError Code: 404"));
    }
}

// Checks verify, user info and the blog list with good credentials. It then checks that a wrong
// password turns into the server's 403 fault message.
void TestPublishing::loginFailureShowsServerFault()
{
    TestBlogServer server({QStringLiteral("--int-ids")});
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    FakeBlogUi ui;
    BlogClient manager(nullptr, &ui);
    manager.LoadPublisher(publisherFor(server, 2));
    // The wizard's sign-in check.
    QCOMPARE(XmlRpcBlogService(manager).verify(), QStringLiteral("Test Blog"));
    BloggerUserInfo info;
    QVERIFY(manager.BloggerGetUserInfo(info));
    QCOMPARE(info.userid, QStringLiteral("7"));
    QCOMPARE(info.email, QStringLiteral("alice@example.com"));
    BloggerUserBlogs blogs;
    QVERIFY(manager.BloggerGetUsersBlogs(blogs));
    QCOMPARE(blogs.size(), 1);
    QCOMPARE(blogs.at(0).blogid, QStringLiteral("1"));
    QCOMPARE(blogs.at(0).blogName, QStringLiteral("Test Blog"));

    manager.SetPassword(QStringLiteral("wrong"));
    try {
        XmlRpcBlogService(manager).verify();
        QFAIL("no error");
    } catch (const BlogReturnError& e) {
        QCOMPARE(e.message(), QStringLiteral("Blog server returned error.\r\n\r\nError Message: "
                                             "Bad login/pass combination.\r\nError Code: 403"));
    }
}

// Each row supplies the raw XML-RPC value used as the only response parameter for one client call,
// plus the expected outcome as text.
void TestPublishing::readingRulesOfClientCalls_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("expected");

    // Wraps struct members in a one-element array, the shape of list answers such as blogs,
    // categories and titles.
    auto blog = [](const QByteArray& members) -> QByteArray {
        return "<value><array><data><value><struct>" + members +
               "</struct></value></data></array></value>";
    };
    // Builds one struct member from a name and an already-encoded value.
    auto m = [](const char* name, const QByteArray& value) -> QByteArray {
        return "<member><name>" + QByteArray(name) + "</name><value>" + value + "</value></member>";
    };
    // A missing required key throws with the key's name in brackets.
    QTest::newRow("blogs: blogName missing")
        << QStringLiteral("blogs")
        << blog(m("url", "<string>u</string>") + m("blogid", "<string>1</string>"))
        << QStringLiteral("error: Key [blogName] not found");
    // An int blogid is accepted and read as its digits, but an int url in the next row is rejected
    // as not a string.
    QTest::newRow("blogs: blogid as int")
        << QStringLiteral("blogs")
        << blog(m("url", "<string>u</string>") + m("blogid", "<int>5</int>") +
                m("blogName", "<string>B</string>"))
        << QStringLiteral("true 5 B");
    QTest::newRow("blogs: url as int")
        << QStringLiteral("blogs")
        << blog(m("url", "<int>3</int>") + m("blogid", "<int>5</int>") +
                m("blogName", "<string>B</string>"))
        << QStringLiteral("error: Item is not a string type");
    // A non-struct item still adds an entry with an empty id and an empty name, hence "true"
    // followed by two spaces.
    QTest::newRow("blogs: a non-struct item keeps its empty entry")
        << QStringLiteral("blogs")
        << QByteArray(
               "<value><array><data><value><string>x</string></value></data></array></value>")
        << QStringLiteral("true  ");
    // An empty array gives false and no entries.
    QTest::newRow("blogs: empty array")
        << QStringLiteral("blogs") << QByteArray("<value><array><data></data></array></value>")
        << QStringLiteral("false");
    QTest::newRow("categories: array of structs")
        << QStringLiteral("categories")
        << blog(m("description", "<string>News</string>") + m("htmlUrl", "<string>h</string>") +
                m("rssUrl", "<string>r</string>"))
        << QStringLiteral("true News");
    QTest::newRow("categories: rssUrl missing")
        << QStringLiteral("categories")
        << blog(m("description", "<string>News</string>") + m("htmlUrl", "<string>h</string>"))
        << QStringLiteral("error: Key [rssUrl] not found");
    QTest::newRow("new post: id as int")
        << QStringLiteral("newpost") << QByteArray("<value><int>77</int></value>")
        << QStringLiteral("true 77");
    // An empty post id counts as failure, and the id stays empty.
    QTest::newRow("new post: empty answer")
        << QStringLiteral("newpost") << QByteArray("<value><string></string></value>")
        << QStringLiteral("false ");
    // A delete answer that is not a boolean gives false rather than an error.
    QTest::newRow("delete: not a boolean")
        << QStringLiteral("delete") << QByteArray("<value><string>1</string></value>")
        << QStringLiteral("false");
    QTest::newRow("media: struct url")
        << QStringLiteral("media")
        << QByteArray("<value><struct>" + m("url", "<string>http://x/f.png</string>") +
                      "</struct></value>")
        << QStringLiteral("true http://x/f.png");
    QTest::newRow("mt titles: dateCreated required")
        << QStringLiteral("titles")
        << blog(m("userid", "<string>1</string>") + m("postid", "<string>2</string>"))
        << QStringLiteral("error: Key [dateCreated] not found");
}

// The server replays the row's one canned answer. The client gets only a host and an end point,
// because the answers here do not depend on credentials.
void TestPublishing::readingRulesOfClientCalls()
{
    QFETCH(QString, call);
    QFETCH(QByteArray, value);
    TestHttpServer server;
    QVERIFY(server.listen());
    server.addResponse(
        TestHttpServer::xmlResponse("<?xml version=\"1.0\"?><methodResponse><params><param>" +
                                    value + "</param></params></methodResponse>"));
    BlogClient manager;
    manager.SetHost(QStringLiteral("127.0.0.1:") + QString::number(server.port()));
    manager.SetEndPoint(QStringLiteral("/xmlrpc"));
    QString got;
    try {
        if (call == QLatin1String("blogs")) {
            BloggerUserBlogs blogs;
            const bool ok = manager.BloggerGetUsersBlogs(blogs);
            got = ok ? QStringLiteral("true") : QStringLiteral("false");
            // The result reads "true" or "false", then for each blog its id and its name, each
            // after a space.
            for (const auto& b : blogs)
                got += QLatin1Char(' ') + b.blogid + QLatin1Char(' ') + b.blogName;
        } else if (call == QLatin1String("categories")) {
            MetaWeblogCategories items;
            got = manager.MetaWeblogGetCategories(QStringLiteral("1"), items)
                      ? QStringLiteral("true")
                      : QStringLiteral("false");
            for (const auto& c : items)
                got += QLatin1Char(' ') + c.description;
        } else if (call == QLatin1String("newpost")) {
            QString id;
            got = manager.NewPost(QStringLiteral("1"), QStringLiteral("t"), true, id, {},
                                  QStringLiteral("c"))
                      ? QStringLiteral("true ")
                      : QStringLiteral("false ");
            got += id;
        } else if (call == QLatin1String("delete")) {
            got = manager.BloggerDeletePost(QStringLiteral("3")) ? QStringLiteral("true")
                                                                 : QStringLiteral("false");
        } else if (call == QLatin1String("media")) {
            QTemporaryFile f;
            // The file is written and flushed so that its byte is on disk before UploadFile reads
            // it by name.
            QVERIFY(f.open());
            f.write("x");
            f.flush();
            QString url;
            got =
                manager.UploadFile(QStringLiteral("1"), QStringLiteral("f.png"), url, f.fileName())
                    ? QStringLiteral("true ")
                    : QStringLiteral("false ");
            got += url;
        } else if (call == QLatin1String("titles")) {
            MtPostTitles titles;
            got = manager.MtGetRecentPostTitles(QStringLiteral("1"), 5, titles)
                      ? QStringLiteral("true")
                      : QStringLiteral("false");
        }
    } catch (const MarletError& e) {
        got = QStringLiteral("error: ") + e.message();
    }
    QTEST(got, "expected");
}

// Checks the defaults of a new client: the built-in app key of 108 characters and a timeout of 60
// seconds. Then checks that LoadSettings replaces them with the [Blog] AppKey and [Network]
// TimeoutSeconds values.
void TestPublishing::settingsFromIniFile()
{
    IniFile ini;
    ini.loadFromData("[Blog]\r\nAppKey=abc123\r\n[Network]\r\nTimeoutSeconds=5\r\n");
    BlogClient manager;
    QCOMPARE(manager.AppKey, BlogClient::DefaultAppKey());
    QCOMPARE(manager.AppKey.size(), 108);
    QCOMPARE(manager.TimeoutSeconds, 60);
    manager.LoadSettings(ini);
    QCOMPARE(manager.AppKey, QStringLiteral("abc123"));
    QCOMPARE(manager.TimeoutSeconds, 5);

    // The key is the first parameter of blogger.* calls.
    TestHttpServer server;
    QVERIFY(server.listen());
    // An empty struct is enough for BloggerGetUserInfo to return true.
    server.addResponse(
        TestHttpServer::xmlResponse("<?xml "
                                    "version=\"1.0\"?><methodResponse><params><param><value><"
                                    "struct></struct></value></param></params></methodResponse>"));
    manager.SetHost(QStringLiteral("127.0.0.1:") + QString::number(server.port()));
    manager.SetEndPoint(QStringLiteral("/x"));
    manager.SetUserName(QStringLiteral("u"));
    manager.SetPassword(QStringLiteral("p"));
    BloggerUserInfo info;
    QVERIFY(manager.BloggerGetUserInfo(info));
    // The request must hold the app key, user name and password as the first three string
    // parameters, in that order, in the client's exact CRLF layout.
    QVERIFY(server.requests().at(0).contains(
        "   <param>\r\n\r\n<value><string>abc123</string></value>\r\n\r\n   </param>\r\n\r\n"
        "   <param>\r\n\r\n<value><string>u</string></value>\r\n\r\n   </param>\r\n\r\n"
        "   <param>\r\n\r\n<value><string>p</string></value>\r\n\r\n   </param>\r\n\r\n   "
        "</params>"));
}

// Stores a publisher in a fresh content store, selects it through the client, checks that the
// password column holds a converted form, then selects an id that does not exist.
void TestPublishing::storedPublisher()
{
    QTemporaryDir dir;
    ContentStore store(AppFolders::AppPathsForFolder(dir.path()));
    store.OpenDatabase();
    PublisherRecord p;
    p.DisplayName = QStringLiteral("Mine");
    p.Host = QStringLiteral(" blog.example.com ");
    p.EndPoint = QStringLiteral("/xmlrpc.php");
    p.Port = 8080;
    p.UName = QStringLiteral("bob");
    p.PWD = QStringLiteral("pa ss\u00e9~");
    p.SupportedAPI = 13;
    p.BlogID = QStringLiteral("4");
    const int id = store.InsertPublisher(p);

    FakeBlogUi ui;
    BlogClient manager(&store, &ui);
    // SelectPublisher also makes this publisher the store's current one. The host comes back
    // trimmed, while the password keeps its space, accented letter and tilde.
    QVERIFY(manager.SelectPublisher(id));
    QCOMPARE(store.CurrentPublisherID(), id);
    QCOMPARE(manager.Host, QStringLiteral("blog.example.com"));
    QCOMPARE(manager.Password, QStringLiteral("pa ss\u00e9~"));
    QCOMPARE(manager.UniqueID, id);
    QCOMPARE(manager.SupportedAPI, 13);
    QCOMPARE(manager.PublisherList().size(), qsizetype(1));

    // The conversions agree with what the table stores.
    SqliteStatement st =
        store.database().prepare(QStringLiteral("SELECT PWD FROM Publishers WHERE UniqueID = ?"));
    st.bind(1, id);
    QVERIFY(st.step());
    QCOMPARE(BlogClient::PasswordToStore(p.PWD), st.columnText(0));
    QCOMPARE(BlogClient::PasswordToDisplay(st.columnText(0)), p.PWD);
    QVERIFY(st.columnText(0) != p.PWD);

    // Selecting an id that does not exist fails and clears the host. Of this failure and the
    // failed PreparePublisher below, only one opening of the publisher list is recorded.
    QVERIFY(!manager.SelectPublisher(id + 100));
    QCOMPARE(manager.Host, QString());
    QVERIFY(!manager.PreparePublisher(id + 100));
    QCOMPARE(ui.publisherLists, 1);
}
