#include "SafeHtml.h"

#include "DropText.h"
#include "Html.h"

#include <QStringList>

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\n') || c == QLatin1Char('\f');
}

bool oneOf(const QString& lowerName, std::initializer_list<const char*> names)
{
    for (const char* n : names) {
        if (lowerName == QLatin1StringView(n))
            return true;
    }
    return false;
}

// An address that runs script when followed. Browsers skip blanks and control characters
// inside the scheme and read references, so "java&#x09;script:" counts.
bool isScriptAddress(QStringView value)
{
    const QString decoded = DropText::DecodeReferences(value);
    QString scheme;
    for (QChar c : decoded) {
        if (c == QLatin1Char(':'))
            break;
        if (c.unicode() > 32)
            scheme += c.toLower();
        if (scheme.size() > 10)
            return false;
    }
    return scheme == QLatin1StringView("javascript") || scheme == QLatin1StringView("vbscript");
}

struct Attribute
{
    qsizetype start = 0; // first character of the name
    qsizetype end = 0;   // one past the value
    QString name;        // lower case
    QStringView value;
};

struct Tag
{
    qsizetype end = 0; // one past ">" (the text's end when the tag is not closed)
    bool closing = false;
    QString name; // lower case
    QList<Attribute> attributes;
};

// Reads the tag starting at `at` ("<" followed by a letter, or "</" and a letter) as browsers
// tokenize it.
Tag readTag(const QString& html, qsizetype at)
{
    Tag tag;
    const qsizetype n = html.size();
    qsizetype i = at + 1;
    if (html[i] == QLatin1Char('/')) {
        tag.closing = true;
        ++i;
    }
    const qsizetype nameStart = i;
    while (i < n && !isSpace(html[i]) && html[i] != QLatin1Char('/') && html[i] != QLatin1Char('>'))
        ++i;
    tag.name = html.mid(nameStart, i - nameStart).toLower();
    while (i < n) {
        while (i < n && (isSpace(html[i]) || html[i] == QLatin1Char('/')))
            ++i;
        if (i >= n)
            break;
        if (html[i] == QLatin1Char('>')) {
            tag.end = i + 1;
            return tag;
        }
        Attribute a;
        a.start = i;
        while (i < n && !isSpace(html[i]) && html[i] != QLatin1Char('/') &&
               html[i] != QLatin1Char('>') && (html[i] != QLatin1Char('=') || i == a.start))
            ++i;
        a.name = html.mid(a.start, i - a.start).toLower();
        qsizetype j = i;
        while (j < n && isSpace(html[j]))
            ++j;
        if (j < n && html[j] == QLatin1Char('=')) {
            ++j;
            while (j < n && isSpace(html[j]))
                ++j;
            if (j < n && (html[j] == QLatin1Char('"') || html[j] == QLatin1Char('\''))) {
                const qsizetype close = html.indexOf(html[j], j + 1);
                const qsizetype valueEnd = close < 0 ? n : close;
                a.value = QStringView(html).mid(j + 1, valueEnd - j - 1);
                i = close < 0 ? n : close + 1;
            } else {
                const qsizetype valueStart = j;
                while (j < n && !isSpace(html[j]) && html[j] != QLatin1Char('>'))
                    ++j;
                a.value = QStringView(html).mid(valueStart, j - valueStart);
                i = j;
            }
        }
        a.end = i;
        tag.attributes << a;
    }
    tag.end = n;
    return tag;
}

bool unsafeAttribute(const Attribute& a)
{
    if (a.name.startsWith(QLatin1StringView("on")) || a.name == QLatin1StringView("srcdoc"))
        return true;
    return oneOf(a.name, {"href", "src", "action", "formaction", "data", "background", "poster",
                          "lowsrc", "dynsrc", "xlink:href", "codebase", "cite", "longdesc"}) &&
           isScriptAddress(a.value);
}

} // namespace

namespace SafeHtml {

QString RemoveActiveContent(const QString& html)
{
    if (!html.contains(QLatin1Char('<')))
        return html;
    QString out;
    out.reserve(html.size());
    const qsizetype n = html.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype lt = html.indexOf(QLatin1Char('<'), i);
        if (lt < 0 || lt + 1 >= n) {
            out += QStringView(html).mid(i);
            break;
        }
        out += QStringView(html).mid(i, lt - i);
        const QChar next = html[lt + 1];
        if (QStringView(html).mid(lt, 4) == QLatin1StringView("<!--")) {
            // Comments stay (the fragment markers are comments); they never run.
            const qsizetype close = html.indexOf(QLatin1StringView("-->"), lt + 4);
            const qsizetype end = close < 0 ? n : close + 3;
            out += QStringView(html).mid(lt, end - lt);
            i = end;
            continue;
        }
        const bool tagStart = isAsciiLetter(next) || (next == QLatin1Char('/') && lt + 2 < n &&
                                                      isAsciiLetter(html[lt + 2]));
        if (!tagStart) {
            out += QLatin1Char('<');
            i = lt + 1;
            continue;
        }
        const Tag tag = readTag(html, lt);
        i = tag.end;
        if (oneOf(tag.name, {"script", "iframe", "object", "applet"})) {
            // The element goes with everything up to its end tag (the text's end when none).
            if (!tag.closing)
                i = Html::PastEndTag(html, tag.name, i);
            continue;
        }
        if (oneOf(tag.name, {"embed", "frame", "frameset", "base", "meta"}))
            continue;
        bool unsafe = false;
        for (const Attribute& a : tag.attributes)
            unsafe = unsafe || unsafeAttribute(a);
        if (!unsafe) {
            out += QStringView(html).mid(lt, tag.end - lt);
            continue;
        }
        // Rebuilt from the pieces that stay, each as written.
        qsizetype copied = lt;
        for (const Attribute& a : tag.attributes) {
            if (!unsafeAttribute(a))
                continue;
            // The blanks before a removed attribute go with it.
            qsizetype keepEnd = a.start;
            while (keepEnd > copied && isSpace(html[keepEnd - 1]))
                --keepEnd;
            out += QStringView(html).mid(copied, keepEnd - copied);
            copied = a.end;
        }
        out += QStringView(html).mid(copied, tag.end - copied);
    }
    return out;
}

} // namespace SafeHtml
