/*
 * Checks how RSD documents are read and used: RsdReader's parsing of the engine name, home page
 * and APIs, its depth limit kMaxDepth and its deadline, BlogDiscovery::ReadRsd's filter on API
 * link schemes, and a whole discovery run against TestHttpServer. Errors are compared through
 * errorOf, which turns a thrown MarletError into its message and returns an empty string when
 * nothing is thrown. Deep documents come from nested, so their only fault is their depth.
 */
#include "BlogDiscovery.h"
#include "MarletError.h"
#include "PageFetcher.h"
#include "RsdReader.h"
#include "TestHttpServer.h"

#include <QTest>

namespace {

// The link is inserted into the attribute as given, so the caller must escape anything that would
// break the XML.
QByteArray rsdWithApi(const QByteArray& apiLink)
{
    return "<?xml version=\"1.0\"?><rsd version=\"1.0\"><service><engineName>WordPress"
           "</engineName><apis><api name=\"MetaWeblog\" preferred=\"true\" apiLink=\"" +
           apiLink + "\" blogID=\"1\"/></apis></service></rsd>";
}

// Fully closed nesting, so the depth limit is the only reason such a document can be rejected.
QByteArray nested(int levels)
{
    return "<?xml version=\"1.0\"?>" + QByteArray("<a>").repeated(levels) +
           QByteArray("</a>").repeated(levels);
}

// The message of the MarletError that f throws; empty when it throws none.
template <typename F> QString errorOf(F f)
{
    try {
        f();
    } catch (const MarletError& e) {
        return e.message();
    }
    return QString();
}

} // namespace

class TestRsd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The engine name comes back trimmed of its surrounding spaces, the default namespace does not
    // stop the read, and preferred is read as a boolean per API.
    void readsEveryApi()
    {
        const RsdDocument rsd = RsdReader::read(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rsd version=\"1.0\" "
            "xmlns=\"http://archipelago.phrasewise.com/rsd\">\n <service>\n"
            "  <engineName> WordPress </engineName>\n"
            "  <homePageLink>https://blog.example.org</homePageLink>\n  <apis>\n"
            "   <api name=\"WordPress\" blogID=\"1\" preferred=\"true\" "
            "apiLink=\"https://blog.example.org/xmlrpc.php\"/>\n"
            "   <api name=\"WP-API\" blogID=\"1\" preferred=\"false\" "
            "apiLink=\"https://blog.example.org/wp-json/\"/>\n  </apis>\n </service>\n</rsd>");
        QCOMPARE(rsd.EngineName, QStringLiteral("WordPress"));
        QCOMPARE(rsd.HomePageLink, QStringLiteral("https://blog.example.org"));
        QCOMPARE(rsd.Apis.size(), 2);
        QCOMPARE(rsd.Apis[0].Name, QStringLiteral("WordPress"));
        QVERIFY(rsd.Apis[0].Preferred);
        QCOMPARE(rsd.Apis[1].Name, QStringLiteral("WP-API"));
        QCOMPARE(rsd.Apis[1].ApiLink, QStringLiteral("https://blog.example.org/wp-json/"));
        QVERIFY(!rsd.Apis[1].Preferred);

        // Input that is only whitespace gives an empty document, not an error.
        QVERIFY(RsdReader::read("  \r\n").Apis.isEmpty());
        // Mismatched tags are reported as not well-formed.
        QVERIFY(errorOf([] {
                    RsdReader::read("<rsd><service></rsd>");
                }).contains(QLatin1String("not well-formed")));
    }

    // The old reader built a tree of every level and took minutes here; the depth limit must
    // end the read at the first level too many, whatever follows.
    void deepDocumentEndsWithAnError_data()
    {
        QTest::addColumn<int>("levels");
        // The smallest depth that must fail.
        QTest::newRow("just over the limit") << RsdReader::kMaxDepth + 1;
        QTest::newRow("80,000 levels") << 80000;
        QTest::newRow("1,000,000 levels") << 1000000;
    }

    void deepDocumentEndsWithAnError()
    {
        QFETCH(int, levels);
        const QByteArray document = nested(levels);
        const QString error = errorOf([&] { BlogDiscovery::ReadRsd(document); });
        // The expected text names 32 levels, so changing kMaxDepth means changing this string too.
        QVERIFY2(error.contains(QLatin1String("deeper than 32 levels")), qPrintable(error));
        // Nesting of exactly kMaxDepth levels reads without error.
        QCOMPARE(errorOf([] { RsdReader::read(nested(RsdReader::kMaxDepth)); }), QString());
    }

    void deepDocumentFailsDiscovery()
    {
        TestHttpServer server;
        QVERIFY(server.listen());
        // The page's EditURI link sends discovery on to fetch /rsd.xml, which the second response
        // answers with a 200000-level document.
        server.addResponse(TestHttpServer::httpResponse(
            200,
            "<html><head><link rel=\"EditURI\" type=\"application/rsd+xml\" href=\"/rsd.xml\">"
            "</head><body></body></html>",
            {{"Content-Type", "text/html"}}));
        server.addResponse(TestHttpServer::xmlResponse(nested(200000)));
        PageFetcher fetcher;
        // A generous timeout, so the failure has to come from the depth check rather than from the
        // fetch timing out.
        fetcher.TimeoutSeconds = 60;
        const DiscoveryResult r = BlogDiscovery::Discover(
            QStringLiteral("http://127.0.0.1:%1/").arg(server.port()), fetcher, QString());
        // Code 0 marks a failed discovery, and FailureReason carries the reader's depth message.
        QCOMPARE(r.Code, 0);
        QVERIFY2(r.FailureReason.contains(QLatin1String("deeper than")),
                 qPrintable(r.FailureReason));
    }

    void passedDeadlineEndsTheRead()
    {
        QByteArray many = "<rsd><service><apis>";
        for (int i = 0; i < 5000; ++i)
            many += "<api name=\"x\" apiLink=\"http://h.example.com/\"/>";
        many += "</apis></service></rsd>";
        // Without a deadline all 5000 entries are read.
        QCOMPARE(RsdReader::read(many).Apis.size(), 5000);
        // A zero deadline has already passed, so the read stops with a time limit error.
        const QString error = errorOf([&] { RsdReader::read(many, QDeadlineTimer(0)); });
        QVERIFY2(error.contains(QLatin1String("time limit")), qPrintable(error));
    }

    void apiLinkSchemes_data()
    {
        QTest::addColumn<QByteArray>("apiLink");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("http") << QByteArray("http://h.example.com/xmlrpc.php") << true;
        QTest::newRow("https") << QByteArray("https://h.example.com/xmlrpc.php") << true;
        QTest::newRow("upper-case scheme") << QByteArray("HTTPS://h.example.com/x") << true;
        QTest::newRow("file without slashes") << QByteArray("file:/etc/passwd") << false;
        QTest::newRow("file with slashes") << QByteArray("file:///etc/passwd") << false;
        QTest::newRow("javascript") << QByteArray("javascript:alert(1)") << false;
        // Leading space and mixed case do not let a javascript link through.
        QTest::newRow("javascript in odd case") << QByteArray(" JavaScript:alert(1)") << false;
        QTest::newRow("data") << QByteArray("data:text/html,<b>x</b>") << false;
        QTest::newRow("ftp") << QByteArray("ftp://h.example.com/x") << false;
        QTest::newRow("relative path") << QByteArray("/xmlrpc.php") << false;
        // An http scheme without a host is still rejected.
        QTest::newRow("http without host") << QByteArray("http:/xmlrpc.php") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }

    void apiLinkSchemes()
    {
        QFETCH(QByteArray, apiLink);
        QFETCH(bool, accepted);
        // The link goes into the attribute raw; escaping < keeps the document well-formed, so a
        // rejection comes from the scheme check and not from the parser.
        const QByteArray escaped = QByteArray(apiLink).replace("<", "&lt;");
        BlogDiscovery::RsdEntry entry;
        const QString error = errorOf([&] { entry = BlogDiscovery::ReadRsd(rsdWithApi(escaped)); });
        if (accepted) {
            QCOMPARE(error, QString());
            QCOMPARE(entry.Code, 2);
            // An accepted link is returned trimmed, with Code 2.
            QCOMPARE(entry.ApiLink, QString::fromUtf8(apiLink).trimmed());
        } else {
            QVERIFY2(error.contains(QLatin1String("not an http or https address")),
                     qPrintable(error));
            // ReadRsd threw before the assignment, so entry still holds its default-constructed
            // Code of 0.
            QCOMPARE(entry.Code, 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestRsd)
#include "tst_rsd.moc"
