/*
 * Checks the Urls helpers, UrlParts and RelativeLinkFixer. UrlParts splits an address into
 * protocol, host, path, file name, query and bookmark while keeping the input in URL. ResolveURL
 * joins a link onto a base address. FixRelativeURLs and FixClipURLs rewrite link attributes in
 * HTML into absolute addresses. Each _data function fills columns that its matching slot reads
 * back by name with QFETCH or QTEST, so the two must use the same column names. kBase is shared by
 * the resolve and FixRelativeURLs rows, which is why their expected addresses sit under /a/b/.
 */
#include "RelativeLinkFixer.h"
#include "UrlParts.h"
#include "Urls.h"

#include <QTest>

using namespace Urls;

namespace {
// Base page for resolve_data and the FixRelativeURLs rows: its folder is /a/b/ and its file name
// is page.htm, and relative expectations are built on these.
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
    void fixClipURLs_data();
    void fixClipURLs();
    void srcset_data();
    void srcset();
    void addressesAndNames();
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
    // forwardSlashes is false for the drive path with backslashes and for the empty address, and
    // true in every other row.
    QTest::addColumn<bool>("forwardSlashes");

    // Each part comes out without its delimiter: the query has no '?' and the bookmark has no '#'.
    // The path keeps its leading and trailing slash.
    QTest::newRow("all parts") << QStringLiteral("http://www.example.com/a/b/page.htm?x=1#top")
                               << QStringLiteral("http") << QStringLiteral("www.example.com")
                               << QStringLiteral("/a/b/") << QStringLiteral("page.htm")
                               << QStringLiteral("x=1") << QStringLiteral("top") << true;
    // With no dot in the last segment and no query, the segment is taken as a folder, so the path
    // gains a trailing slash and the file name is empty.
    QTest::newRow("last segment without dot is a directory")
        << QStringLiteral("http://www.example.com/a/b/sub") << QStringLiteral("http")
        << QStringLiteral("www.example.com") << QStringLiteral("/a/b/sub/") << QString()
        << QString() << QString() << true;
    // A query makes the same undotted segment a file name.
    QTest::newRow("with a query it is a file")
        << QStringLiteral("http://www.example.com/a/b/sub?q=1") << QStringLiteral("http")
        << QStringLiteral("www.example.com") << QStringLiteral("/a/b/") << QStringLiteral("sub")
        << QStringLiteral("q=1") << QString() << true;
    // A bare host gets "/" as its path.
    QTest::newRow("host only") << QStringLiteral("http://www.example.com") << QStringLiteral("http")
                               << QStringLiteral("www.example.com") << QStringLiteral("/")
                               << QString() << QString() << QString() << true;
    // The protocol keeps its written case, and the port stays part of the host.
    QTest::newRow("port and prefix case")
        << QStringLiteral("HTTP://Example.com:8080/x.html") << QStringLiteral("HTTP")
        << QStringLiteral("Example.com:8080") << QStringLiteral("/") << QStringLiteral("x.html")
        << QString() << QString() << true;
    // A bare file name with a bookmark has no protocol, host or path.
    QTest::newRow("bookmark without query")
        << QStringLiteral("page.htm#sec") << QString() << QString() << QString()
        << QStringLiteral("page.htm") << QString() << QStringLiteral("sec") << true;
    // An address starting with // gets http as its protocol, while URL still holds it as written.
    QTest::newRow("network reference")
        << QStringLiteral("//cdn.example.com/lib.js") << QStringLiteral("http")
        << QStringLiteral("cdn.example.com") << QStringLiteral("/") << QStringLiteral("lib.js")
        << QString() << QString() << true;
    // A dotted first segment counts as a host even without a scheme.
    QTest::newRow("host without scheme")
        << QStringLiteral("www.example.com/index.html") << QString()
        << QStringLiteral("www.example.com") << QStringLiteral("/") << QStringLiteral("index.html")
        << QString() << QString() << true;
    QTest::newRow("relative path has no host")
        << QStringLiteral("images/photo") << QString() << QString()
        << QStringLiteral("images/photo/") << QString() << QString() << QString() << true;
    // "a." stays a folder in the path and is not taken as a host.
    QTest::newRow("dotted first segment too short for a host")
        << QStringLiteral("a./c.gif") << QString() << QString() << QStringLiteral("a./")
        << QStringLiteral("c.gif") << QString() << QString() << true;
    // A drive path keeps its backslashes in the path.
    QTest::newRow("windows path") << QStringLiteral("C:\\dir\\file.txt") << QString() << QString()
                                  << QStringLiteral("C:\\dir\\") << QStringLiteral("file.txt")
                                  << QString() << QString() << false;
    QTest::newRow("file url") << QStringLiteral("file:///C:/dir/a.txt") << QStringLiteral("file")
                              << QString() << QStringLiteral("/C:/dir/") << QStringLiteral("a.txt")
                              << QString() << QString() << true;
    // A scheme not followed by // is not read as a protocol: "mailto:" becomes the path and the
    // rest becomes the file name.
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
    // URL equals the input in every row, whatever the split.
    QCOMPARE(info.URL, url);
}

void TestUrl::clearAndParts()
{
    UrlParts info(QStringLiteral("https://h.org/x.htm?q=2#b"));
    // ProtocolPrefix adds "://" to the protocol and QueryPart adds '?' to the query; both are
    // empty after Clear.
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
    // '/' and '\\' count alike as slashes, and each strip function changes only its own end of the
    // string.
    QCOMPARE(StripLeadingSlash(QStringLiteral("\\a/")), QStringLiteral("a/"));
    QCOMPARE(StripTrailingSlash(QStringLiteral("/a\\")), QStringLiteral("/a"));
    QCOMPARE(StripTrailingSlash(QString()), QString());
    // UsesForwardSlashes is true for a string with no slash and for one with both kinds, and false
    // for backslashes alone.
    QVERIFY(UsesForwardSlashes(QStringLiteral("abc")));
    QVERIFY(UsesForwardSlashes(QStringLiteral("a\\b/c")));
    QVERIFY(!UsesForwardSlashes(QStringLiteral("a\\b")));
    // SplitQuery splits at the first '?', so later ones stay in the query.
    QCOMPARE(SplitQuery(QStringLiteral("a?b?c")),
             std::make_pair(QStringLiteral("a"), QStringLiteral("b?c")));
    // With no '#', the bookmark half is empty.
    QCOMPARE(SplitBookmark(QStringLiteral("a")), std::make_pair(QStringLiteral("a"), QString()));
    // DetectProtocol reads the scheme before "://", gives http for a leading "//", and returns
    // nothing when "//" is not at the start.
    QCOMPARE(DetectProtocol(QStringLiteral("ftp://x")), QStringLiteral("ftp"));
    QCOMPARE(DetectProtocol(QStringLiteral("//x")), QStringLiteral("http"));
    QCOMPARE(DetectProtocol(QStringLiteral("x//y")), QString());
    // ExtractHost takes the host after "://" or after a leading "//", and stops at the next slash.
    QCOMPARE(ExtractHost(QStringLiteral("http://h.org/x"), QString()), QStringLiteral("h.org"));
    QCOMPARE(ExtractHost(QStringLiteral("//h.org/x"), QString()), QStringLiteral("h.org"));
    // An empty string becomes just the separator; a string already ending in it is returned
    // unchanged.
    QCOMPARE(EnsureTrailingSeparator(QString(), QLatin1Char('/')), QStringLiteral("/"));
    QCOMPARE(EnsureTrailingSeparator(QStringLiteral("a/"), QLatin1Char('/')), QStringLiteral("a/"));
    // LastURLPart cuts after whichever comes later, the last separator or the last colon. In
    // "a/b:c/d" the '/' before d is the later one, so the result is d.
    QCOMPARE(LastURLPart(QStringLiteral("c:x"), QLatin1Char('/')), QStringLiteral("x"));
    QCOMPARE(LastURLPart(QStringLiteral("a/b:c/d"), QLatin1Char('/')), QStringLiteral("d"));
    // URLFileName takes the last segment of both a drive path and a web address.
    QCOMPARE(URLFileName(QStringLiteral("C:\\d\\f.txt")), QStringLiteral("f.txt"));
    QCOMPARE(URLFileName(QStringLiteral("http://h/d/f.txt")), QStringLiteral("f.txt"));
}

void TestUrl::resolve_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("expected");
    const QString h = QStringLiteral("http://www.example.com");
    // "images/photo" has no dot, so it resolves as a folder and gains a trailing slash, just as
    // UrlParts parses it.
    QTest::newRow("directory link")
        << kBase << QStringLiteral("images/photo") << h + QStringLiteral("/a/b/images/photo/");
    QTest::newRow("file") << kBase << QStringLiteral("x.gif") << h + QStringLiteral("/a/b/x.gif");
    // "./" is kept as written, not collapsed.
    QTest::newRow("dot slash stays")
        << kBase << QStringLiteral("./x.gif") << h + QStringLiteral("/a/b/./x.gif");
    // Each "../" drops one folder from the base: /a/b/ becomes /a/.
    QTest::newRow("parent") << kBase << QStringLiteral("../img/x.gif")
                            << h + QStringLiteral("/a/img/x.gif");
    // A leading '/' resolves against the host and discards the base folder.
    QTest::newRow("root") << kBase << QStringLiteral("/img/x.gif")
                          << h + QStringLiteral("/img/x.gif");
    // Parents beyond the root stop at the host: four ".." from /a/b/ give /x.gif.
    QTest::newRow("too many parents")
        << kBase << QStringLiteral("../../../../x.gif") << h + QStringLiteral("/x.gif");
    // A "../" link keeps both its query and its bookmark, whereas the next two rows drop the
    // bookmark from a plain file link and from a root link.
    QTest::newRow("parent keeps query and bookmark")
        << kBase << QStringLiteral("../p.htm?x=1#y") << h + QStringLiteral("/a/p.htm?x=1#y");
    QTest::newRow("bookmark dropped")
        << kBase << QStringLiteral("x.htm?q=1#frag") << h + QStringLiteral("/a/b/x.htm?q=1");
    QTest::newRow("root keeps query")
        << kBase << QStringLiteral("/s?q=1#r") << h + QStringLiteral("/s?q=1");
    // Backslashes in the link become '/' when joined to a web base.
    QTest::newRow("backslashes become slashes")
        << kBase << QStringLiteral("sub\\x.gif") << h + QStringLiteral("/a/b/sub/x.gif");
    // Links with a scheme, network references starting with "//" and UNC paths come back
    // unchanged.
    QTest::newRow("absolute unchanged")
        << kBase << QStringLiteral("https://o.org/Y") << QStringLiteral("https://o.org/Y");
    QTest::newRow("network reference unchanged")
        << kBase << QStringLiteral("//cdn.org/x.gif") << QStringLiteral("//cdn.org/x.gif");
    QTest::newRow("unc unchanged") << kBase << QStringLiteral("\\\\srv\\share\\f.txt")
                                   << QStringLiteral("\\\\srv\\share\\f.txt");
    QTest::newRow("mailto keeps its scheme") << kBase << QStringLiteral("mailto:me@example.com")
                                             << QStringLiteral("mailto:me@example.com");
    QTest::newRow("tel keeps its scheme")
        << kBase << QStringLiteral("tel:+34600000000") << QStringLiteral("tel:+34600000000");
    QTest::newRow("data keeps its scheme") << kBase << QStringLiteral("data:image/gif;base64,R0lG")
                                           << QStringLiteral("data:image/gif;base64,R0lG");
    // A link that is only a bookmark attaches to the base page itself, file name included.
    QTest::newRow("bookmark alone points into the page")
        << kBase << QStringLiteral("#s2") << h + QStringLiteral("/a/b/page.htm#s2");
    // The port stays with the host when a root link is resolved.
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
    // ResolveURL takes the base first and the link second.
    QCOMPARE(ResolveURL(base, link), expected);
}

void TestUrl::fixRelativeURLs_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    // d is kBase's folder; most expected links are d followed by the link.
    const QString d = QStringLiteral("http://www.example.com/a/b/");
    // An unquoted value is resolved and wrapped in double quotes. The doubled blank, the link text
    // and the lone LF stay as written.
    QTest::newRow("unquoted gets double quotes, nothing else changes")
        << QStringLiteral("<a  href=x.htm>t</a>\nx")
        << QStringLiteral("<a  href=\"") + d + QStringLiteral("x.htm\">t</a>\nx");
    // The attribute name keeps its written case, single quotes become double, and the other
    // attribute is left as it was.
    QTest::newRow("name as written, other attributes kept")
        << QStringLiteral("<IMG Src='p.gif' ALT=x>")
        << QStringLiteral("<IMG Src=\"") + d + QStringLiteral("p.gif\" ALT=x>");
    // A blank in the resolved address is written as %20.
    QTest::newRow("blank in a value is encoded")
        << QStringLiteral("<a href=\"my page.htm\">")
        << QStringLiteral("<a href=\"") + d + QStringLiteral("my%20page.htm\">");
    // Addresses with a scheme, including javascript:, are left exactly as written.
    QTest::newRow("absolute, mailto, tel, data and javascript untouched")
        << QStringLiteral("<a href=\"http://o.org/\">o</a><a href=\"mailto:ana@example.org\">m</a>"
                          "<a href=\"tel:+34600\">t</a><img src=\"data:image/gif;base64,R0lG\">"
                          "<a href=\"javascript:x()\">j</a>")
        << QStringLiteral("<a href=\"http://o.org/\">o</a><a href=\"mailto:ana@example.org\">m</a>"
                          "<a href=\"tel:+34600\">t</a><img src=\"data:image/gif;base64,R0lG\">"
                          "<a href=\"javascript:x()\">j</a>");
    QTest::newRow("bookmark alone points into the page")
        << QStringLiteral("<a href=\"#s2\">s</a>")
        << QStringLiteral("<a href=\"") + d + QStringLiteral("page.htm#s2\">s</a>");
    // Each srcset candidate is resolved on its own, and the list is rewritten on one line with ",
    // " between candidates. data-src, data-srcset and poster are handled like src and srcset.
    QTest::newRow("every candidate of srcset, lazy attributes, sources and posters")
        << QStringLiteral("<picture><source srcset=\"w/a.webp 400w,\n  /w/b.webp 800w\">"
                          "<img src=a.jpg srcset=\"a.jpg 1x, ../a2.jpg 2x\" data-src=l.jpg "
                          "data-srcset=\"l.jpg 600w\"></picture><video poster=p.jpg src=v.mp4>")
        << QStringLiteral("<picture><source srcset=\"") + d +
               QStringLiteral("w/a.webp 400w, http://www.example.com/w/b.webp 800w\"><img src=\"") +
               d + QStringLiteral("a.jpg\" srcset=\"") + d +
               QStringLiteral("a.jpg 1x, http://www.example.com/a/a2.jpg 2x\" data-src=\"") + d +
               QStringLiteral("l.jpg\" data-srcset=\"") + d +
               QStringLiteral("l.jpg 600w\"></picture><video poster=\"") + d +
               QStringLiteral("p.jpg\" src=\"") + d + QStringLiteral("v.mp4\">");
    // Blanks around '=' are removed when the attribute is rewritten.
    QTest::newRow("blanks around equals are an attribute too")
        << QStringLiteral("<a href = \"x.htm\">")
        << QStringLiteral("<a href=\"") + d + QStringLiteral("x.htm\">");
    // The &amp; in the value is kept as written in the output.
    QTest::newRow("entities in a value read as characters")
        << QStringLiteral("<a href=\"q.php?a=1&amp;b=2\">")
        << QStringLiteral("<a href=\"") + d + QStringLiteral("q.php?a=1&amp;b=2\">");
    // The link tag's href, tags inside a comment or a script, and closing tags are not rewritten.
    QTest::newRow("other tags, comments, scripts and closing tags untouched")
        << QStringLiteral("<link href=x.css><!-- <a href=c.htm> --><script>'<a href=s.htm>'"
                          "</script></A>")
        << QStringLiteral("<link href=x.css><!-- <a href=c.htm> --><script>'<a href=s.htm>'"
                          "</script></A>");
    // Root and parent links in one document each resolve independently against kBase.
    QTest::newRow("every link of many")
        << QStringLiteral("<a href=1.htm>1</a><img src=/2.gif><a href=../3.htm>3</a>")
        << QStringLiteral("<a href=\"") + d +
               QStringLiteral("1.htm\">1</a><img src=\"http://www.example.com/2.gif\">"
                              "<a href=\"http://www.example.com/a/3.htm\">3</a>");
}

void TestUrl::fixRelativeURLs()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(FixRelativeURLs(kBase, html), expected);
    // The free function and the RelativeLinkFixer static must agree on every row.
    QCOMPARE(RelativeLinkFixer::FixRelativeURLs(kBase, html), expected);
}

void TestUrl::fixRelativeURLsEmptyBase()
{
    const QString html = QStringLiteral("<a href=x.htm>\nno CR");
    // With an empty base the document comes back unchanged, including its lone LF, which is not
    // turned into CR LF; an empty document stays empty.
    QCOMPARE(FixRelativeURLs(QString(), html), html);
    QCOMPARE(FixRelativeURLs(kBase, QString()), QString());
}

// Browsers make SRC and HREF of a clip absolute and leave SRCSET and lazy attributes as written,
// without telling the page; the page's folder is read off the addresses they resolved.
void TestUrl::fixClipURLs_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    // h is the origin of the already resolved src addresses in the first rows.
    const QString h = QStringLiteral("http://127.0.0.1:8762");
    // With no page given, the src ending in "img/t-480.jpg" matches the first candidate, so the
    // part before it, /blog/, becomes the folder for every candidate.
    QTest::newRow("folder read off the resolved src")
        << QString()
        << QStringLiteral("<img src=\"") + h +
               QStringLiteral("/blog/img/t-480.jpg\" srcset=\"img/t-480.jpg 480w, img/t-960.jpg "
                              "960w\">")
        << QStringLiteral("<img src=\"") + h + QStringLiteral("/blog/img/t-480.jpg\" srcset=\"") +
               h + QStringLiteral("/blog/img/t-480.jpg 480w, ") + h +
               QStringLiteral("/blog/img/t-960.jpg 960w\">");
    // The folder read from src is used even when a page address is given; the page's own folder
    // would give different addresses.
    QTest::newRow("folder wins over the page (a base tag outside the clip)")
        << h + QStringLiteral("/blog/2024/tarts.html")
        << QStringLiteral("<img src=\"") + h +
               QStringLiteral("/blog/img/a.jpg\" srcset=\"img/a.jpg 1x, img/b.jpg 2x\">")
        << QStringLiteral("<img src=\"") + h + QStringLiteral("/blog/img/a.jpg\" srcset=\"") + h +
               QStringLiteral("/blog/img/a.jpg 1x, ") + h + QStringLiteral("/blog/img/b.jpg 2x\">");
    // Candidates are matched against src after percent-decoding, and the resolved addresses are
    // written percent-encoded.
    QTest::newRow("accented names matched decoded, written encoded")
        << QString()
        << QStringLiteral("<img src=\"") + h +
               QStringLiteral("/i/cr%C3%A8me.png\" srcset=\"crème.png 1x, crème-2.png 2x\">")
        << QStringLiteral("<img src=\"") + h + QStringLiteral("/i/cr%C3%A8me.png\" srcset=\"") + h +
               QStringLiteral("/i/cr%C3%A8me.png 1x, ") + h +
               QStringLiteral("/i/cr%C3%A8me-2.png 2x\">");
    // When no candidate matches src and there is no page, each candidate is dropped. A srcset left
    // with none is removed but the blanks around it stay, hence the double blank before alt.
    QTest::newRow("unresolvable candidates go, srcset with none left goes")
        << QString()
        << QStringLiteral("<img src=\"http://h.org/x.jpg\" srcset=\"y.jpg 1x, z.jpg 2x\" alt=a>")
        << QStringLiteral("<img src=\"http://h.org/x.jpg\"  alt=a>");
    // A lazy image whose src is a data: address gets its src from data-src and a new srcset from
    // data-srcset, both resolved against the page. The new attributes come first, and the data:
    // src is removed.
    QTest::newRow("lazy picture takes its real address")
        << QStringLiteral("http://h.org/p/page.html")
        << QStringLiteral("<img src=\"data:image/gif;base64,R0lGOD\" data-src=\"r.jpg\" "
                          "data-srcset=\"r.jpg 600w, r2.jpg 1200w\">")
        << QStringLiteral("<img srcset=\"http://h.org/p/r.jpg 600w, http://h.org/p/r2.jpg 1200w\" "
                          "src=\"http://h.org/p/r.jpg\" data-src=\"http://h.org/p/r.jpg\" "
                          "data-srcset=\"http://h.org/p/r.jpg 600w, http://h.org/p/r2.jpg "
                          "1200w\">");
    // A src that is not data: is kept and resolved; data-src is resolved too but is not copied
    // into src.
    QTest::newRow("real src is not replaced by the lazy one")
        << QStringLiteral("http://h.org/")
        << QStringLiteral("<img src=\"a.jpg\" data-src=\"b.jpg\">")
        << QStringLiteral("<img src=\"http://h.org/a.jpg\" data-src=\"http://h.org/b.jpg\">");
    // Without a page, a link that is only a bookmark stays as written, and mailto is untouched.
    QTest::newRow("bookmark stays without a page")
        << QString() << QStringLiteral("<a href=\"#s2\">s</a><a href=\"mailto:a@b.org\">m</a>")
        << QStringLiteral("<a href=\"#s2\">s</a><a href=\"mailto:a@b.org\">m</a>");
    // The base tag in the clip sets the folder for x.html, but a bookmark attaches to the page
    // address itself, and the base tag stays in place.
    QTest::newRow("bookmark points into the page, not the base folder")
        << QStringLiteral("http://h.org/blog/2024/p.html")
        << QStringLiteral("<base href=\"/blog/\"><a href=\"#s2\">s</a><a href=\"x.html\">x</a>")
        << QStringLiteral("<base href=\"/blog/\"><a href=\"http://h.org/blog/2024/p.html#s2\">s</a>"
                          "<a href=\"http://h.org/blog/x.html\">x</a>");
    // With only the origin known from src, root-relative candidates resolve against it, and the
    // folder-relative b.jpg is dropped.
    QTest::newRow("origin only: root-relative resolved, folder-relative dropped")
        << QString()
        << QStringLiteral("<img src=\"http://h.org/i/a.jpg\" srcset=\"/i/a.jpg 1x, b.jpg 2x, "
                          "/i/c.jpg 3x\">")
        << QStringLiteral("<img src=\"http://h.org/i/a.jpg\" srcset=\"http://h.org/i/a.jpg 1x, "
                          "http://h.org/i/c.jpg 3x\">");
}

void TestUrl::fixClipURLs()
{
    QFETCH(QString, page);
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(RelativeLinkFixer::FixClipURLs(page, html), expected);
}

void TestUrl::srcset_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<QStringList>("descriptors");
    // Blanks and line breaks around candidates are trimmed; each candidate is an address plus an
    // optional descriptor.
    QTest::newRow("widths over lines")
        << QStringLiteral(" a.jpg 480w,\n  b.jpg 960w ")
        << QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}
        << QStringList{QStringLiteral("480w"), QStringLiteral("960w")};
    // A comma right after an address ends that candidate, which then has an empty descriptor.
    QTest::newRow("no descriptor, comma ends the address")
        << QStringLiteral("a.jpg, b.jpg 2x")
        << QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}
        << QStringList{QString(), QStringLiteral("2x")};
    // A comma with no blank after it stays inside the address.
    QTest::newRow("a comma inside an address is part of it")
        << QStringLiteral("a,b.jpg 1x") << QStringList{QStringLiteral("a,b.jpg")}
        << QStringList{QStringLiteral("1x")};
    // The data: address keeps its inner comma; the comma after the descriptor 1x separates the
    // candidates.
    QTest::newRow("data address holds commas")
        << QStringLiteral("data:image/png;base64,iVBO 1x, c.png 2x")
        << QStringList{QStringLiteral("data:image/png;base64,iVBO"), QStringLiteral("c.png")}
        << QStringList{QStringLiteral("1x"), QStringLiteral("2x")};
    // Input made only of blanks and commas yields no candidates.
    QTest::newRow("empty") << QStringLiteral(" , ") << QStringList() << QStringList();
}

void TestUrl::srcset()
{
    QFETCH(QString, value);
    QFETCH(QStringList, urls);
    QFETCH(QStringList, descriptors);
    QStringList gotUrls;
    QStringList gotDescriptors;
    for (const SrcsetCandidate& c : ParseSrcset(value)) {
        gotUrls << c.URL;
        gotDescriptors << c.Descriptor;
    }
    QCOMPARE(gotUrls, urls);
    QCOMPARE(gotDescriptors, descriptors);
}

void TestUrl::addressesAndNames()
{
    // EncodedAddress percent-encodes blanks and non-ASCII characters as UTF-8, in the path and the
    // query alike.
    QCOMPARE(EncodedAddress(QStringLiteral("http://h.org/a b/crème brûlée.png?q=é")),
             QStringLiteral("http://h.org/a%20b/cr%C3%A8me%20br%C3%BBl%C3%A9e.png?q=%C3%A9"));
    // Existing %XX escapes are not encoded a second time.
    QCOMPARE(EncodedAddress(QStringLiteral("http://h.org/cr%C3%A8me.png")),
             QStringLiteral("http://h.org/cr%C3%A8me.png"));
    QCOMPARE(EncodedAddress(QStringLiteral("mailto:ana@example.org")),
             QStringLiteral("mailto:ana@example.org"));
    // ReadableFileName decodes the last path segment and drops the query.
    QCOMPARE(
        ReadableFileName(QStringLiteral("http://h.org/i/cr%C3%A8me%20br%C3%BBl%C3%A9e.png?x=1")),
        QStringLiteral("crème brûlée.png"));
    // A data: address has no file name.
    QCOMPARE(ReadableFileName(QStringLiteral("data:image/gif;base64,R0lGOD")), QString());
    // HasScheme accepts letters and '+' before the colon, but rejects a one-letter drive, a colon
    // that follows a slash, and one that follows '#'.
    QVERIFY(HasScheme(QStringLiteral("mailto:x")));
    QVERIFY(HasScheme(QStringLiteral("web+app:x")));
    QVERIFY(!HasScheme(QStringLiteral("C:\\docs")));
    QVERIFY(!HasScheme(QStringLiteral("a/b:c")));
    QVERIFY(!HasScheme(QStringLiteral("#x:y")));
}

void TestUrl::cacheFileToURL()
{
    // A path that lies in no cache gives an empty address.
    QCOMPARE(CacheFileToURL(QStringLiteral("/tmp/not-in-any-cache.gif")), QString());
}

QTEST_GUILESS_MAIN(TestUrl)
#include "tst_url.moc"
