/*
 * Drives HtmlTagParser by giving it a document with setText, running Execute, and comparing either
 * the rewritten text() or a log of the handler calls it makes. The onTag, onBodyText and onComment
 * handlers each get a piece's raw text with its start and length in the normalised document, and
 * replace that piece when they set the change flag. Once a piece is replaced, later positions
 * refer to the rewritten text. Other cases check the static SplitTag and RebuildTag helpers, that
 * a throwing handler leaves Lines holding the original line, and that an empty or blank-only
 * document reaches no body-text handler.
 */
#include "HtmlTagParser.h"

#include <QTest>

#include <stdexcept>

namespace {

// Marker tokens that SplitTag puts in the token list in place of a CR LF pair, a lone CR and a
// lone LF inside a tag, as the line break markers row shows; RebuildTag turns each marker back
// into its line break.
const QString kCRLF = QStringLiteral("\u00AB\u00BB");
const QString kCR = QStringLiteral("\u00AB");
const QString kLF = QStringLiteral("\u00BB");

// Runs the parser over `html` and records every event as "kind type|text@start+length".
QString eventLog(const QString& html, QString* result = nullptr)
{
    QStringList log;
    HtmlTagParser parser;
    // The handlers only append to the log and never set the change flag, so the text passes
    // through with nothing changed but its line ends.
    parser.onTag = [&](HtmlTagParser*, const QString& type, QStringList&, QString& raw,
                       qsizetype start, qsizetype length, TagChange&) {
        // The type is the upper-cased tag name, and it is empty when the piece is not closed by a
        // '>', as in "T |<a <@0+4".
        log << QStringLiteral("T %1|%2@%3+%4").arg(type, raw).arg(start).arg(length);
    };
    parser.onBodyText = [&](HtmlTagParser*, QString& raw, qsizetype start, qsizetype length,
                            bool&) {
        // Body text arrives trimmed, but start and length cover the whole run with its blanks and
        // any line end that follows. For example, " x " gives "B x@3+3", and a final " y" gives
        // length 4: blank, y and the appended CR LF.
        log << QStringLiteral("B %1@%2+%3").arg(raw).arg(start).arg(length);
    };
    parser.onComment = [&](HtmlTagParser*, QString& raw, qsizetype start, qsizetype length, bool&) {
        log << QStringLiteral("C %1@%2+%3").arg(raw).arg(start).arg(length);
    };
    // setText must come before Execute; Execute parses whatever text is set at that moment.
    parser.setText(html);
    parser.Execute();
    // After Execute, text() is the document with any replacements applied and every line ending in
    // CR LF.
    if (result)
        *result = parser.text();
    return log.join(QLatin1Char('\n'));
}

// Wires handlers the same way eventLog does, but takes them from the caller. A default-constructed
// handler leaves that kind of piece alone, and the function returns the rewritten text.
QString run(const QString& html, const TagEvent& onTag, const BodyTextEvent& onBody = {},
            const BodyTextEvent& onComment = {})
{
    HtmlTagParser parser;
    parser.onTag = onTag;
    parser.onBodyText = onBody;
    parser.onComment = onComment;
    parser.setText(html);
    parser.Execute();
    return parser.text();
}

} // namespace

class TestTagParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutHandlers_data();
    void withoutHandlers();
    void events_data();
    void events();
    void splitTag_data();
    void splitTag();
    void rebuildTag();
    void replacements();
    void handlerExceptionKeepsLines();
    void emptyDocument();
};

void TestTagParser::withoutHandlers_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    // Every bare CR, bare LF and CR LF becomes CR LF, and a final CR LF is added even when the
    // input has none. So "a\rb\nc\r\nd" comes out as four CR LF-terminated lines.
    QTest::newRow("line ends normalised")
        << QStringLiteral("a\rb\nc\r\nd") << QStringLiteral("a\r\nb\r\nc\r\nd\r\n");
    // A quote that opens no value is an ordinary character: kept, and it swallows nothing.
    QTest::newRow("stray quote in tag") << QStringLiteral("<IMG SRC=a.gif ALT=don't>x")
                                        << QStringLiteral("<IMG SRC=a.gif ALT=don't>x\r\n");
    // A quote right after '=' (even with blanks in between) or after a backslash opens a quoted
    // value; without handlers nothing is rewritten, so only the line end is added.
    QTest::newRow("quotes after equals and backslash open values")
        << QStringLiteral("<a x= \"1\" y=\\'2'>") << QStringLiteral("<a x= \"1\" y=\\'2'>\r\n");
    // Quotes outside any tag are ordinary body text and never open a value.
    QTest::newRow("quote outside tags untouched")
        << QStringLiteral("it's \"x\"") << QStringLiteral("it's \"x\"\r\n");
    // In the document scan a doubled quote closes the value; the next quote is then stray.
    QTest::newRow("doubled quote")
        << QStringLiteral("<a t=\"x\"\"y\">z") << QStringLiteral("<a t=\"x\"\"y\">z\r\n");
}

// With no handlers, Execute only normalises line ends, so text() must equal the input with CR LF
// endings.
void TestTagParser::withoutHandlers()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    HtmlTagParser parser;
    parser.setText(html);
    parser.Execute();
    QCOMPARE(parser.text(), expected);
}

void TestTagParser::events_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    // Each entry reads kind, text, start and length. Here "Hi" starts at 3 with length 2 and gets
    // no line end, because the closing tag follows on the same line.
    QTest::newRow("tags and text")
        << QStringLiteral("<p>Hi</p>") << QStringLiteral("T P|<p>@0+3\nB Hi@3+2\nT /P|</p>@5+4");
    // The run " x " at 3 has length 3 because its blanks count. The last run " y" at 10 has length
    // 4: the blank, the y and the appended CR LF.
    QTest::newRow("text run length counts its blanks")
        << QStringLiteral("<b> x </b> y")
        << QStringLiteral("T B|<b>@0+3\nB x@3+3\nT /B|</b>@6+4\nB y@10+4");
    // The '>' inside the quoted title does not end the tag, so the tag covers all 15 characters.
    QTest::newRow("gt inside a quoted value")
        << QStringLiteral("<a title=\"1>2\">t")
        << QStringLiteral("T A|<a title=\"1>2\">@0+15\nB t@15+3");
    // A comment ends at the first '>' that follows a '-', so the '>' between a and b is passed
    // over.
    QTest::newRow("comment runs to a gt after a dash")
        << QStringLiteral("<!-- a > b -->x") << QStringLiteral("C <!-- a > b -->@0+14\nB x@14+3");
    // "<!->" with a single dash still counts as a comment, 4 characters long.
    QTest::newRow("short comment opener")
        << QStringLiteral("<!->x") << QStringLiteral("C <!->@0+4\nB x@4+3");
    // "<!" followed by a letter is a tag, and its type keeps the '!'.
    QTest::newRow("declaration is a tag")
        << QStringLiteral("<!DOCTYPE html>") << QStringLiteral("T !DOCTYPE|<!DOCTYPE html>@0+15");
    // A '<' inside a tag closes the first piece at length 4, including that '<', with no type. The
    // same '<' then starts the next tag at 3, so the two pieces overlap by one character.
    QTest::newRow("lt inside a tag ends it early")
        << QStringLiteral("<a <b>") << QStringLiteral("T |<a <@0+4\nT B|<b>@3+3");
    // A line break inside an open quoted value ends the tag just after the CR: 12 characters from
    // 0. Body text resumes at 13, after the LF.
    QTest::newRow("line break in a quoted value ends the tag")
        << QStringLiteral("<a title=\"x\ny\">z")
        << QStringLiteral("T |<a title=\"x\r@0+12\nB y\">z@13+6");
    // The value "a" closes at its second quote, so b and the third quote are ordinary characters
    // and the tag still ends at the final '>', 24 characters in.
    QTest::newRow("stray quotes neither kept open nor changed")
        << QStringLiteral("<a data-x=\"a\"b\" y='c'd'>t")
        << QStringLiteral("T A|<a data-x=\"a\"b\" y='c'd'>@0+24\nB t@24+3");
    // An unclosed tag at the end of the document runs through the appended CR LF: 10 characters
    // plus 2 gives length 12, with an empty type.
    QTest::newRow("unclosed tag at the end")
        << QStringLiteral("x<img src=a") << QStringLiteral("B x@0+1\nT |<img src=a\r\n@1+12");
    // A tag may span lines; the CR LF added by normalisation lies inside it, so the tag is 11
    // characters long.
    QTest::newRow("tag over two lines")
        << QStringLiteral("<a\nhref=x>") << QStringLiteral("T A|<a\r\nhref=x>@0+11");
}

void TestTagParser::events()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(eventLog(html), expected);
}

void TestTagParser::splitTag_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QStringList>("tokens");
    QTest::addColumn<QString>("type");
    // Tokens keep their original case and quotes; only the type, taken from the first ordinary
    // token, is upper-cased.
    QTest::newRow("attributes") << QStringLiteral("<a href=\"x y\" class=c>")
                                << QStringList{QStringLiteral("a"), QStringLiteral("href=\"x y\""),
                                               QStringLiteral("class=c")}
                                << QStringLiteral("A");
    // A quote never starts a token, so a value standing alone loses its opening quote.
    QTest::newRow("blanks around equals")
        << QStringLiteral("<A HREF = \"x\">")
        << QStringList{QStringLiteral("A"), QStringLiteral("HREF"), QStringLiteral("="),
                       QStringLiteral("x\"")}
        << QStringLiteral("A");
    // Line breaks inside a tag become marker tokens rather than ending the scan, and a leading
    // marker does not stop the type from coming from "a".
    QTest::newRow("line break markers")
        << QStringLiteral("<\r\na\rb\nc>")
        << QStringList{kCRLF, QStringLiteral("a"), kCR, QStringLiteral("b"),
                       kLF,   QStringLiteral("c")}
        << QStringLiteral("A");
    // Blanks before the '<' and the line break after the '>' produce no tokens, and the closing
    // slash stays part of the type.
    QTest::newRow("closing tag") << QStringLiteral("  </td>\r\n")
                                 << QStringList{QStringLiteral("/td")} << QStringLiteral("/TD");
    // Within SplitTag a doubled quote stays inside the quoted value instead of closing it, unlike
    // the document scan in the doubled quote row of withoutHandlers.
    QTest::newRow("doubled quote stays in the value")
        << QStringLiteral("<a title=\"it\"\"s\">")
        << QStringList{QStringLiteral("a"), QStringLiteral("title=\"it\"\"s\"")}
        << QStringLiteral("A");
    // A value whose quote never closes is dropped together with everything after it, leaving only
    // the tag name.
    QTest::newRow("unclosed value dropped")
        << QStringLiteral("<img alt=\"x>") << QStringList{QStringLiteral("img")}
        << QStringLiteral("IMG");
    // Only a blank separates tokens, so a tab stays inside one token and the whole token becomes
    // the upper-cased type.
    QTest::newRow("tab neither ends nor starts")
        << QStringLiteral("<a\thref=x>") << QStringList{QStringLiteral("a\thref=x")}
        << QStringLiteral("A\tHREF=X");
    // The scan stops at a '<', so c never becomes a token.
    QTest::newRow("lt stops the scan")
        << QStringLiteral("<a b<c>") << QStringList{QStringLiteral("a"), QStringLiteral("b")}
        << QStringLiteral("A");
    QTest::newRow("stray quotes stay in their token")
        << QStringLiteral("<a data-x=\"a\"b\" t='c'd' u=it's>")
        << QStringList{QStringLiteral("a"), QStringLiteral("data-x=\"a\"b\""),
                       QStringLiteral("t='c'd'"), QStringLiteral("u=it's")}
        << QStringLiteral("A");
    // Input with no closing '>' gives no tokens and an empty type.
    QTest::newRow("not a tag") << QStringLiteral("<a") << QStringList{} << QString();
    // Upper-casing changes ASCII letters only; the accented letter keeps its case.
    QTest::newRow("non-ASCII letters not upper-cased")
        << QStringLiteral("<\u00E9m>") << QStringList{QStringLiteral("\u00E9m")}
        << QStringLiteral("\u00E9M");
}

void TestTagParser::splitTag()
{
    QFETCH(QString, raw);
    // type starts as junk so that each row proves SplitTag overwrites it, including clearing it
    // when the input is not a tag.
    QString type = QStringLiteral("junk");
    QTEST(HtmlTagParser::SplitTag(raw, type), "tokens");
    QTEST(type, "type");
}

void TestTagParser::rebuildTag()
{
    // No tokens give an empty string, not "<>".
    QCOMPARE(HtmlTagParser::RebuildTag({}), QString());
    QCOMPARE(HtmlTagParser::RebuildTag({QStringLiteral("br")}), QStringLiteral("<br>"));
    // Ordinary tokens are joined with one blank. A marker adds its line break with no blank before
    // it, and the token after it still gets a leading blank, so kCR followed by kLF yields a CR
    // LF.
    QCOMPARE(HtmlTagParser::RebuildTag({QStringLiteral("a"), kCRLF, QStringLiteral("b=1"), kCR, kLF,
                                        QStringLiteral("c")}),
             QStringLiteral("<a\r\n b=1\r\n c>"));
    // A leading marker's line break sits directly after the '<'.
    QCOMPARE(HtmlTagParser::RebuildTag({kLF, QStringLiteral("a")}), QStringLiteral("<\n a>"));
}

void TestTagParser::replacements()
{
    // An empty raw replacement deletes the tag.
    const auto deleteB = [](HtmlTagParser*, const QString& type, QStringList&, QString& raw,
                            qsizetype, qsizetype, TagChange& m) {
        // Both the opening and the closing B tag are matched by type, so each one is deleted.
        if (type == QStringLiteral("B") || type == QStringLiteral("/B")) {
            raw.clear();
            m = TagChange::mtRaw;
        }
    };
    // With both tags gone, the text runs on either side meet directly: "acd".
    QCOMPARE(run(QStringLiteral("a<b>c</b>d"), deleteB), QStringLiteral("acd\r\n"));
    QCOMPARE(run(QStringLiteral("<b>x"), deleteB), QStringLiteral("x\r\n"));

    // Later positions are positions in the rewritten text.
    QList<qsizetype> starts;
    const auto grow = [&](HtmlTagParser*, const QString&, QStringList& params, QString&,
                          qsizetype start, qsizetype, TagChange& m) {
        starts << start;
        // Adding a token and reporting mtParams rebuilds the tag from params, so the new token
        // appears after one blank.
        params << QStringLiteral("data-x=1");
        m = TagChange::mtParams;
    };
    QCOMPARE(run(QStringLiteral("<i>t<u>"), grow), QStringLiteral("<i data-x=1>t<u data-x=1>\r\n"));
    // The second start is 13, not 4: "<i data-x=1>" is 12 characters, and "t" follows it in the
    // rewritten text.
    QCOMPARE(starts, (QList<qsizetype>{0, 13}));

    // Body text and comments replaced in place; the "<" after a text run stays.
    const auto upper = [](HtmlTagParser*, QString& raw, qsizetype, qsizetype, bool& m) {
        // The handler sees the trimmed text, but a replacement covers the whole run with its
        // blanks, so " hi " becomes "HI".
        raw = raw.toUpper();
        m = true;
    };
    const auto drop = [](HtmlTagParser*, QString& raw, qsizetype, qsizetype, bool& m) {
        raw.clear();
        m = true;
    };
    QCOMPARE(run(QStringLiteral("<b> hi </b> there"), {}, upper),
             QStringLiteral("<b>HI</b>THERE\r\n"));
    // Comments are replaced through onComment's own flag, while the body text a and b is left
    // alone.
    QCOMPARE(run(QStringLiteral("a<!--x-->b<!-- y -->"), {}, {}, drop), QStringLiteral("ab\r\n"));

    // Running again on the output scans it afresh and changes nothing more.
    const QString once = run(QStringLiteral("<img alt=it's>"), {});
    QCOMPARE(run(once, {}), once);
}

void TestTagParser::handlerExceptionKeepsLines()
{
    HtmlTagParser parser;
    int calls = 0;
    parser.onTag = [&](HtmlTagParser*, const QString&, QStringList&, QString& raw, qsizetype,
                       qsizetype, TagChange& m) {
        // The first tag is rewritten; the second call throws out of Execute.
        if (++calls == 2)
            throw std::runtime_error("handler failed");
        raw = QStringLiteral("<changed>");
        m = TagChange::mtRaw;
    };
    parser.setText(QStringLiteral("<a>x<b>"));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, parser.Execute());
    // Lines still holds the original single line, so the first tag's rewrite has not reached Lines
    // when the exception leaves Execute.
    QCOMPARE(parser.Lines, QStringList{QStringLiteral("<a>x<b>")});
}

void TestTagParser::emptyDocument()
{
    bool called = false;
    HtmlTagParser parser;
    parser.onBodyText = [&](HtmlTagParser*, QString&, qsizetype, qsizetype, bool&) {
        called = true;
    };
    // Calling Execute before any setText leaves Lines empty and reaches no handler.
    parser.Execute();
    QVERIFY(parser.Lines.isEmpty());
    QVERIFY(!called);
    // Whitespace-only runs are not handed over.
    parser.setText(QStringLiteral(" \t "));
    parser.Execute();
    QVERIFY(!called);
    QCOMPARE(parser.text(), QStringLiteral(" \t \r\n"));
}

QTEST_GUILESS_MAIN(TestTagParser)
#include "tst_tagparser.moc"
