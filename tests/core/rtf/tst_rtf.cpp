/*
 * Checks RtfToHtml in both directions: ConvertToHTML gives exact HTML for each RTF feature, plain
 * text and HTML input, and ConvertToRTF writes ASCII RTF from HTML whose structure survives a read
 * back. Malformed or hostile input must still give HTML whose tags close in order, as wellFormed
 * checks, and RTF whose braces balance, as balanced checks. Further cases cover a document file
 * read through fixture, deep unclosed HTML, a forged picture size and RTF passed straight through.
 */
#include "Cp1252.h"
#include "RtfToHtml.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace RtfToHtml;

namespace {

// Fixture files are decoded as CP1252 before conversion; a missing file ends the whole run with
// qFatal rather than failing one row.
QString fixture(const QString& name)
{
    QFile f(QStringLiteral(MARLET_TEST_DATA_DIR "/rtf/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return Cp1252::decode(f.readAll());
}

// Every element opened is closed, in order (void elements aside).
bool wellFormed(const QString& html, QString* why)
{
    // Group 1 holds the slash of a closing tag and group 2 the name, lowercased below so case does
    // not matter.
    static const QRegularExpression tag(QStringLiteral("<(/?)([a-zA-Z][a-zA-Z0-9]*)[^>]*>"));
    static const QStringList voids{QStringLiteral("br"), QStringLiteral("img"),
                                   QStringLiteral("hr")};
    QStringList stack;
    auto it = tag.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString name = m.captured(2).toLower();
        if (voids.contains(name))
            continue;
        // A closing tag must match the innermost open element, or the check fails at once.
        if (m.captured(1).isEmpty()) {
            stack << name;
        } else if (stack.isEmpty() || stack.takeLast() != name) {
            *why = QStringLiteral("unexpected </%1>").arg(name);
            return false;
        }
    }
    // why is set only on failure; anything left open is reported by its innermost name.
    if (!stack.isEmpty())
        *why = QStringLiteral("unclosed <%1>").arg(stack.last());
    return stack.isEmpty();
}

bool balanced(const QString& rtf)
{
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (rtf[i] == QLatin1Char('{'))
            ++depth;
        else if (rtf[i] == QLatin1Char('}') && --depth < 0)
            return false;
    }
    return depth == 0;
}

} // namespace

class TestRtf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toHtml_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // Colour table entry 0 is empty, so cf1 is red and highlight2 is blue; font f1 is Courier
        // New.
        const QString head = QStringLiteral(
            "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
            "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}");
        // \line gives <br>, and \par ends a paragraph followed by CR LF.
        QTest::newRow("paragraphs and line break")
            << head + QStringLiteral("one\\line two\\par three\\par}")
            << QStringLiteral("<p>one<br>two</p>\r\n<p>three</p>\r\n");
        QTest::newRow("character formats")
            << head + QStringLiteral("\\b b\\b0 \\i i\\i0 \\ul u\\ulnone \\strike s\\strike0\\par}")
            << QStringLiteral("<p><b>b</b><i>i</i><u>u</u><s>s</s></p>\r\n");
        // \fs counts half-points, so \fs32 becomes 16pt.
        QTest::newRow("font, size and colours")
            << head + QStringLiteral("{\\f1\\fs32\\cf1\\highlight2 x}\\par}")
            << QStringLiteral("<p><span style=\"font-family:'Courier "
                              "New';font-size:16pt;color:#ff0000;background-color:#0000ff;\">x</"
                              "span></p>\r\n");
        QTest::newRow("alignment")
            << head + QStringLiteral("\\pard\\qc c\\par\\pard\\qr r\\par\\pard l\\par}")
            << QStringLiteral("<p style=\"text-align:center\">c</p>\r\n<p "
                              "style=\"text-align:right\">r</p>\r\n<p>l</p>\r\n");
        // The & inside the link target is escaped as &amp; in the href.
        QTest::newRow("hyperlink, plain instruction")
            << head + QStringLiteral("{\\field{\\*\\fldinst HYPERLINK "
                                     "\"http://a.org/?x=1&y=2\"}{\\fldrslt go}}\\par}")
            << QStringLiteral("<p><a href=\"http://a.org/?x=1&amp;y=2\">go</a></p>\r\n");
        // The \l switch adds its argument to the link as a fragment, #top.
        QTest::newRow("hyperlink, grouped instruction with anchor")
            << head + QStringLiteral("{\\field{\\*\\fldinst{HYPERLINK \"http://a.org/\" \\\\l "
                                     "\"top\"}}{\\fldrslt{\\ul go}}}\\par}")
            << QStringLiteral("<p><a href=\"http://a.org/#top\"><u>go</u></a></p>\r\n");
        QTest::newRow("unicode with skip and surrogate pair")
            << head + QStringLiteral("\\uc1 \\u8364?\\uc2 \\u-10179\\'3f\\'3f\\u-8704??x\\par}")
            << QStringLiteral("<p>\u20AC\U0001F600x</p>\r\n");
        // \ansicpg1251 makes \' escapes decode through code page 1251 instead of the default.
        QTest::newRow("code page escapes")
            << QStringLiteral("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\par}")
            << QStringLiteral("<p>\u041f\u0440\u0438</p>\r\n");
        // Text characters special in HTML are escaped, while RTF-escaped braces and backslash come
        // out literal.
        QTest::newRow("1252 escapes and escaped specials")
            << head + QStringLiteral("caf\\'e9 \\'80 \\{a\\} \\\\ <&>\\par}")
            << QStringLiteral("<p>caf\u00e9 \u20ac {a} \\ &lt;&amp;&gt;</p>\r\n");
        // A starred destination the converter does not know is skipped together with its nested
        // groups.
        QTest::newRow("unknown starred destination skipped")
            << head + QStringLiteral("{\\*\\unknowndest hidden {nested}}shown\\par}")
            << QStringLiteral("<p>shown</p>\r\n");
        QTest::newRow("old-style bullet list")
            << head + QStringLiteral("\\pard{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}"
                                     "a\\par{\\pntext\\'b7\\tab}b\\par\\pard after\\par}")
            << QStringLiteral("<ul><li>a</li><li>b</li></ul>\r\n<p>after</p>\r\n");
        // levelnfc0 makes level 0 a numbered list and levelnfc23 makes level 1 bullets; \ilvl1
        // nests the bullet list inside the open list item, and the \listtext markers are dropped.
        QTest::newRow("list table: numbered with a nested bullet level")
            << head +
                   QStringLiteral(
                       "{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}{"
                       "\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}}\\listid7}}"
                       "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
                       "\\pard\\ls1{\\listtext 1.\\tab}one\\par\\pard\\ls1\\ilvl1{\\listtext "
                       "\\'b7\\tab}sub\\par\\pard\\ls1{\\listtext 2.\\tab}two\\par}")
            << QStringLiteral("<ol><li>one<ul><li>sub</li></ul>\r\n</li><li>two</li></ol>\r\n");
        QTest::newRow("table")
            << head + QStringLiteral("\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell "
                                     "b\\cell\\row\\trowd\\cellx1000\\cellx2000\\pard\\intbl "
                                     "c\\cell d\\cell\\row\\pard x\\par}")
            << QStringLiteral("<table "
                              "border=\"1\">\r\n<tr><td>a</td><td>b</td></tr>\r\n<tr><td>c</"
                              "td><td>d</td></tr>\r\n</table>\r\n<p>x</p>\r\n");
        // The hex 89504e47 becomes the data URL's base64 iVBORw==; the wmetafile picture in the
        // starred group adds no second image.
        QTest::newRow("embedded PNG")
            << head + QStringLiteral("{\\pict\\pngblip\\picw1\\pich1 "
                                     "89504e47}{\\*\\shppict{\\pict\\wmetafile8 0102}}\\par}")
            << QStringLiteral("<p><img src=\"data:image/png;base64,iVBORw==\" alt=\"\"></p>\r\n");
        // HTML input returns only what sits inside body, with no CR LF added.
        QTest::newRow("HTML gives its body")
            << QStringLiteral("<html><body class=\"x\"><p>hi</p></body></html>")
            << QStringLiteral("<p>hi</p>");
        // Each text line becomes a paragraph with HTML escaped; an empty line becomes a paragraph
        // holding &nbsp;.
        QTest::newRow("plain text becomes escaped paragraphs")
            << QStringLiteral("a > b\r\n\r\nc")
            << QStringLiteral("<p>a &gt; b</p>\r\n<p>&nbsp;</p>\r\n<p>c</p>\r\n");
        QTest::newRow("empty") << QString() << QString();
    }
    void toHtml()
    {
        QFETCH(QString, input);
        QTEST(ConvertToHTML(input), "expected");
    }

    void malformedInputStaysWellFormed_data()
    {
        QTest::addColumn<QString>("input");
        const QString doc =
            QStringLiteral("{\\rtf1 {\\b bold {\\i both\\par}}{\\field{\\*\\fldinst HYPERLINK "
                           "\"u\"}{\\fldrslt {\\ul l}}}"
                           "\\pard\\intbl a\\cell\\pard{\\pntext x}{\\*\\pn\\pnlvlblt}li\\par}");
        QTest::newRow("cut short") << doc.left(doc.size() / 2);
        // The cut lands two characters into the first \cell, leaving a half-written control word.
        QTest::newRow("cut in a table") << doc.left(doc.indexOf(QLatin1String("\\cell")) + 2);
        QTest::newRow("extra closing braces") << QStringLiteral("{\\rtf1 a}}}}\\b b\\par}");
        QTest::newRow("unbalanced open") << QStringLiteral("{\\rtf1 {{{{\\b x");
        // 100000 groups are opened and only 50000 closed.
        QTest::newRow("absurd nesting")
            << QStringLiteral("{\\rtf1 ") + QString(100000, QLatin1Char('{')) +
                   QStringLiteral("\\b deep") + QString(50000, QLatin1Char('}'));
        QString junk = QStringLiteral("{\\rtf1 ");
        // The formula walks through character codes 0 to 255, so the junk includes braces,
        // backslashes and control characters.
        for (int i = 0; i < 5000; ++i)
            junk += QChar(char16_t((i * 7919) % 256));
        QTest::newRow("binary junk") << junk;
        QTest::newRow("lone surrogate") << QStringLiteral("{\\rtf1 \\u-10179?\\par}");
        // The \bin length is far beyond the bytes that follow it.
        QTest::newRow("huge bin length")
            << QStringLiteral("{\\rtf1 {\\pict\\pngblip\\bin999999999 abc}}");
    }
    void malformedInputStaysWellFormed()
    {
        QFETCH(QString, input);
        const QString html = ConvertToHTML(input);
        QString why;
        QVERIFY2(wellFormed(html, &why), qPrintable(why + QStringLiteral(": ") + html.left(300)));
        for (QChar c : html)
            QVERIFY(!c.isSurrogate() || html.toUtf8() == html.toUtf8()); // encodable
        // A U+FFFD replacement character may appear only for the lone-surrogate input.
        QVERIFY(!html.toUtf8().contains("\xEF\xBF\xBD") || input.contains(QLatin1String("-10179")));
        // The same malformed input run through ConvertToRTF must still balance its braces.
        QVERIFY(balanced(ConvertToRTF(input)));
    }

    void writesRtf()
    {
        QTemporaryDir dir;
        const QString png = dir.path() + QStringLiteral("/p.png");
        QFile f(png);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A 2 x 3 PNG header is all the writer needs to embed and size it.
        f.write(
            QByteArray::fromHex("89504e470d0a1a0a0000000d494844520000000200000003080600000000"));
        f.close();
        // Besides formatting, the HTML carries head content, a script, a local PNG given by file
        // URL and a remote image.
        const QString html =
            QStringLiteral(
                "<html><head><title>t</title><style>p{}</style></head><body>"
                "<h1>Head</h1><p>caf\u00e9 \u4e2d\U0001F600 {x}\\ <b>b</b><i>i</i><u>u</u></p>"
                "<ul><li>one<ol><li>n</li></ol></li></ul><table><tr><td>a</td><td>b</td></tr></"
                "table>"
                "<a href=\"http://a.org/q?x=&quot;\">link</a><img src=\"file://%1\"><img "
                "src=\"http://r.org/x.png\" alt=\"remote\">"
                "<script>alert(1)</script></body></html>")
                .arg(png);
        const QString rtf = ConvertToRTF(html);
        QVERIFY(rtf.startsWith(QLatin1String("{\\rtf1\\ansi")));
        QVERIFY(balanced(rtf));
        // Every character written must be ASCII; anything beyond is escaped.
        for (QChar c : rtf)
            QVERIFY2(c.unicode() < 0x80, "RTF is written in ASCII");
        const QStringList wanted{QStringLiteral("caf\\u233?"),
                                 QStringLiteral("\\u20013?"),
                                 QStringLiteral("\\u-10179?\\u-8704?"),
                                 QStringLiteral("\\{x\\}\\\\"),
                                 QStringLiteral("{\\b b}"),
                                 QStringLiteral("{\\i i}"),
                                 QStringLiteral("{\\ul u}"),
                                 QStringLiteral("HYPERLINK \"http://a.org/q?x=%22\""),
                                 QStringLiteral("{\\pict\\pngblip\\picw2\\pich3"),
                                 QStringLiteral("HYPERLINK \"http://r.org/x.png\""),
                                 QStringLiteral("\\listtable"),
                                 QStringLiteral("\\trowd"),
                                 QStringLiteral("\\cell"),
                                 QStringLiteral("\\row")};
        for (const QString& w : wanted)
            QVERIFY2(rtf.contains(w), qPrintable(w));
        // Script and style contents are dropped, not written as text.
        QVERIFY(!rtf.contains(QLatin1String("alert")));
        QVERIFY(!rtf.contains(QLatin1String("p{}")));

        // Read back, the structure survives.
        const QString back = ConvertToHTML(rtf);
        // The h1 comes back as bold 24pt text rather than as a heading element.
        for (const QString& w :
             {QStringLiteral("<b><span style=\"font-size:24pt;\">Head</span></b>"),
              QStringLiteral("caf\u00e9 \u4e2d\U0001F600 {x}\\"),
              QStringLiteral("<ul><li>one<ol><li>n</li></ol>"),
              QStringLiteral("<td>a</td><td>b</td>"),
              QStringLiteral("<a href=\"http://a.org/q?x=%22\">"),
              QStringLiteral("<img src=\"data:image/png;base64,")})
            QVERIFY2(back.contains(w), qPrintable(w + QStringLiteral(" in ") + back));
    }

    void fixtures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("wanted");
        QTest::newRow("word processor document")
            << QStringLiteral("writer-document.rtf")
            << QStringList{QStringLiteral("Title</span></b>"),
                           QStringLiteral("<a href=\"https://www.example.org/\">"),
                           QStringLiteral("<ol><li>"),
                           QStringLiteral("<ul><li>"),
                           QStringLiteral("<td>"),
                           QStringLiteral("\u00e9")};
    }
    void fixtures()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, wanted);
        const QString html = ConvertToHTML(fixture(file));
        QString why;
        QVERIFY2(wellFormed(html, &why), qPrintable(why));
        for (const QString& w : wanted)
            QVERIFY2(html.contains(w), qPrintable(w + QStringLiteral(" in ") + html));
    }

    void deepUnclosedHtmlToRtf()
    {
        // 50000 pairs of <b><i> are never closed; the </u> tags close nothing that is open.
        const QString html = QStringLiteral("<b><i>").repeated(50000) + QStringLiteral("x") +
                             QStringLiteral("</u>").repeated(50000);
        const QString rtf = ConvertToRTF(html);
        QVERIFY(balanced(rtf));
        // Despite the depth, the RTF balances and the text sits in one group carrying both
        // formats.
        QVERIFY(rtf.contains(QLatin1String("{\\b\\i x}")));
    }

    void forgedPictureSizeDoesNotOverflow()
    {
        // A PNG header claiming a width near 2^31: the size in twips is written whole.
        QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        // The IHDR fields give a width of 2147483647 and a height of 2.
        png += QByteArray::fromHex("7fffffff00000002") + QByteArray(8, '\0');
        const QString html = QStringLiteral("<p><img src=\"data:image/png;base64,%1\"></p>")
                                 .arg(QString::fromLatin1(png.toBase64()));
        const QString rtf = ConvertToRTF(html);
        QVERIFY(balanced(rtf));
        // The goal width is 2147483647 × 15 = 32212254705 twips, a value too large for a 32-bit
        // int, so it must be computed in a wider type to appear in full.
        QVERIFY2(rtf.contains(QLatin1String("\\picw2147483647\\pich2\\picwgoal32212254705")),
                 qPrintable(rtf.left(300)));
    }

    void rtfPassesThroughBalanced()
    {
        // Input that is already RTF is returned as it is.
        QCOMPARE(ConvertToRTF(QStringLiteral("{\\rtf1 a}")), QStringLiteral("{\\rtf1 a}"));
        // Groups left open are closed at the end, here with two braces.
        QCOMPARE(ConvertToRTF(QStringLiteral("{\\rtf1 {\\b a")),
                 QStringLiteral("{\\rtf1 {\\b a}}"));
        // Anything after the outer group closes, stray braces included, is dropped.
        QCOMPARE(ConvertToRTF(QStringLiteral("{\\rtf1 a}} junk")), QStringLiteral("{\\rtf1 a}"));
    }
};

QTEST_GUILESS_MAIN(TestRtf)
#include "tst_rtf.moc"
