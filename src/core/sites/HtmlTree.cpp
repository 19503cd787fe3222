/*
 * Builds a tree of HtmlNode elements, texts and comments from any HTML, closing elements where a
 * browser would imply it, and writes a tree back as HTML. parse runs a Builder that scans the
 * string once and keeps m_current as the element new nodes join: start tags move it down, while
 * end tags and implied closings move it up. Nodes own their children and hold a raw parent
 * pointer, set in append. Doctypes and processing instructions are dropped, and serialization
 * re-escapes text and quotes every attribute, so the output is not the input verbatim.
 */
#include "HtmlTree.h"

#include "HtmlEntities.h"

#include <algorithm>
#include <array>

namespace {

// Elements that take no content: they are never made current, and serializeInto writes no end tag
// for them.
constexpr std::array kVoidElements{u"area",  u"base",   u"br",    u"col",  u"embed",
                                   u"hr",    u"img",    u"input", u"link", u"meta",
                                   u"param", u"source", u"track", u"wbr"};

// Used to close an open p, to stop the search for elements to close implicitly, and to decide
// whether "/>" is honoured.
constexpr std::array kBlockElements{
    u"address",  u"article",    u"aside",    u"blockquote", u"body",   u"caption", u"center",
    u"dd",       u"details",    u"dialog",   u"dir",        u"div",    u"dl",      u"dt",
    u"fieldset", u"figcaption", u"figure",   u"footer",     u"form",   u"h1",      u"h2",
    u"h3",       u"h4",         u"h5",       u"h6",         u"header", u"hr",      u"html",
    u"iframe",   u"legend",     u"li",       u"main",       u"menu",   u"nav",     u"ol",
    u"p",        u"pre",        u"section",  u"summary",    u"table",  u"tbody",   u"td",
    u"tfoot",    u"th",         u"thead",    u"tr",         u"ul",     u"video",   u"audio",
    u"script",   u"style",      u"noscript", u"object",     u"canvas", u"svg",     u"math",
    u"head",     u"title",      u"colgroup", u"picture"};

// Depth counts from the root as 1; an element added at this depth or deeper is appended but never
// made current.
constexpr int kMaxDepth = 200;

// Elements whose content is text up to their own end tag.
constexpr std::array kRawTextElements{u"script", u"style", u"textarea", u"title"};

template <std::size_t N> bool contains(const std::array<const char16_t*, N>& list, QStringView s)
{
    return std::any_of(list.begin(), list.end(),
                       [s](const char16_t* name) { return s == QStringView(name); });
}

bool isSpace(QChar c)
{
    // The HTML whitespace set only; QChar::isSpace would also take other Unicode spaces such as
    // the no-break space.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':' || c == u'.';
}

// Which open elements a new start tag closes first (as a browser would).
bool closesOnStart(QStringView open, QStringView start)
{
    // "<p>a<div>" closes the p, so the div becomes its sibling, not its child.
    if (open == u"p")
        return HtmlTree::isBlockElement(start);
    if (open == u"li")
        return start == u"li";
    if (open == u"dt" || open == u"dd")
        return start == u"dt" || start == u"dd";
    // A new row or section also closes an open cell, and the walk then closes the row:
    // "<tr><td>a<tr>" makes the second tr a sibling of the first.
    if (open == u"td" || open == u"th")
        return start == u"td" || start == u"th" || start == u"tr" || start == u"tbody" ||
               start == u"thead" || start == u"tfoot";
    if (open == u"tr")
        return start == u"tr" || start == u"tbody" || start == u"thead" || start == u"tfoot";
    if (open == u"thead" || open == u"tbody" || open == u"tfoot")
        return start == u"tbody" || start == u"thead" || start == u"tfoot";
    if (open == u"option")
        return start == u"option" || start == u"optgroup";
    return false;
}

// Where the search for an open element to close stops: a list item never closes past its list,
// a cell never past its table.
bool isScopeBoundary(QStringView open, QStringView start)
{
    // In "<li>a<ul><li>b" the ul stops the search, so the inner li nests in the ul instead of
    // closing the outer li.
    if (start == u"li")
        return open == u"ul" || open == u"ol";
    if (start == u"dt" || start == u"dd")
        return open == u"dl";
    if (start == u"td" || start == u"th" || start == u"tr" || start == u"tbody" ||
        start == u"thead" || start == u"tfoot")
        return open == u"table";
    return false;
}

class Builder
{
public:
    // m_html is a view, so the text must outlive the Builder; parse uses a Builder only within its
    // own call, and nodes copy what they keep into QStrings.
    explicit Builder(QStringView html) : m_html(html)
    {
        m_root = std::make_unique<HtmlNode>();
        m_root->name = QStringLiteral("#document");
        m_current = m_root.get();
    }

    std::unique_ptr<HtmlNode> run()
    {
        // Text runs from textStart to each markup start, so everything between tags becomes text.
        const qsizetype n = m_html.size();
        qsizetype textStart = 0;
        qsizetype i = 0;
        while (i < n) {
            if (m_html[i] != u'<' || i + 1 >= n) {
                ++i;
                continue;
            }
            const QChar next = m_html[i + 1];
            // A '<' followed by anything else, as in "a < b", stays in the text.
            if (next == u'!' || next == u'?' || next == u'/' || next.isLetter()) {
                addText(m_html.mid(textStart, i - textStart));
                i = markup(i);
                textStart = i;
            } else {
                ++i;
            }
        }
        addText(m_html.mid(textStart));
        return std::move(m_root);
    }

private:
    void addText(QStringView raw)
    {
        if (raw.isEmpty())
            return;
        // Entities are decoded only when an '&' is present.
        QString text = raw.contains(u'&') ? HtmlEntities::DecodeCharacterReferences(raw.toString())
                                          : raw.toString();
        // Text after a skipped doctype or an end tag that matched nothing joins the text before
        // it: "a</x>b" gives one text node "ab".
        if (!m_current->children.empty()) {
            HtmlNode& last = *m_current->children.back();
            if (last.kind == HtmlNode::Kind::Text) {
                last.text += text;
                return;
            }
        }
        auto node = std::make_unique<HtmlNode>();
        node->kind = HtmlNode::Kind::Text;
        node->text = std::move(text);
        append(std::move(node));
    }

    HtmlNode* append(std::unique_ptr<HtmlNode> node)
    {
        // The parent owns the node; the returned pointer stays valid as children grows, since
        // moving a unique_ptr does not move its target.
        node->parent = m_current;
        m_current->children.push_back(std::move(node));
        return m_current->children.back().get();
    }

    // Reads the markup starting at `i` ('<'); returns the index after it.
    qsizetype markup(qsizetype i)
    {
        const qsizetype n = m_html.size();
        if (m_html.mid(i, 4) == u"<!--") {
            // An unclosed comment runs to the end of the input.
            qsizetype end = m_html.indexOf(u"-->", i + 4);
            const qsizetype stop = end < 0 ? n : end + 3;
            auto node = std::make_unique<HtmlNode>();
            node->kind = HtmlNode::Kind::Comment;
            node->text = m_html.mid(i + 4, (end < 0 ? n : end) - i - 4).toString();
            append(std::move(node));
            return stop;
        }
        // Doctypes and processing instructions are skipped up to the next '>' and leave no node.
        if (m_html[i + 1] == u'!' || m_html[i + 1] == u'?') {
            const qsizetype end = m_html.indexOf(u'>', i);
            return end < 0 ? n : end + 1;
        }
        if (m_html[i + 1] == u'/') {
            qsizetype j = i + 2;
            while (j < n && isNameChar(m_html[j]))
                ++j;
            // End tag names are lowercased like start tags, so "</DIV>" closes "<div>"; anything
            // after the name is ignored.
            const QString name = m_html.mid(i + 2, j - i - 2).toString().toLower();
            const qsizetype end = m_html.indexOf(u'>', j);
            closeElement(name);
            return end < 0 ? n : end + 1;
        }
        return startTag(i);
    }

    qsizetype startTag(qsizetype i)
    {
        const qsizetype n = m_html.size();
        qsizetype j = i + 1;
        while (j < n && isNameChar(m_html[j]))
            ++j;
        auto node = std::make_unique<HtmlNode>();
        node->name = m_html.mid(i + 1, j - i - 1).toString().toLower();
        bool selfClosing = false;
        while (j < n) {
            while (j < n && isSpace(m_html[j]))
                ++j;
            if (j >= n)
                break;
            if (m_html[j] == u'>') {
                ++j;
                break;
            }
            // '/' marks the tag self-closing only if no attribute follows it, because an attribute
            // resets the flag below; so in effect only a trailing "/>" counts.
            if (m_html[j] == u'/') {
                selfClosing = true;
                ++j;
                continue;
            }
            const qsizetype nameStart = j;
            while (j < n && !isSpace(m_html[j]) && m_html[j] != u'=' && m_html[j] != u'>' &&
                   !(m_html[j] == u'/' && j + 1 < n && m_html[j + 1] == u'>'))
                ++j;
            QString attrName = m_html.mid(nameStart, j - nameStart).toString().toLower();
            // An empty name means a stray character such as '='; it is skipped one character at a
            // time.
            if (attrName.isEmpty()) {
                ++j;
                continue;
            }
            selfClosing = false;
            while (j < n && isSpace(m_html[j]))
                ++j;
            QString value;
            if (j < n && m_html[j] == u'=') {
                ++j;
                while (j < n && isSpace(m_html[j]))
                    ++j;
                // A quoted value runs to the matching quote and may hold spaces and '>'; an
                // unclosed quote takes the rest of the input.
                if (j < n && (m_html[j] == u'"' || m_html[j] == u'\'')) {
                    const QChar quote = m_html[j];
                    const qsizetype end = m_html.indexOf(quote, j + 1);
                    const qsizetype stop = end < 0 ? n : end;
                    value = m_html.mid(j + 1, stop - j - 1).toString();
                    j = end < 0 ? n : end + 1;
                } else {
                    const qsizetype valueStart = j;
                    while (j < n && !isSpace(m_html[j]) && m_html[j] != u'>')
                        ++j;
                    value = m_html.mid(valueStart, j - valueStart).toString();
                }
                if (value.contains(u'&'))
                    value = HtmlEntities::DecodeCharacterReferences(value);
            }
            // A repeated attribute keeps its first value; the later ones are parsed and dropped.
            const bool known = std::any_of(node->attributes.cbegin(), node->attributes.cend(),
                                           [&](const auto& a) { return a.first == attrName; });
            if (!known)
                node->attributes.append({std::move(attrName), std::move(value)});
        }
        const QString name = node->name;
        openElement(std::move(node), selfClosing);
        // The element is opened first so that its raw text lands inside it.
        if (contains(kRawTextElements, name)) {
            // Text up to the element's own end tag, undecoded for scripts and styles.
            const QString endTag = QStringLiteral("</") + name;
            // The search ignores case, so "</SCRIPT>" ends "<script>"; markup inside, such as
            // "<b>" in a script string, is not parsed.
            const qsizetype end = m_html.indexOf(endTag, j, Qt::CaseInsensitive);
            const qsizetype stop = end < 0 ? n : end;
            if (stop > j) {
                auto text = std::make_unique<HtmlNode>();
                text->kind = HtmlNode::Kind::Text;
                const QStringView raw = m_html.mid(j, stop - j);
                text->text = name == u"script" || name == u"style"
                                 ? raw.toString()
                                 : HtmlEntities::DecodeCharacterReferences(raw.toString());
                append(std::move(text));
            }
            closeElement(name);
            if (end < 0)
                return n;
            // Returning past the end tag's '>' keeps run from reading that tag again.
            const qsizetype close = m_html.indexOf(u'>', end);
            return close < 0 ? n : close + 1;
        }
        return j;
    }

    void openElement(std::unique_ptr<HtmlNode> node, bool selfClosing)
    {
        // Close what the new element ends implicitly, looking up to its scope.
        for (HtmlNode* open = m_current; open && open != m_root.get(); open = open->parent) {
            if (isScopeBoundary(open->name, node->name))
                break;
            if (closesOnStart(open->name, node->name)) {
                // Setting m_current to the parent closes this element and everything open below
                // it, and the walk goes on from the parent.
                m_current = open->parent;
                continue;
            }
            // A block that stays open shields what is outside it: "<p><div><p>" leaves the outer p
            // open.
            if (HtmlTree::isBlockElement(open->name))
                break;
        }
        const bool isVoid = HtmlTree::isVoidElement(node->name);
        HtmlNode* added = append(std::move(node));
        // Past a sane depth elements become siblings: the walks over the tree recurse.
        int depth = 0;
        for (const HtmlNode* n = m_current; n; n = n->parent)
            ++depth;
        // A self-closing block such as "<div/>" still opens and takes what follows; only non-block
        // elements honour "/>".
        if (!isVoid && !(selfClosing && !HtmlTree::isBlockElement(added->name)) &&
            depth < kMaxDepth)
            m_current = added;
    }

    void closeElement(const QString& name)
    {
        // The nearest open element with the name closes, along with everything open inside it; an
        // end tag matching none changes nothing.
        for (HtmlNode* open = m_current; open && open != m_root.get(); open = open->parent) {
            if (open->name == name) {
                m_current = open->parent;
                return;
            }
        }
    }

    QStringView m_html;
    std::unique_ptr<HtmlNode> m_root;
    HtmlNode* m_current = nullptr;
};

void appendText(const HtmlNode& node, QString& out)
{
    // Comment text is never included, but script and style text is.
    if (node.kind == HtmlNode::Kind::Text)
        out += node.text;
    for (const auto& child : node.children)
        appendText(*child, out);
}

void serializeInto(const HtmlNode& node, QString& out)
{
    switch (node.kind) {
    case HtmlNode::Kind::Text: {
        const HtmlNode* p = node.parent;
        // Script and style text is written exactly as read, since escaping would change the code.
        if (p && (p->name == u"script" || p->name == u"style"))
            out += node.text;
        else
            out += HtmlTree::escapeText(node.text);
        return;
    }
    case HtmlNode::Kind::Comment:
        out += QStringLiteral("<!--") + node.text + QStringLiteral("-->");
        return;
    case HtmlNode::Kind::Element:
        break;
    }
    out += u'<' + node.name;
    for (const auto& [name, value] : node.attributes)
        out += u' ' + name + QStringLiteral("=\"") + HtmlTree::escapeAttribute(value) + u'"';
    out += u'>';
    // Void elements get no end tag and have no children, since they never become current.
    if (HtmlTree::isVoidElement(node.name))
        return;
    for (const auto& child : node.children)
        serializeInto(*child, out);
    out += QStringLiteral("</") + node.name + u'>';
}

} // namespace

bool HtmlNode::hasAttribute(QStringView wanted) const
{
    return std::any_of(attributes.cbegin(), attributes.cend(),
                       [wanted](const auto& a) { return a.first == wanted; });
}

QString HtmlNode::attribute(QStringView wanted) const
{
    // A missing attribute and an empty one both give an empty text; hasAttribute tells them apart.
    for (const auto& [key, value] : attributes)
        if (key == wanted)
            return value;
    return QString();
}

QString HtmlNode::textContent() const
{
    QString out;
    appendText(*this, out);
    return out;
}

namespace HtmlTree {

std::unique_ptr<HtmlNode> parse(QStringView html)
{
    return Builder(html).run();
}

const HtmlNode& body(const HtmlNode& document)
{
    // Only the top level and the inside of an html element are searched; a fragment such as
    // "<p>x</p>" with no body gives the document itself.
    for (const auto& child : document.children) {
        if (child->isElement(u"body"))
            return *child;
        if (child->isElement(u"html"))
            return body(*child);
    }
    return document;
}

bool isVoidElement(QStringView name)
{
    return contains(kVoidElements, name);
}

bool isBlockElement(QStringView name)
{
    return contains(kBlockElements, name);
}

QString serialize(const HtmlNode& node)
{
    QString out;
    serializeInto(node, out);
    return out;
}

QString escapeText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    // Quotes are left alone, since this is for text content, not attribute values.
    for (QChar c : text) {
        if (c == u'&')
            out += QStringLiteral("&amp;");
        else if (c == u'<')
            out += QStringLiteral("&lt;");
        else if (c == u'>')
            out += QStringLiteral("&gt;");
        else
            out += c;
    }
    return out;
}

QString escapeAttribute(QStringView text)
{
    QString out;
    out.reserve(text.size());
    // '>' and single quotes need no escape inside the double quotes serializeInto always writes.
    for (QChar c : text) {
        if (c == u'&')
            out += QStringLiteral("&amp;");
        else if (c == u'"')
            out += QStringLiteral("&quot;");
        else if (c == u'<')
            out += QStringLiteral("&lt;");
        else
            out += c;
    }
    return out;
}

} // namespace HtmlTree
