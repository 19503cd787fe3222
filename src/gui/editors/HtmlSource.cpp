/*
 * Reformats HTML source for reading and splits a document at its body start tag. PrettyPrint
 * breaks the text into tokens with one regular expression: comments and declarations, tags, text
 * runs and a stray '<'. It puts each element from a fixed block-level set on its own line,
 * indented two spaces per open element of that set. Everything inside <pre> is copied as it
 * stands, and blank runs in other text collapse to one space. BodyOf and HeadOf both find the
 * first <body ...> tag without regard to case and return what follows it or what comes before it.
 */
#include "HtmlSource.h"

#include <QList>
#include <QRegularExpression>
#include <QSet>

namespace HtmlSource {

namespace {

// The names are lowercase because PrettyPrint lowercases each tag name before looking it up here.
const QSet<QString>& lineElements()
{
    static const QSet<QString> s = {
        QStringLiteral("html"),    QStringLiteral("head"),       QStringLiteral("body"),
        QStringLiteral("title"),   QStringLiteral("meta"),       QStringLiteral("link"),
        QStringLiteral("style"),   QStringLiteral("script"),     QStringLiteral("base"),
        QStringLiteral("p"),       QStringLiteral("div"),        QStringLiteral("h1"),
        QStringLiteral("h2"),      QStringLiteral("h3"),         QStringLiteral("h4"),
        QStringLiteral("h5"),      QStringLiteral("h6"),         QStringLiteral("ul"),
        QStringLiteral("ol"),      QStringLiteral("li"),         QStringLiteral("dl"),
        QStringLiteral("dt"),      QStringLiteral("dd"),         QStringLiteral("table"),
        QStringLiteral("caption"), QStringLiteral("thead"),      QStringLiteral("tbody"),
        QStringLiteral("tfoot"),   QStringLiteral("tr"),         QStringLiteral("td"),
        QStringLiteral("th"),      QStringLiteral("blockquote"), QStringLiteral("pre"),
        QStringLiteral("hr"),      QStringLiteral("section"),    QStringLiteral("article"),
        QStringLiteral("header"),  QStringLiteral("footer"),     QStringLiteral("nav"),
        QStringLiteral("aside"),   QStringLiteral("figure"),     QStringLiteral("figcaption"),
        QStringLiteral("address"), QStringLiteral("form"),       QStringLiteral("center"),
        QStringLiteral("main"),    QStringLiteral("colgroup"),   QStringLiteral("col"),
        QStringLiteral("noscript")};
    return s;
}

// Only the names that are also line elements (hr, meta, link, col, base) matter here: such
// elements are never pushed, because no end tag will pop them.
bool isVoid(const QString& tag)
{
    static const QSet<QString> s = {QStringLiteral("br"),   QStringLiteral("img"),
                                    QStringLiteral("hr"),   QStringLiteral("meta"),
                                    QStringLiteral("link"), QStringLiteral("input"),
                                    QStringLiteral("col"),  QStringLiteral("base"),
                                    QStringLiteral("area"), QStringLiteral("wbr")};
    return s.contains(tag);
}

// hadLineChild decides whether the element's end tag goes on a line of its own or stays right
// after its last content.
struct OpenTag
{
    QString tag;
    bool hadLineChild = false;
};

} // namespace

QString PrettyPrint(const QString& html)
{
    // The comment alternative comes first so "<!--" is not cut short by the declaration pattern;
    // group 1 holds the tag name; a lone '<' that starts no tag is its own token, so the text
    // after it still matches.
    static const QRegularExpression token(
        QStringLiteral("<!--.*?-->|<![^>]*>|</?([A-Za-z][A-Za-z0-9:-]*)[^>]*>|[^<]+|<"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString out;
    QList<OpenTag> stack;
    // Counts the open <pre> elements; while it is above zero, every token except a </pre> end tag
    // is copied verbatim.
    int pre = 0;
    bool atLineStart = true;
    // Indents by two spaces per open line element: inside <table><tr>, a <td> starts after four
    // spaces, because it is pushed only after its newline.
    auto newline = [&] {
        if (!out.isEmpty())
            out += QLatin1Char('\n');
        out += QString(qsizetype(stack.size()) * 2, QLatin1Char(' '));
        atLineStart = true;
    };
    auto it = token.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString tok = m.captured(0);
        const QString name = m.captured(1).toLower();
        if (pre && !(name == QLatin1String("pre") && tok.startsWith(QLatin1String("</")))) {
            out += tok;
            atLineStart = false;
            continue;
        }
        // Comments, doctypes and similar declarations start a new line but never change the stack.
        if (tok.startsWith(QLatin1String("<!"))) {
            newline();
            out += tok;
            atLineStart = false;
            continue;
        }
        if (!name.isEmpty() && lineElements().contains(name)) {
            const bool isEnd = tok.startsWith(QLatin1String("</"));
            if (!isEnd) {
                // The parent now has a line child, so its end tag will get a line of its own.
                if (!stack.isEmpty())
                    stack.last().hadLineChild = true;
                newline();
                out += tok;
                atLineStart = false;
                // Self-closed or void elements are not pushed, so they never wait for an end tag.
                if (!isVoid(name) && !tok.endsWith(QLatin1String("/>"))) {
                    stack.append({name, false});
                    if (name == QLatin1String("pre"))
                        ++pre;
                }
                continue;
            }
            // The end tag closes the nearest open element of its name.
            qsizetype at = stack.size() - 1;
            while (at >= 0 && stack[at].tag != name)
                --at;
            // An end tag with no open element of its name is written inline and the stack stays as
            // it was.
            if (at < 0) {
                out += tok;
                continue;
            }
            // Resizing also drops any unclosed line elements inside. Example
            // "<ul><li>a</li></ul>": li had no line child, so "</li>" follows "a"; ul did, so
            // "</ul>" starts a new unindented line, giving "<ul>\n  <li>a</li>\n</ul>\n".
            const bool ownLine = stack[at].hadLineChild;
            stack.resize(at);
            if (name == QLatin1String("pre"))
                pre = qMax(0, pre - 1);
            if (ownLine)
                newline();
            out += tok;
            atLineStart = false;
            continue;
        }
        // A text token is one that matched no tag name and does not start with '<'.
        if (name.isEmpty() && !tok.startsWith(QLatin1Char('<'))) {
            // Text: runs of blanks show as one, so they are written as one.
            QString t = tok;
            t.replace(blanks, QStringLiteral(" "));
            // At a line start, a text of only blanks is dropped, and a single leading space is
            // removed so it does not follow the indentation.
            if (atLineStart) {
                t = t.trimmed().isEmpty()
                        ? QString()
                        : QString(t).remove(QRegularExpression(QStringLiteral("^ ")));
                if (t.isEmpty())
                    continue;
            }
            out += t;
            atLineStart = false;
            continue;
        }
        // Inline tags such as <b>, and a lone '<', are appended in place.
        out += tok;
        atLineStart = false;
    }
    // Blanks at the ends of lines are noise.
    static const QRegularExpression trailing(QStringLiteral("[ \\t]+\\n"));
    out.replace(trailing, QStringLiteral("\n"));
    // The result ends with exactly one newline; an empty input gives "\n".
    return out.trimmed() + QLatin1Char('\n');
}

// Input with no <body ...> tag is taken to be a fragment and is returned whole.
QString BodyOf(const QString& html)
{
    static const QRegularExpression open(QStringLiteral("<body[^>]*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = open.match(html);
    if (!m.hasMatch())
        return html;
    const qsizetype start = m.capturedEnd();
    // The last "</body" is used; when it is missing (-1) or lies before the start tag, the body
    // runs to the end of the text.
    qsizetype end = html.lastIndexOf(QLatin1String("</body"), -1, Qt::CaseInsensitive);
    if (end < start)
        end = html.size();
    return html.mid(start, end - start);
}

// Everything before the body start tag, including <html> and the head; empty when there is no body
// tag, so a fragment has no head.
QString HeadOf(const QString& html)
{
    static const QRegularExpression open(QStringLiteral("<body[^>]*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = open.match(html);
    return m.hasMatch() ? html.left(m.capturedStart()) : QString();
}

} // namespace HtmlSource
