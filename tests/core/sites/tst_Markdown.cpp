/*
 * Tests Markdown conversion, HTML tree parsing and front matter handling as MarkdownTest slots.
 * The central check turns HTML into Markdown and back, then compares both through shape. shape
 * flattens the parsed body into indented lines of element names, sorted attributes and folded
 * text, so differences in whitespace and attribute order do not count. Other slots pin exact
 * Markdown for simple inputs and feed in malformed HTML to see that its text survives. The rest
 * check that literal text is not read as markup, that FrontMatter keeps unknown keys in YAML and
 * TOML, and that a Markdown file becomes an HTML item.
 */
#include "tst_Sites.h"

#include "FrontMatter.h"
#include "HtmlTree.h"
#include "Markdown.h"
#include "MarletError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Only space, newline, tab and carriage return count, so a non-breaking space makes text
// significant. An empty string counts as space only.
bool isSpaceOnly(const QString& s)
{
    for (QChar c : s)
        if (c != u' ' && c != u'\n' && c != u'\t' && c != u'\r')
            return false;
    return true;
}

// The element tree as nested lines: elements with their attributes sorted, text with its
// whitespace folded; whitespace-only text between elements does not count.
void shape(const HtmlNode& node, QStringList& out, int depth)
{
    // Two spaces per nesting level.
    const QString indent(depth * 2, u' ');
    for (const auto& child : node.children) {
        if (child->kind == HtmlNode::Kind::Text) {
            if (isSpaceOnly(child->text))
                continue;
            QString t = child->text;
            // The test looks at the parent node: inside pre or code, inner whitespace is kept and
            // only the ends are trimmed. Elsewhere runs are folded, so "a \n  b" becomes "a b".
            if (!node.isElement(u"pre") && !node.isElement(u"code"))
                t = t.simplified();
            else
                t = t.trimmed();
            out.append(indent + QStringLiteral("\"") + t + u'"');
            continue;
        }
        if (child->kind == HtmlNode::Kind::Comment)
            continue;
        QStringList attributes;
        // Each attribute becomes "name=value" and the list is sorted, so img src=a alt=A and img
        // alt=A src=a give the same line.
        for (const auto& [name, value] : child->attributes)
            attributes.append(name + u'=' + value);
        attributes.sort();
        out.append(indent + u'<' + child->name +
                   (attributes.isEmpty() ? QString() : u' ' + attributes.join(u' ')) + u'>');
        shape(*child, out, depth + 1);
    }
}

QString shapeOf(const QString& html)
{
    // Only the body is shaped, so whatever the parser puts around it does not affect the
    // comparison.
    const auto document = HtmlTree::parse(html);
    QStringList lines;
    shape(HtmlTree::body(*document), lines, 0);
    return lines.join(u'\n');
}

} // namespace

void MarkdownTest::roundTrip_data()
{
    QTest::addColumn<QString>("html");
    // Literals are read as UTF-8, so the escaped byte sequences in the rows become real non-ASCII
    // characters.
    auto row = [](const char* name, const char* html) {
        QTest::newRow(name) << QString::fromUtf8(html);
    };
    row("headings", "<h1>Title</h1><h2>Second <em>level</em></h2><h6>Six</h6>");
    row("emphasis", "<p>Some <em>emphasis</em>, <strong>strong</strong>, <del>gone</del> and "
                    "<strong><em>both</em></strong>; in<em>side</em>word.</p>");
    row("emphasis beside punctuation",
        "<p>He said <em>\"quoted\"</em> then <strong>(this)</strong>.</p>");
    row("nested lists",
        "<ul><li>one<ul><li>one.one</li><li>one.two<ol><li>deep</li></ol></li></ul></li>"
        "<li>two</li></ul><ol start=\"3\"><li>three</li><li>four</li></ol>");
    row("loose list", "<ul><li><p>first para</p><p>second para</p></li><li><p>next</p></li></ul>");
    // A pipe inside a cell and inside inline code, plus right alignment, must survive the Markdown
    // table form.
    row("table",
        "<table><thead><tr><th>Name</th><th align=\"right\">Price</th></tr></thead>"
        "<tbody><tr><td>Caf\xc3\xa9 | bar</td><td align=\"right\"><code>1|2</code></td></tr>"
        "<tr><td><em>x</em></td><td align=\"right\">2</td></tr></tbody></table>");
    row("links with titles",
        "<p><a href=\"https://example.org/a%20b?x=1&amp;y=(2)\" title=\"The &quot;title&quot;\">a "
        "link</a> and <a href=\"/rel/path\">relative</a></p>");
    row("pictures with alt text",
        "<p><img src=\"pic%20one.png\" alt=\"A [bracketed] picture\" title=\"Shown\"> "
        "<img src=\"/images/b.jpg\" alt=\"\"></p>");
    // The code holds a run of three backticks and an empty line, and the inline code holds a
    // backtick; fences and spans must enclose both unchanged.
    row("code block with language",
        "<pre><code class=\"language-cpp\">int main() {\n    // ``` inside\n\n    return 0;\n}\n"
        "</code></pre><p>and <code>inline `tick`</code></p>");
    row("quotes", "<blockquote><p>Quoted</p><blockquote><p>nested</p></blockquote><ul><li>in a "
                  "list</li></ul></blockquote>");
    row("line breaks", "<p>first line<br>second line<br><strong>third</strong></p>");
    // Every piece here resembles Markdown or an entity, so each must be escaped on the way out to
    // come back as plain text.
    row("text that looks like markup",
        "<p>1. not a list, # not a heading, *stars*, _under_, [brackets], &lt;tag&gt;, "
        "a &amp;amp; b, back\\slash, `tick`, ~tilde~, http://example.org and www.example.org</p>"
        "<p>- dash at start</p><p>+ plus</p>");
    row("unicode", "<h2>Caf\xc3\xa9 \xe2\x80\x94 \xe2\x80\x9cquotes\xe2\x80\x9d "
                   "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xf0\x9f\x98\x80</h2>");
    row("rule", "<p>above</p><hr><p>below</p>");
    // Rows named raw: hold markup that has no Markdown form; they must still come back with the
    // same shape.
    row("raw: merged cells",
        "<table><tbody><tr><td colspan=\"2\">wide</td></tr><tr><td>a</td><td>b</td></tr>"
        "</tbody></table><p>after</p>");
    row("raw: figure with caption",
        "<figure><img src=\"a.png\" alt=\"A\"><figcaption>The <em>caption</em></figcaption>"
        "</figure><p>after</p>");
    row("raw: video", "<video controls=\"\" src=\"movie.mp4\"><source src=\"movie.webm\" "
                      "type=\"video/webm\"></video><p>after</p>");
    row("raw: iframe embed", "<iframe src=\"https://player.example/embed/1\" width=\"560\" "
                             "allowfullscreen=\"\"></iframe>");
    row("raw: classes that matter",
        "<p class=\"note\">A <span class=\"hl\">marked</span> note</p><p>Plain with "
        "<span style=\"color:red\">red <em>words</em></span> and <sup>2</sup></p>"
        "<div class=\"box\"><p>in a box</p>\n\n<p>two</p></div>");
    row("raw: pre with markup", "<pre><b>bold</b> code\n\nmore</pre>");
    row("raw: paragraph starting with a tag", "<p><img class=\"wide\" src=\"w.png\"></p>");
}

void MarkdownTest::roundTrip()
{
    QFETCH(QString, html);
    const QString markdown = Markdown::fromHtml(html);
    const QString back = Markdown::toHtml(markdown);
    // On failure, shows the Markdown together with both shapes.
    QVERIFY2(shapeOf(back) == shapeOf(html),
             qPrintable(QStringLiteral("\n--- markdown:\n%1\n--- expected:\n%2\n--- got:\n%3")
                            .arg(markdown, shapeOf(html), shapeOf(back))));
}

void MarkdownTest::rawWhereMarkdownFallsShort_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("markdown");
    // Exact output: b becomes double asterisks, and every result ends with one newline.
    QTest::newRow("plain paragraph")
        << QStringLiteral("<p>Hello <b>world</b></p>") << QStringLiteral("Hello **world**\n");
    QTest::newRow("list") << QStringLiteral("<ul><li>a</li><li>b</li></ul>")
                          << QStringLiteral("- a\n- b\n");
    QTest::newRow("code") << QStringLiteral("<pre><code class=\"language-js\">x()</code></pre>")
                          << QStringLiteral("```js\nx()\n```\n");
    // The figure is expected back verbatim, plus the trailing newline.
    QTest::newRow("figure stays html")
        << QStringLiteral("<figure><img src=\"a.png\"><figcaption>Cap</figcaption></figure>")
        << QStringLiteral("<figure><img src=\"a.png\"><figcaption>Cap</figcaption></figure>\n");
}

void MarkdownTest::rawWhereMarkdownFallsShort()
{
    QFETCH(QString, html);
    QFETCH(QString, markdown);
    QCOMPARE(Markdown::fromHtml(html), markdown);
}

void MarkdownTest::brokenMarkupNeverFails()
{
    // Unclosed and stray tags, and nesting far deeper than any post: text survives, no crash.
    const QString deep = QStringLiteral("<div><b>").repeated(50000) + QStringLiteral("deep");
    for (const QString& html :
         {QStringLiteral("<p>open <b>bold <i>both</p><li>stray item<td>cell</table></b>tail"),
          QStringLiteral("<ul><li>a<li>b<ul><li>c</ul><p>after"), QStringLiteral("<p>a < b > c &"),
          QStringLiteral("<!-- unclosed comment"), QStringLiteral("<script>if (a<b) x();"), deep}) {
        const QString markdown = Markdown::fromHtml(html);
        const QString text = HtmlTree::body(*HtmlTree::parse(html)).textContent().simplified();
        QString back =
            HtmlTree::body(*HtmlTree::parse(Markdown::toHtml(markdown))).textContent().simplified();
        // For the comment and script inputs, only the absence of a crash is checked, since their
        // content is not body text.
        if (!html.startsWith(QStringLiteral("<!--")) && !html.startsWith(QStringLiteral("<script")))
            QCOMPARE(back.remove(u' '), QString(text).remove(u' '));
    }
}

void MarkdownTest::textIsNotMarkup()
{
    // Every character of the text comes back as text, whatever Markdown makes of it.
    const QString text = QStringLiteral("*a* _b_ `c` [d](e) <f> &amp; \\g ~~h~~ ![i] 1) j # k | l");
    // The text is escaped into one paragraph, so the round trip must return exactly these
    // characters.
    const QString html = u"<p>" + HtmlTree::escapeText(text) + u"</p>";
    const auto back = HtmlTree::parse(Markdown::toHtml(Markdown::fromHtml(html)));
    QCOMPARE(HtmlTree::body(*back).textContent().trimmed(), text);
}

void MarkdownTest::frontMatterKeepsForeignKeys()
{
    const QString yaml = QStringLiteral("---\ntitle: \"Old \\\"one\\\"\"\nlayout: post\n"
                                        "tags:\n  - a\n  - \"b c\"\nauthor:\n  name: Me\n"
                                        "draft: true\n---\nBody\n");
    qsizetype start = 0;
    // Toml is only the fallback: the --- delimiters are detected as YAML, and start receives the
    // offset where the body begins.
    FrontMatter front = FrontMatter::split(yaml, FrontMatterFormat::Toml, &start);
    QCOMPARE(front.format(), FrontMatterFormat::Yaml);
    QCOMPARE(yaml.mid(start), QStringLiteral("Body\n"));
    // The escaped inner quotes are unescaped in the value.
    QCOMPARE(front.text(QStringLiteral("title")), QStringLiteral("Old \"one\""));
    QCOMPARE(front.list(QStringLiteral("tags")),
             (QStringList{QStringLiteral("a"), QStringLiteral("b c")}));
    QCOMPARE(front.value(QStringLiteral("draft")), QVariant(true));
    // set keeps the key in its place and remove drops it, while the unknown layout key and the
    // nested author map stay as written. The new value is quoted.
    front.set(QStringLiteral("title"), QStringLiteral("New: ü"));
    front.remove(QStringLiteral("draft"));
    QCOMPARE(front.toText(), QStringLiteral("---\ntitle: \"New: ü\"\nlayout: post\ntags:\n  - a\n"
                                            "  - \"b c\"\nauthor:\n  name: Me\n---\n"));

    const QString toml =
        QStringLiteral("+++\ntitle = 'It''s'\ntags = [\n  \"x\",\n  'y'\n]\n"
                       "date = 2026-01-02T03:04:05+01:00\n[params]\n  k = 1\n+++\n");
    // With Yaml as the fallback, the +++ delimiters are still detected as TOML.
    front = FrontMatter::split(toml, FrontMatterFormat::Yaml, &start);
    QCOMPARE(front.format(), FrontMatterFormat::Toml);
    // Inside a TOML literal string, the doubled single quote reads as one quote.
    QCOMPARE(front.text(QStringLiteral("title")), QStringLiteral("It's"));
    QCOMPARE(front.list(QStringLiteral("tags")),
             (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    // The offset date-time is handed back as its original text.
    QCOMPARE(front.text(QStringLiteral("date")), QStringLiteral("2026-01-02T03:04:05+01:00"));
    front.set(QStringLiteral("draft"), false);
    // The new key goes before the [params] table; in TOML, a key placed after that header would
    // belong to the table.
    QVERIFY(front.toText().endsWith(QStringLiteral("draft = false\n[params]\n  k = 1\n+++\n")));
}

void MarkdownTest::markdownFileBecomesHtmlItem()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("note.md"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("---\ntitle: From the file\ntags: [x, y]\n---\n# Heading\n\n| a | b |\n|---|---|\n"
               "| 1 | 2 |\n");
    file.close();
    // The front matter supplies the title and keywords, the list joined with a comma and space.
    // Only the body after it is converted, so no front matter text reaches HTMLContent.
    const NewItemValues item = Markdown::newItemOfFile(path);
    QCOMPARE(item.ItemType, ItemKind::HTML);
    QCOMPARE(item.Title, QStringLiteral("From the file"));
    QCOMPARE(item.KeyWords, QStringLiteral("x, y"));
    QVERIFY(item.HTMLContent.contains(QStringLiteral("<h1>Heading</h1>")));
    QVERIFY(item.HTMLContent.contains(QStringLiteral("<td>1</td>")));
    QVERIFY(!item.HTMLContent.contains(QStringLiteral("title:")));
    // A missing file throws MarletError instead of returning an empty item.
    QVERIFY_THROWS_EXCEPTION(MarletError,
                             Markdown::newItemOfFile(dir.filePath(QStringLiteral("gone.md"))));
}
