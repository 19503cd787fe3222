/*
 * Table-driven tests of the Html helpers and of the HtmlEntities reference decoder. Each _data
 * function lists input and expected output rows, and its partner fetches them and compares against
 * a single call. The rows pin down edge cases: where tags are stripped or stop being stripped,
 * which references are decoded and how often, and where previews and titles are cut. They also fix
 * how text becomes DIV lines, which characters take Windows-1252 numeric entities, and how misread
 * UTF-8 pairs are named. The search helpers are covered for case-insensitive matching and their
 * not-found results.
 */
#include "Html.h"
#include "HtmlEntities.h"

#include <QTest>

using namespace Html;

namespace {

// Builds a string of n copies of c for the length rows.
QString repeated(QChar c, qsizetype n)
{
    return QString(n, c);
}

} // namespace

class TestHtml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void containsTag_data();
    void containsTag();
    void removeLineBreaks();
    void htmlToText_data();
    void htmlToText();
    void extractBody_data();
    void extractBody();
    void makePreview_data();
    void makePreview();
    void textToHtml_data();
    void textToHtml();
    void escapeHighChars_data();
    void escapeHighChars();
    void charToHtml();
    void replaceUtf8Sequences_data();
    void replaceUtf8Sequences();
    void formatTitleLink_data();
    void formatTitleLink();
    void formatImage();
    void findTextCI_data();
    void findTextCI();
    void extractBetween_data();
    void extractBetween();
    void findEnclosing_data();
    void findEnclosing();
    void attributeValue_data();
    void attributeValue();
    void nearerPosition();
    void decodeCharacterReferences_data();
    void decodeCharacterReferences();
};

void TestHtml::containsTag_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("tag") << QStringLiteral("a <b> c") << true;
    // One '<' with any '>' after it is enough, even when no real tag is there.
    QTest::newRow("lt later gt") << QStringLiteral("1 < 2 and 3 > 2") << true;
    // The only '>' comes before the '<', so there is no pair.
    QTest::newRow("gt before lt") << QStringLiteral("3 > 2 and 1 < 2") << false;
    QTest::newRow("lt without gt") << QStringLiteral("1 < 2") << false;
    QTest::newRow("gt only") << QStringLiteral("a > b") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestHtml::containsTag()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(ContainsTag(text), expected);
}

void TestHtml::removeLineBreaks()
{
    // With true, each LF becomes a blank and each CR is dropped. So CRLF gives one blank and the
    // lone CR none. With false, both are dropped.
    QCOMPARE(RemoveLineBreaks(QStringLiteral("a\r\nb\rc\nd"), true), QStringLiteral("a bc d"));
    QCOMPARE(RemoveLineBreaks(QStringLiteral("a\r\nb\rc\nd"), false), QStringLiteral("abcd"));
}

void TestHtml::htmlToText_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    QTest::newRow("br") << QStringLiteral("A<BR>B") << QStringLiteral("A\r\nB");
    QTest::newRow("block tags ignore case")
        << QStringLiteral("a<br>b<Li>c<tr>d<hR>e") << QStringLiteral("a\r\nb\r\nc\r\nd\r\ne");
    QTest::newRow("leading p trimmed") << QStringLiteral("<p>Hello</p>") << QStringLiteral("Hello");
    // P and DIV each become a CRLF, a blank and another CRLF. The leading P of the row above is
    // trimmed away.
    QTest::newRow("p and div") << QStringLiteral("one<P>two<div>three")
                               << QStringLiteral("one\r\n \r\ntwo\r\n \r\nthree");
    // Only bare tag names count as breaks; a tag carrying attributes is simply removed.
    QTest::newRow("tag with attributes is stripped, not a break")
        << QStringLiteral("one<P ALIGN=center>two") << QStringLiteral("onetwo");
    // Once the input holds markup, its own line breaks are dropped. Plain text keeps them, as the
    // next row shows.
    QTest::newRow("line breaks of markup dropped")
        << QStringLiteral("line1\r\nline2<b>!</b>\n") << QStringLiteral("line1line2!");
    QTest::newRow("plain text keeps line breaks")
        << QStringLiteral("line1\r\nline2") << QStringLiteral("line1\r\nline2");
    // A '>' that comes before any '<' stops the stripping, and everything from there stays as
    // written.
    QTest::newRow("stray gt stops stripping")
        << QStringLiteral("a > b <i>c</i>") << QStringLiteral("a > b <i>c</i>");
    // The tags before the stray '>' are stripped; the tags after it are kept.
    QTest::newRow("stray gt after some tags")
        << QStringLiteral("<b>x</b> > <i>y</i>") << QStringLiteral("x > <i>y</i>");
    // A '<' that never closes is left as text.
    QTest::newRow("unclosed tag stays")
        << QStringLiteral("<b>bold</b> and <i") << QStringLiteral("bold and <i");
    // &lt;, &gt;, &nbsp; and &quot; are decoded whatever their case. &amp; and &copy; stay as
    // written.
    QTest::newRow("entities") << QStringLiteral("x &amp; &LT;y&gt;&nbsp;&Quot;q&quot; &copy;")
                              << QStringLiteral("x &amp; <y> \"q\" &copy;");
    // Stripping runs before decoding, so markup produced by decoding survives.
    QTest::newRow("decoded markup is not stripped")
        << QStringLiteral("&lt;b&gt;") << QStringLiteral("<b>");
    // One pass: "&amp;" is never decoded, and the "<gt;" produced from "&lt;gt;" is not read
    // again.
    QTest::newRow("decoded text is not decoded again")
        << QStringLiteral("&amp;gt; &&lt;gt;") << QStringLiteral("&amp;gt; &<gt;");
    // The result is trimmed of blanks and control characters at both ends.
    QTest::newRow("trim control chars")
        << QStringLiteral("\t <b> x </b>\x01") << QStringLiteral("x");
    QTest::newRow("non latin kept")
        << QStringLiteral("<p>日本 \U0001F600</p>") << QStringLiteral("日本 \U0001F600");
}

void TestHtml::htmlToText()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(HTMLToText(html), expected);
}

void TestHtml::extractBody_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    QTest::newRow("document") << QStringLiteral("<html><Body>x <b>y</b></BODY></html>")
                              << QStringLiteral("x <b>y</b>");
    QTest::newRow("no body") << QStringLiteral("<p>x</p>") << QStringLiteral("<p>x</p>");
    QTest::newRow("unclosed body") << QStringLiteral("<body>rest") << QStringLiteral("rest");
    QTest::newRow("body with attributes") << QStringLiteral("<body bgcolor=red>x</body>")
                                          << QStringLiteral("<body bgcolor=red>x</body>");
}

void TestHtml::extractBody()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(ExtractBody(html), expected);
}

void TestHtml::makePreview_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QString>("title");
    const QString a252 = repeated(QLatin1Char('a'), 252);
    QTest::newRow("short") << QStringLiteral("<p>Hi there</p>") << QStringLiteral("Hi there")
                           << QStringLiteral("Hi there");
    // The preview keeps up to 252 characters. The title keeps up to 46 and gains "..." when cut.
    QTest::newRow("exactly 252") << a252 << a252 << (a252.left(46) + QStringLiteral("..."));
    // One character over 252: the preview is cut to 252 characters and "..." is added.
    QTest::newRow("253") << (a252 + QLatin1Char('b')) << (a252 + QStringLiteral("..."))
                         << (a252.left(46) + QStringLiteral("..."));
    // Exactly 46 characters is not cut, so the title gets no "...".
    QTest::newRow("46 is no cut") << repeated(QLatin1Char('t'), 46)
                                  << repeated(QLatin1Char('t'), 46)
                                  << repeated(QLatin1Char('t'), 46);
    // The title's cut falls after 40 letters and 6 blanks. Those trailing blanks are trimmed
    // before "...". At 61 characters the preview stays whole.
    QTest::newRow("cut at blanks is trimmed")
        << (repeated(QLatin1Char('w'), 40) + repeated(QLatin1Char(' '), 20) + QLatin1Char('z'))
        << (repeated(QLatin1Char('w'), 40) + repeated(QLatin1Char(' '), 20) + QLatin1Char('z'))
        << (repeated(QLatin1Char('w'), 40) + QStringLiteral("..."));
    // A character outside the basic plane counts once and is never cut in half.
    const QString emoji = QStringLiteral("\U0001F600");
    // The input is 251 letters, one emoji and "b": 253 characters in 254 UTF-16 units. The cut
    // after 252 characters keeps both halves of the emoji.
    QTest::newRow("surrogate pair at the cut")
        << (repeated(QLatin1Char('a'), 251) + emoji + QLatin1Char('b'))
        << (repeated(QLatin1Char('a'), 251) + emoji + QStringLiteral("..."))
        << (a252.left(46) + QStringLiteral("..."));
    // 252 characters, though 253 units, so there is no cut.
    QTest::newRow("252 with a pair is no cut")
        << (repeated(QLatin1Char('a'), 251) + emoji) << (repeated(QLatin1Char('a'), 251) + emoji)
        << (a252.left(46) + QStringLiteral("..."));
    // Shown as text: references decoded once, never twice.
    QTest::newRow("references decoded")
        << QStringLiteral("<p>Caf&eacute; &amp; Cr&#232;me &amp;lt;b&gt;</p>")
        << QStringLiteral("Café & Crème &lt;b>") << QStringLiteral("Café & Crème &lt;b>");
}

void TestHtml::makePreview()
{
    QFETCH(QString, html);
    QFETCH(QString, preview);
    QFETCH(QString, title);
    const PreviewAndTitle p = MakePreview(html);
    // The preview and the title each get their own length limit.
    QCOMPARE(p.Preview, preview);
    QCOMPARE(p.Title, title);
}

void TestHtml::textToHtml_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Empty text gives an empty result, with no DIV.
    QTest::newRow("empty") << QString() << QString();
    // Each line becomes a DIV ending in CRLF, and & is written as &#38;.
    QTest::newRow("ampersand") << QStringLiteral("Tom & Jerry")
                               << QStringLiteral("<DIV>Tom &#38; Jerry</DIV>\r\n");
    // An empty line becomes a DIV holding &nbsp;.
    QTest::newRow("empty middle line")
        << QStringLiteral("one\r\n\r\ntwo")
        << QStringLiteral("<DIV>one</DIV>\r\n<DIV>&nbsp;</DIV>\r\n<DIV>two</DIV>\r\n");
    // A lone CR and a lone LF each end a line. A line of only blanks and tabs counts as empty. A
    // final terminator adds no extra DIV.
    QTest::newRow("lone CR, lone LF, blank line, final terminator")
        << QStringLiteral("a\rb\n \t\nc\r\n")
        << QStringLiteral("<DIV>a</DIV>\r\n<DIV>b</DIV>\r\n<DIV>&nbsp;</DIV>\r\n<DIV>c</DIV>\r\n");
    // Lines are trimmed, but a line holding only a no-break space survives, written as &#160;.
    QTest::newRow("lines trimmed, entity of no-break space kept")
        << QStringLiteral("  x  \n\u00A0")
        << QStringLiteral("<DIV>x</DIV>\r\n<DIV>&#160;</DIV>\r\n");
    // A '<' with no later '>' is not markup, so the line is converted and '<' becomes &#60;.
    QTest::newRow("lt without gt is text")
        << QStringLiteral("1 < 2") << QStringLiteral("<DIV>1 &#60; 2</DIV>\r\n");
    // The ellipsis takes its Windows-1252 number 133 rather than its code point. The euro sign and
    // the quote are left alone.
    QTest::newRow("euro and quote stay, ellipsis gets its 1252 number")
        << QStringLiteral("\u20AC\"\u2026\u00E9")
        << QStringLiteral("<DIV>\u20AC\"&#133;&#233;</DIV>\r\n");
    // Input that ContainsTag accepts passes through unwrapped. Only the high characters are
    // escaped; & and the line break stay.
    QTest::newRow("html gets only high chars") << QStringLiteral("<b>caf\u00E9 & co</b>\r\n")
                                               << QStringLiteral("<b>caf&#233; & co</b>\r\n");
}

void TestHtml::textToHtml()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TextToHTML(text), expected);
}

void TestHtml::escapeHighChars_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Markup characters are left to the caller; only the high characters are escaped.
    QTest::newRow("markup stays, nbsp escaped")
        << QStringLiteral("a&<>\u00A0b") << QStringLiteral("a&<>&#160;b");
    // Each of these punctuation marks is written as its Windows-1252 code.
    QTest::newRow("the 1252 punctuation of the set")
        << QStringLiteral(
               "\u2026\u2030\u2018\u2019\u201C\u201D\u2122\u2022\u02DC\u0192\u2014\u2013")
        << QStringLiteral(
               "&#133;&#137;&#145;&#146;&#147;&#148;&#153;&#149;&#152;&#131;&#151;&#150;");
    // Latin-1 characters from 161 to 255 take their own numbers.
    QTest::newRow("latin-1 range ends")
        << QStringLiteral("\u00A1\u00FF") << QStringLiteral("&#161;&#255;");
    // These also exist in Windows-1252 but are outside the escaped set, so they stay as
    // characters.
    QTest::newRow("1252 chars outside the set stay")
        << QStringLiteral("\u20AC\u201A\u0160\u0178\u02C6\u2039\"")
        << QStringLiteral("\u20AC\u201A\u0160\u0178\u02C6\u2039\"");
    // These C1 controls share numbers with Windows-1252 punctuation but are different characters,
    // so they are not escaped.
    QTest::newRow("C1 controls are not the 1252 chars")
        << QStringLiteral("\u0085\u0091\u0096") << QStringLiteral("\u0085\u0091\u0096");
    // Characters outside Windows-1252 pass through unchanged, surrogate pairs included.
    QTest::newRow("outside 1252 never escaped or lost")
        << QStringLiteral("\u65E5\u672C \U0001F600 \u0100")
        << QStringLiteral("\u65E5\u672C \U0001F600 \u0100");
}

void TestHtml::escapeHighChars()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(EscapeHighChars(text), expected);
}

void TestHtml::charToHtml()
{
    // Only &, < and > are escaped here. NumericEntity uses the Windows-1252 number where one
    // exists (U+2026 gives 133) and otherwise the code point ('A' gives 65).
    QCOMPARE(CharToHTML(QLatin1Char('&')), QStringLiteral("&#38;"));
    QCOMPARE(CharToHTML(QLatin1Char('<')), QStringLiteral("&#60;"));
    QCOMPARE(CharToHTML(QLatin1Char('>')), QStringLiteral("&#62;"));
    QCOMPARE(CharToHTML(QChar(0x20AC)), QString(QChar(0x20AC)));
    QCOMPARE(CharToHTML(QLatin1Char('"')), QStringLiteral("\""));
    QCOMPARE(NumericEntity(QChar(0x2026)), QStringLiteral("&#133;"));
    QCOMPARE(NumericEntity(QLatin1Char('A')), QStringLiteral("&#65;"));
}

void TestHtml::replaceUtf8Sequences_data()
{
    // Inputs are UTF-8 bytes as Windows-1252 reads them.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The two characters of a UTF-8 pair read as Windows-1252 become one named entity.
    QTest::newRow("e acute") << QStringLiteral("caf\u00C3\u00A9!")
                             << QStringLiteral("caf&eacute;!");
    QTest::newRow("nbsp") << QStringLiteral("a\u00C2\u00A0b") << QStringLiteral("a&nbsp;b");
    // A lead character with no valid second byte is kept as it is.
    QTest::newRow("lone lead byte")
        << QStringLiteral("\u00C3 x \u00C3") << QStringLiteral("\u00C3 x \u00C3");
    // The first lead is kept because what follows it is another lead; the pair after it is
    // decoded.
    QTest::newRow("lead before sequence")
        << QStringLiteral("\u00C3\u00C3\u00A9") << QStringLiteral("\u00C3&eacute;");
    // Three-byte sequences give named entities, except the ellipsis, which gets &#133;.
    QTest::newRow("three-byte punctuation")
        << QStringLiteral("\u00E2\u20AC\u2122\u00E2\u20AC\u00A6\u00E2\u20AC\u201C\u00E2\u201E\u00A2"
                          "\u00E2\u20AC\u00B0")
        << QStringLiteral("&rsquo;&#133;&ndash;&trade;&permil;");
    // Second bytes that Windows-1252 leaves undefined show up as the C1 control characters
    // themselves, and they are still recognised.
    QTest::newRow("second byte undefined in 1252")
        << QStringLiteral("\u00C3\u0081\u00C3\u008D\u00C3\u008F\u00C3\u0090\u00C3\u009D")
        << QStringLiteral("&Aacute;&Iacute;&Iuml;&ETH;&Yacute;");
    // Second bytes from 0x80 to 0x9F show up as their Windows-1252 characters, and they are still
    // recognised.
    QTest::newRow("second byte in 0x80..0x9F")
        << QStringLiteral("\u00C3\u20AC\u00C3\u0178\u00C3\u2014\u00C6\u2019\u00CB\u0153")
        << QStringLiteral("&Agrave;&szlig;&times;&#131;&tilde;");
    // The first and last entries of the tables.
    QTest::newRow("ends of the tables")
        << QStringLiteral("\u00C3\u00A0\u00C3\u00A1\u00C3\u00B7\u00C3\u00BF")
        << QStringLiteral("&agrave;&aacute;&divide;&yuml;");
    // Sequences with no table entry are left as written, including an incomplete three-byte one.
    QTest::newRow("not in the table")
        << QStringLiteral("\u00C3\u00A9x\u00E2\u20AC\u00E2\u20AC\u00AC")
        << QStringLiteral("&eacute;x\u00E2\u20AC\u00E2\u20AC\u00AC");
}

void TestHtml::replaceUtf8Sequences()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ReplaceUTF8Sequences(text), expected);
}

void TestHtml::formatTitleLink_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("asLink");
    QTest::addColumn<QString>("expected");
    // With no title and no address, the result is empty in both modes.
    QTest::newRow("nothing, link") << QString() << QString() << true << QString();
    QTest::newRow("nothing, plain") << QString() << QString() << false << QString();
    // A title alone is bolded in link mode and returned as it is in plain mode.
    QTest::newRow("title only, link")
        << QStringLiteral("T") << QString() << true << QStringLiteral("<STRONG>T</STRONG>");
    QTest::newRow("title only, plain")
        << QStringLiteral("T") << QString() << false << QStringLiteral("T");
    QTest::newRow("link") << QStringLiteral("T") << QStringLiteral("http://x/") << true
                          << QStringLiteral("<A HREF=\"http://x/\" TARGET=\"_blank\">T</A>");
    // With no title, the address serves as the link text.
    QTest::newRow("url as title, link")
        << QString() << QStringLiteral("http://x/") << true
        << QStringLiteral("<A HREF=\"http://x/\" TARGET=\"_blank\">http://x/</A>");
    // When the title equals the address ignoring case, only the address is shown.
    QTest::newRow("same ignoring case")
        << QStringLiteral("HTTP://X.com/") << QStringLiteral("http://x.com/") << false
        << QStringLiteral("http://x.com/");
    // In plain mode a title and an address are joined by " - ".
    QTest::newRow("title and url") << QStringLiteral("T") << QStringLiteral("http://x/") << false
                                   << QStringLiteral("T - http://x/");
}

void TestHtml::formatTitleLink()
{
    QFETCH(QString, title);
    QFETCH(QString, url);
    QFETCH(bool, asLink);
    QFETCH(QString, expected);
    QCOMPARE(FormatTitleLink(title, url, asLink), expected);
}

void TestHtml::formatImage()
{
    const QString t = QStringLiteral("A cat");
    const QString u = QStringLiteral("http://x/cat.jpg");
    // With the third argument true, FormatImage gives the same result as FormatTitleLink. With it
    // false, the fourth argument chooses between an IMG tag and the bare address.
    QCOMPARE(FormatImage(t, u, true, true), FormatTitleLink(t, u, true));
    QCOMPARE(FormatImage(t, u, true, false), FormatTitleLink(t, u, false));
    QCOMPARE(FormatImage(t, u, false, true),
             QStringLiteral("<IMG SRC=\"http://x/cat.jpg\" ALT=\"A cat\">"));
    QCOMPARE(FormatImage(t, u, false, false), u);
}

void TestHtml::findTextCI_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sought");
    QTest::addColumn<qsizetype>("expected");
    // Only ASCII letters fold, so "wORLD" is found at index 6.
    QTest::newRow("found") << QStringLiteral("Hello World") << QStringLiteral("wORLD")
                           << qsizetype(6);
    QTest::newRow("absent") << QStringLiteral("abc") << QStringLiteral("d") << qsizetype(-1);
    // A sought text longer than the text is not found.
    QTest::newRow("longer than text")
        << QStringLiteral("ab") << QStringLiteral("abc") << qsizetype(-1);
    // Only the ASCII letters fold: no Unicode case folding.
    QTest::newRow("long s is not s")
        << QStringLiteral("\u017F") << QStringLiteral("S") << qsizetype(-1);
    // The accented pair differs only in case but is not matched, since only ASCII folds.
    QTest::newRow("accented letters do not fold")
        << QStringLiteral("\u00E9") << QStringLiteral("\u00C9") << qsizetype(-1);
}

void TestHtml::findTextCI()
{
    QFETCH(QString, text);
    QFETCH(QString, sought);
    QFETCH(qsizetype, expected);
    QCOMPARE(FindTextCI(text, sought), expected);
}

void TestHtml::extractBetween_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("expected");
    // The result runs from the first start marker, matched ignoring case, through the first end
    // marker after it, both markers included. The later "</a>" is not reached.
    QTest::newRow("element") << QStringLiteral("x<A href=1>y</a>z</a>") << QStringLiteral("<a")
                             << QStringLiteral("</A>") << QStringLiteral("<A href=1>y</a>");
    QTest::newRow("no start") << QStringLiteral("xyz") << QStringLiteral("<a")
                              << QStringLiteral(">") << QString();
    QTest::newRow("no end") << QStringLiteral("<a href") << QStringLiteral("<a")
                            << QStringLiteral(">") << QString();
    // The search for the end begins after the whole start marker, so an end that overlaps it is
    // not found.
    QTest::newRow("end searched after the start marker")
        << QStringLiteral("<a>") << QStringLiteral("<a") << QStringLiteral("a>") << QString();
}

void TestHtml::extractBetween()
{
    QFETCH(QString, text);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, expected);
    QCOMPARE(ExtractBetween(text, start, end), expected);
}

void TestHtml::findEnclosing_data()
{
    QTest::addColumn<qsizetype>("offset");
    QTest::addColumn<QString>("element");
    QTest::addColumn<qsizetype>("start");
    QTest::addColumn<qsizetype>("end");
    // <a href="1">one</a> is 0..18, " mid " 19..23, <a href="2">two</a> 24..42
    QTest::newRow("first") << qsizetype(0) << QStringLiteral("<a href=\"1\">one</a>")
                           << qsizetype(0) << qsizetype(19);
    // Offset 18 is the closing '>' of the first element, which still lies inside it. The end is
    // exclusive, so it is 19.
    QTest::newRow("last char of first") << qsizetype(18) << QStringLiteral("<a href=\"1\">one</a>")
                                        << qsizetype(0) << qsizetype(19);
    // The opening tag is matched ignoring case, and the element comes back as written in the text.
    QTest::newRow("inside second") << qsizetype(30) << QStringLiteral("<A HREF=\"2\">two</A>")
                                   << qsizetype(24) << qsizetype(43);
    // Offset 21 falls in " mid ", which no element encloses.
    QTest::newRow("between") << qsizetype(21) << QString() << qsizetype(-1) << qsizetype(-1);
    QTest::newRow("after all") << qsizetype(43) << QString() << qsizetype(-1) << qsizetype(-1);
    QTest::newRow("negative") << qsizetype(-1) << QString() << qsizetype(-1) << qsizetype(-1);
}

void TestHtml::findEnclosing()
{
    QFETCH(qsizetype, offset);
    QFETCH(QString, element);
    QFETCH(qsizetype, start);
    QFETCH(qsizetype, end);
    const QString text = QStringLiteral("<a href=\"1\">one</a> mid <A HREF=\"2\">two</A>");
    // The sentinel values show that every output is overwritten, with an empty string and -1, even
    // when nothing encloses the offset.
    QString e = QStringLiteral("junk");
    qsizetype s = 99;
    qsizetype f = 99;
    // The return value is true exactly when an element was found.
    QCOMPARE(FindEnclosing(text, QStringLiteral("<a "), QStringLiteral("</a>"), offset, e, s, f),
             !element.isEmpty());
    QCOMPARE(e, element);
    QCOMPARE(s, start);
    QCOMPARE(f, end);
}

void TestHtml::attributeValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("expected");
    const QString img =
        QStringLiteral("x <IMG SRC=http://h/a.gif ALT=\"a red cat\" LOWSRC=l.gif> y");
    // The attribute name is matched ignoring case inside the first img element, and an unquoted
    // value ends at a blank.
    QTest::newRow("unquoted before blank")
        << img << QStringLiteral("src=") << QStringLiteral("http://h/a.gif");
    // A double-quoted value keeps its blanks.
    QTest::newRow("double quoted with blanks")
        << img << QStringLiteral("ALT=") << QStringLiteral("a red cat");
    // An unquoted value also ends at the element's closing '>'.
    QTest::newRow("unquoted before gt")
        << QStringLiteral("<img src=x.gif>") << QStringLiteral("SRC=") << QStringLiteral("x.gif");
    QTest::newRow("single quoted") << QStringLiteral("<img src='y z.gif'>")
                                   << QStringLiteral("SRC=") << QStringLiteral("y z.gif");
    // "SRC=" is a plain substring search, so it first matches inside "LOWSRC=".
    QTest::newRow("longer name first") << QStringLiteral("<IMG LOWSRC=low.gif SRC=hi.gif>")
                                       << QStringLiteral("SRC=") << QStringLiteral("low.gif");
    // A blank between the name and '=' means the attribute is not found.
    QTest::newRow("blank before equals")
        << QStringLiteral("<IMG SRC =x.gif>") << QStringLiteral("SRC=") << QString();
    // A quote that never closes yields an empty string.
    QTest::newRow("unclosed quote")
        << QStringLiteral("<img alt=\"abc>") << QStringLiteral("ALT=") << QString();
    QTest::newRow("no element") << QStringLiteral("src=x") << QStringLiteral("SRC=") << QString();
}

void TestHtml::attributeValue()
{
    QFETCH(QString, text);
    QFETCH(QString, attribute);
    QFETCH(QString, expected);
    QCOMPARE(AttributeValue(text, QStringLiteral("<img"), QStringLiteral(">"), attribute),
             expected);
}

void TestHtml::nearerPosition()
{
    // -1 means absent. The smaller of two found positions wins, a single found position is
    // returned, and 0 counts as found.
    QCOMPARE(NearerPosition(-1, 5), qsizetype(5));
    QCOMPARE(NearerPosition(-1, -1), qsizetype(-1));
    QCOMPARE(NearerPosition(7, -1), qsizetype(7));
    QCOMPARE(NearerPosition(7, 3), qsizetype(3));
    QCOMPARE(NearerPosition(3, 7), qsizetype(3));
    QCOMPARE(NearerPosition(0, 7), qsizetype(0));
}

void TestHtml::decodeCharacterReferences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Decimal, hexadecimal and named references are all decoded, and &amp; is decoded here too,
    // unlike in HTMLToText.
    QTest::newRow("numeric and named")
        << QStringLiteral("&#233;&#xE9;&eacute; &amp;") << QStringLiteral("\u00E9\u00E9\u00E9 &");
    // A reference this long is still read, and it can reach U+10FFFF. The next row shows a longer
    // one is left as text.
    QTest::newRow("longest name still read")
        << QStringLiteral("&#x0010FFFF;") << QString::fromUcs4(U"\U0010FFFF", 1);
    QTest::newRow("name one longer stays")
        << QStringLiteral("&#000000000233;") << QStringLiteral("&#000000000233;");
    // A semicolon too far from the '&' does not close a reference.
    QTest::newRow("semicolon out of reach")
        << QStringLiteral("&amp and much later;") << QStringLiteral("&amp and much later;");
    // Each "&" that starts nothing is passed over, and the reference after them still counts.
    QTest::newRow("run of ampersands") << QStringLiteral("&&&&&amp;&") << QStringLiteral("&&&&&&");
    // The number is that of a surrogate, not a character, so the reference stays as written.
    QTest::newRow("surrogate number stays")
        << QStringLiteral("&#55296;") << QStringLiteral("&#55296;");
    // An unknown name is left as written.
    QTest::newRow("unknown name stays") << QStringLiteral("&bogus;") << QStringLiteral("&bogus;");
    // The same table as the drop decoder: every HTML 4 name, not only Latin-1 and punctuation.
    QTest::newRow("HTML 4 names beyond Latin-1")
        << QStringLiteral("&alpha;&rArr;&hearts;&zwj;&apos;")
        << QStringLiteral("\u03B1\u21D2\u2665\u200D'");
}

void TestHtml::decodeCharacterReferences()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(HtmlEntities::DecodeCharacterReferences(text), expected);
}

QTEST_GUILESS_MAIN(TestHtml)
#include "tst_html.moc"
