/*
 * Converts HTML to Markdown, Markdown to HTML, and reads Markdown files into new-item values.
 * fromHtml parses the markup with HtmlTree, then Writer walks the body: blocks groups runs of
 * inline nodes into paragraphs and hands each block element to heading, list, codeBlock, table or
 * a recursive blocks call. Whatever has attributes or a shape Markdown cannot hold is written as
 * raw HTML through rawBlock, which keeps it a single HTML block. Inline content goes through
 * appendInline, which escapes text and emits delimiters, code spans, links, images or raw tags.
 * toHtml runs md4c with the GitHub dialect, and newItemOfFile combines it with the file's YAML
 * front matter.
 */
#include "Markdown.h"

#include "FrontMatter.h"
#include "HtmlTree.h"
#include "MarletError.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <md4c-html.h>

#include <algorithm>
#include <array>

namespace {

// The five HTML whitespace characters. appendText folds any run of them into one space, and
// destination switches to the angle-bracket form when a URL holds one.
bool isHtmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// The start tags that open a raw HTML block of their own in CommonMark, whatever follows them.
constexpr std::array kHtmlBlockTags{
    u"address", u"article",  u"aside",    u"blockquote", u"body",   u"caption", u"center",
    u"col",     u"colgroup", u"dd",       u"details",    u"dialog", u"dir",     u"div",
    u"dl",      u"dt",       u"fieldset", u"figcaption", u"figure", u"footer",  u"form",
    u"h1",      u"h2",       u"h3",       u"h4",         u"h5",     u"h6",      u"header",
    u"hr",      u"iframe",   u"legend",   u"li",         u"main",   u"menu",    u"nav",
    u"ol",      u"p",        u"section",  u"summary",    u"table",  u"tbody",   u"td",
    u"tfoot",   u"th",       u"thead",    u"tr",         u"ul",     u"pre",     u"script",
    u"style"};

// Linear search of kHtmlBlockTags. rawBlock uses the answer to decide whether the start tag must
// be moved onto a line of its own.
bool opensHtmlBlock(QStringView name)
{
    return std::any_of(kHtmlBlockTags.begin(), kHtmlBlockTags.end(),
                       [name](const char16_t* t) { return name == QStringView(t); });
}

// appendDelimited uses this to decide whether an emphasis mark beside the text would still count
// as an opening or closing delimiter.
bool isPunctuationOrSymbol(QChar c)
{
    return c.isPunct() || c.isSymbol();
}

// Rebuilds only the start tag, with each value double-quoted and escaped; a node a with href x
// gives <a href="x">. Callers add any end tag themselves.
QString startTag(const HtmlNode& node)
{
    QString out = u'<' + node.name;
    for (const auto& [name, value] : node.attributes)
        out += u' ' + name + QStringLiteral("=\"") + HtmlTree::escapeAttribute(value) + u'"';
    return out + u'>';
}

// Raw HTML that must not hold a blank line: a blank line would end the HTML block early.
QString withoutBlankLines(const QString& html)
{
    // Single-line markup cannot hold a blank line, so it is returned unchanged.
    if (!html.contains(u'\n'))
        return html;
    QStringList lines = html.split(u'\n');
    QString out = lines.first();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // A whitespace-only line is joined to the line before it, with "&#10;" in place of the
        // break and each space as "&#32;". Lines "<div>", "", "</div>" give "<div>&#10;" followed
        // by a newline and "</div>". A line of no-break spaces trims to empty but is not a blank
        // line, so it is kept as written.
        if (line.trimmed().isEmpty() && !line.contains(u'\u00A0'))
            out += QStringLiteral("&#10;") + QString(line).replace(u' ', QStringLiteral("&#32;"));
        else
            out += u'\n' + line;
    }
    return out;
}

// The first line gets first and every later line gets rest. Empty lines get the trimmed prefix
// when markBlank is set; otherwise only the first line gets it and later empty lines stay empty.
// "a", "", "b" with "> " and markBlank gives "> a", ">", "> b".
QString prefixLines(const QString& text, const QString& first, const QString& rest, bool markBlank)
{
    const QStringList lines = text.split(u'\n');
    QString out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += u'\n';
        const QString& prefix = i == 0 ? first : rest;
        if (lines[i].isEmpty())
            out += markBlank ? prefix.trimmed() : (i == 0 ? prefix.trimmed() : QString());
        else
            out += prefix + lines[i];
    }
    return out;
}

// Holds no state: each method either returns Markdown text or appends to a string it is given. The
// methods call each other recursively as they go down the tree.
class Writer
{
public:
    // Joins blocks with a blank line, or with a single newline when tight; list uses tight for the
    // items of a tight list. Adjacent inline children are collected in run and become one
    // paragraph. Blocks that come out empty are dropped.
    QString blocks(const HtmlNode& container, bool tight = false)
    {
        QStringList parts;
        std::vector<const HtmlNode*> run;
        QString lastList;
        // Turns the pending inline run into a paragraph. A non-empty paragraph clears lastList,
        // because the paragraph already keeps two lists apart.
        auto flush = [&] {
            if (run.empty())
                return;
            const QString p = paragraph(run, tight);
            run.clear();
            if (!p.isEmpty()) {
                parts.append(p);
                lastList.clear();
            }
        };
        for (const auto& child : container.children) {
            const HtmlNode& node = *child;
            if (isInline(node)) {
                run.push_back(&node);
                continue;
            }
            flush();
            QString block = blockOf(node);
            if (block.isEmpty())
                continue;
            // Two lists in a row would run into one.
            const bool isList = node.isElement(u"ul") || node.isElement(u"ol");
            // The comment is only needed for two lists with the same tag. A ul and an ol use
            // different markers, so they start separate lists anyway. Any non-list block resets
            // lastList on the next line.
            if (isList && lastList == node.name)
                parts.append(QStringLiteral("<!-- -->"));
            lastList = isList ? node.name : QString();
            parts.append(block);
        }
        flush();
        return parts.join(tight ? QStringLiteral("\n") : QStringLiteral("\n\n"));
    }

private:
    // Text is inline. Comments are treated as blocks so they stand on their own. Elements are
    // inline unless HtmlTree lists them as block elements.
    static bool isInline(const HtmlNode& node)
    {
        if (node.kind == HtmlNode::Kind::Text)
            return true;
        if (node.kind == HtmlNode::Kind::Comment)
            return false;
        return !HtmlTree::isBlockElement(node.name);
    }

    // True when every attribute name is in allowed, and so also true when there are no attributes.
    static bool onlyAttributes(const HtmlNode& node, std::initializer_list<QStringView> allowed)
    {
        for (const auto& attribute : node.attributes)
            if (std::find(allowed.begin(), allowed.end(), QStringView(attribute.first)) ==
                allowed.end())
                return false;
        return true;
    }

    // Every fallback for a block ends here, so the output is always a single HTML block. Blank
    // lines are removed so that the block does not stop early.
    QString rawBlock(const HtmlNode& node)
    {
        QString html = withoutBlankLines(HtmlTree::serialize(node));
        if (node.kind == HtmlNode::Kind::Element && !opensHtmlBlock(node.name)) {
            // Other tags open a block only when alone on their line.
            const QString open = startTag(node);
            // The check requires the serialized markup to begin with the rebuilt start tag and to
            // continue with something other than a newline. For example, "<span>x</span>" becomes
            // "<span>", a newline, then "x</span>".
            if (html.startsWith(open) && html.size() > open.size() && html[open.size()] != u'\n')
                html.insert(open.size(), u'\n');
        }
        return html;
    }

    // Picks the Markdown form from the element name. Comments pass through as they are. Wrapper
    // elements without attributes are flattened into their children, head-only elements are
    // dropped, and anything unrecognised is written raw.
    QString blockOf(const HtmlNode& node)
    {
        if (node.kind == HtmlNode::Kind::Comment)
            return QStringLiteral("<!--") + node.text + QStringLiteral("-->");
        const QString& n = node.name;
        // An empty paragraph falls back to raw HTML so that an empty <p></p> is not lost.
        if (n == u"p") {
            if (!node.attributes.isEmpty())
                return rawBlock(node);
            std::vector<const HtmlNode*> run;
            for (const auto& c : node.children)
                run.push_back(c.get());
            const QString p = paragraph(run, false);
            return p.isEmpty() ? rawBlock(node) : p;
        }
        // The name is checked as h followed by one digit from 1 to 6.
        if (n.size() == 2 && n[0] == u'h' && n[1] >= u'1' && n[1] <= u'6')
            return heading(node);
        if (n == u"ul" || n == u"ol")
            return list(node);
        if (n == u"blockquote") {
            if (!node.attributes.isEmpty())
                return rawBlock(node);
            // The content is converted first, then every line is quoted. Blank lines become ">" so
            // that the quote does not end between its paragraphs.
            return prefixLines(blocks(node), QStringLiteral("> "), QStringLiteral("> "), true);
        }
        if (n == u"pre")
            return codeBlock(node);
        if (n == u"hr")
            return node.attributes.isEmpty() ? QStringLiteral("***") : rawBlock(node);
        if (n == u"table")
            return table(node);
        if ((n == u"div" || n == u"section" || n == u"article" || n == u"main" || n == u"body" ||
             n == u"html") &&
            node.attributes.isEmpty())
            return blocks(node);
        if (n == u"head" || n == u"title" || n == u"meta" || n == u"link")
            return QString();
        return rawBlock(node);
    }

    // An ATX heading holds a single line, so text that contains a break (for example from a br)
    // keeps the HTML form. The level comes from the digit: h3 gives "###". A trailing '#' is
    // escaped so that it is not read as a closing sequence: "C#" becomes "### C\#".
    QString heading(const HtmlNode& node)
    {
        if (!node.attributes.isEmpty())
            return rawBlock(node);
        const QString text = inlines(node.children, false);
        if (text.contains(u'\n'))
            return rawBlock(node);
        QString out = QString(node.name[1].unicode() - u'0', u'#');
        if (text.isEmpty())
            return out;
        QString body = text;
        if (body.endsWith(u'#'))
            body.insert(body.size() - 1, u'\\');
        return out + u' ' + body;
    }

    // Only an ol may carry an attribute, and only start. Children must be li elements without
    // attributes or whitespace-only text; anything else, comments included, keeps the list as
    // HTML. The list is loose when any item holds a block other than a nested list, and then items
    // and their inner blocks are separated by blank lines.
    QString list(const HtmlNode& node)
    {
        const bool ordered = node.name == u"ol";
        if (!onlyAttributes(node, {u"start"}) || (!ordered && node.hasAttribute(u"start")))
            return rawBlock(node);
        int number = 1;
        if (ordered && node.hasAttribute(u"start")) {
            bool ok = false;
            number = node.attribute(u"start").toInt(&ok);
            // The start value must parse and lie from 0 to 999999999, the nine-digit limit that
            // blockStart in paragraph also uses for list numbers.
            if (!ok || number < 0 || number > 999999999)
                return rawBlock(node);
        }
        bool loose = false;
        for (const auto& item : node.children) {
            if (item->isElement(u"li") && !item->attributes.isEmpty())
                return rawBlock(node);
            if (item->isElement() && !item->isElement(u"li"))
                return rawBlock(node);
            if (item->kind == HtmlNode::Kind::Text && !item->text.trimmed().isEmpty())
                return rawBlock(node);
            if (item->kind == HtmlNode::Kind::Comment)
                return rawBlock(node);
            for (const auto& c : item->children)
                if (c->isElement() && !isInline(*c) && !c->isElement(u"ul") && !c->isElement(u"ol"))
                    loose = true;
        }
        QStringList items;
        for (const auto& item : node.children) {
            if (!item->isElement(u"li"))
                continue;
            // Numbers count up from start for each li. Continuation lines are indented by the
            // marker's width, so "10. " gives four spaces.
            const QString marker =
                ordered ? QString::number(number++) + QStringLiteral(". ") : QStringLiteral("- ");
            QString content = blocks(*item, !loose);
            // An empty item is written as a bare marker, "-" or "3.".
            if (content.isEmpty()) {
                items.append(marker.trimmed());
                continue;
            }
            items.append(prefixLines(content, marker, QString(marker.size(), u' '), false));
        }
        return items.join(loose ? QStringLiteral("\n\n") : QStringLiteral("\n"));
    }

    // Accepts a pre without attributes whose children are whitespace text plus at most one code
    // element. A second code element, or any other element, keeps the block as HTML.
    QString codeBlock(const HtmlNode& node)
    {
        if (!node.attributes.isEmpty())
            return rawBlock(node);
        const HtmlNode* code = nullptr;
        for (const auto& c : node.children) {
            if (c->kind == HtmlNode::Kind::Text && c->text.trimmed().isEmpty())
                continue;
            if (c->isElement(u"code") && !code) {
                code = c.get();
                continue;
            }
            if (c->kind != HtmlNode::Kind::Text || code)
                return rawBlock(node);
        }
        const HtmlNode& holder = code ? *code : node;
        QString language;
        if (code) {
            if (!onlyAttributes(*code, {u"class"}))
                return rawBlock(node);
            const QString cls = code->attribute(u"class");
            if (!cls.isEmpty()) {
                // The class must be exactly one "language-" class; "language-cpp" gives the info
                // string "cpp". Any other class value keeps the block as HTML.
                if (cls.startsWith(QStringLiteral("language-")) && !cls.contains(u' '))
                    language = cls.mid(9);
                else
                    return rawBlock(node);
            }
        }
        // Markup inside the code, such as highlighting spans, cannot be fenced, so the block stays
        // as HTML.
        for (const auto& c : holder.children)
            if (c->kind != HtmlNode::Kind::Text)
                return rawBlock(node);
        QString text = code ? code->textContent() : node.textContent();
        // One leading and one trailing newline are dropped because the fence lines supply their
        // own.
        if (text.startsWith(u'\n'))
            text.remove(0, 1);
        if (text.endsWith(u'\n'))
            text.chop(1);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // The fence must be longer than the longest run of backticks in the text, and at least
        // three long. Text containing a run of four backticks gets a fence of five.
        int longest = 0;
        int runLength = 0;
        for (QChar c : text) {
            runLength = c == u'`' ? runLength + 1 : 0;
            longest = std::max(longest, runLength);
        }
        const QString fence(std::max(3, longest + 1), u'`');
        // Empty text gives the opening fence, a newline and the closing fence, with no empty line
        // between.
        return fence + language + u'\n' + (text.isEmpty() ? QString() : text + u'\n') + fence;
    }

    // Writes a pipe table. Rows come from direct tr children or from thead and tbody without
    // attributes; anything else keeps the table as HTML. The first row must be all th and later
    // rows all td. Cells may carry only align and hold only inline content, and every row must be
    // as wide as the first.
    QString table(const HtmlNode& node)
    {
        if (!node.attributes.isEmpty())
            return rawBlock(node);
        // Rows in order, each with its section.
        QList<const HtmlNode*> rows;
        for (const auto& c : node.children) {
            if (c->kind == HtmlNode::Kind::Text && c->text.trimmed().isEmpty())
                continue;
            if (c->isElement(u"tr")) {
                rows.append(c.get());
                continue;
            }
            if ((c->isElement(u"thead") || c->isElement(u"tbody")) && c->attributes.isEmpty()) {
                for (const auto& r : c->children) {
                    if (r->isElement(u"tr"))
                        rows.append(r.get());
                    else if (!(r->kind == HtmlNode::Kind::Text && r->text.trimmed().isEmpty()))
                        return rawBlock(node);
                }
                continue;
            }
            return rawBlock(node);
        }
        if (rows.isEmpty())
            return rawBlock(node);
        QList<QStringList> cells;
        QStringList alignments;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            if (!rows[r]->attributes.isEmpty())
                return rawBlock(node);
            QStringList line;
            for (const auto& c : rows[r]->children) {
                if (c->kind == HtmlNode::Kind::Text && c->text.trimmed().isEmpty())
                    continue;
                const bool header = c->isElement(u"th");
                if (!(header || c->isElement(u"td")) || header != (r == 0) ||
                    !onlyAttributes(*c, {u"align"}))
                    return rawBlock(node);
                for (const auto& inner : c->children)
                    if (!isInline(*inner))
                        return rawBlock(node);
                if (r == 0)
                    alignments.append(c->attribute(u"align").toLower());
                else if (c->attribute(u"align").toLower() != alignments.value(line.size()))
                    return rawBlock(node);
                QString text = inlines(c->children, true);
                line.append(text);
            }
            if (line.isEmpty() || (r > 0 && line.size() != cells.first().size()))
                return rawBlock(node);
            cells.append(line);
        }
        QString out;
        // Writes one row as "| a | b |" followed by a newline.
        auto row = [&](const QStringList& line) {
            out += u'|';
            for (const QString& cell : line)
                out += u' ' + cell + QStringLiteral(" |");
            out += u'\n';
        };
        row(cells.first());
        out += u'|';
        // One delimiter cell per header column; center gives " :-: |", and a missing or unknown
        // align gives " --- |".
        for (const QString& a : alignments) {
            if (a == u"left")
                out += QStringLiteral(" :-- |");
            else if (a == u"center")
                out += QStringLiteral(" :-: |");
            else if (a == u"right")
                out += QStringLiteral(" --: |");
            else
                out += QStringLiteral(" --- |");
        }
        out += u'\n';
        for (qsizetype r = 1; r < cells.size(); ++r)
            row(cells[r]);
        // Drops the newline after the last row.
        out.chop(1);
        return out;
    }

    // tight is accepted but unused. Trailing hard breaks are turned into <br>, so "a\" followed by
    // a newline becomes "a<br>".
    QString paragraph(const std::vector<const HtmlNode*>& nodes, bool tight)
    {
        Q_UNUSED(tight);
        QString text = inlines(nodes, false);
        // Trailing line breaks have no Markdown form at the end of a paragraph.
        while (text.endsWith(QStringLiteral("\\\n"))) {
            text.chop(2);
            text += QStringLiteral("<br>");
        }
        if (text.isEmpty())
            return text;
        // Matches lines that would otherwise start a heading, quote, list item or setext
        // underline: #, >, +, = or -, or up to nine digits with '.' or ')' followed by a space or
        // the end of the line. The backslash goes before the first character, or before the '.' or
        // ')' of a number: "12. x" becomes "12\. x".
        static const QRegularExpression blockStart(
            QStringLiteral("^([#>+=\\-]|\\d{1,9}[.)](\\s|$))"));
        QStringList lines = text.split(u'\n');
        for (QString& line : lines) {
            if (blockStart.match(line).hasMatch()) {
                const qsizetype at = line[0].isDigit()
                                         ? line.indexOf(QRegularExpression(QStringLiteral("[.)]")))
                                         : 0;
                line.insert(at, u'\\');
            }
        }
        text = lines.join(u'\n');
        // The HTML form is rebuilt from the original nodes, not from the escaped text.
        if (text.startsWith(u'<')) {
            // A paragraph that starts with a tag could turn into a raw HTML block and lose its
            // paragraph: it is kept as HTML instead.
            QString html = QStringLiteral("<p>");
            for (const HtmlNode* node : nodes)
                html += HtmlTree::serialize(*node);
            return withoutBlankLines(html + QStringLiteral("</p>"));
        }
        return text;
    }

    // Concatenates the inline output of every node, then trims spaces at both ends of each line.
    // This removes the spaces next to hard breaks and at the edges of the paragraph or cell.
    template <typename Nodes> QString inlines(const Nodes& nodes, bool inTable)
    {
        QString out;
        for (const auto& node : nodes)
            appendInline(*node, out, inTable);
        // Tidy the edges and the spaces around hard breaks.
        QStringList lines = out.split(u'\n');
        for (QString& line : lines) {
            qsizetype start = 0;
            while (start < line.size() && line[start] == u' ')
                ++start;
            qsizetype end = line.size();
            while (end > start && line[end - 1] == u' ')
                --end;
            line = line.mid(start, end - start);
        }
        return lines.join(u'\n');
    }

    // br becomes a backslash hard break. In a table, or when it has attributes, it stays a tag,
    // because a cell cannot hold a line break. Emphasis, code, links and images get their Markdown
    // form only when their attributes allow it. A span without attributes is unwrapped, and
    // anything else goes to appendRawInline.
    void appendInline(const HtmlNode& node, QString& out, bool inTable)
    {
        switch (node.kind) {
        case HtmlNode::Kind::Text:
            appendText(node.text, out, inTable);
            return;
        case HtmlNode::Kind::Comment:
            out += QStringLiteral("<!--") + node.text + QStringLiteral("-->");
            return;
        case HtmlNode::Kind::Element:
            break;
        }
        const QString& n = node.name;
        if (n == u"br") {
            if (!node.attributes.isEmpty() || inTable)
                out += startTag(node);
            else
                out += QStringLiteral("\\\n");
            return;
        }
        if (n == u"em" || n == u"i" || n == u"strong" || n == u"b" || n == u"del" || n == u"s" ||
            n == u"strike") {
            if (node.attributes.isEmpty()) {
                const QString mark = (n == u"em" || n == u"i")       ? QStringLiteral("*")
                                     : (n == u"strong" || n == u"b") ? QStringLiteral("**")
                                                                     : QStringLiteral("~~");
                appendDelimited(node, mark, out, inTable);
                return;
            }
        } else if (n == u"code") {
            if (node.attributes.isEmpty() &&
                std::all_of(node.children.begin(), node.children.end(),
                            [](const auto& c) { return c->kind == HtmlNode::Kind::Text; })) {
                appendCodeSpan(node.textContent(), out, inTable);
                return;
            }
        } else if (n == u"a") {
            if (onlyAttributes(node, {u"href", u"title"}) && node.hasAttribute(u"href")) {
                QString label;
                for (const auto& c : node.children)
                    appendInline(*c, label, inTable);
                out += u'[' + label.trimmed() + QStringLiteral("](") +
                       destination(node.attribute(u"href")) + title(node) + u')';
                return;
            }
        } else if (n == u"img") {
            if (onlyAttributes(node, {u"src", u"alt", u"title"}) && node.hasAttribute(u"src")) {
                QString alt;
                appendText(node.attribute(u"alt"), alt, inTable);
                out += QStringLiteral("![") + alt + QStringLiteral("](") +
                       destination(node.attribute(u"src")) + title(node) + u')';
                return;
            }
        } else if (n == u"span" && node.attributes.isEmpty()) {
            for (const auto& c : node.children)
                appendInline(*c, out, inTable);
            return;
        }
        appendRawInline(node, out, inTable);
    }

    // Void elements are written as a start tag only. Other elements keep their tags around
    // converted children, so Markdown inside them is still written as Markdown.
    void appendRawInline(const HtmlNode& node, QString& out, bool inTable)
    {
        if (HtmlTree::isVoidElement(node.name)) {
            out += startTag(node);
            return;
        }
        if (node.name == u"script" || node.name == u"style" || node.name == u"video" ||
            node.name == u"audio" || node.name == u"svg" || node.name == u"math" ||
            node.name == u"textarea") {
            // Their content is not Markdown: the whole element as written.
            QString html = HtmlTree::serialize(node);
            // Newlines become "&#10;" so that the element stays on one line and cannot break the
            // paragraph apart.
            html.replace(u'\n', QStringLiteral("&#10;"));
            out += html;
            return;
        }
        out += startTag(node);
        for (const auto& c : node.children)
            appendInline(*c, out, inTable);
        out += QStringLiteral("</") + node.name + u'>';
    }

    // Leading and trailing spaces are moved outside the marks, because a delimiter next to a space
    // does not open or close emphasis: "<em> hi </em>" gives " *hi* ". Content that is only spaces
    // becomes one space. Content that starts or ends with punctuation or a newline is wrapped in
    // HTML tags instead, such as "<em>(x)</em>".
    void appendDelimited(const HtmlNode& node, const QString& mark, QString& out, bool inTable)
    {
        QString inner;
        for (const auto& c : node.children)
            appendInline(*c, inner, inTable);
        qsizetype start = 0;
        while (start < inner.size() && inner[start] == u' ')
            ++start;
        qsizetype end = inner.size();
        while (end > start && inner[end - 1] == u' ')
            --end;
        if (start == end) {
            if (!inner.isEmpty() && !out.endsWith(u' '))
                out += u' ';
            return;
        }
        const QString core = inner.mid(start, end - start);
        // Delimiters next to punctuation only work beside spaces; HTML tags always work.
        const bool flanks = !isPunctuationOrSymbol(core.front()) &&
                            !isPunctuationOrSymbol(core.back()) && core.back() != u'\n' &&
                            core.front() != u'\n';
        if (start > 0)
            out += u' ';
        if (flanks) {
            out += mark + core + mark;
        } else {
            out += u'<' + node.name + u'>' + core + QStringLiteral("</") + node.name + u'>';
        }
        if (end < inner.size())
            out += u' ';
    }

    // Newlines become spaces because a code span is a single line. The fence is one backtick
    // longer than the longest run in the text, so "a`b" gives "``a`b``". Padding is added when the
    // text starts or ends with a backtick, or when it starts and ends with a space, because a
    // reader strips one space from each side: " x " gives "`  x  `".
    static void appendCodeSpan(const QString& rawText, QString& out, bool inTable)
    {
        QString text = rawText;
        text.replace(u'\n', u' ');
        if (inTable && text.contains(u'|')) {
            // Not every reader takes "\|" inside a code span in a table.
            out += QStringLiteral("<code>") +
                   HtmlTree::escapeText(text).replace(u'|', QStringLiteral("&#124;")) +
                   QStringLiteral("</code>");
            return;
        }
        int longest = 0;
        int runLength = 0;
        for (QChar c : text) {
            runLength = c == u'`' ? runLength + 1 : 0;
            longest = std::max(longest, runLength);
        }
        const QString fence(longest + 1, u'`');
        const bool pad =
            text.startsWith(u'`') || text.endsWith(u'`') ||
            (text.startsWith(u' ') && text.endsWith(u' ') && !text.trimmed().isEmpty());
        out += fence + (pad ? QStringLiteral(" ") : QString()) + text +
               (pad ? QStringLiteral(" ") : QString()) + fence;
    }

    // An empty URL becomes "<>". Whitespace, parentheses or angle brackets switch to the
    // angle-bracket form, where < and > are escaped and newlines percent-encoded: "a b" gives "<a
    // b>". Backslashes are doubled in both forms.
    static QString destination(const QString& url)
    {
        if (url.isEmpty())
            return QStringLiteral("<>");
        bool angle = false;
        for (QChar c : url)
            if (isHtmlSpace(c) || c == u'(' || c == u')' || c == u'<' || c == u'>')
                angle = true;
        if (!angle)
            return QString(url).replace(u'\\', QStringLiteral("\\\\"));
        QString out = url;
        out.replace(u'\\', QStringLiteral("\\\\"))
            .replace(u'<', QStringLiteral("\\<"))
            .replace(u'>', QStringLiteral("\\>"))
            .replace(u'\n', QStringLiteral("%0A"));
        return u'<' + out + u'>';
    }

    // Returns the title with its leading space, ready to follow the destination. Backslashes and
    // quotes are escaped and newlines become spaces, so the title stays on one line.
    static QString title(const HtmlNode& node)
    {
        if (!node.hasAttribute(u"title"))
            return QString();
        QString t = node.attribute(u"title");
        t.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        t.replace(u'\n', u' ');
        return QStringLiteral(" \"") + t + u'"';
    }

    // Whitespace runs fold into one space, with none added after a newline. Markdown syntax
    // characters are escaped. '|' is escaped only inside tables. '!' is escaped before '[' or at
    // the end of the text, where the next node could start a link. '&' is escaped only when it
    // begins a complete entity, so "&amp;" as text stays literal.
    static void appendText(const QString& text, QString& out, bool inTable)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (isHtmlSpace(c)) {
                if (!out.endsWith(u' ') && !out.endsWith(u'\n'))
                    out += u' ';
                continue;
            }
            switch (c.unicode()) {
            case u'\\':
            case u'`':
            case u'*':
            case u'_':
            case u'[':
            case u']':
            case u'<':
            case u'~':
                out += u'\\';
                break;
            case u'|':
                if (inTable)
                    out += u'\\';
                break;
            case u'!':
                if (i + 1 == text.size() || text[i + 1] == u'[')
                    out += u'\\';
                break;
            case u'&': {
                static const QRegularExpression entity(
                    QStringLiteral("^&(#[0-9]+|#[xX][0-9a-fA-F]+|[A-Za-z][A-Za-z0-9]*);"));
                if (entity.match(text.mid(i, 40)).hasMatch())
                    out += u'\\';
                break;
            }
            case u':':
                // Keeps "http://" in text from becoming a link.
                if (QStringView(text).mid(i + 1, 2) == u"//")
                    out += u'\\';
                break;
            case u'.':
                // A '.' after "www" or "WWW" is escaped so the GitHub dialect used by toHtml does
                // not autolink it. '@' after a letter or digit is escaped for the same reason with
                // email addresses.
                if (out.endsWith(QStringLiteral("www")) || out.endsWith(QStringLiteral("WWW")))
                    out += u'\\';
                break;
            case u'@':
                if (i > 0 && text[i - 1].isLetterOrNumber())
                    out += u'\\';
                break;
            default:
                break;
            }
            out += c;
        }
    }
};

// md4c callback: appends each chunk of UTF-8 output to the QByteArray passed as userData.
void collect(const MD_CHAR* text, MD_SIZE size, void* userData)
{
    static_cast<QByteArray*>(userData)->append(text, static_cast<qsizetype>(size));
}

} // namespace

namespace Markdown {

// Converts what HtmlTree::body returns. A non-empty result ends with exactly one newline; input
// with no content gives an empty string.
QString fromHtml(QStringView html)
{
    const auto document = HtmlTree::parse(html);
    QString out = Writer().blocks(HtmlTree::body(*document));
    if (!out.isEmpty())
        out += u'\n';
    return out;
}

// Converts to UTF-8 for md4c and reserves a quarter more than the input size for the output. The
// GitHub dialect adds tables, strikethrough and autolinks; a UTF-8 byte order mark is skipped.
QString toHtml(QStringView markdown)
{
    const QByteArray input = markdown.toUtf8();
    QByteArray output;
    output.reserve(input.size() + input.size() / 4);
    md_html(input.constData(), static_cast<MD_SIZE>(input.size()), collect, &output,
            MD_DIALECT_GITHUB, MD_HTML_FLAG_SKIP_UTF8_BOM);
    return QString::fromUtf8(output);
}

// FrontMatter::split reports through start, which begins at 0, where the body begins; the text
// from there is returned.
QStringView withoutFrontMatter(QStringView text)
{
    qsizetype start = 0;
    FrontMatter::split(text, FrontMatterFormat::Yaml, &start);
    return text.mid(start);
}

// Throws MarletError when the file cannot be opened. The body after the YAML front matter becomes
// the HTML content. Tags and categories from the front matter are joined with ", ".
NewItemValues newItemOfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw MarletError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    const QString text = QString::fromUtf8(file.readAll());
    qsizetype start = 0;
    const FrontMatter front = FrontMatter::split(text, FrontMatterFormat::Yaml, &start);
    const QStringView body = QStringView(text).mid(start);
    NewItemValues values;
    values.ItemType = ItemKind::HTML;
    values.HTMLContent = toHtml(body);
    values.Title = front.text(QStringLiteral("title"));
    if (values.Title.isEmpty()) {
        // If the front matter has no title, the first ATX heading is used without its closing
        // hashes: "## Notes ##" gives "Notes". Without a heading, the file name minus its last
        // suffix is used: "a.b.md" gives "a.b".
        static const QRegularExpression heading(QStringLiteral("^#{1,6}\\s+(.+?)\\s*#*\\s*$"),
                                                QRegularExpression::MultilineOption);
        const auto m = heading.match(body.toString());
        values.Title = m.hasMatch() ? m.captured(1) : QFileInfo(path).completeBaseName();
    }
    // Line breaks are replaced with spaces so that the title is always a single line.
    values.Title.replace(u'\r', u' ').replace(u'\n', u' ');
    values.SourceURL = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString();
    const QStringList tags = front.list(QStringLiteral("tags"));
    values.KeyWords = tags.join(QStringLiteral(", "));
    values.Categories = front.list(QStringLiteral("categories")).join(QStringLiteral(", "));
    return values;
}

} // namespace Markdown
