#include "RelativeLinkFixer.h"
#include "UrlParts.h"
#include "Urls.h"

#include <QTest>

using namespace Urls;

namespace {
const QString kBase = QStringLiteral("http://www.example.com/a/b/page.htm");
}

class TestUrl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void clearAndParts();
    void helpers();
    void resolve_data();
    void resolve();
    void fixRelativeURLs_data();
    void fixRelativeURLs();
    void fixRelativeURLsEmptyBase();
    void cacheFileToURL();
};

void TestUrl::parse_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("bookmark");
    QTest::addColumn<bool>("forwardSlashes");

    QTest::newRow("all parts") << QStringLiteral("http://www.example.com/a/b/page.htm?x=1#top")
                               << QStringLiteral("http") << QStringLiteral("www.example.com")
                               << QStringLiteral("/a/b/") << QStringLiteral("page.htm")
                               << QStringLiteral("x=1") << QStringLiteral("top") << true;
    QTest::newRow("last segment without dot is a directory")
        << QStringLiteral("http://www.example.com/a/b/sub") << QStringLiteral("http")
        << QStringLiteral("www.example.com") << QStringLiteral("/a/b/sub/") << QString()
        << QString() << QString() << true;
    QTest::newRow("with a query it is a file")
        << QStringLiteral("http://www.example.com/a/b/sub?q=1") << QStringLiteral("http")
        << QStringLiteral("www.example.com") << QStringLiteral("/a/b/") << QStringLiteral("sub")
        << QStringLiteral("q=1") << QString() << true;
    QTest::newRow("host only") << QStringLiteral("http://www.example.com") << QStringLiteral("http")
                               << QStringLiteral("www.example.com") << QStringLiteral("/")
                               << QString() << QString() << QString() << true;
    QTest::newRow("port and prefix case")
        << QStringLiteral("HTTP://Example.com:8080/x.html") << QStringLiteral("HTTP")
        << QStringLiteral("Example.com:8080") << QStringLiteral("/") << QStringLiteral("x.html")
        << QString() << QString() << true;
    QTest::newRow("bookmark without query")
        << QStringLiteral("page.htm#sec") << QString() << QString() << QString()
        << QStringLiteral("page.htm") << QString() << QStringLiteral("sec") << true;
    QTest::newRow("network reference")
        << QStringLiteral("//cdn.example.com/lib.js") << QStringLiteral("http")
        << QStringLiteral("cdn.example.com") << QStringLiteral("/") << QStringLiteral("lib.js")
        << QString() << QString() << true;
    QTest::newRow("host without scheme")
        << QStringLiteral("www.example.com/index.html") << QString()
        << QStringLiteral("www.example.com") << QStringLiteral("/") << QStringLiteral("index.html")
        << QString() << QString() << true;
    QTest::newRow("relative path has no host")
        << QStringLiteral("images/photo") << QString() << QString()
        << QStringLiteral("images/photo/") << QString() << QString() << QString() << true;
    QTest::newRow("dotted first segment too short for a host")
        << QStringLiteral("a./c.gif") << QString() << QString() << QStringLiteral("a./")
        << QStringLiteral("c.gif") << QString() << QString() << true;
    QTest::newRow("windows path") << QStringLiteral("C:\\dir\\file.txt") << QString() << QString()
                                  << QStringLiteral("C:\\dir\\") << QStringLiteral("file.txt")
                                  << QString() << QString() << false;
    QTest::newRow("file url") << QStringLiteral("file:///C:/dir/a.txt") << QStringLiteral("file")
                              << QString() << QStringLiteral("/C:/dir/") << QStringLiteral("a.txt")
                              << QString() << QString() << true;
    QTest::newRow("scheme without slashes")
        << QStringLiteral("mailto:me@example.com") << QString() << QString()
        << QStringLiteral("mailto:") << QStringLiteral("me@example.com") << QString() << QString()
        << true;
    QTest::newRow("empty") << QString() << QString() << QString() << QString() << QString()
                           << QString() << QString() << false;
}

void TestUrl::parse()
{
    QFETCH(QString, url);
    const UrlParts info(url);
    QTEST(info.Protocol, "protocol");
    QTEST(info.Host, "host");
    QTEST(info.Path, "path");
    QTEST(info.FileName, "fileName");
    QTEST(info.Query, "query");
    QTEST(info.Bookmark, "bookmark");
    QTEST(info.ForwardSlashes, "forwardSlashes");
    QCOMPARE(info.URL, url);
}

void TestUrl::clearAndParts()
{
    UrlParts info(QStringLiteral("https://h.org/x.htm?q=2#b"));
    QCOMPARE(info.ProtocolPrefix(), QStringLiteral("https://"));
    QCOMPARE(info.QueryPart(), QStringLiteral("?q=2"));
    info.Clear();
    QVERIFY(info.URL.isEmpty() && info.Host.isEmpty() && info.Bookmark.isEmpty());
    QVERIFY(!info.ForwardSlashes);
    QCOMPARE(info.ProtocolPrefix(), QString());
    QCOMPARE(info.QueryPart(), QString());
    // Parsing again starts from scratch: no part of an earlier address survives.
    info.URL = QStringLiteral("C:\\x\\y.txt");
    info.Parse();
    QCOMPARE(info.Protocol, QString());
    QCOMPARE(info.Path, QStringLiteral("C:\\x\\"));
}

void TestUrl::helpers()
{
    QCOMPARE(StripLeadingSlash(QStringLiteral("\\a/")), QStringLiteral("a/"));
    QCOMPARE(StripTrailingSlash(QStringLiteral("/a\\")), QStringLiteral("/a"));
    QCOMPARE(StripTrailingSlash(QString()), QString());
    QVERIFY(UsesForwardSlashes(QStringLiteral("abc")));
    QVERIFY(UsesForwardSlashes(QStringLiteral("a\\b/c")));
    QVERIFY(!UsesForwardSlashes(QStringLiteral("a\\b")));
    QCOMPARE(SplitQuery(QStringLiteral("a?b?c")),
             std::make_pair(QStringLiteral("a"), QStringLiteral("b?c")));
    QCOMPARE(SplitBookmark(QStringLiteral("a")), std::make_pair(QStringLiteral("a"), QString()));
    QCOMPARE(DetectProtocol(QStringLiteral("ftp://x")), QStringLiteral("ftp"));
    QCOMPARE(DetectProtocol(QStringLiteral("//x")), QStringLiteral("http"));
    QCOMPARE(DetectProtocol(QStringLiteral("x//y")), QString());
    QCOMPARE(ExtractHost(QStringLiteral("http://h.org/x"), QString()), QStringLiteral("h.org"));
    QCOMPARE(ExtractHost(QStringLiteral("//h.org/x"), QString()), QStringLiteral("h.org"));
    QCOMPARE(EnsureTrailingSeparator(QString(), QLatin1Char('/')), QStringLiteral("/"));
    QCOMPARE(EnsureTrailingSeparator(QStringLiteral("a/"), QLatin1Char('/')), QStringLiteral("a/"));
    QCOMPARE(LastURLPart(QStringLiteral("c:x"), QLatin1Char('/')), QStringLiteral("x"));
    QCOMPARE(LastURLPart(QStringLiteral("a/b:c/d"), QLatin1Char('/')), QStringLiteral("d"));
    QCOMPARE(URLFileName(QStringLiteral("C:\\d\\f.txt")), QStringLiteral("f.txt"));
    QCOMPARE(URLFileName(QStringLiteral("http://h/d/f.txt")), QStringLiteral("f.txt"));
}

void TestUrl::resolve_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("expected");
    const QString h = QStringLiteral("http://www.example.com");
    QTest::newRow("directory link")
        << kBase << QStringLiteral("images/photo") << h + QStringLiteral("/a/b/images/photo/");
    QTest::newRow("file") << kBase << QStringLiteral("x.gif") << h + QStringLiteral("/a/b/x.gif");
    QTest::newRow("dot slash stays")
        << kBase << QStringLiteral("./x.gif") << h + QStringLiteral("/a/b/./x.gif");
    QTest::newRow("parent") << kBase << QStringLiteral("../img/x.gif")
                            << h + QStringLiteral("/a/img/x.gif");
    QTest::newRow("root") << kBase << QStringLiteral("/img/x.gif")
                          << h + QStringLiteral("/img/x.gif");
    QTest::newRow("too many parents")
        << kBase << QStringLiteral("../../../../x.gif") << h + QStringLiteral("/x.gif");
    QTest::newRow("parent keeps query and bookmark")
        << kBase << QStringLiteral("../p.htm?x=1#y") << h + QStringLiteral("/a/p.htm?x=1#y");
    QTest::newRow("bookmark dropped")
        << kBase << QStringLiteral("x.htm?q=1#frag") << h + QStringLiteral("/a/b/x.htm?q=1");
    QTest::newRow("root keeps query")
        << kBase << QStringLiteral("/s?q=1#r") << h + QStringLiteral("/s?q=1");
    QTest::newRow("backslashes become slashes")
        << kBase << QStringLiteral("sub\\x.gif") << h + QStringLiteral("/a/b/sub/x.gif");
    QTest::newRow("absolute unchanged")
        << kBase << QStringLiteral("https://o.org/Y") << QStringLiteral("https://o.org/Y");
    QTest::newRow("network reference unchanged")
        << kBase << QStringLiteral("//cdn.org/x.gif") << QStringLiteral("//cdn.org/x.gif");
    QTest::newRow("unc unchanged") << kBase << QStringLiteral("\\\\srv\\share\\f.txt")
                                   << QStringLiteral("\\\\srv\\share\\f.txt");
    QTest::newRow("mailto is relative") << kBase << QStringLiteral("mailto:me@example.com")
                                        << h + QStringLiteral("/a/b/mailto:me@example.com");
    QTest::newRow("base with port")
        << QStringLiteral("http://h.org:8080/d/") << QStringLiteral("/x.gif")
        << QStringLiteral("http://h.org:8080/x.gif");
    QTest::newRow("local base, root link")
        << QStringLiteral("C:\\docs\\page.htm") << QStringLiteral("/img/a.gif")
        << QStringLiteral("file://C:/docs/img/a.gif");
    QTest::newRow("file base, root link")
        << QStringLiteral("file:///C:/docs/page.htm") << QStringLiteral("/a.gif")
        << QStringLiteral("file:///C:/docs/a.gif");
    QTest::newRow("local base, relative link")
        << QStringLiteral("C:\\docs\\page.htm") << QStringLiteral("img\\a.gif")
        << QStringLiteral("C:/docs/img/a.gif");
    // The drive is the root of a local path: climbing above it keeps it.
    QTest::newRow("local base, too many parents")
        << QStringLiteral("C:\\docs\\page.htm") << QStringLiteral("../../../x.gif")
        << QStringLiteral("C:/x.gif");
}

void TestUrl::resolve()
{
    QFETCH(QString, base);
    QFETCH(QString, link);
    QFETCH(QString, expected);
    QCOMPARE(ResolveURL(base, link), expected);
}

void TestUrl::fixRelativeURLs_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    const QString d = QStringLiteral("http://www.example.com/a/b/");
    QTest::newRow("unquoted gets double quotes")
        << QStringLiteral("<a href=x.htm>t</a>")
        << QStringLiteral("<a href=\"") + d + QStringLiteral("x.htm\">t</a>\r\n");
    QTest::newRow("single quotes kept, name as written, other attributes kept")
        << QStringLiteral("<IMG Src='p.gif' ALT=x>")
        << QStringLiteral("<IMG Src='") + d + QStringLiteral("p.gif' ALT=x>\r\n");
    QTest::newRow("quoted value with blank")
        << QStringLiteral("<a href=\"my page.htm\">")
        << QStringLiteral("<a href=\"") + d + QStringLiteral("my page.htm\">\r\n");
    QTest::newRow("absolute link untouched, line ends normalised")
        << QStringLiteral("<a  href=\"http://o.org/\">o</a>\nx")
        << QStringLiteral("<a  href=\"http://o.org/\">o</a>\r\nx\r\n");
    QTest::newRow("rebuilt tag has single blanks")
        << QStringLiteral("<a  class=c   href=x.htm >")
        << QStringLiteral("<a class=c href=\"") + d + QStringLiteral("x.htm\">\r\n");
    QTest::newRow("tag on several lines keeps its line breaks")
        << QStringLiteral("<a\nhref=x.htm\r\nclass=c>t</a>")
        << QStringLiteral("<a\r\n href=\"") + d + QStringLiteral("x.htm\"\r\n class=c>t</a>\r\n");
    QTest::newRow("other tags untouched")
        << QStringLiteral("<link href=x.css><script src=s.js>")
        << QStringLiteral("<link href=x.css><script src=s.js>\r\n");
    QTest::newRow("blanks around equals defeat the lookup")
        << QStringLiteral("<a href = \"x.htm\">") << QStringLiteral("<a href = \"x.htm\">\r\n");
    QTest::newRow("stray quote kept")
        << QStringLiteral("<img src=x.gif alt=don't>")
        << QStringLiteral("<img src=\"") + d + QStringLiteral("x.gif\" alt=don't>\r\n");
    QTest::newRow("closing tag and comment untouched")
        << QStringLiteral("<!-- <a href=c.htm> --></A>")
        << QStringLiteral("<!-- <a href=c.htm> --></A>\r\n");
    QTest::newRow("every link of many")
        << QStringLiteral("<a href=1.htm>1</a><img src=/2.gif><a href=../3.htm>3</a>")
        << QStringLiteral("<a href=\"") + d +
               QStringLiteral("1.htm\">1</a><img src=\"http://www.example.com/2.gif\">"
                              "<a href=\"http://www.example.com/a/3.htm\">3</a>\r\n");
}

void TestUrl::fixRelativeURLs()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(FixRelativeURLs(kBase, html), expected);
    QCOMPARE(RelativeLinkFixer::FixRelativeURLs(kBase, html), expected);
}

void TestUrl::fixRelativeURLsEmptyBase()
{
    const QString html = QStringLiteral("<a href=x.htm>\nno CR");
    QCOMPARE(FixRelativeURLs(QString(), html), html);
    QCOMPARE(FixRelativeURLs(kBase, QString()), QString());
}

void TestUrl::cacheFileToURL()
{
    QCOMPARE(CacheFileToURL(QStringLiteral("/tmp/not-in-any-cache.gif")), QString());
}

QTEST_GUILESS_MAIN(TestUrl)
#include "tst_url.moc"
