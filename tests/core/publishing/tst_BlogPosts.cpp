/*
 * Exercises the blog publishing client end to end against local test servers. TestBlogServer keeps
 * posts, uploads and deletions in a JSON state that the tests read back, while TestHttpServer
 * records raw requests and plays back scripted answers, hangs or slow streams. Tests drive
 * BlogClient directly, go through XmlRpcBlogService or createBlogService, or run the client inside
 * a BlogJob. Each one loads a publisher from publisherOf before any call, then compares what
 * reached the server with what was sent. Data-driven tests keep one server for all rows and clear
 * it per row with startOrReset.
 */
#include "tst_Publishing.h"

#include "BlogClient.h"
#include "BlogError.h"
#include "BlogJob.h"
#include "BlogServiceFactory.h"
#include "TestBlogServer.h"
#include "TestHttpServer.h"
#include "XmlRpcBlogService.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

// Mixes accented Latin letters, typographic punctuation, CJK text and a character outside the
// Basic Multilingual Plane, which QString stores as a surrogate pair. A round trip therefore
// checks UTF-8 encoding and decoding on both the request side and the answer side.
const QString kTitle =
    QStringLiteral("Caf\u00e9 \u2014 na\u00efve \u201cquotes\u201d \u65e5\u672c\u8a9e "
                   "\U0001F600");

PublisherRecord publisherOf(const QString& hostWithPort, int api)
{
    PublisherRecord p;
    p.UniqueID = -1;
    p.Host = hostWithPort;
    p.Port = 80;
    p.EndPoint = QStringLiteral("/xmlrpc");
    p.UName = QStringLiteral("alice");
    p.PWD = QStringLiteral("secret");
    p.BlogID = QStringLiteral("1");
    p.SupportedAPI = api;
    return p;
}

QJsonObject lastPost(const TestBlogServer& server)
{
    // Reads the server's "posts" array. When it is empty, an empty object is returned so that
    // comparisons fail on their values instead of calling last() on an empty array.
    const QJsonArray posts = server.state().value(QStringLiteral("posts")).toArray();
    return posts.isEmpty() ? QJsonObject() : posts.last().toObject();
}

// A PNG of 1x1 pixel: enough for the MIME type to come from the content.
QByteArray tinyPng()
{
    // The same encoded bytes are written as pic.png in tst_Cli.cpp.
    return QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU"
        "5ErkJggg==");
}

} // namespace

void TestPublishing::postRoundTrips_data()
{
    // One row per interface. The plain row uses code 13. The second row uses code 2 and asks the
    // server for CDATA-wrapped values, chunked answers and integer ids, so the same checks pass
    // through each of those answer forms.
    QTest::addColumn<QStringList>("serverOptions");
    QTest::addColumn<int>("api");
    QTest::newRow("WordPress") << QStringList() << 13;
    QTest::newRow("metaWeblog, CDATA and chunked answers, int ids")
        << QStringList{QStringLiteral("--cdata"), QStringLiteral("--chunked"),
                       QStringLiteral("--int-ids")}
        << 2;
}

void TestPublishing::postRoundTrips()
{
    QFETCH(QStringList, serverOptions);
    QFETCH(int, api);
    // m_rowServer lives in the test object across rows, and startOrReset starts it or clears its
    // state with the row's options.
    TestBlogServer& server = m_rowServer;
    QVERIFY2(server.startOrReset(serverOptions), qPrintable(server.errorText()));
    BlogClient blog;
    blog.LoadPublisher(publisherOf(server.hostWithPort(), api));

    // A scheduled draft with every field; the date goes in UTC as well.
    PostDraft draft;
    draft.title = kTitle;
    draft.content = QStringLiteral("<p>") + kTitle + QStringLiteral(" &amp; <b>more</b></p>");
    draft.categories = {QStringLiteral("Web & Design"), QStringLiteral("Road trips"),
                        QStringLiteral("Caf\u00e9")};
    draft.tags = QStringLiteral("travel, caf\u00e9");
    draft.excerpt = QStringLiteral("Short \u2014 sweet");
    draft.slug = QStringLiteral("cafe-naive");
    // The date is in UTC and far in the future. The server stores it as date_gmt without a zone
    // suffix, and its future date later makes the published post "future".
    draft.date = QDateTime(QDate(2040, 1, 31), QTime(9, 30), Qt::UTC);
    draft.publish = false;
    // With no id yet, SendPost creates a post and returns its id as a string, also when the server
    // answers with integer ids.
    const QString id = blog.SendPost(draft);
    QVERIFY(!id.isEmpty());

    QJsonObject stored = lastPost(server);
    QCOMPARE(stored.value(QStringLiteral("title")).toString(), kTitle);
    QCOMPARE(stored.value(QStringLiteral("content")).toString(), draft.content);
    QCOMPARE(stored.value(QStringLiteral("categories")).toVariant().toStringList(),
             draft.categories);
    QCOMPARE(stored.value(QStringLiteral("mt_keywords")).toString(), draft.tags);
    QCOMPARE(stored.value(QStringLiteral("mt_excerpt")).toString(), draft.excerpt);
    QCOMPARE(stored.value(QStringLiteral("wp_slug")).toString(), draft.slug);
    QCOMPARE(stored.value(QStringLiteral("date_gmt")).toString(),
             QStringLiteral("2040-01-31T09:30:00"));
    // publish = false is stored as status "draft".
    QCOMPARE(stored.value(QStringLiteral("status")).toString(), QStringLiteral("draft"));

    // Read back as the editor opens it.
    PostDraft opened = blog.GetPost(id);
    QCOMPARE(opened.title, kTitle);
    QCOMPARE(opened.content, draft.content);
    QCOMPARE(opened.categories, draft.categories);
    QCOMPARE(opened.tags, draft.tags);
    QCOMPARE(opened.excerpt, draft.excerpt);
    QCOMPARE(opened.slug, draft.slug);
    // Compared in UTC so the check holds whatever time spec GetPost gives back.
    QCOMPARE(opened.date.toUTC(), draft.date);
    QVERIFY(!opened.publish);

    // Changed and published: an update of the same post, not a second one.
    opened.title = QStringLiteral("Updated \u2014 \u65e5\u672c");
    opened.tags.clear();
    // Clearing the date means no date is sent, so the server keeps 2040-01-31 09:30. As a result
    // publish = true leads to status "future" rather than "publish".
    opened.date = QDateTime();
    opened.publish = true;
    // opened came from GetPost(id), so this SendPost edits that post and returns the same id.
    QCOMPARE(blog.SendPost(opened), id);
    stored = lastPost(server);
    // Exactly one stored post proves the second send was an edit and not a new post.
    QCOMPARE(server.state().value(QStringLiteral("posts")).toArray().size(), qsizetype(1));
    QCOMPARE(stored.value(QStringLiteral("title")).toString(), opened.title);
    QCOMPARE(stored.value(QStringLiteral("status")).toString(), QStringLiteral("future"));
    // An empty field is not sent, so the server keeps what it had.
    QCOMPARE(stored.value(QStringLiteral("mt_keywords")).toString(), draft.tags);

    // Categories come back as written, the new ones included.
    const QStringList names = blog.CategoryNames();
    // Categories new to the blog (all three here) must appear in CategoryNames after SendPost. The
    // failure message lists every name joined by '|'.
    for (const QString& c : draft.categories)
        QVERIFY2(names.contains(c), qPrintable(names.join(QLatin1Char('|'))));
}

// Checks the serialized post struct byte by byte. The title, description, categories and keywords
// appear as named members, and non-ASCII text goes out as raw UTF-8.
void TestPublishing::newRequestsOnTheWire()
{
    // The members of the post struct in the order sent, empty fields left out, UTF-8 text.
    PostDraft draft;
    draft.title = QStringLiteral("Caf\u00e9 \u2014 A&B");
    draft.content = QStringLiteral("<p>x</p>");
    draft.categories = {QStringLiteral("Web & Design")};
    draft.tags = QStringLiteral("a, b");
    // 2030-06-01 12:00 UTC is expected on the wire as 20300601T12:00:00 under date_created_gmt.
    draft.date = QDateTime(QDate(2030, 6, 1), QTime(12, 0), Qt::UTC);
    const QByteArray body = [&]() {
        // The method name only wraps the request; the members under test come from PostStruct
        // alone.
        XmlRpcRequest r(QStringLiteral("metaWeblog.editPost"));
        r.addParam(BlogClient::PostStruct(draft));
        return r.toBytes();
    }();
    const QList<QByteArray> members = {
        "<name>categories</name>",
        "<value><string>Web &amp; Design</string></value>",
        "<name>title</name>",
        QStringLiteral("<value><string>Caf\u00e9 \u2014 A&amp;B</string></value>").toUtf8(),
        "<name>description</name>",
        "<value><string>&lt;p&gt;x&lt;/p&gt;</string></value>",
        "<name>mt_keywords</name>",
        "<value><string>a, b</string></value>",
        "<name>dateCreated</name>",
        "<name>date_created_gmt</name>",
        "<value><dateTime.iso8601>20300601T12:00:00</dateTime.iso8601></value>"};
    // Each search starts just past the previous match, so the members must appear in exactly this
    // order, not merely somewhere in the body.
    qsizetype at = 0;
    for (const QByteArray& m : members) {
        const qsizetype found = body.indexOf(m, at);
        QVERIFY2(found >= 0, m.constData());
        at = found + m.size();
    }
    // The excerpt and slug were left empty, so their members are absent. No numeric character
    // reference appears, because only &, < and > are escaped and everything else stays as UTF-8.
    QVERIFY(!body.contains("mt_excerpt"));
    QVERIFY(!body.contains("wp_slug"));
    QVERIFY(!body.contains("&#"));

    // The calls themselves, as the server receives them.
    TestHttpServer server;
    QVERIFY(server.listen());
    // A scripted answer whose int 9 WpNewCategory must return as the string "9".
    server.addResponse(TestHttpServer::xmlResponse(
        "<?xml version=\"1.0\"?><methodResponse><params><param><value><int>9</int></value>"
        "</param></params></methodResponse>"));
    BlogClient blog;
    blog.LoadPublisher(publisherOf(QStringLiteral("127.0.0.1:%1").arg(server.port()), 13));
    QCOMPARE(blog.WpNewCategory(QStringLiteral("1"), QStringLiteral("Caf\u00e9 & Bar")),
             QStringLiteral("9"));
    const QByteArray sent = server.requests().last();
    QVERIFY(sent.contains("<methodName>wp.newCategory</methodName>"));
    // The expected bytes include the request's line break and indentation, so a change to
    // XmlRpcRequest's layout also breaks this check.
    QVERIFY(
        sent.contains(QStringLiteral("<name>name</name>\r\n      <value><string>Caf\u00e9 &amp; "
                                     "Bar</string></value>")
                          .toUtf8()));
}

// Two local pictures, one of them named twice, are uploaded once each. The HTML is rewritten to
// the server's media addresses, and a second client sharing the cache file uploads nothing.
void TestPublishing::localPicturesUploadedOnce()
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("photo one.png"));
    const QString jpg = dir.filePath(QStringLiteral("shot.jpg"));
    QFile f(png);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(tinyPng());
    f.close();
    QFile g(jpg);
    QVERIFY(g.open(QIODevice::WriteOnly));
    // A .jpg file made of a short header followed by 100 padding bytes; the server is expected to
    // record its type as image/jpeg.
    g.write(QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(100, 'j'));
    g.close();

    TestBlogServer server;
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    BlogClient blog;
    blog.LoadPublisher(publisherOf(server.hostWithPort(), 13));
    // The cache file records what was uploaded. It is what lets the second client, which holds no
    // state of its own, skip the uploads.
    blog.PictureCacheFile = dir.filePath(QStringLiteral("uploads.json"));

    const QString pngUrl = QUrl::fromLocalFile(png).toString();
    PostDraft draft;
    draft.title = QStringLiteral("Pictures");
    // The PNG is named twice by its file address, once in double and once in single quotes, and
    // the JPEG by its plain path. The remote and site-relative addresses must come through
    // unchanged. This gives two distinct files, hence "1 of 2" and "2 of 2".
    draft.content = QStringLiteral("<img src=\"%1\"><p>x</p><img src='%1'><img src=\"%2\">"
                                   "<img src=\"http://example.com/remote.png\">"
                                   "<img src=\"/site-media/old.png\">")
                        .arg(pngUrl, jpg);
    // Each file's step counts the files and follows that file's bytes to its size.
    QStringList steps;
    QHash<QString, QList<QPair<qint64, qint64>>> bytes;
    // The callback fires many times per step, so only a change of step text is recorded. Every
    // (done, total) pair is kept under its step for the byte checks.
    blog.SendPost(draft, [&](const QString& step, qint64 done, qint64 total) {
        if (steps.isEmpty() || steps.last() != step)
            steps.append(step);
        bytes[step].append({done, total});
    });
    QCOMPARE(steps, QStringList({QStringLiteral("Uploading picture 1 of 2: photo one.png"),
                                 QStringLiteral("Uploading picture 2 of 2: shot.jpg"),
                                 QStringLiteral("Publishing the post")}));
    // For each file, the first report is (0, size), the last is (size, size) and done never goes
    // down; total is the file's size on disk.
    for (int i = 0; i < 2; ++i) {
        const auto& seen = bytes.value(steps.at(i));
        const qint64 size = QFileInfo(i == 0 ? png : jpg).size();
        QCOMPARE(seen.first(), qMakePair(qint64(0), size));
        QCOMPARE(seen.last(), qMakePair(size, size));
        for (qsizetype k = 1; k < seen.size(); ++k)
            QVERIFY(seen.at(k).first >= seen.at(k - 1).first);
    }
    // Exactly two uploads, in page order, with MIME types taken from the content.
    const QJsonArray uploads = server.state().value(QStringLiteral("uploads")).toArray();
    QCOMPARE(uploads.size(), qsizetype(2));
    QCOMPARE(uploads.at(0).toObject().value(QStringLiteral("type")).toString(),
             QStringLiteral("image/png"));
    QCOMPARE(uploads.at(1).toObject().value(QStringLiteral("type")).toString(),
             QStringLiteral("image/jpeg"));
    const QString sentHtml = lastPost(server).value(QStringLiteral("content")).toString();
    // The uploaded name keeps its space, and both spellings of the PNG point at the same media
    // address.
    const QString media = server.baseAddress() + QStringLiteral("/media/");
    QCOMPARE(sentHtml, QStringLiteral("<img src=\"%1photo one.png\"><p>x</p><img src='%1photo "
                                      "one.png'><img src=\"%1shot.jpg\">"
                                      "<img src=\"http://example.com/remote.png\">"
                                      "<img src=\"/site-media/old.png\">")
                           .arg(media));

    // A second publish, by a new client object, uploads nothing again.
    BlogClient again;
    again.LoadPublisher(publisherOf(server.hostWithPort(), 13));
    again.PictureCacheFile = blog.PictureCacheFile;
    again.SendPost(draft);
    // Still two uploads, and the post content matches the first publish exactly.
    QCOMPARE(server.state().value(QStringLiteral("uploads")).toArray().size(), qsizetype(2));
    QCOMPARE(lastPost(server).value(QStringLiteral("content")).toString(), sentHtml);
}

void TestPublishing::failedUploadSendsNoPost()
{
    TestBlogServer server;
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    BlogClient blog;
    blog.LoadPublisher(publisherOf(server.hostWithPort(), 13));
    PostDraft draft;
    draft.title = QStringLiteral("T");
    // A file address whose file is gone stops the publish with its name.
    draft.content = QStringLiteral("<img src=\"file:///nonexistent/dir/lost.png\">");
    // A file address whose file does not exist throws MarletError. The try block below repeats the
    // send so the message can be inspected.
    QVERIFY_THROWS_EXCEPTION(MarletError, blog.SendPost(draft));
    try {
        blog.SendPost(draft);
    } catch (const MarletError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("lost.png")), qPrintable(e.message()));
    }
    // A server refusing the upload: the file is named, and no post goes out.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pic.png"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(tinyPng());
    f.close();
    // The server rejects the upload with this password. The error must then name the file, and the
    // post must never be sent.
    blog.SetPassword(QStringLiteral("wrong"));
    // A plain path, not a file address, for this case.
    draft.content = QStringLiteral("<img src=\"%1\">").arg(file);
    try {
        blog.SendPost(draft);
        QFAIL("no error");
    } catch (const MarletError& e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Uploading pic.png failed:")),
                 qPrintable(e.message()));
    }
    // Neither attempt stored a post, so the failed upload stopped the publish before the post
    // call.
    QVERIFY(server.state().value(QStringLiteral("posts")).toArray().isEmpty());
}

// One picture, "teal box.png", written every way a document may name it: each spelling is
// uploaded once and replaced, and nothing of the local folder reaches the blog.
void TestPublishing::localPictureSpellings_data()
{
    QTest::addColumn<QString>("body"); // {dir}: the folder's path, {url}: the file's address
    // {url} is the FullyEncoded file address, so the space becomes %20.
    QTest::newRow("file address, encoded") << QStringLiteral("<img src=\"{url}\">");
    QTest::newRow("file address, space as typed")
        << QStringLiteral("<p><img alt=\"t\" src=\"file://{dir}/teal box.png\"></p>");
    QTest::newRow("plain path") << QStringLiteral("<img src=\"{dir}/teal box.png\">");
    QTest::newRow("plain path, encoded") << QStringLiteral("<img src='{dir}/teal%20box.png'>");
    // &#32; is a space and &#x2E; a full stop, so the decoded attribute names "teal box.png".
    QTest::newRow("entities in the attribute")
        << QStringLiteral("<img src=\"file://{dir}/teal&#32;box&#x2E;png\">");
    // Upper-case tag, attribute and scheme with the host localhost. The path after the host starts
    // with the folder.
    QTest::newRow("upper-case scheme, localhost")
        << QStringLiteral("<IMG SRC=\"FILE://localhost{dir}/teal%20box.png\">");
    QTest::newRow("unquoted") << QStringLiteral("<img src=file://{dir}/teal%20box.png>");
    QTest::newRow("dot segments") << QStringLiteral("<img src=\"{dir}/./teal box.png\">");
    // Only the first srcset candidate is local; the remote src and the 3x candidate stay as they
    // are.
    QTest::newRow("srcset candidate")
        << QStringLiteral("<img src=\"https://example.com/a.png\" "
                          "srcset=\"{url} 2x, https://example.com/b.png 3x\">");
    QTest::newRow("picture source")
        << QStringLiteral("<picture><source srcset=\"{url}\"><img src=\"{dir}/teal box.png\">"
                          "</picture>");
    // The same file is named by its address in href and by its path in src, yet it is uploaded
    // once and both are replaced.
    QTest::newRow("link around the picture, two spellings")
        << QStringLiteral("<a href=\"{url}\"><img src=\"{dir}/teal box.png\"></a>");
}

void TestPublishing::localPictureSpellings()
{
    QFETCH(QString, body);
    QTemporaryDir dir;
    // The canonical path resolves symbolic links and dot segments in the temporary folder's path.
    // The HTML and the leak check at the end then both use the resolved spelling.
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    QFile f(folder + QStringLiteral("/teal box.png"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(tinyPng());
    f.close();

    // Static, so one server serves every row, and startOrReset clears its posts and uploads so
    // each row's counts start at zero.
    static TestBlogServer server; // one for all rows
    QVERIFY2(server.startOrReset({}), qPrintable(server.errorText()));
    BlogClient blog;
    blog.LoadPublisher(publisherOf(server.hostWithPort(), 13));
    XmlRpcBlogService service(blog, {});
    BlogPost post;
    post.title = QStringLiteral("Teal");
    post.html = QString(body)
                    .replace(QLatin1String("{dir}"), folder)
                    .replace(QLatin1String("{url}"),
                             QUrl::fromLocalFile(f.fileName()).toString(QUrl::FullyEncoded));
    service.publish(post);

    // Exactly one upload, even in rows that name the file twice.
    QCOMPARE(server.state().value(QStringLiteral("uploads")).toArray().size(), qsizetype(1));
    const QString sent = lastPost(server).value(QStringLiteral("content")).toString();
    QVERIFY2(sent.contains(server.baseAddress() + QStringLiteral("/media/teal box.png")),
             qPrintable(sent));
    // Nothing local reaches the blog: no folder path, no file: scheme in any letter case, and no
    // percent-encoded copy of the name.
    QVERIFY2(!sent.contains(folder), qPrintable(sent));
    QVERIFY2(!sent.contains(QLatin1String("file:"), Qt::CaseInsensitive), qPrintable(sent));
    QVERIFY2(!sent.contains(QLatin1String("teal%20box")), qPrintable(sent));
}

// A post that would still refer to a file on this computer is stopped before anything is sent,
// with the file's name.
void TestPublishing::localFilesStopThePublish_data()
{
    QTest::addColumn<int>("api");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("named");
    // A non-picture local file is not uploaded, so the publish stops and names the decoded "notes
    // v2.pdf".
    QTest::newRow("link to a local document")
        << 13 << QStringLiteral("<p><a href=\"file://{dir}/notes%20v2.pdf\">notes</a></p>")
        << QStringLiteral("notes v2.pdf");
    QTest::newRow("video poster") << 13
                                  << QStringLiteral(
                                         "<video poster=\"file://{dir}/teal%20box.png\"></video>")
                                  << QStringLiteral("teal box.png");
    // A picture address whose file is missing.
    QTest::newRow("missing picture") << 13 << QStringLiteral("<img src=\"file:///gone/lost.png\">")
                                     << QStringLiteral("lost.png");
    // Interface code 1 is used for the case of an interface without uploads, so even an existing
    // picture blocks the publish.
    QTest::newRow("interface without uploads")
        << 1 << QStringLiteral("<img src=\"{dir}/teal box.png\">")
        << QStringLiteral("teal box.png");
}

void TestPublishing::localFilesStopThePublish()
{
    QFETCH(int, api);
    QFETCH(QString, body);
    QFETCH(QString, named);
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("teal box.png")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(tinyPng());
    f.close();

    static TestBlogServer server; // one for all rows
    QVERIFY2(server.startOrReset({}), qPrintable(server.errorText()));
    BlogClient blog;
    blog.LoadPublisher(publisherOf(server.hostWithPort(), api));
    XmlRpcBlogService service(blog, {});
    BlogPost post;
    post.title = QStringLiteral("Local");
    // The raw temporary path is used here, not the canonical one.
    post.html = QString(body).replace(QLatin1String("{dir}"), dir.path());
    try {
        service.publish(post);
        QFAIL("published");
    } catch (const MarletError& e) {
        QVERIFY2(e.message().contains(named), qPrintable(e.message()));
    }
    // Both arrays are empty, so the check happened before the first upload and before the post.
    const QJsonObject state = server.state();
    QVERIFY(state.value(QStringLiteral("posts")).toArray().isEmpty());
    QVERIFY(state.value(QStringLiteral("uploads")).toArray().isEmpty());
}

// Uploads go through the user's picture settings: a picture larger than the chosen size
// arrives scaled down.
void TestPublishing::picturesPreparedBeforeUpload()
{
    QTemporaryDir dir;
    QTemporaryDir media;
    // A 40×20 picture with MaxLongSide 8 gives a scale factor of 8/40. The result should be 8×4
    // with the aspect ratio kept.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString file = dir.filePath(QStringLiteral("wide picture.png"));
    QVERIFY(image.save(file, "PNG"));

    // --media-dir makes the server write uploaded files into media, so the exact bytes it received
    // can be loaded as an image.
    TestBlogServer server({QStringLiteral("--media-dir=") + media.path()});
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    ServiceSettings settings =
        XmlRpcBlogService::settingsOf(publisherOf(server.hostWithPort(), 13));
    // The service takes its password from this callback rather than from the publisher record.
    settings.secret = [] { return QStringLiteral("secret"); };
    settings.pictures.MaxLongSide = 8;
    const BlogServicePtr service = createBlogService(settings);
    BlogPost post;
    post.title = QStringLiteral("Scaled");
    post.html = QStringLiteral("<img src=\"%1\">").arg(QUrl::fromLocalFile(file).toString());
    service->publish(post);

    const QImage sent(media.filePath(QStringLiteral("wide picture.png")));
    QCOMPARE(sent.size(), QSize(8, 4));
    // Scaling keeps the PNG type.
    QCOMPARE(server.state()
                 .value(QStringLiteral("uploads"))
                 .toArray()
                 .at(0)
                 .toObject()
                 .value(QStringLiteral("type"))
                 .toString(),
             QStringLiteral("image/png"));
}

// A fault string of 2 × 1024 × 1024 = 2097152 characters must come out as a short message. It must
// state that length and end with the fault code.
void TestPublishing::longFaultTextIsCut()
{
    TestHttpServer server;
    QVERIFY(server.listen());
    const QByteArray text(2 * 1024 * 1024, 'f');
    server.addResponse(TestHttpServer::xmlResponse(
        "<?xml version=\"1.0\"?><methodResponse><fault><value><struct>"
        "<member><name>faultCode</name><value><int>5</int></value></member>"
        "<member><name>faultString</name><value><string>" +
        text + "</string></value></member></struct></value></fault></methodResponse>"));
    BlogClient blog;
    blog.LoadPublisher(publisherOf(QStringLiteral("127.0.0.1:%1").arg(server.port()), 2));
    try {
        // The method name is arbitrary, because the scripted answer is the same whatever is
        // called.
        blog.Execute(XmlRpcRequest(QStringLiteral("m")));
        QFAIL("no error");
    } catch (const BlogReturnError& e) {
        QVERIFY(e.message().size() < 600);
        QVERIFY(e.message().contains(QStringLiteral("(2097152 characters)")));
        QVERIFY(e.message().endsWith(QStringLiteral("Error Code: 5")));
    }
}

void TestPublishing::postPagesAndStatus()
{
    // Each interface code gets its own fresh server, so both start from the same five posts.
    for (const int api : {13, 2}) {
        TestBlogServer server;
        QVERIFY2(server.start(), qPrintable(server.errorText()));
        BlogClient blog;
        blog.LoadPublisher(publisherOf(server.hostWithPort(), api));
        for (int i = 1; i <= 5; ++i) {
            PostDraft d;
            // &#233; in the title must come back decoded once, as é.
            d.title = QStringLiteral("Post %1 &#233;").arg(i);
            d.content = QStringLiteral("c");
            // Post 2 is a draft. Post 4 is dated 2090 and the others 2020-01-i. Sorted newest
            // first, the order is 4, 5, 3, 2, 1.
            d.publish = i != 2;
            d.date = QDateTime(QDate(i == 4 ? 2090 : 2020, 1, i), QTime(8, 0), Qt::UTC);
            blog.SendPost(d);
        }
        // Offset 0, count 2 gives posts 4 and 5. Offset 2 gives posts 3 and 2, so second.at(1) is
        // the draft.
        const MtPostTitles first = blog.GetPostPage(0, 2);
        const MtPostTitles second = blog.GetPostPage(2, 2);
        QCOMPARE(first.size(), qsizetype(2));
        QCOMPARE(second.size(), qsizetype(2));
        // Newest first by date; the far-future post is scheduled, post 2 a draft.
        QCOMPARE(first.at(0).title, QStringLiteral("Post 4 \u00e9"));
        QCOMPARE(first.at(0).status, QStringLiteral("scheduled"));
        QCOMPARE(first.at(1).title, QStringLiteral("Post 5 \u00e9"));
        QCOMPARE(first.at(1).status, QStringLiteral("published"));
        QCOMPARE(second.at(0).title, QStringLiteral("Post 3 \u00e9"));
        QCOMPARE(second.at(1).status, QStringLiteral("draft"));
        // Offset 4 leaves only post 1, although ten were asked for.
        QCOMPARE(blog.GetPostPage(4, 10).size(), qsizetype(1));
    }
}

void TestPublishing::displayTextDecodedOnce()
{
    // Only one level of entities is decoded: "&amp;amp;" becomes "&amp;", not "&".
    QCOMPARE(BlogClient::DisplayText(QStringLiteral("Caf&#233; &amp;amp; Web &amp; Design")),
             QStringLiteral("Caf\u00e9 &amp; Web & Design"));
    // A "publish" status reads "published". With no status, a future date reads "scheduled" and a
    // past date gives an empty string.
    QCOMPARE(BlogClient::StatusText(QStringLiteral("publish"), QDateTime(), QDateTime()),
             QStringLiteral("published"));
    QCOMPARE(
        BlogClient::StatusText(QString(), QDateTime(QDate(2999, 1, 1), QTime(0, 0)), QDateTime()),
        QStringLiteral("scheduled"));
    QCOMPARE(
        BlogClient::StatusText(QString(), QDateTime(QDate(2001, 1, 1), QTime(0, 0)), QDateTime()),
        QString());
}

void TestPublishing::jobKeepsCallerResponsive()
{
    // The server answers after a while; the caller's timer keeps firing meanwhile.
    TestHttpServer server;
    QVERIFY(server.listen());
    const QByteArray body = "<?xml version=\"1.0\"?><methodResponse><params><param><value>"
                            "<string>late</string></value></param></params></methodResponse>";
    // A Content-Length header lets the client know the answer is complete once the delayed body
    // arrives.
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                            QByteArray::number(body.size()) + "\r\n\r\n";
    // The headers at once, the body after half a second.
    server.addStream(head, body, 500, head.size() + body.size());
    BlogClient source;
    source.LoadPublisher(publisherOf(QStringLiteral("127.0.0.1:%1").arg(server.port()), 2));
    // The job's function returns its result in a std::any, which result<QString>() reads back.
    BlogJob job(source, QStringLiteral("Slow"), [](BlogClient& blog, BlogJob&) {
        return std::any(blog.Execute(XmlRpcRequest(QStringLiteral("m"))).asString());
    });
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&]() { ++ticks; });
    // At 20 ms a tick, a 500 ms wait allows about 25 ticks. At least 5 shows the caller's event
    // loop kept running while the call waited.
    timer.start(20);
    QSignalSpy done(&job, &BlogJob::succeeded);
    job.start();
    // isRunning is true straight after start, so the call does not block start().
    QVERIFY(job.isRunning());
    QVERIFY(done.wait(20000));
    QCOMPARE(job.result<QString>(), QStringLiteral("late"));
    QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
}

void TestPublishing::jobCancelClosesConnection_data()
{
    QTest::addColumn<bool>("upload");
    QTest::newRow("publish waiting for its answer") << false;
    QTest::newRow("upload part-way") << true;
}

void TestPublishing::jobCancelClosesConnection()
{
    QFETCH(bool, upload);
    TestHttpServer server;
    QVERIFY(server.listen());
    // The server takes the request and sends no answer, so the job stays waiting until it is
    // cancelled.
    server.addHang();
    BlogClient source;
    source.LoadPublisher(publisherOf(QStringLiteral("127.0.0.1:%1").arg(server.port()), 13));
    QTemporaryDir dir;
    PostDraft draft;
    draft.title = QStringLiteral("T");
    draft.content = QStringLiteral("<p>c</p>");
    if (upload) {
        const QString file = dir.filePath(QStringLiteral("big.png"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 16 MiB of padding keeps the upload going long enough to cancel it part-way.
        f.write(tinyPng() + QByteArray(16 * 1024 * 1024, 'p'));
        f.close();
        draft.content += QStringLiteral("<img src=\"%1\">").arg(file);
    }
    source.PictureCacheFile = dir.filePath(QStringLiteral("uploads.json"));
    // The draft is captured by value, because the job runs after this scope has set it up.
    // SendPost's progress is forwarded through running.reportProgress.
    BlogJob job(source, QStringLiteral("Publishing"), [draft](BlogClient& blog, BlogJob& running) {
        return std::any(blog.SendPost(
            draft, [&](const QString& s, qint64 d, qint64 t) { running.reportProgress(s, d, t); }));
    });
    QSignalSpy progress(&job, &BlogJob::progress);
    QSignalSpy cancelled(&job, &BlogJob::cancelled);
    QSignalSpy finished(&job, &BlogJob::finished);
    job.start();
    // Cancel once the request is under way (part of the upload sent, or the post sent).
    QTRY_VERIFY_WITH_TIMEOUT(upload ? progress.size() >= 2 : server.requestCount() >= 1, 20000);
    job.cancel();
    // finished may already have been emitted before wait() starts, so one recorded emission also
    // counts.
    QVERIFY(finished.wait(10000) || finished.size() == 1);
    QCOMPARE(cancelled.size(), 1);
    QVERIFY(!job.isRunning());
    // Nothing remembered as uploaded, and the post never completed.
    QVERIFY(!QFile::exists(source.PictureCacheFile));
}
