#include "SafeHtml.h"

#include <QStringList>

#include <initializer_list>

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isHexDigit(QChar c)
{
    return isAsciiDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// The tokenizer's blanks; a CR counts as the line feed it becomes before tokenizing.
bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\n') || c == QLatin1Char('\f');
}

QString asciiLower(QStringView s)
{
    QString out = s.toString();
    for (QChar& c : out) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    }
    return out;
}

bool oneOf(const QString& lowerName, std::initializer_list<const char*> names)
{
    for (const char* n : names) {
        if (lowerName == QLatin1StringView(n))
            return true;
    }
    return false;
}

// How the text after a start tag is read, as the browser's tree builder switches its tokenizer.
enum class ReadMode
{
    Data,      // markup
    RcData,    // text with references up to the element's end tag (TITLE, TEXTAREA)
    RawText,   // text up to the element's end tag (SCRIPT, STYLE, XMP, IFRAME, ...)
    PlainText, // text to the end
};

enum class TokenKind
{
    Text,
    StartTag,
    EndTag,
    Comment,
    Doctype,
    Ignored, // bogus comments, "</>", CDATA sections outside foreign content
};

struct Attribute
{
    qsizetype start = 0; // first character of the name
    qsizetype end = 0;   // one past the name or the value with its quotes
    QString name;        // lower case
    QStringView rawName;
    QStringView rawValue;
    bool hasValue = false;
};

struct Token
{
    TokenKind kind = TokenKind::Text;
    qsizetype start = 0;
    qsizetype end = 0;    // one past the last character
    bool complete = true; // a tag or comment closed before the text's end
    QString name;         // tags: lower case
    QStringView rawName;  // tags: as written
    bool selfClosing = false;
    QList<Attribute> attributes;
};

// One token at a time, following the states of the HTML tokenizer closely enough that a tag
// read here is the tag a browser reads. Parse errors are recovered from as a browser does.
class Tokenizer
{
public:
    explicit Tokenizer(const QString& html) : m_html(html), m_n(html.size()) {}

    bool atEnd() const { return m_pos >= m_n; }

    // `endName` is the element whose end tag closes RcData and RawText.
    Token next(ReadMode mode, const QString& endName)
    {
        switch (mode) {
        case ReadMode::Data:
            return data();
        case ReadMode::RcData:
        case ReadMode::RawText:
            return rawText(endName);
        case ReadMode::PlainText:
            return text(m_n);
        }
        return text(m_n);
    }

private:
    QChar at(qsizetype i) const { return i < m_n ? m_html[i] : QChar(); }

    Token text(qsizetype end)
    {
        Token t;
        t.kind = TokenKind::Text;
        t.start = m_pos;
        t.end = end;
        m_pos = end;
        return t;
    }

    // A "<" starts markup only before a letter, "/", "!" or "?".
    bool markupAt(qsizetype i) const
    {
        if (m_html[i] != QLatin1Char('<') || i + 1 >= m_n)
            return false;
        const QChar c = m_html[i + 1];
        if (isAsciiLetter(c) || c == QLatin1Char('!') || c == QLatin1Char('?'))
            return true;
        // "</" at the very end is text.
        return c == QLatin1Char('/') && i + 2 < m_n;
    }

    Token data()
    {
        qsizetype j = m_pos;
        while (j < m_n && !markupAt(j))
            ++j;
        if (j > m_pos)
            return text(j);
        const QChar c = m_html[j + 1];
        if (c == QLatin1Char('!')) {
            if (QStringView(m_html).mid(j, 4) == QLatin1StringView("<!--"))
                return comment();
            if (QStringView(m_html).mid(j + 2, 7).compare(QLatin1StringView("doctype"),
                                                          Qt::CaseInsensitive) == 0)
                return upToGreater(TokenKind::Doctype, j + 9);
            return upToGreater(TokenKind::Ignored, j + 2);
        }
        if (c == QLatin1Char('?'))
            return upToGreater(TokenKind::Ignored, j + 1);
        if (c == QLatin1Char('/')) {
            const QChar d = m_html[j + 2];
            if (d == QLatin1Char('>')) {
                Token t;
                t.kind = TokenKind::Ignored;
                t.start = j;
                t.end = j + 3;
                m_pos = t.end;
                return t;
            }
            if (!isAsciiLetter(d))
                return upToGreater(TokenKind::Ignored, j + 2);
            return tag(j, true);
        }
        return tag(j, false);
    }

    // Bogus comments and DOCTYPE end at the first ">".
    Token upToGreater(TokenKind kind, qsizetype from)
    {
        Token t;
        t.kind = kind;
        t.start = m_pos;
        const qsizetype gt = m_html.indexOf(QLatin1Char('>'), std::min(from, m_n));
        t.complete = gt >= 0;
        t.end = gt >= 0 ? gt + 1 : m_n;
        m_pos = t.end;
        return t;
    }

    Token comment()
    {
        Token t;
        t.kind = TokenKind::Comment;
        t.start = m_pos;
        const qsizetype body = m_pos + 4;
        // "<!-->" and "<!--->" close at once.
        if (at(body) == QLatin1Char('>')) {
            t.end = body + 1;
        } else if (at(body) == QLatin1Char('-') && at(body + 1) == QLatin1Char('>')) {
            t.end = body + 2;
        } else {
            t.end = -1;
            for (qsizetype k = body; k + 2 < m_n; ++k) {
                if (m_html[k] != QLatin1Char('-') || m_html[k + 1] != QLatin1Char('-'))
                    continue;
                if (m_html[k + 2] == QLatin1Char('>')) {
                    t.end = k + 3;
                    break;
                }
                if (m_html[k + 2] == QLatin1Char('!') && at(k + 3) == QLatin1Char('>')) {
                    t.end = k + 4;
                    break;
                }
            }
            if (t.end < 0) {
                t.complete = false;
                t.end = m_n;
            }
        }
        m_pos = t.end;
        return t;
    }

    // RcData and RawText: text up to "</name" followed by a blank, "/" or ">".
    Token rawText(const QString& endName)
    {
        qsizetype j = m_pos;
        while (true) {
            j = m_html.indexOf(QLatin1StringView("</"), j);
            if (j < 0)
                return text(m_n);
            const qsizetype after = j + 2 + endName.size();
            if (QStringView(m_html)
                        .mid(j + 2, endName.size())
                        .compare(endName, Qt::CaseInsensitive) == 0 &&
                after < m_n &&
                (isSpace(m_html[after]) || m_html[after] == QLatin1Char('/') ||
                 m_html[after] == QLatin1Char('>')))
                break;
            j += 2;
        }
        if (j > m_pos)
            return text(j);
        return tag(j, true);
    }

    // A start or end tag at `lt`; the name's first character is a letter.
    Token tag(qsizetype lt, bool closing)
    {
        Token t;
        t.kind = closing ? TokenKind::EndTag : TokenKind::StartTag;
        t.start = lt;
        qsizetype i = lt + (closing ? 2 : 1);
        const qsizetype nameStart = i;
        while (i < m_n && !endsName(m_html[i]))
            ++i;
        t.rawName = QStringView(m_html).mid(nameStart, i - nameStart);
        t.name = asciiLower(t.rawName);

        enum class State
        {
            BeforeName,
            AfterName,
            BeforeValue,
            AfterQuotedValue,
            SelfClosing
        };
        State state = State::BeforeName;
        while (i < m_n) {
            const QChar c = m_html[i];
            switch (state) {
            case State::BeforeName:
                if (isSpace(c)) {
                    ++i;
                } else if (c == QLatin1Char('/') || c == QLatin1Char('>')) {
                    state = State::AfterName;
                } else {
                    // A name runs to a blank, "/", ">" or "="; an "=" first is part of it.
                    Attribute a;
                    a.start = i++;
                    while (i < m_n && !endsName(m_html[i]) && m_html[i] != QLatin1Char('='))
                        ++i;
                    a.end = i;
                    a.rawName = QStringView(m_html).mid(a.start, i - a.start);
                    a.name = asciiLower(a.rawName);
                    t.attributes << a;
                    state = State::AfterName;
                }
                break;
            case State::AfterName:
                if (isSpace(c)) {
                    ++i;
                } else if (c == QLatin1Char('/')) {
                    ++i;
                    state = State::SelfClosing;
                } else if (c == QLatin1Char('=')) {
                    ++i;
                    state = State::BeforeValue;
                } else if (c == QLatin1Char('>')) {
                    return finishTag(t, i);
                } else {
                    state = State::BeforeName;
                }
                break;
            case State::BeforeValue:
                if (isSpace(c)) {
                    ++i;
                } else if (c == QLatin1Char('>')) {
                    t.attributes.back().hasValue = true;
                    return finishTag(t, i);
                } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                    const qsizetype close = m_html.indexOf(c, i + 1);
                    if (close < 0) {
                        i = m_n;
                        break;
                    }
                    setValue(t.attributes.back(), i + 1, close, close + 1);
                    i = close + 1;
                    state = State::AfterQuotedValue;
                } else {
                    const qsizetype s = i;
                    while (i < m_n && !isSpace(m_html[i]) && m_html[i] != QLatin1Char('>'))
                        ++i;
                    setValue(t.attributes.back(), s, i, i);
                    state = State::BeforeName;
                }
                break;
            case State::AfterQuotedValue:
                if (isSpace(c)) {
                    ++i;
                    state = State::BeforeName;
                } else if (c == QLatin1Char('/')) {
                    ++i;
                    state = State::SelfClosing;
                } else if (c == QLatin1Char('>')) {
                    return finishTag(t, i);
                } else {
                    // A character right after a closing quote starts the next attribute.
                    state = State::BeforeName;
                }
                break;
            case State::SelfClosing:
                if (c == QLatin1Char('>')) {
                    t.selfClosing = true;
                    return finishTag(t, i);
                }
                state = State::BeforeName;
                break;
            }
        }
        // Cut off by the text's end: a browser drops the tag.
        t.complete = false;
        t.end = m_n;
        m_pos = m_n;
        return t;
    }

    static bool endsName(QChar c)
    {
        return isSpace(c) || c == QLatin1Char('/') || c == QLatin1Char('>');
    }

    void setValue(Attribute& a, qsizetype from, qsizetype to, qsizetype end)
    {
        a.hasValue = true;
        a.rawValue = QStringView(m_html).mid(from, to - from);
        a.end = end;
    }

    Token finishTag(Token& t, qsizetype gt)
    {
        t.end = gt + 1;
        m_pos = t.end;
        return t;
    }

    const QString& m_html;
    const qsizetype m_n;
    qsizetype m_pos = 0;
};

// Elements that go with everything inside them.
bool removedWithContent(const QString& name)
{
    return oneOf(
        name, {"script", "style", "iframe", "object", "applet", "noscript", "noembed", "noframes"});
}

// Tags that go on their own (their content, if any, stays).
bool removedTag(const QString& name)
{
    return oneOf(name, {"embed", "frame", "frameset", "base", "meta", "link", "param", "portal",
                        "animate", "animatemotion", "animatetransform", "set", "handler",
                        "listener", "plaintext"});
}

// How the text after a start tag is read, as browsers switch their tokenizer.
ReadMode modeAfter(const QString& name)
{
    if (oneOf(name, {"title", "textarea"}))
        return ReadMode::RcData;
    if (oneOf(name, {"script", "style", "xmp", "iframe", "noembed", "noframes", "noscript"}))
        return ReadMode::RawText;
    if (name == QLatin1StringView("plaintext"))
        return ReadMode::PlainText;
    return ReadMode::Data;
}

// The characters of an attribute value as a URL parser sees its start: references decoded
// (numeric ones also without ";"), leading blanks and controls skipped, tabs and line breaks
// dropped. Reads no further than `limit` characters of result.
QString valueStart(QStringView raw, qsizetype limit)
{
    QString out;
    qsizetype i = 0;
    const qsizetype n = raw.size();
    while (i < n && out.size() < limit) {
        char32_t c = raw[i].unicode();
        qsizetype next = i + 1;
        if (raw[i] == QLatin1Char('&')) {
            if (i + 1 < n && raw[i + 1] == QLatin1Char('#')) {
                qsizetype k = i + 2;
                const bool hex =
                    k < n && (raw[k] == QLatin1Char('x') || raw[k] == QLatin1Char('X'));
                if (hex)
                    ++k;
                const qsizetype digits = k;
                char32_t code = 0;
                while (k < n && (hex ? isHexDigit(raw[k]) : isAsciiDigit(raw[k]))) {
                    if (code < 0x110000)
                        code = code * (hex ? 16 : 10) +
                               char32_t(QStringView(raw).mid(k, 1).toUInt(nullptr, 16));
                    ++k;
                }
                if (k > digits) {
                    // As browsers read them: no character, or one out of range, is U+FFFD.
                    const bool valid =
                        code != 0 && code < 0x110000 && (code < 0xD800 || code > 0xDFFF);
                    c = valid ? code : char32_t(0xFFFD);
                    next = k < n && raw[k] == QLatin1Char(';') ? k + 1 : k;
                }
            } else {
                const struct
                {
                    const char* name;
                    char32_t code;
                } named[] = {{"Tab", '\t'}, {"NewLine", '\n'}, {"colon", ':'}};
                for (const auto& r : named) {
                    const QLatin1StringView name(r.name);
                    if (raw.mid(i + 1, name.size()) == name) {
                        c = r.code;
                        next = i + 1 + name.size();
                        if (next < n && raw[next] == QLatin1Char(';'))
                            ++next;
                        break;
                    }
                }
            }
        }
        i = next;
        // Blanks and controls anywhere in the scheme are skipped too: a browser keeps only some
        // of them, and a word with one left in is no script address anyway.
        if (c <= 0x20)
            continue;
        out += QString::fromUcs4(&c, 1);
    }
    return out;
}

bool isScriptAddress(QStringView rawValue)
{
    const QString start = asciiLower(valueStart(rawValue, 12));
    for (const char* scheme : {"javascript:", "vbscript:", "livescript:"}) {
        if (start.startsWith(QLatin1StringView(scheme)))
            return true;
    }
    return false;
}

// A STYLE attribute that runs script in some engine or pulls in more style.
bool isActiveStyle(QStringView rawValue)
{
    QString css = asciiLower(valueStart(rawValue, rawValue.size()));
    css.remove(QLatin1Char('\\'));
    for (qsizetype open = css.indexOf(QLatin1StringView("/*")); open >= 0;
         open = css.indexOf(QLatin1StringView("/*"), open)) {
        const qsizetype close = css.indexOf(QLatin1StringView("*/"), open + 2);
        css.remove(open, close < 0 ? css.size() - open : close + 2 - open);
    }
    for (const char* word : {"expression(", "javascript:", "vbscript:", "livescript:", "@import",
                             "behavior:", "-moz-binding"}) {
        if (css.contains(QLatin1StringView(word)))
            return true;
    }
    return false;
}

bool unsafeAttribute(const Attribute& a)
{
    if (a.name.startsWith(QLatin1StringView("on")) || a.name == QLatin1StringView("srcdoc"))
        return true;
    if (a.name == QLatin1StringView("style"))
        return isActiveStyle(a.rawValue);
    // Text that is shown, never followed, may well talk about script addresses.
    if (a.name == QLatin1StringView("title") || a.name == QLatin1StringView("alt"))
        return false;
    return isScriptAddress(a.rawValue);
}

// A tag written out again without the attributes that go. Each attribute that stays keeps its
// spelling; one blank between them reads back as the same attributes, since every attribute's
// own text ends where its name or value ends.
QString rebuiltTag(QStringView html, const Token& t)
{
    QString out = t.kind == TokenKind::EndTag ? QStringLiteral("</") : QStringLiteral("<");
    out += t.rawName;
    if (t.kind == TokenKind::StartTag) {
        for (const Attribute& a : t.attributes) {
            // A name starting with "=" would become the value of an attribute without one.
            if (unsafeAttribute(a) || a.name.startsWith(QLatin1Char('=')))
                continue;
            out += QLatin1Char(' ');
            out += html.mid(a.start, a.end - a.start);
        }
        // The blank keeps the "/" out of an unquoted value.
        if (t.selfClosing)
            out += QLatin1StringView(" /");
    }
    out += QLatin1Char('>');
    return out;
}

bool needsRebuilding(const Token& t)
{
    if (t.kind == TokenKind::EndTag)
        return !t.attributes.isEmpty() || t.selfClosing;
    for (const Attribute& a : t.attributes) {
        if (unsafeAttribute(a))
            return true;
    }
    return false;
}

// Text written so that nothing in it, or where it meets the next token, reads as markup.
void appendText(QString& out, QStringView text, ReadMode mode)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('<')) {
            const QChar next = i + 1 < n ? text[i + 1] : QChar();
            const bool markupNext = next.isNull() || isAsciiLetter(next) ||
                                    next == QLatin1Char('/') || next == QLatin1Char('!') ||
                                    next == QLatin1Char('?');
            // Inside TITLE, TEXTAREA and XMP every "<" is written as a reference, so that the
            // content holds no markup however a browser reads it (inside SVG they are markup).
            out += mode != ReadMode::Data || markupNext ? QStringLiteral("&lt;") : QString(c);
        } else if (c == QLatin1Char('&') &&
                   ((i + 1 == n && mode != ReadMode::RawText) || mode == ReadMode::PlainText)) {
            // A last "&" could join a reference with what follows. PLAINTEXT's content is
            // written as ordinary text (its tag goes), where a "&" would start a reference.
            out += QLatin1StringView("&amp;");
        } else {
            out += c;
        }
    }
}

} // namespace

namespace SafeHtml {

QString RemoveActiveContent(const QString& html)
{
    if (!html.contains(QLatin1Char('<')))
        return html;
    QString out;
    out.reserve(html.size());
    Tokenizer tokens(html);
    ReadMode mode = ReadMode::Data;
    QString modeElement;   // the element whose end tag ends RcData and RawText
    bool dropText = false; // the raw text belongs to an element that goes
    QString skipped;       // an element that goes with its content, while inside it
    int skipDepth = 0;
    const QStringView view(html);

    while (!tokens.atEnd()) {
        const Token t = tokens.next(mode, modeElement);
        const QStringView raw = view.mid(t.start, t.end - t.start);
        switch (t.kind) {
        case TokenKind::Text:
            if (skipDepth == 0 && !dropText)
                appendText(out, raw, mode);
            break;
        case TokenKind::Comment:
            if (skipDepth > 0)
                break;
            out += raw;
            // A comment left open would take in what is added after this text.
            if (!t.complete)
                out += QLatin1StringView("-->");
            break;
        case TokenKind::Doctype:
            if (skipDepth == 0 && t.complete)
                out += raw;
            break;
        case TokenKind::Ignored:
            break;
        case TokenKind::StartTag:
        case TokenKind::EndTag: {
            if (!t.complete)
                break;
            const bool start = t.kind == TokenKind::StartTag;
            if (start) {
                mode = modeAfter(t.name);
                modeElement = t.name;
                dropText = false;
            } else if (mode != ReadMode::Data) {
                // The end tag closing RcData or RawText.
                mode = ReadMode::Data;
                if (dropText) {
                    dropText = false;
                    break;
                }
            }
            if (skipDepth > 0) {
                if (t.name == skipped)
                    skipDepth += start ? 1 : -1;
                if (mode != ReadMode::Data)
                    dropText = true;
                break;
            }
            if (removedWithContent(t.name)) {
                if (start && mode != ReadMode::Data) {
                    dropText = true;
                } else if (start) {
                    skipped = t.name;
                    skipDepth = 1;
                }
                break;
            }
            if (removedTag(t.name))
                break;
            if (needsRebuilding(t))
                out += rebuiltTag(view, t);
            else
                out += raw;
            break;
        }
        }
    }
    // An RcData or RawText element left open would take in what is added after this text.
    if ((mode == ReadMode::RcData || mode == ReadMode::RawText) && !dropText && skipDepth == 0)
        out += QLatin1StringView("</") + modeElement + QLatin1Char('>');
    return out;
}

QList<HtmlTag> tagsOf(const QString& html)
{
    QList<HtmlTag> tags;
    Tokenizer tokens(html);
    ReadMode mode = ReadMode::Data;
    QString modeElement;
    while (!tokens.atEnd()) {
        const Token t = tokens.next(mode, modeElement);
        if ((t.kind != TokenKind::StartTag && t.kind != TokenKind::EndTag) || !t.complete)
            continue;
        HtmlTag tag;
        tag.name = t.name;
        tag.closing = t.kind == TokenKind::EndTag;
        tag.selfClosing = t.selfClosing;
        for (const Attribute& a : t.attributes)
            tag.attributes << TagAttribute{a.name, a.rawValue.toString(), a.hasValue};
        tags << tag;
        if (tag.closing) {
            mode = ReadMode::Data;
        } else {
            mode = modeAfter(t.name);
            modeElement = t.name;
        }
    }
    return tags;
}

} // namespace SafeHtml
