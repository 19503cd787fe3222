/*
 * Finds the tags of HTML text by scanning its characters, without building a tree. forEachTag
 * walks the text, passes over comments, declarations and the contents of raw-text elements, and
 * hands each tag that readTag parses (its name, flags and every attribute's positions) to a
 * visitor. elementEnd runs forEachTag again over the text from an open tag to find its matching
 * close. attributeText and applyEdits let a caller write changed attributes back as replacements
 * at the recorded positions, leaving every other character as written.
 */
#include "HtmlScan.h"

#include "DropText.h"

#include <algorithm>

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r') || c == QLatin1Char('\f');
}

bool isNameStart(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool rawTextElement(const QString& name)
{
    return name == QLatin1String("script") || name == QLatin1String("style") ||
           name == QLatin1String("textarea") || name == QLatin1String("title");
}

// Reads the tag that starts at `at` ("<" followed by a letter, or "</" and a letter).
HtmlScan::Tag readTag(const QString& s, qsizetype at)
{
    HtmlScan::Tag tag;
    tag.Start = at;
    const qsizetype n = s.size();
    qsizetype i = at + 1;
    if (i < n && s[i] == QLatin1Char('/')) {
        tag.EndTag = true;
        ++i;
    }
    const qsizetype nameStart = i;
    while (i < n && !isBlank(s[i]) && s[i] != QLatin1Char('>') && s[i] != QLatin1Char('/'))
        ++i;
    tag.Name = s.mid(nameStart, i - nameStart).toLower();
    tag.NameEnd = i;
    // Each pass skips blanks and slashes before the next attribute; SelfClosing stays true only
    // when a "/" is the last thing before ">", since an attribute after it resets the flag:
    // "<br/>" is self-closing, "<a / href=x>" is not.
    while (i < n) {
        while (i < n && (isBlank(s[i]) || s[i] == QLatin1Char('/'))) {
            tag.SelfClosing = s[i] == QLatin1Char('/');
            ++i;
        }
        if (i >= n)
            break;
        if (s[i] == QLatin1Char('>')) {
            tag.End = i + 1;
            return tag;
        }
        tag.SelfClosing = false;
        HtmlScan::Attribute a;
        a.Start = i;
        while (i < n && !isBlank(s[i]) && s[i] != QLatin1Char('=') && s[i] != QLatin1Char('>') &&
               !(s[i] == QLatin1Char('/') && i > a.Start))
            ++i;
        a.Name = s.mid(a.Start, i - a.Start).toLower();
        a.End = i;
        qsizetype j = i;
        while (j < n && isBlank(s[j]))
            ++j;
        if (j < n && s[j] == QLatin1Char('=')) {
            ++j;
            while (j < n && isBlank(s[j]))
                ++j;
            if (j < n && (s[j] == QLatin1Char('"') || s[j] == QLatin1Char('\''))) {
                a.Quote = s[j];
                // An unclosed quote makes the value, and the tag, run to the end of the text.
                const qsizetype close = s.indexOf(a.Quote, j + 1);
                a.ValueStart = j + 1;
                a.ValueEnd = close < 0 ? n : close;
                i = close < 0 ? n : close + 1;
            } else {
                a.ValueStart = j;
                while (j < n && !isBlank(s[j]) && s[j] != QLatin1Char('>'))
                    ++j;
                a.ValueEnd = j;
                i = j;
            }
            a.Value = s.mid(a.ValueStart, a.ValueEnd - a.ValueStart);
            a.End = i;
        }
        if (!a.Name.isEmpty())
            tag.Attributes.append(a);
    }
    // Reached only when no ">" closes the tag; the tag then reaches the text's end.
    tag.End = n;
    return tag;
}

} // namespace

namespace HtmlScan {

const Attribute* Tag::attribute(const QString& name) const
{
    for (const Attribute& a : Attributes) {
        if (a.Name == name)
            return &a;
    }
    return nullptr;
}

QString Tag::value(const QString& name) const
{
    const Attribute* a = attribute(name);
    return a ? a->Value : QString();
}

void forEachTag(const QString& html, const std::function<bool(const Tag&)>& visit)
{
    const qsizetype n = html.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype lt = html.indexOf(QLatin1Char('<'), i);
        // A "<" as the very last character cannot start a tag, so scanning ends there.
        if (lt < 0 || lt + 1 >= n)
            return;
        if (html.mid(lt, 4) == QLatin1String("<!--")) {
            const qsizetype end = html.indexOf(QLatin1String("-->"), lt + 4);
            i = end < 0 ? n : end + 3;
            continue;
        }
        const QChar next = html[lt + 1];
        if (next == QLatin1Char('!') || next == QLatin1Char('?')) {
            const qsizetype end = html.indexOf(QLatin1Char('>'), lt);
            i = end < 0 ? n : end + 1;
            continue;
        }
        const bool endTag = next == QLatin1Char('/');
        // A "<" not followed by a letter (as in "a < b" or "</ x") is plain text; scanning resumes
        // one character past it.
        if (!isNameStart(endTag ? (lt + 2 < n ? html[lt + 2] : QChar()) : next)) {
            i = lt + 1;
            continue;
        }
        const Tag tag = readTag(html, lt);
        if (!visit(tag))
            return;
        i = tag.End;
        // After an open SCRIPT, STYLE, TEXTAREA or TITLE tag the scan jumps to the next "</name"
        // (any case), so markup inside is never reported; the closing tag itself is still visited.
        if (!tag.EndTag && !tag.SelfClosing && rawTextElement(tag.Name)) {
            const qsizetype close =
                html.indexOf(QStringLiteral("</") + tag.Name, i, Qt::CaseInsensitive);
            i = close < 0 ? n : close;
        }
    }
}

qsizetype elementEnd(const QString& html, const Tag& open)
{
    int depth = 0;
    qsizetype end = html.size();
    // Positions in the copied text start at open.Start, hence the addition. The first tag visited
    // is `open` itself, so for "<div><div></div></div>" depth goes 1, 2, 1, 0 and the end falls
    // after the last "</div>".
    forEachTag(html.mid(open.Start), [&](const Tag& t) {
        if (t.Name != open.Name)
            return true;
        if (!t.EndTag && !t.SelfClosing) {
            ++depth;
        } else if (t.EndTag && --depth == 0) {
            end = open.Start + t.End;
            return false;
        }
        return true;
    });
    return end;
}

QString decodedValue(const QString& value)
{
    return DropText::DecodeReferences(value);
}

QString attributeText(const QString& name, const QString& value)
{
    QString v = value;
    // Ampersands are replaced first so the "&" of each "&quot;" is not escaped again.
    v.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    v.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return name + QStringLiteral("=\"") + v + QLatin1Char('"');
}

QString applyEdits(const QString& text, QList<Edit> edits)
{
    std::sort(edits.begin(), edits.end(),
              [](const Edit& a, const Edit& b) { return a.Start < b.Start; });
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    // With edits sorted by Start, "abcdef" with [1,3)→"X" and [4,5)→"Y" becomes "aXdYf"; an edit
    // starting before the previous one's End is skipped.
    for (const Edit& e : std::as_const(edits)) {
        if (e.Start < at)
            continue;
        out += QStringView(text).mid(at, e.Start - at);
        out += e.Text;
        at = e.End;
    }
    out += QStringView(text).mid(at);
    return out;
}

} // namespace HtmlScan
