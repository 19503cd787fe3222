/*
 * Cleans HTML in two ways, both built on one tokenizer that splits text into text runs, start and
 * end tags, skipped comments and declarations, and markers around Office's conditional list-bullet
 * sections. CleanPastedHTML takes the copied fragment, builds a forgiving element tree in which
 * missing end tags are implied, reduces it to a fixed set of elements and attributes, turns styled
 * spans into b, i and u, and groups Office list paragraphs into ul or ol before writing it back as
 * text. StripActiveContent builds no tree: it copies tokens as written, leaving out script
 * elements and rebuilding only those tags that carry event or script-scheme attributes.
 */
#include "PasteCleanup.h"

#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <memory>
#include <vector>

namespace PasteCleanup {

namespace {

// ---- tokens
// --------------------------------------------------------------------------------------

struct Token
{
    // Text is literal text and Start and End are tags. Skip covers any comment, declaration or
    // processing instruction. CondStart and CondEnd open and close a section whose content
    // buildTree leaves out of the tree.
    enum class Kind
    {
        Text,
        Start,
        End,
        // Office's "shown to old readers only" markers around list bullets.
        CondStart,
        CondEnd,
        Skip
    };
    Kind kind = Kind::Text;
    QString name;
    // Names are lower-cased and values unquoted, in source order, with duplicates kept.
    QList<QPair<QString, QString>> attrs;
    // Set only when a '/' is the last thing before '>': true for <br/>, false for <a/ href=x>.
    bool selfClosing = false;
    // The token's exact source characters; StripActiveContent copies these out unchanged.
    QString raw;
};

// Colons count as name characters, so a namespaced tag such as o:p is read as one name.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char(':') || c == QLatin1Char('-') ||
           c == QLatin1Char('_') || c == QLatin1Char('.');
}

// Elements whose content tokenize takes as plain text, so a '<' inside a script or style never
// starts a tag.
const QSet<QString>& rawTextElements()
{
    static const QSet<QString> s = {QStringLiteral("script"), QStringLiteral("style"),
                                    QStringLiteral("title"), QStringLiteral("textarea"),
                                    QStringLiteral("xml")};
    return s;
}

// Reads the attributes of a start tag from i (just after the name) to the closing '>'.
qsizetype readAttributes(const QString& s, qsizetype i, Token& t)
{
    const qsizetype n = s.size();
    while (i < n) {
        // Blanks and slashes between attributes are skipped. A slash marks the tag as
        // self-closing, but any attribute after it clears the mark again, so only a trailing slash
        // counts.
        while (i < n && (s[i].isSpace() || s[i] == QLatin1Char('/'))) {
            if (s[i] == QLatin1Char('/'))
                t.selfClosing = true;
            ++i;
        }
        if (i >= n)
            break;
        if (s[i] == QLatin1Char('>'))
            return i + 1;
        t.selfClosing = false;
        const qsizetype nameStart = i;
        while (i < n && !s[i].isSpace() && s[i] != QLatin1Char('=') && s[i] != QLatin1Char('>') &&
               s[i] != QLatin1Char('/'))
            ++i;
        // An attribute name runs until a blank, '=', '>' or '/'.
        const QString name = s.mid(nameStart, i - nameStart).toLower();
        while (i < n && s[i].isSpace())
            ++i;
        QString value;
        if (i < n && s[i] == QLatin1Char('=')) {
            ++i;
            while (i < n && s[i].isSpace())
                ++i;
            // A quoted value runs to the matching quote and may hold '>' or blanks. An unclosed
            // quote takes the rest of the text, and the tag then ends at the text's end.
            if (i < n && (s[i] == QLatin1Char('"') || s[i] == QLatin1Char('\''))) {
                const QChar q = s[i];
                const qsizetype end = s.indexOf(q, i + 1);
                const qsizetype stop = end < 0 ? n : end;
                value = s.mid(i + 1, stop - i - 1);
                i = end < 0 ? n : end + 1;
            } else {
                // An unquoted value stops only at a blank or '>', so a '/' inside it, as in a URL,
                // stays part of the value.
                const qsizetype vs = i;
                while (i < n && !s[i].isSpace() && s[i] != QLatin1Char('>'))
                    ++i;
                value = s.mid(vs, i - vs);
            }
        }
        // A stray '=' with no name in front of it yields an empty name, which is dropped.
        if (!name.isEmpty())
            t.attrs.append({name, value});
    }
    // Without a closing '>', the tag runs to the end of the text.
    return n;
}

std::vector<Token> tokenize(const QString& s)
{
    // Tokens come out in source order. Neighbouring text pieces are merged into one Text token, so
    // a lone '<' does not split the text around it.
    std::vector<Token> out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    auto text = [&](qsizetype from, qsizetype to) {
        if (to <= from)
            return;
        if (!out.empty() && out.back().kind == Token::Kind::Text)
            out.back().raw += s.mid(from, to - from);
        else
            out.push_back({Token::Kind::Text, {}, {}, false, s.mid(from, to - from)});
    };
    while (i < n) {
        const qsizetype lt = s.indexOf(QLatin1Char('<'), i);
        if (lt < 0) {
            text(i, n);
            break;
        }
        text(i, lt);
        i = lt;
        // A comment runs to '-->' or, when unclosed, to the end of the text. Only the two exact
        // forms below become section markers; any other comment is skipped.
        if (s.mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype end = s.indexOf(QLatin1String("-->"), i + 4);
            const qsizetype stop = end < 0 ? n : end + 3;
            const QString raw = s.mid(i, stop - i);
            Token t{Token::Kind::Skip, {}, {}, false, raw};
            if (raw == QLatin1String("<!--[if supportLists]-->"))
                t.kind = Token::Kind::CondStart;
            else if (raw == QLatin1String("<!--[endif]-->"))
                t.kind = Token::Kind::CondEnd;
            out.push_back(t);
            i = stop;
            continue;
        }
        // A '<![' form ends at the first '>'. The supportLists and endif tests ignore case.
        if (s.mid(i, 3) == QLatin1String("<![")) {
            const qsizetype end = s.indexOf(QLatin1Char('>'), i);
            const qsizetype stop = end < 0 ? n : end + 1;
            const QString raw = s.mid(i, stop - i);
            Token t{Token::Kind::Skip, {}, {}, false, raw};
            // Only the list bullets' section is left out; others (pictures for old readers)
            // are content.
            if (raw.contains(QLatin1String("supportLists"), Qt::CaseInsensitive) &&
                raw.contains(QLatin1Char('!')))
                t.kind = Token::Kind::CondStart;
            else if (raw.startsWith(QLatin1String("<![endif"), Qt::CaseInsensitive))
                t.kind = Token::Kind::CondEnd;
            out.push_back(t);
            i = stop;
            continue;
        }
        // Other declarations, such as a doctype, and processing instructions are skipped up to the
        // first '>'.
        if (s.mid(i, 2) == QLatin1String("<!") || s.mid(i, 2) == QLatin1String("<?")) {
            const qsizetype end = s.indexOf(QLatin1Char('>'), i);
            const qsizetype stop = end < 0 ? n : end + 1;
            out.push_back({Token::Kind::Skip, {}, {}, false, s.mid(i, stop - i)});
            i = stop;
            continue;
        }
        const bool isEnd = i + 1 < n && s[i + 1] == QLatin1Char('/');
        qsizetype j = i + (isEnd ? 2 : 1);
        const qsizetype nameStart = j;
        while (j < n && isNameChar(s[j]))
            ++j;
        // A '<' not followed by a letter, as in 'a < b' or '<3', is kept as text; so is a '</'
        // followed by a non-letter.
        if (j == nameStart || !s[nameStart].isLetter()) {
            // A lone '<' is text.
            text(i, i + 1);
            ++i;
            continue;
        }
        Token t;
        t.name = s.mid(nameStart, j - nameStart).toLower();
        // An end tag's attributes are ignored; the token runs to the next '>'.
        if (isEnd) {
            t.kind = Token::Kind::End;
            const qsizetype end = s.indexOf(QLatin1Char('>'), j);
            const qsizetype stop = end < 0 ? n : end + 1;
            t.raw = s.mid(i, stop - i);
            out.push_back(t);
            i = stop;
            continue;
        }
        t.kind = Token::Kind::Start;
        const qsizetype stop = readAttributes(s, j, t);
        t.raw = s.mid(i, stop - i);
        i = stop;
        out.push_back(t);
        // For script, style, title, textarea and xml, the text up to the first '</' followed by
        // the same name, in any case, becomes one Text token even if it holds markup. In
        // '<script>if(a</b)</script>', the '</b' does not match, so the search goes on to
        // '</script'. An unclosed element runs to the end of the text.
        if (rawTextElements().contains(t.name) && !t.selfClosing) {
            // Everything up to the matching end tag is the element's text.
            static const QString closeTag = QStringLiteral("</");
            qsizetype end = i;
            for (;;) {
                end = s.indexOf(closeTag, end, Qt::CaseInsensitive);
                if (end < 0 || s.mid(end + 2, t.name.size()).toLower() == t.name)
                    break;
                end += 2;
            }
            const qsizetype textEnd = end < 0 ? n : end;
            out.push_back({Token::Kind::Text, {}, {}, false, s.mid(i, textEnd - i)});
            i = textEnd;
        }
    }
    return out;
}

QString decodeForCheck(const QString& value)
{
    // Enough decoding to see through "&#106;avascript:" and blanks inside the scheme.
    QString v = value;
    // Decimal and hex character references, with or without ';', are replaced by their character.
    // A reference whose number cannot be read or lies past the Unicode range is dropped.
    static const QRegularExpression num(QStringLiteral("&#(x?)([0-9a-fA-F]+);?"));
    QString out;
    qsizetype last = 0;
    auto it = num.globalMatch(v);
    while (it.hasNext()) {
        const auto m = it.next();
        out += v.mid(last, m.capturedStart() - last);
        bool ok = false;
        const uint code = m.captured(2).toUInt(&ok, m.captured(1).isEmpty() ? 10 : 16);
        if (ok && code < 0x110000)
            out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        last = m.capturedEnd();
    }
    out += v.mid(last);
    // Then every blank and control character is removed and the rest is lower-cased, so 'Java
    // Script:' compacts to 'javascript:'.
    QString compact;
    for (QChar c : out)
        if (!c.isSpace() && c.unicode() >= 0x20)
            compact += c.toLower();
    return compact;
}

bool isActiveUrl(const QString& value)
{
    // Only the start of the compacted value is tested; the rest of it does not matter.
    const QString v = decodeForCheck(value);
    return v.startsWith(QLatin1String("javascript:")) || v.startsWith(QLatin1String("vbscript:"));
}

bool isUrlAttribute(const QString& name)
{
    // Attributes whose value is a URL, and which are therefore checked with isActiveUrl.
    static const QSet<QString> s = {QStringLiteral("href"),       QStringLiteral("src"),
                                    QStringLiteral("action"),     QStringLiteral("formaction"),
                                    QStringLiteral("background"), QStringLiteral("lowsrc"),
                                    QStringLiteral("dynsrc"),     QStringLiteral("data")};
    return s.contains(name);
}

QString attrText(const QString& name, const QString& value)
{
    // Produces ' name="value"'. Double quotes in the value are escaped; every other character is
    // written as read.
    QString v = value;
    v.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return QLatin1Char(' ') + name + QStringLiteral("=\"") + v + QLatin1Char('"');
}

// ---- tree
// ----------------------------------------------------------------------------------------

struct CleanupNode
{
    // A node is either text (isText and text) or an element (tag, attrs and kids). The root's tag
    // is '#root'. A parent owns its kids, and parent is a plain back pointer that append, wrap and
    // cleanChildren set again whenever nodes move.
    bool isText = false;
    QString text;
    QString tag;
    QList<QPair<QString, QString>> attrs;
    std::vector<std::unique_ptr<CleanupNode>> kids;
    CleanupNode* parent = nullptr;
    // Office list paragraph: the bullet or number it showed.
    bool listItem = false;
    // Filled by buildTree from the text tokens of the conditional section, with entities left as
    // written. It is read by isOrderedBullet.
    QString bullet;

    // Returns the first value for the name, or empty when the attribute is absent; an attribute
    // that is present but empty looks the same.
    QString attr(const QString& name) const
    {
        for (const auto& [n, v] : attrs)
            if (n == name)
                return v;
        return {};
    }
};

// Elements that never get kids: buildTree does not push them onto its stack, and serialize writes
// no end tag for them.
const QSet<QString>& voidElements()
{
    static const QSet<QString> s = {
        QStringLiteral("br"),   QStringLiteral("img"),   QStringLiteral("hr"),
        QStringLiteral("meta"), QStringLiteral("link"),  QStringLiteral("input"),
        QStringLiteral("col"),  QStringLiteral("area"),  QStringLiteral("base"),
        QStringLiteral("wbr"),  QStringLiteral("param"), QStringLiteral("source")};
    return s;
}

// Elements whose start closes an open paragraph.
const QSet<QString>& blockElements()
{
    // Also used by hasBlockChild to decide whether a div becomes a paragraph.
    static const QSet<QString> s = {
        QStringLiteral("p"),          QStringLiteral("div"),     QStringLiteral("h1"),
        QStringLiteral("h2"),         QStringLiteral("h3"),      QStringLiteral("h4"),
        QStringLiteral("h5"),         QStringLiteral("h6"),      QStringLiteral("ul"),
        QStringLiteral("ol"),         QStringLiteral("dl"),      QStringLiteral("table"),
        QStringLiteral("blockquote"), QStringLiteral("pre"),     QStringLiteral("hr"),
        QStringLiteral("section"),    QStringLiteral("article"), QStringLiteral("header"),
        QStringLiteral("footer"),     QStringLiteral("nav"),     QStringLiteral("aside"),
        QStringLiteral("figure"),     QStringLiteral("main"),    QStringLiteral("address"),
        QStringLiteral("center"),     QStringLiteral("form"),    QStringLiteral("fieldset"),
        QStringLiteral("li"),         QStringLiteral("dt"),      QStringLiteral("dd")};
    return s;
}

// Implied closing and end tags stop at these, so markup inside a table cell cannot close elements
// outside it. '#root' ends every search.
bool isScopeBoundary(const QString& tag)
{
    return tag == QLatin1String("td") || tag == QLatin1String("th") ||
           tag == QLatin1String("table") || tag == QLatin1String("caption") ||
           tag == QLatin1String("#root");
}

std::unique_ptr<CleanupNode> buildTree(const std::vector<Token>& tokens)
{
    // Builds the tree with a stack of open elements. stack[0] is the root and is never popped.
    // Unmatched end tags are ignored, and elements still open at the end close with the text.
    auto root = std::make_unique<CleanupNode>();
    root->tag = QStringLiteral("#root");
    std::vector<CleanupNode*> stack{root.get()};
    // Non-zero while inside a left-out section. Sections do not nest: any end marker resets this.
    int conditional = 0;
    CleanupNode* bulletOwner = nullptr;

    // Pops back to, and including, the nearest open `tag`, unless an element for which `stop` is
    // true comes first; then nothing is closed. With stack root,td,p,b and tag p, both b and p are
    // popped. With root,p,td the search stops at td and p stays open.
    auto closeUpTo = [&stack](const QString& tag, const std::function<bool(const QString&)>& stop) {
        for (auto k = stack.size(); k-- > 1;) {
            if (stack[k]->tag == tag) {
                stack.resize(k);
                return;
            }
            if (stop(stack[k]->tag))
                return;
        }
    };
    // Adds the node as the last kid of the innermost open element and returns a plain pointer,
    // because ownership moves into the tree.
    auto append = [&stack](std::unique_ptr<CleanupNode> node) {
        node->parent = stack.back();
        CleanupNode* raw = node.get();
        stack.back()->kids.push_back(std::move(node));
        return raw;
    };

    for (std::size_t t = 0; t < tokens.size(); ++t) {
        const Token& tok = tokens[t];
        switch (tok.kind) {
        case Token::Kind::Skip:
            break;
        case Token::Kind::CondStart:
            // The innermost open list paragraph becomes bulletOwner. When none is open, the
            // section's text is lost.
            conditional = 1;
            // The bullet of an office list paragraph sits in such a section.
            for (auto k = stack.size(); k-- > 1;)
                if (stack[k]->listItem) {
                    bulletOwner = stack[k];
                    break;
                }
            break;
        case Token::Kind::CondEnd:
            conditional = 0;
            bulletOwner = nullptr;
            break;
        case Token::Kind::Text: {
            // Only text tokens, never tags, reach the bullet; the other cases below skip every tag
            // inside the section.
            if (conditional) {
                if (bulletOwner)
                    bulletOwner->bullet += tok.raw;
                break;
            }
            auto node = std::make_unique<CleanupNode>();
            node->isText = true;
            node->text = tok.raw;
            append(std::move(node));
            break;
        }
        case Token::Kind::Start: {
            if (conditional)
                break;
            const QString& tag = tok.name;
            // A block start first closes an open p, so '<p>a<div>' gives p and div as siblings. An
            // li or a table boundary in between stops this.
            if (blockElements().contains(tag))
                closeUpTo(QStringLiteral("p"), [](const QString& s) {
                    return isScopeBoundary(s) || s == QLatin1String("li");
                });
            // A new li closes the previous one unless a ul, ol or cell lies between them, so
            // nested lists keep their own items.
            if (tag == QLatin1String("li"))
                closeUpTo(tag, [](const QString& s) {
                    return isScopeBoundary(s) || s == QLatin1String("ul") ||
                           s == QLatin1String("ol");
                });
            // A dt or dd closes any open dt or dd of the same dl.
            if (tag == QLatin1String("dt") || tag == QLatin1String("dd")) {
                closeUpTo(QStringLiteral("dt"), [](const QString& s) {
                    return isScopeBoundary(s) || s == QLatin1String("dl");
                });
                closeUpTo(QStringLiteral("dd"), [](const QString& s) {
                    return isScopeBoundary(s) || s == QLatin1String("dl");
                });
            }
            // Row and row-group starts close open cells and rows up to the table; a cell start
            // closes an open cell in the same row.
            if (tag == QLatin1String("tr") || tag == QLatin1String("tbody") ||
                tag == QLatin1String("thead") || tag == QLatin1String("tfoot")) {
                for (const char* inner : {"td", "th", "tr"})
                    closeUpTo(QString::fromLatin1(inner),
                              [](const QString& s) { return s == QLatin1String("table"); });
            }
            if (tag == QLatin1String("td") || tag == QLatin1String("th")) {
                for (const char* inner : {"td", "th"})
                    closeUpTo(QString::fromLatin1(inner), [](const QString& s) {
                        return s == QLatin1String("tr") || s == QLatin1String("table");
                    });
            }
            auto node = std::make_unique<CleanupNode>();
            node->tag = tag;
            node->attrs = tok.attrs;
            const QString cls = node->attr(QStringLiteral("class"));
            const QString style = node->attr(QStringLiteral("style"));
            // Office marks a list paragraph by its class or by an mso-list style; mso-list:none
            // turns the mark off.
            if (tag == QLatin1String("p") &&
                (cls.contains(QLatin1String("MsoListParagraph"), Qt::CaseInsensitive) ||
                 style.contains(QLatin1String("mso-list:"), Qt::CaseInsensitive)) &&
                !style.contains(QLatin1String("mso-list:none"), Qt::CaseInsensitive))
                node->listItem = true;
            CleanupNode* raw = append(std::move(node));
            // Void elements and '<x/>' forms get no kids. A later end tag for them closes nothing
            // unless an element of the same name is open.
            if (!voidElements().contains(tag) && !tok.selfClosing)
                stack.push_back(raw);
            break;
        }
        case Token::Kind::End: {
            if (conditional)
                break;
            // An end tag pops back to its nearest open namesake and does nothing when none is
            // found before a boundary. A </table> passes the cell boundaries, so it closes the
            // whole table even if a cell is left open.
            for (auto k = stack.size(); k-- > 1;) {
                if (stack[k]->tag == tok.name) {
                    stack.resize(k);
                    break;
                }
                // An end tag never closes past a table cell it is not in.
                if (isScopeBoundary(stack[k]->tag) && tok.name != QLatin1String("table"))
                    break;
            }
            break;
        }
        }
    }
    return root;
}

// ---- clean-up
// ------------------------------------------------------------------------------------

const QHash<QString, QStringList>& allowedElements()
{
    // Each element that is kept, with the attributes it may keep. Every other attribute, style and
    // class included, is dropped. cleanNode unwraps any element not listed here.
    static const QHash<QString, QStringList> m = {
        {QStringLiteral("p"), {}},
        {QStringLiteral("br"), {}},
        {QStringLiteral("h1"), {}},
        {QStringLiteral("h2"), {}},
        {QStringLiteral("h3"), {}},
        {QStringLiteral("h4"), {}},
        {QStringLiteral("h5"), {}},
        {QStringLiteral("h6"), {}},
        {QStringLiteral("ul"), {}},
        {QStringLiteral("ol"), {QStringLiteral("start"), QStringLiteral("type")}},
        {QStringLiteral("li"), {}},
        {QStringLiteral("dl"), {}},
        {QStringLiteral("dt"), {}},
        {QStringLiteral("dd"), {}},
        {QStringLiteral("a"), {QStringLiteral("href"), QStringLiteral("title")}},
        {QStringLiteral("b"), {}},
        {QStringLiteral("strong"), {}},
        {QStringLiteral("i"), {}},
        {QStringLiteral("em"), {}},
        {QStringLiteral("u"), {}},
        {QStringLiteral("s"), {}},
        {QStringLiteral("strike"), {}},
        {QStringLiteral("sub"), {}},
        {QStringLiteral("sup"), {}},
        {QStringLiteral("blockquote"), {}},
        {QStringLiteral("pre"), {}},
        {QStringLiteral("code"), {}},
        {QStringLiteral("hr"), {}},
        {QStringLiteral("font"), {QStringLiteral("color"), QStringLiteral("size")}},
        {QStringLiteral("table"),
         {QStringLiteral("border"), QStringLiteral("cellpadding"), QStringLiteral("cellspacing")}},
        {QStringLiteral("caption"), {}},
        {QStringLiteral("thead"), {}},
        {QStringLiteral("tbody"), {}},
        {QStringLiteral("tfoot"), {}},
        {QStringLiteral("tr"), {}},
        {QStringLiteral("td"), {QStringLiteral("colspan"), QStringLiteral("rowspan")}},
        {QStringLiteral("th"), {QStringLiteral("colspan"), QStringLiteral("rowspan")}},
        {QStringLiteral("img"),
         {QStringLiteral("src"), QStringLiteral("alt"), QStringLiteral("width"),
          QStringLiteral("height"), QStringLiteral("title")}},
    };
    return m;
}

// Elements dropped with everything inside them.
bool isDropped(const QString& tag)
{
    static const QSet<QString> s = {
        QStringLiteral("script"), QStringLiteral("style"),    QStringLiteral("head"),
        QStringLiteral("title"),  QStringLiteral("meta"),     QStringLiteral("link"),
        QStringLiteral("xml"),    QStringLiteral("noscript"), QStringLiteral("iframe"),
        QStringLiteral("object"), QStringLiteral("embed"),    QStringLiteral("template"),
        QStringLiteral("svg"),    QStringLiteral("math"),     QStringLiteral("input"),
        QStringLiteral("button"), QStringLiteral("select"),   QStringLiteral("textarea"),
        QStringLiteral("o:p"),    QStringLiteral("applet"),   QStringLiteral("frameset"),
        QStringLiteral("base"),   QStringLiteral("col"),      QStringLiteral("colgroup")};
    // Tags whose names begin with 'v:' are dropped as well.
    return s.contains(tag) || tag.startsWith(QLatin1String("v:"));
}

bool hasBlockChild(const CleanupNode& n)
{
    // Only direct kids are checked.
    for (const auto& k : n.kids)
        if (!k->isText && blockElements().contains(k->tag))
            return true;
    return false;
}

bool hasContent(const CleanupNode& n)
{
    // True for non-blank text, where &nbsp; and no-break spaces count as blank, or for an img, br,
    // hr or table at any depth. So <p>&nbsp;</p> has no content, while <p><b><img></b></p> has.
    for (const auto& k : n.kids) {
        if (k->isText) {
            QString t = k->text;
            t.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
            t.replace(QChar(0xA0), QLatin1Char(' '));
            if (!t.trimmed().isEmpty())
                return true;
        } else if (k->tag == QLatin1String("img") || k->tag == QLatin1String("br") ||
                   k->tag == QLatin1String("hr") || k->tag == QLatin1String("table") ||
                   hasContent(*k)) {
            return true;
        }
    }
    return false;
}

QString styleValue(const QString& style, const QString& property)
{
    // Returns the value of the first declaration for the property in an inline style, trimmed and
    // lower-cased, or empty when absent. For 'Font-Weight: 700; color:red' and font-weight it
    // gives '700'.
    for (const QString& part : style.split(QLatin1Char(';'))) {
        const qsizetype colon = part.indexOf(QLatin1Char(':'));
        if (colon > 0 && part.left(colon).trimmed().compare(property, Qt::CaseInsensitive) == 0)
            return part.mid(colon + 1).trimmed().toLower();
    }
    return {};
}

bool isInlineWrapper(const QString& tag)
{
    static const QSet<QString> s = {
        QStringLiteral("b"),      QStringLiteral("strong"), QStringLiteral("i"),
        QStringLiteral("em"),     QStringLiteral("u"),      QStringLiteral("s"),
        QStringLiteral("strike"), QStringLiteral("sub"),    QStringLiteral("sup"),
        QStringLiteral("font"),   QStringLiteral("code"),   QStringLiteral("a")};
    return s.contains(tag);
}

bool isOrderedBullet(const QString& bullet)
{
    QString b = bullet;
    b.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    static const QRegularExpression strip(QStringLiteral("<[^>]*>"));
    b.remove(strip);
    b = b.trimmed();
    // After tags and &nbsp; are removed, a bullet that starts with one to four letters or digits
    // followed by '.' or ')' counts as numbered: '1.', 'iv)' and 'a.' do, a symbol bullet does
    // not.
    static const QRegularExpression ordered(QStringLiteral("^[0-9A-Za-z]{1,4}[.)]"));
    return ordered.match(b).hasMatch();
}

// cleanNode and cleanChildren call each other to walk the whole tree.
void cleanChildren(CleanupNode& node);

std::unique_ptr<CleanupNode> wrap(const QString& tag,
                                  std::vector<std::unique_ptr<CleanupNode>> kids)
{
    // Creates a new element that owns the given kids; their parent pointers are moved to it.
    auto n = std::make_unique<CleanupNode>();
    n->tag = tag;
    n->kids = std::move(kids);
    for (auto& k : n->kids)
        k->parent = n.get();
    return n;
}

// Cleans one element in place; answers the nodes that take its place.
std::vector<std::unique_ptr<CleanupNode>> cleanNode(std::unique_ptr<CleanupNode> node)
{
    // An empty result removes the element, returning its kids unwraps it, and returning the node
    // itself keeps it.
    std::vector<std::unique_ptr<CleanupNode>> out;
    if (node->isText) {
        out.push_back(std::move(node));
        return out;
    }
    QString tag = node->tag;
    if (isDropped(tag))
        return out;
    // Kids are cleaned first, so the emptiness checks below see only cleaned content.
    cleanChildren(*node);

    const QString style = node->attr(QStringLiteral("style"));
    // Online word processors mark bold, italic and underline with styles only; and wrap whole
    // documents in a bold element that is styled normal.
    if ((tag == QLatin1String("b") || tag == QLatin1String("strong")) &&
        (styleValue(style, QStringLiteral("font-weight")) == QLatin1String("normal") ||
         styleValue(style, QStringLiteral("font-weight")) == QLatin1String("400")))
        tag = QStringLiteral("span");
    // A span is always unwrapped. Its bold, italic and underline styles become b, i and u around
    // its kids, with u innermost and b outermost: 'font-weight:700;font-style:italic' gives
    // <b><i>kids</i></b>, since 700 is at least 600.
    if (tag == QLatin1String("span")) {
        std::vector<std::unique_ptr<CleanupNode>> kids = std::move(node->kids);
        const QString weight = styleValue(style, QStringLiteral("font-weight"));
        const bool bold = weight == QLatin1String("bold") || weight == QLatin1String("bolder") ||
                          weight.toInt() >= 600;
        const bool italic =
            styleValue(style, QStringLiteral("font-style")) == QLatin1String("italic");
        const bool underline = styleValue(style, QStringLiteral("text-decoration"))
                                   .contains(QLatin1String("underline")) ||
                               styleValue(style, QStringLiteral("text-decoration-line"))
                                   .contains(QLatin1String("underline"));
        if (underline)
            kids = [&] {
                std::vector<std::unique_ptr<CleanupNode>> v;
                v.push_back(wrap(QStringLiteral("u"), std::move(kids)));
                return v;
            }();
        if (italic)
            kids = [&] {
                std::vector<std::unique_ptr<CleanupNode>> v;
                v.push_back(wrap(QStringLiteral("i"), std::move(kids)));
                return v;
            }();
        if (bold)
            kids = [&] {
                std::vector<std::unique_ptr<CleanupNode>> v;
                v.push_back(wrap(QStringLiteral("b"), std::move(kids)));
                return v;
            }();
        // A formatted span without content disappears, so styled blank runs leave no empty b or i
        // behind. An unformatted span always passes on its kids.
        if (bold || italic || underline) {
            CleanupNode probe;
            probe.kids = std::move(kids);
            if (!hasContent(probe))
                return out;
            kids = std::move(probe.kids);
        }
        return kids;
    }
    if (tag == QLatin1String("div") || tag == QLatin1String("center")) {
        // A div or center that holds a block element, or nothing at all, is unwrapped; otherwise
        // it becomes a paragraph.
        if (hasBlockChild(*node) || !hasContent(*node))
            return std::move(node->kids);
        tag = QStringLiteral("p");
    }
    const auto allowed = allowedElements().constFind(tag);
    if (allowed == allowedElements().constEnd()) {
        // Anything else (sections, smart tags, labels...) gives way to its content.
        return std::move(node->kids);
    }
    QList<QPair<QString, QString>> attrs;
    // Only the listed attributes survive, and a URL attribute with a script scheme is removed even
    // when listed.
    for (const auto& [name, value] : std::as_const(node->attrs)) {
        if (!allowed->contains(name))
            continue;
        if (isUrlAttribute(name) && isActiveUrl(value))
            continue;
        attrs.append({name, value});
    }
    node->attrs = attrs;
    node->tag = tag;
    // A font without colour or size and an a without href are unwrapped; an img without src is
    // removed.
    if (tag == QLatin1String("font") && attrs.isEmpty())
        return std::move(node->kids);
    if (tag == QLatin1String("a") && node->attr(QStringLiteral("href")).isEmpty())
        return std::move(node->kids);
    if (tag == QLatin1String("img") && node->attr(QStringLiteral("src")).isEmpty())
        return out;
    // Empty inline elements, paragraphs and headings are removed; hr is kept although it never has
    // content.
    if ((isInlineWrapper(tag) || tag == QLatin1String("p") || tag.startsWith(QLatin1Char('h'))) &&
        tag != QLatin1String("hr") && !hasContent(*node))
        return out;
    out.push_back(std::move(node));
    return out;
}

void cleanChildren(CleanupNode& node)
{
    // Each kid is replaced in order by whatever cleanNode returns for it. After that, runs of list
    // paragraphs are grouped.
    std::vector<std::unique_ptr<CleanupNode>> kids = std::move(node.kids);
    node.kids.clear();
    for (auto& k : kids) {
        // These are read before the kid is moved into cleanNode and are copied onto any p that
        // comes back.
        const bool listItem = k->listItem;
        const QString bullet = k->bullet;
        auto cleaned = cleanNode(std::move(k));
        for (auto& c : cleaned) {
            c->parent = &node;
            if (listItem && !c->isText && c->tag == QLatin1String("p")) {
                c->listItem = true;
                c->bullet = bullet;
            }
            node.kids.push_back(std::move(c));
        }
    }
    // Office list paragraphs in a row become one list.
    for (std::size_t i = 0; i < node.kids.size(); ++i) {
        if (!node.kids[i]->listItem)
            continue;
        // The first item's bullet alone decides between ol and ul.
        const bool ordered = isOrderedBullet(node.kids[i]->bullet);
        std::vector<std::unique_ptr<CleanupNode>> items;
        std::size_t j = i;
        while (j < node.kids.size()) {
            // Blank text inside a run is swallowed and dropped, and any other node ends the run.
            // For p1, blank text, p2, p3 (ordinary), one list of two items comes out, followed by
            // p3.
            if (node.kids[j]->isText && node.kids[j]->text.trimmed().isEmpty()) {
                ++j;
                continue;
            }
            if (!node.kids[j]->listItem)
                break;
            node.kids[j]->tag = QStringLiteral("li");
            node.kids[j]->listItem = false;
            items.push_back(std::move(node.kids[j]));
            ++j;
        }
        // The run is replaced by a single list node at index i, so the scan goes on right after
        // the list.
        node.kids.erase(node.kids.begin() + std::ptrdiff_t(i),
                        node.kids.begin() + std::ptrdiff_t(j));
        auto list = wrap(ordered ? QStringLiteral("ol") : QStringLiteral("ul"), std::move(items));
        list->parent = &node;
        node.kids.insert(node.kids.begin() + std::ptrdiff_t(i), std::move(list));
    }
}

void serialize(const CleanupNode& node, QString& out)
{
    // Writes the kids of node, not node itself, so the root's tag never appears. Text is written
    // as stored, with its entities left as they were.
    for (const auto& k : node.kids) {
        if (k->isText) {
            out += k->text;
            continue;
        }
        out += QLatin1Char('<') + k->tag;
        for (const auto& [name, value] : std::as_const(k->attrs))
            out += attrText(name, value);
        out += QLatin1Char('>');
        if (voidElements().contains(k->tag))
            continue;
        serialize(*k, out);
        out += QStringLiteral("</") + k->tag + QLatin1Char('>');
    }
}

// The part of a clipboard document that was copied.
QString fragmentOf(const QString& html)
{
    // The start marker is 20 characters long, so '<!--StartFragment-->abc<!--EndFragment-->'
    // yields 'abc'. Unless both markers are present and in that order, the whole text is used.
    const qsizetype start = html.indexOf(QLatin1String("<!--StartFragment-->"));
    const qsizetype end = html.indexOf(QLatin1String("<!--EndFragment-->"));
    if (start >= 0 && end > start)
        return html.mid(start + 20, end - start - 20);
    return html;
}

} // namespace

QString CleanPastedHTML(const QString& html)
{
    // The steps run in a fixed order: fragment, tokens, tree, clean-up, text. Surrounding blanks
    // are trimmed from the result.
    auto root = buildTree(tokenize(fragmentOf(html)));
    // html and body give way to their content; head is dropped.
    cleanChildren(*root);
    QString out;
    serialize(*root, out);
    return out.trimmed();
}

QString StripActiveContent(const QString& html)
{
    // Unlike CleanPastedHTML, this keeps the markup as written. Every token other than a start tag
    // is copied as raw text.
    const std::vector<Token> tokens = tokenize(html);
    QString out;
    out.reserve(html.size());
    // True between a script start tag and its end tag. tokenize has already made the script's
    // content a single Text token, which is skipped here.
    bool inScript = false;
    for (const Token& t : tokens) {
        if (inScript) {
            if (t.kind == Token::Kind::End && t.name == QLatin1String("script"))
                inScript = false;
            continue;
        }
        if (t.kind == Token::Kind::Start && t.name == QLatin1String("script")) {
            inScript = !t.selfClosing;
            continue;
        }
        // A script end tag with no open script is dropped as well.
        if (t.kind == Token::Kind::End && t.name == QLatin1String("script"))
            continue;
        if (t.kind != Token::Kind::Start) {
            out += t.raw;
            continue;
        }
        // Any attribute whose name starts with 'on', or any URL attribute with a script scheme,
        // makes the tag active.
        bool active = false;
        for (const auto& [name, value] : t.attrs)
            if (name.startsWith(QLatin1String("on")) ||
                (isUrlAttribute(name) && isActiveUrl(value)))
                active = true;
        if (!active) {
            out += t.raw;
            continue;
        }
        // An active tag is rebuilt from its token, so its name comes out lower-cased and every
        // kept value is double-quoted.
        out += QLatin1Char('<') + t.name;
        for (const auto& [name, value] : t.attrs)
            if (!name.startsWith(QLatin1String("on")) &&
                !(isUrlAttribute(name) && isActiveUrl(value)))
                out += attrText(name, value);
        out += t.selfClosing ? QStringLiteral(" />") : QStringLiteral(">");
    }
    return out;
}

} // namespace PasteCleanup
