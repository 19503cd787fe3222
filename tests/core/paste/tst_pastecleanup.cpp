/*
 * Data-driven tests for the two paste filters. CleanPastedHTML reduces HTML copied from browsers,
 * office programs and an online word processor to plain structural markup. StripActiveContent
 * removes only scripts, event-handler attributes and script addresses and leaves the rest as
 * written. Each _data function lists an input and the exact expected output, and its test slot
 * compares one call against it, so any change in spacing, quoting or element order shows as a
 * failure.
 */
#include "PasteCleanup.h"

#include <QTest>

// Cases are shortened from what browsers and office programs really put on the clipboard.
class tst_pastecleanup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanPasted_data();
    void cleanPasted();
    void stripActive_data();
    void stripActive();
};

void tst_pastecleanup::cleanPasted_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");

    // Only the part between the fragment markers survives. Class, id, style and on* attributes go,
    // the href stays, and the script is dropped together with its text.
    QTest::newRow("browser fragment with scripts, handlers and classes")
        << QStringLiteral(
               "<html><body><!--StartFragment--><h2 class=\"title\" id=\"t\">Head</h2>"
               "<p style=\"color:#333\" onclick=\"steal()\">Some <a href=\"http://e.org/\" "
               "onmouseover=\"x()\" class=\"lnk\">link</a> and <strong>bold</strong>.</p>"
               "<script>alert(1)</script><!--EndFragment--></body></html>")
        << QStringLiteral("<h2>Head</h2><p>Some <a href=\"http://e.org/\">link</a> and "
                          "<strong>bold</strong>.</p>");
    // Head, style and o:p elements, and spans and fonts that only set a font, are removed while
    // their text is kept. The CR LF between paragraphs stays, and a paragraph holding only a
    // non-breaking space vanishes.
    QTest::newRow("office paragraphs, o:p, fonts that set nothing")
        << QStringLiteral(
               "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\"><head><meta "
               "name=Generator content=\"Microsoft Word 15\"><style><!-- p.MsoNormal "
               "{margin:0cm;} --></style></head><body lang=EN-GB><div class=WordSection1>"
               "<p class=MsoNormal><span style='font-family:\"Calibri\",sans-serif'>First "
               "<b>line</b><o:p></o:p></span></p>\r\n<p class=MsoNormal><o:p>&nbsp;</o:p></p>"
               "<p class=MsoNormal><font face=Calibri>Second</font></p></div></body></html>")
        << QStringLiteral("<p>First <b>line</b></p>\r\n<p>Second</p>");
    // The marker spans inside the supportLists conditional blocks are dropped, and consecutive
    // list paragraphs are gathered into one list; this row gives ul and the next row, with
    // numbers, gives ol.
    QTest::newRow("office bullet list")
        << QStringLiteral(
               "<p class=MsoListParagraphCxSpFirst style='text-indent:-18.0pt;mso-list:l0 "
               "level1 lfo1'><![if !supportLists]><span style='font-family:Symbol'>\xB7<span "
               "style='font:7.0pt \"Times New Roman\"'>&nbsp;&nbsp; </span></span><![endif]>"
               "Apples<o:p></o:p></p>\r\n<p class=MsoListParagraphCxSpLast style='mso-list:l0 "
               "level1 lfo1'><![if !supportLists]><span>\xB7<span>&nbsp;</span></span>"
               "<![endif]>Pears<o:p></o:p></p>")
        << QStringLiteral("<ul><li>Apples</li><li>Pears</li></ul>");
    QTest::newRow("office numbered list")
        << QStringLiteral(
               "<p class=MsoListParagraphCxSpFirst style='mso-list:l1 level1 lfo2'>"
               "<![if !supportLists]><span>1.<span>&nbsp;&nbsp;</span></span><![endif]>One</p>"
               "<p class=MsoListParagraphCxSpLast style='mso-list:l1 level1 lfo2'>"
               "<![if !supportLists]><span>2.<span>&nbsp;</span></span><![endif]>Two</p>")
        << QStringLiteral("<ol><li>One</li><li>Two</li></ol>");
    // Bold and italic written as CSS become b and i; the outer b with font-weight normal and the
    // meta element are removed.
    QTest::newRow("online word processor styles")
        << QStringLiteral(
               "<meta charset=\"utf-8\"><b style=\"font-weight:normal;\" "
               "id=\"docs-internal-guid-1\"><p dir=\"ltr\" style=\"line-height:1.38;\"><span "
               "style=\"font-size:11pt;font-weight:700;\">Strong</span><span "
               "style=\"font-size:11pt;\"> and </span><span "
               "style=\"font-style:italic;\">slanted</span></p></b>")
        << QStringLiteral("<p><b>Strong</b> and <i>slanted</i></p>");
    // The border and colspan attributes stay, while width, class and style go.
    QTest::newRow("table keeps spans, loses widths and styles")
        << QStringLiteral("<table class=\"grid\" style=\"width:100%\" border=\"1\"><tbody><tr "
                          "style=\"height:20px\"><td width=\"50\" colspan=\"2\" "
                          "class=\"c\">a</td></tr></tbody></table>")
        << QStringLiteral(
               "<table border=\"1\"><tbody><tr><td colspan=\"2\">a</td></tr></tbody></table>");
    // The href spells its scheme with a character entity, so entities are decoded before the
    // address is judged. Here the whole link gives way to its text, whereas StripActiveContent
    // keeps an a element without its href.
    QTest::newRow("picture kept, script address dropped")
        << QStringLiteral("<p><img src=\"http://e.org/a.png\" alt=\"A\" class=\"x\" "
                          "onerror=\"bad()\" style=\"width:10px\"><a "
                          "href=\"java&#115;cript:bad()\">x</a></p>")
        << QStringLiteral("<p><img src=\"http://e.org/a.png\" alt=\"A\">x</p>");
    // The unclosed li elements get end tags, and the list, which may not sit inside p, is moved
    // after the paragraph.
    QTest::newRow("list inside a paragraph is moved out")
        << QStringLiteral("<p>Intro<ul><li>one<li>two</ul></p>")
        << QStringLiteral("<p>Intro</p><ul><li>one</li><li>two</li></ul>");
    // Each div holding text becomes a p, a div holding only br keeps its br, and divs or sections
    // that only wrap blocks are removed.
    QTest::newRow("div becomes a paragraph, wrappers of blocks give way")
        << QStringLiteral("<div class=\"post\"><div>Line one</div><div><br></div><section>"
                          "<div>Line two</div></section></div>")
        << QStringLiteral("<p>Line one</p><p><br></p><p>Line two</p>");
    // Entities in plain text stay encoded.
    QTest::newRow("plain text stays")
        << QStringLiteral("just &amp; text") << QStringLiteral("just &amp; text");
    // The empty span and em vanish and the unknown label is unwrapped to its text; a font with a
    // colour is kept, unlike a font that only sets a face.
    QTest::newRow("empty inline wrappers and unknown elements")
        << QStringLiteral("<p><span class=\"a\"></span><em></em><label>Name</label> <font "
                          "color=\"red\">red</font></p>")
        << QStringLiteral("<p>Name <font color=\"red\">red</font></p>");
}

void tst_pastecleanup::cleanPasted()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(PasteCleanup::CleanPastedHTML(in), out);
}

void tst_pastecleanup::stripActive_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // With nothing active the input comes back character for character, including the odd spacing,
    // the single quotes and the unquoted value; onload inside text is left alone.
    QTest::newRow("untouched")
        << QStringLiteral("<p class='x'  id=a>Text with onload=\"x\" as words</p>")
        << QStringLiteral("<p class='x'  id=a>Text with onload=\"x\" as words</p>");
    // Once a tag loses a handler it is rewritten, so its other attribute values change to double
    // quotes. The script goes with its whole body even though the body contains a closing p inside
    // a string.
    QTest::newRow("script and handlers")
        << QStringLiteral("<p onclick=\"a()\" title='t'>x</p><script>var a = '</p>';</script>y")
        << QStringLiteral("<p title=\"t\">x</p>y");
    // A script address with a leading blank and mixed case is still found, and only the href
    // attribute goes; the self-closing img is left as it was.
    QTest::newRow("script address")
        << QStringLiteral("<a href=\" JavaScript:go()\">go</a><img src=\"a.png\"/>")
        << QStringLiteral("<a>go</a><img src=\"a.png\"/>");
}

void tst_pastecleanup::stripActive()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(PasteCleanup::StripActiveContent(in), out);
}

QTEST_GUILESS_MAIN(tst_pastecleanup)
#include "tst_pastecleanup.moc"
