/*
 * Runs the command-line tool through RunMarletCli with argument lists and standard input, then
 * checks its exit code and output for the html and url subcommands. The table-driven filters test
 * feeds each row's bytes to one html subcommand and compares stdout byte for byte. The preview and
 * url parse tests decode stdout as JSON and read named fields. The errors test expects exit code 2
 * for a wrong argument count and 1 for input that is not UTF-8.
 */
#include "CliRunner.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

class TestHtmlCli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filters_data();
    void filters();
    void preview();
    void urlParse();
    void urlResolve();
    void errors();
};

// Each row gives the subcommand words, the bytes sent to stdin and the exact stdout bytes. Line
// breaks in the output are CRLF, as the to-text and from-text rows show.
void TestHtmlCli::filters_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("to-text") << QStringList{QStringLiteral("html"), QStringLiteral("to-text")}
                             << QByteArray("A<BR>B") << QByteArray("A\r\nB");
    QTest::newRow("body") << QStringList{QStringLiteral("html"), QStringLiteral("body")}
                          << QByteArray("<body>x</body>") << QByteArray("x");
    // from-text wraps the text in an upper-case DIV followed by CRLF, and writes both the
    // non-ASCII character and the ampersand as decimal references.
    QTest::newRow("from-text") << QStringList{QStringLiteral("html"), QStringLiteral("from-text")}
                               << QByteArray("caf\xC3\xA9 & co")
                               << QByteArray("<DIV>caf&#233; &#38; co</DIV>\r\n");
    // Only the first multibyte character becomes a numeric reference. The second passes through as
    // raw UTF-8 and the lt sign is left as is, so this escape is not a full HTML escape.
    QTest::newRow("escape keeps other characters")
        << QStringList{QStringLiteral("html"), QStringLiteral("escape")}
        << QByteArray("\xE2\x80\xA6<\xE6\x97\xA5") << QByteArray("&#133;<\xE6\x97\xA5");
    // "é" in UTF-8 read as Windows-1252 is "Ã©", here sent as UTF-8 again.
    QTest::newRow("utf8-entities")
        << QStringList{QStringLiteral("html"), QStringLiteral("utf8-entities")}
        << QByteArray("caf\xC3\x83\xC2\xA9") << QByteArray("caf&eacute;");
    QTest::newRow("fix-links") << QStringList{QStringLiteral("html"), QStringLiteral("fix-links"),
                                              QStringLiteral("http://h.org/d/p.htm")}
                               << QByteArray("<img src=x.gif>")
                               << QByteArray("<img src=\"http://h.org/d/x.gif\">");
    // The same rule as drops: schemes stay, a bookmark points into the page.
    QTest::newRow("fix-links keeps schemes")
        << QStringList{QStringLiteral("html"), QStringLiteral("fix-links"),
                       QStringLiteral("http://h.org/blog/2024/p.htm")}
        << QByteArray("<a href=\"mailto:ana@example.org\">m</a><a href=\"tel:+34600\">t</a>"
                      "<a href=#s2>s</a><img src=\"data:image/gif;base64,R0lG\" "
                      "srcset=\"a.jpg 1x, b.jpg 2x\">")
        << QByteArray(
               "<a href=\"mailto:ana@example.org\">m</a><a href=\"tel:+34600\">t</a>"
               "<a href=\"http://h.org/blog/2024/p.htm#s2\">s</a><img "
               "src=\"data:image/gif;base64,R0lG\" srcset=\"http://h.org/blog/2024/a.jpg 1x, "
               "http://h.org/blog/2024/b.jpg 2x\">");
}

// QTEST looks up the "expected" column by name, so that name must match the column added in
// filters_data.
void TestHtmlCli::filters()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    const CliResult r = RunMarletCli(args, input);
    QCOMPARE(r.exitCode, 0);
    QTEST(r.out, "expected");
}

void TestHtmlCli::preview()
{
    const CliResult r = RunMarletCli({QStringLiteral("html"), QStringLiteral("preview")},
                                     "<p>Hello <b>world</b></p>");
    QCOMPARE(r.exitCode, 0);
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    // The input has no title element, yet title is expected to equal the tag-stripped text, the
    // same as preview.
    QCOMPARE(o.value(QStringLiteral("preview")).toString(), QStringLiteral("Hello world"));
    QCOMPARE(o.value(QStringLiteral("title")).toString(), QStringLiteral("Hello world"));
}

void TestHtmlCli::urlParse()
{
    const CliResult r = RunMarletCli({QStringLiteral("url"), QStringLiteral("parse"),
                                      QStringLiteral("http://h.org/a/p.htm?x=1#t")});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    // Path keeps both slashes and leaves out the file name. Query and Bookmark lose their ? and #
    // marks. URL rebuilds the input unchanged.
    QCOMPARE(o.value(QStringLiteral("Protocol")).toString(), QStringLiteral("http"));
    QCOMPARE(o.value(QStringLiteral("Host")).toString(), QStringLiteral("h.org"));
    QCOMPARE(o.value(QStringLiteral("Path")).toString(), QStringLiteral("/a/"));
    QCOMPARE(o.value(QStringLiteral("FileName")).toString(), QStringLiteral("p.htm"));
    QCOMPARE(o.value(QStringLiteral("Query")).toString(), QStringLiteral("x=1"));
    QCOMPARE(o.value(QStringLiteral("Bookmark")).toString(), QStringLiteral("t"));
    QCOMPARE(o.value(QStringLiteral("ForwardSlashes")).toBool(), true);
    QCOMPARE(o.value(QStringLiteral("URL")).toString(),
             QStringLiteral("http://h.org/a/p.htm?x=1#t"));
}

void TestHtmlCli::urlResolve()
{
    const CliResult r =
        RunMarletCli({QStringLiteral("url"), QStringLiteral("resolve"),
                      QStringLiteral("http://h.org/a/b/p.htm"), QStringLiteral("../x.gif")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray("http://h.org/a/x.gif\n"));
}

void TestHtmlCli::errors()
{
    // Exit code 2 marks a wrong argument count: resolve given only the base, or to-text given an
    // extra word.
    QCOMPARE(RunMarletCli(
                 {QStringLiteral("url"), QStringLiteral("resolve"), QStringLiteral("http://h/")})
                 .exitCode,
             2);
    QCOMPARE(
        RunMarletCli({QStringLiteral("html"), QStringLiteral("to-text"), QStringLiteral("extra")})
            .exitCode,
        2);
    // Exit code 1 marks bad input: 0xFF 0xFE is not valid UTF-8, so nothing reaches stdout and
    // stderr names the encoding.
    const CliResult bad =
        RunMarletCli({QStringLiteral("html"), QStringLiteral("to-text")}, QByteArray("\xFF\xFE"));
    QCOMPARE(bad.exitCode, 1);
    QVERIFY(bad.out.isEmpty());
    QVERIFY(bad.err.contains("UTF-8"));
}

QTEST_GUILESS_MAIN(TestHtmlCli)
#include "tst_html_cli.moc"
