/*
 * Runs the marlet-cli program against a TestBlogServer and recording TestHttpServers in one long
 * scenario, checking exit codes, JSON output and the exact request bytes. runCli gives each run
 * the same installation folder and sets the password only through the environment. Later steps
 * depend on earlier ones: the id printed by "publishers add" is reused by publish, recent,
 * categories and upload, and post 1 created by publish is then deleted. Exit code 0 is success. 1
 * is a reported failure, such as a server fault or an answer that is not XML-RPC. 2 is a refused
 * invocation, such as a password on the command line.
 */
#include "tst_Publishing.h"

#include "CliRunner.h"
#include "TestBlogServer.h"
#include "TestHttpServer.h"
#include "XmlRpcRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs marlet-cli on an installation folder; the password, if any, comes from the environment.
CliResult runCli(const QString& appFolder, const QStringList& args,
                 const QString& password = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An inherited password variable is removed first, so a run has a password only when one is
    // passed. An empty string means none.
    env.remove(QStringLiteral("MARLET_BLOG_PASSWORD"));
    if (!password.isEmpty())
        env.insert(QStringLiteral("MARLET_BLOG_PASSWORD"), password);
    // The installation folder option comes before the command's own arguments, and standard input
    // is empty.
    return RunMarletCli(QStringList{QStringLiteral("--app-folder"), appFolder} + args, QByteArray(),
                        env);
}

} // namespace

void TestPublishing::cliAgainstLocalServers()
{
    // Settings written by "publishers add" land in this folder, so later runs that pass
    // --publisher find the stored record.
    QTemporaryDir app;
    TestBlogServer server({QStringLiteral("--int-ids")});
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    // Connection options for runs without a stored publisher; their password comes from runCli's
    // argument.
    const QStringList direct{QStringLiteral("--api"),      QStringLiteral("2"),
                             QStringLiteral("--host"),     server.hostWithPort(),
                             QStringLiteral("--endpoint"), QStringLiteral("/xmlrpc"),
                             QStringLiteral("--user"),     QStringLiteral("alice"),
                             QStringLiteral("--blog-id"),  QStringLiteral("1")};

    // Raw call: the exact request reaches the server; the result prints as JSON.
    TestHttpServer recorder;
    QVERIFY(recorder.listen());
    recorder.addResponse(TestHttpServer::xmlResponse(
        "<?xml version=\"1.0\"?><methodResponse><params><param><value>"
        "<struct><member><name>userid</name><value><int>7</int></value></member>"
        "</struct></value></param></params></methodResponse>"));
    // The JSON array parameters map to string, string, int and boolean. "a&b" must be escaped
    // exactly as XmlRpcRequest escapes it.
    CliResult r =
        runCli(app.path(),
               QStringList{QStringLiteral("blog"), QStringLiteral("call"),
                           QStringLiteral("mt.getRecentPostTitles"),
                           QStringLiteral("[\"1\", \"a&b\", 5, true]"), QStringLiteral("--api"),
                           QStringLiteral("2"), QStringLiteral("--host"),
                           QStringLiteral("127.0.0.1:") + QString::number(recorder.port()),
                           QStringLiteral("--endpoint"), QStringLiteral("/rpc"),
                           QStringLiteral("--user"), QStringLiteral("u")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.json().value(QStringLiteral("userid")).toInt(), 7);
    XmlRpcRequest expected(QStringLiteral("mt.getRecentPostTitles"));
    expected.addString(QStringLiteral("1"));
    expected.addString(QStringLiteral("a&b"));
    expected.addInt(5);
    expected.addBoolean(true);
    QCOMPARE(recorder.requests().size(), qsizetype(1));
    // The request ends with the blank line after the headers followed by a body equal byte for
    // byte to the one built here.
    QVERIFY(recorder.requests().at(0).endsWith(QByteArray("\r\n\r\n" + expected.toBytes())));

    // A fault is an error; a password on the command line is refused.
    r = runCli(app.path(), QStringList{QStringLiteral("blog"), QStringLiteral("userinfo")} + direct,
               QStringLiteral("wrong"));
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.contains("Error Message: Bad login/pass combination.\r\nError Code: 403"));
    // --password on the command line is refused with exit 2 before any call.
    r = runCli(app.path(), QStringList{QStringLiteral("blog"), QStringLiteral("userinfo"),
                                       QStringLiteral("--password"), QStringLiteral("secret")} +
                               direct);
    QCOMPARE(r.exitCode, 2);

    // A stored publisher, its password from a file.
    QFile pw(app.filePath(QStringLiteral("pw.txt")));
    QVERIFY(pw.open(QIODevice::WriteOnly));
    // The trailing newline in the file must not become part of the password, since "secret" is
    // what the server accepts.
    pw.write("secret\n");
    pw.close();
    r = runCli(app.path(), QStringList{QStringLiteral("publishers"), QStringLiteral("add"),
                                       QStringLiteral("--name"), QStringLiteral("Local"),
                                       QStringLiteral("--password-file"), pw.fileName()} +
                               direct);
    QCOMPARE(r.exitCode, 0);
    const QString id = QString::number(r.json().value(QStringLiteral("UniqueID")).toInt());
    // The stored publisher is printed without its password.
    QVERIFY(!r.out.contains("secret"));

    QFile content(app.filePath(QStringLiteral("post.html")));
    QVERIFY(content.open(QIODevice::WriteOnly));
    content.write(QStringLiteral("<p>Caf\u00e9</p>").toUtf8());
    content.close();
    // No password is passed, so this publish relies on the stored publisher's. A new category
    // containing & and ! is created on the way.
    r = runCli(app.path(),
               {QStringLiteral("blog"), QStringLiteral("publish"), QStringLiteral("--publisher"),
                id, QStringLiteral("--title"), QStringLiteral("Hello"), QStringLiteral("--content"),
                content.fileName(), QStringLiteral("--category"), QStringLiteral("Web & Design!")});
    QCOMPARE(r.exitCode, 0);
    // The server's integer ids are printed as a JSON string.
    QCOMPARE(r.json().value(QStringLiteral("postid")).toString(), QStringLiteral("1"));
    const QJsonObject post =
        server.state().value(QStringLiteral("posts")).toArray().at(0).toObject();
    QCOMPARE(post.value(QStringLiteral("content")).toString(), QStringLiteral("<p>Caf\u00e9</p>"));
    QCOMPARE(post.value(QStringLiteral("categories")).toArray().at(0).toString(),
             QStringLiteral("Web & Design!"));

    r = runCli(app.path(), {QStringLiteral("blog"), QStringLiteral("recent"),
                            QStringLiteral("--publisher"), id});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.document().array().at(0).toObject().value(QStringLiteral("title")).toString(),
             QStringLiteral("Hello"));
    r = runCli(app.path(), {QStringLiteral("blog"), QStringLiteral("categories"),
                            QStringLiteral("--publisher"), id});
    // The server's existing categories followed by the one the publish created.
    QCOMPARE(r.document().array(),
             (QJsonArray{QStringLiteral("Main Page"), QStringLiteral("Web Design"),
                         QStringLiteral("Web & Design!")}));
    // Any file can be uploaded; --remote-name sets the name under /media/.
    r = runCli(app.path(), {QStringLiteral("blog"), QStringLiteral("upload"), pw.fileName(),
                            QStringLiteral("--remote-name"), QStringLiteral("a.txt"),
                            QStringLiteral("--publisher"), id});
    QCOMPARE(r.json().value(QStringLiteral("url")).toString(),
             server.baseAddress() + QStringLiteral("/media/a.txt"));
    r = runCli(app.path(),
               QStringList{QStringLiteral("blog"), QStringLiteral("delete"), QStringLiteral("1")} +
                   direct,
               QStringLiteral("secret"));
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(server.state().value(QStringLiteral("deleted")).toArray().at(0).toString(),
             QStringLiteral("1"));

    // Discovery from the blog's home address reports the endpoint /xmlrpc and the interface code
    // 2.
    r = runCli(app.path(), {QStringLiteral("blog"), QStringLiteral("discover"),
                            server.baseAddress() + QStringLiteral("/")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.json().value(QStringLiteral("EndPoint")).toString(), QStringLiteral("/xmlrpc"));
    QCOMPARE(r.json().value(QStringLiteral("Code")).toInt(), 2);

    // The password goes in the call's parameters only through its placeholder.
    recorder.addResponse(TestHttpServer::xmlResponse(
        "<?xml version=\"1.0\"?><methodResponse><params><param><value><int>1</int></value>"
        "</param></params></methodResponse>"));
    const QStringList recorded{QStringLiteral("--api"),
                               QStringLiteral("2"),
                               QStringLiteral("--host"),
                               QStringLiteral("127.0.0.1:") + QString::number(recorder.port()),
                               QStringLiteral("--endpoint"),
                               QStringLiteral("/rpc"),
                               QStringLiteral("--user"),
                               QStringLiteral("u")};
    // The {{password}} placeholder in the parameters is replaced by the environment password and
    // sent as UTF-8. Without a password, as in the next run, the call is refused with exit 2.
    r = runCli(app.path(),
               QStringList{QStringLiteral("blog"), QStringLiteral("call"), QStringLiteral("m"),
                           QStringLiteral("[\"u\", \"{{password}}\"]")} +
                   recorded,
               QStringLiteral("s3cr\u00e9t"));
    QCOMPARE(r.exitCode, 0);
    QVERIFY(recorder.requests().last().contains(
        QStringLiteral("<value><string>s3cr\u00e9t</string></value>").toUtf8()));
    r = runCli(app.path(), QStringList{QStringLiteral("blog"), QStringLiteral("call"),
                                       QStringLiteral("m"), QStringLiteral("[\"{{password}}\"]")} +
                               recorded);
    QCOMPARE(r.exitCode, 2);

    // An answer that is no XML-RPC response is an error, not an empty list.
    TestHttpServer page;
    QVERIFY(page.listen());
    // An HTML page with status 200 must be reported as an error with exit 1, not read as an empty
    // list of blogs.
    page.addResponse(TestHttpServer::httpResponse(
        200, "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body>Blog</body></html>",
        {{"Content-Type", "text/html"}}));
    r = runCli(app.path(), {QStringLiteral("blog"), QStringLiteral("blogs"),
                            QStringLiteral("--api"), QStringLiteral("2"), QStringLiteral("--host"),
                            QStringLiteral("127.0.0.1:") + QString::number(page.port()),
                            QStringLiteral("--endpoint"), QStringLiteral("/"),
                            QStringLiteral("--user"), QStringLiteral("u")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("not an XML-RPC response"), r.err.constData());

    // Drafts with fields, a local picture from --image-folder, get, edit, pages, categories.
    QFile picture(app.filePath(QStringLiteral("pic.png")));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    // The same one-pixel PNG as tinyPng. The content names it by the relative "pic.png", which
    // --image-folder resolves against the installation folder.
    picture.write(QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42"
                                         "mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="));
    picture.close();
    QVERIFY(content.open(QIODevice::WriteOnly | QIODevice::Truncate));
    content.write(QStringLiteral("<p>Caf\u00e9</p><img src=\"pic.png\">").toUtf8());
    content.close();
    const QStringList wp = {QStringLiteral("--api"),      QStringLiteral("13"),
                            QStringLiteral("--host"),     server.hostWithPort(),
                            QStringLiteral("--endpoint"), QStringLiteral("/xmlrpc"),
                            QStringLiteral("--user"),     QStringLiteral("alice"),
                            QStringLiteral("--blog-id"),  QStringLiteral("1")};
    // --draft gives status "draft". The date given with a Z suffix is stored as date_gmt without
    // it, and the picture's address becomes the server's media address.
    r = runCli(app.path(),
               QStringList{QStringLiteral("blog"), QStringLiteral("publish"),
                           QStringLiteral("--title"), QStringLiteral("Draft \u2014 one"),
                           QStringLiteral("--content"), content.fileName(),
                           QStringLiteral("--image-folder"), app.path(), QStringLiteral("--draft"),
                           QStringLiteral("--tags"), QStringLiteral("x, y"),
                           QStringLiteral("--date"), QStringLiteral("2001-02-03T04:05:06Z")} +
                   wp,
               QStringLiteral("secret"));
    QCOMPARE(r.exitCode, 0);
    const QString draftID = r.json().value(QStringLiteral("postid")).toString();
    QCOMPARE(r.json().value(QStringLiteral("published")).toBool(), false);
    const QJsonObject draft =
        server.state().value(QStringLiteral("posts")).toArray().last().toObject();
    QCOMPARE(draft.value(QStringLiteral("status")).toString(), QStringLiteral("draft"));
    QCOMPARE(
        draft.value(QStringLiteral("content")).toString(),
        QStringLiteral("<p>Caf\u00e9</p><img src=\"%1/media/pic.png\">").arg(server.baseAddress()));
    QCOMPARE(draft.value(QStringLiteral("date_gmt")).toString(),
             QStringLiteral("2001-02-03T04:05:06"));

    // get prints the date back in UTC with a Z suffix, along with the title and tags as sent.
    r = runCli(app.path(), QStringList{QStringLiteral("blog"), QStringLiteral("get"), draftID} + wp,
               QStringLiteral("secret"));
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.json().value(QStringLiteral("title")).toString(),
             QStringLiteral("Draft \u2014 one"));
    QCOMPARE(r.json().value(QStringLiteral("tags")).toString(), QStringLiteral("x, y"));
    QCOMPARE(r.json().value(QStringLiteral("date")).toString(),
             QStringLiteral("2001-02-03T04:05:06Z"));

    // edit sends only the new title and --publish. The tags "x, y" set earlier stay on the server,
    // and the 2001 date is past, so the status is "publish".
    r = runCli(app.path(),
               QStringList{QStringLiteral("blog"), QStringLiteral("edit"), draftID,
                           QStringLiteral("--title"), QStringLiteral("Now public"),
                           QStringLiteral("--publish")} +
                   wp,
               QStringLiteral("secret"));
    QCOMPARE(r.exitCode, 0);
    const QJsonObject edited =
        server.state().value(QStringLiteral("posts")).toArray().last().toObject();
    QCOMPARE(edited.value(QStringLiteral("title")).toString(), QStringLiteral("Now public"));
    QCOMPARE(edited.value(QStringLiteral("status")).toString(), QStringLiteral("publish"));
    QCOMPARE(edited.value(QStringLiteral("mt_keywords")).toString(), QStringLiteral("x, y"));

    // Offset 0 with count 1 returns one entry, and each entry carries a status field.
    r = runCli(app.path(),
               QStringList{QStringLiteral("blog"), QStringLiteral("posts"),
                           QStringLiteral("--offset"), QStringLiteral("0"),
                           QStringLiteral("--count"), QStringLiteral("1")} +
                   wp,
               QStringLiteral("secret"));
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.document().array().size(), qsizetype(1));
    QVERIFY(r.document().array().at(0).toObject().contains(QStringLiteral("status")));

    // The added category, with & and a non-ASCII letter, is read back unchanged by the next
    // listing.
    r = runCli(app.path(),
               QStringList{QStringLiteral("blog"), QStringLiteral("categories"),
                           QStringLiteral("add"), QStringLiteral("Road trips & caf\u00e9s")} +
                   wp,
               QStringLiteral("secret"));
    QCOMPARE(r.exitCode, 0);
    r = runCli(app.path(), QStringList{QStringLiteral("blog"), QStringLiteral("categories")} + wp,
               QStringLiteral("secret"));
    QVERIFY(r.document().array().contains(QStringLiteral("Road trips & caf\u00e9s")));

    // A file item has nothing to add to the WorkPad without its files: said, and exit 1.
    r = runCli(app.path(),
               {QStringLiteral("workpad"), QStringLiteral("add"), QStringLiteral("--type"),
                QStringLiteral("2"), QStringLiteral("--title"), QStringLiteral("X"),
                QStringLiteral("--url"), QStringLiteral("U")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("uploaded to the blog"), r.err.constData());
}
