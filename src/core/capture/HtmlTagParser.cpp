#include "HtmlTagParser.h"

#include "Html.h"

#include <QStringBuilder>

#include <algorithm>

namespace {

// Line breaks inside a tag travel through the token list as these markers.
const QChar kCRMarker = QChar(0x00AB);
const QChar kLFMarker = QChar(0x00BB);

QString crlfToken()
{
    return QString(kCRMarker) + kLFMarker;
}

bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

QString asciiUpper(QString s)
{
    for (QChar& c : s) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    }
    return s;
}

// A quote at `at` opens a value when the last character before it, blanks aside, is "=" (or an
// escaping "\").
bool opensValue(const QString& text, qsizetype at)
{
    qsizetype i = at - 1;
    while (i >= 0 &&
           (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t') || isLineBreak(text[i])))
        --i;
    return i >= 0 && (text[i] == QLatin1Char('=') || text[i] == QLatin1Char('\\'));
}

enum class ScanState
{
    Outside,
    Tag,
    Comment,
    Text
};

// One run of Execute. The working text is built as it is scanned: `out` always holds the
// working text up to and including the current character, and the characters not yet scanned
// are read straight from the input. A replacement therefore only rewrites the element being
// handed over, never the rest of the document.
class Scanner
{
public:
    Scanner(HtmlTagParser* parser, QString input) : m_parser(parser), m_in(std::move(input))
    {
        m_out.reserve(m_in.size() + m_in.size() / 8);
    }

    QString run()
    {
        while (m_next < m_in.size()) {
            m_out += m_in[m_next++];
            const QChar c = m_out.back();
            if (c == QLatin1Char('<'))
                onLess();
            else if (c == QLatin1Char('>'))
                onGreater();
            else if (isLineBreak(c))
                onLineBreak();
            else if (isQuote(c))
                onQuote(c);
            else if (m_state == ScanState::Outside)
                begin(ScanState::Text);
        }
        const qsizetype last = m_out.size() - 1;
        switch (m_state) {
        case ScanState::Tag:
            handTag(m_start, last);
            break;
        case ScanState::Comment:
            handComment(m_start, last);
            break;
        case ScanState::Text:
            handText(m_start, last);
            break;
        case ScanState::Outside:
            break;
        }
        return std::move(m_out);
    }

private:
    qsizetype current() const { return m_out.size() - 1; }

    // The character `k` places after the current one, or a null character beyond the end.
    QChar peek(qsizetype k) const
    {
        const qsizetype i = m_next + k - 1;
        return i < m_in.size() ? m_in[i] : QChar();
    }

    void begin(ScanState state)
    {
        m_state = state;
        m_start = current();
    }

    // A "<" outside any element opens a comment ("<!-" is enough) or a tag.
    void openElement()
    {
        const bool comment = peek(1) == QLatin1Char('!') && peek(2) == QLatin1Char('-');
        begin(comment ? ScanState::Comment : ScanState::Tag);
    }

    void onLess()
    {
        switch (m_state) {
        case ScanState::Outside:
            openElement();
            break;
        case ScanState::Text:
            handText(m_start, current() - 1);
            openElement();
            break;
        case ScanState::Tag:
            // A "<" inside an unquoted tag ends it early; the "<" belongs to the old tag and
            // the next tag starts at it.
            if (m_quote.isNull()) {
                handTag(m_start, current());
                m_start = std::max<qsizetype>(current(), 0);
            }
            break;
        case ScanState::Comment:
            break;
        }
    }

    void onGreater()
    {
        if (m_state == ScanState::Tag && m_quote.isNull()) {
            handTag(m_start, current());
            m_start = std::max<qsizetype>(current(), 0);
            m_state = ScanState::Outside;
        } else if (m_state == ScanState::Comment && current() > 0 &&
                   m_out[current() - 1] == QLatin1Char('-')) {
            handComment(m_start, current());
            m_start = std::max<qsizetype>(current(), 0);
            m_state = ScanState::Outside;
        }
    }

    // A line break inside a quoted value: the tag is taken to be broken and handed over here.
    void onLineBreak()
    {
        if (m_state == ScanState::Tag && !m_quote.isNull()) {
            m_quote = QChar();
            handTag(m_start, current());
            m_start = std::max<qsizetype>(current(), 0);
            m_state = ScanState::Outside;
        }
    }

    void onQuote(QChar c)
    {
        if (m_state != ScanState::Tag)
            return;
        if (m_quote.isNull()) {
            // Only a quote after "=" (or an escaping "\") opens a value; a stray one would
            // swallow the rest of the document, so it stays an ordinary character.
            if (opensValue(m_out, current()))
                m_quote = c;
        } else if (m_quote == c) {
            if (peek(1) == c)
                m_out += m_in[m_next++];
            m_quote = QChar();
        }
    }

    // Replaces characters s..e of the working text (e is the current character or the one
    // before it) by `text`, keeping whatever follows e.
    void replace(qsizetype s, qsizetype e, const QString& text)
    {
        const QString tail = m_out.mid(e + 1);
        m_out.truncate(s);
        m_out += text;
        m_out += tail;
    }

    void handTag(qsizetype s, qsizetype e)
    {
        if (!m_parser->onTag)
            return;
        QString raw = m_out.mid(s, e - s + 1);
        QString tagType;
        QStringList params = HtmlTagParser::SplitTag(raw, tagType);
        TagChange modified = TagChange::mtNone;
        m_parser->onTag(m_parser, tagType, params, raw, s, e - s + 1, modified);
        if (modified == TagChange::mtParams)
            raw = HtmlTagParser::RebuildTag(params);
        if (modified != TagChange::mtNone)
            replace(s, e, raw);
    }

    void handComment(qsizetype s, qsizetype e)
    {
        if (!m_parser->onComment)
            return;
        QString raw = m_out.mid(s, e - s + 1);
        bool modified = false;
        m_parser->onComment(m_parser, raw, s, e - s + 1, modified);
        if (modified)
            replace(s, e, raw);
    }

    void handText(qsizetype s, qsizetype e)
    {
        if (!m_parser->onBodyText || e < s)
            return;
        const QString run = m_out.mid(s, e - s + 1);
        QString raw = Html::TrimControls(run);
        if (raw.isEmpty())
            return;
        bool modified = false;
        m_parser->onBodyText(m_parser, raw, s, run.size(), modified);
        if (modified)
            replace(s, e, raw);
    }

    HtmlTagParser* m_parser;
    const QString m_in;
    QString m_out;
    qsizetype m_next = 0;
    ScanState m_state = ScanState::Outside;
    qsizetype m_start = 0;
    QChar m_quote;
};

} // namespace

HtmlTagParser::HtmlTagParser(QObject* owner) : QObject(owner) {}

HtmlTagParser::~HtmlTagParser() = default;

void HtmlTagParser::setText(const QString& text)
{
    Lines = SplitLines(text);
}

QString HtmlTagParser::text() const
{
    return JoinLines(Lines);
}

void HtmlTagParser::Execute()
{
    if (Lines.isEmpty())
        return;
    // Lines are replaced only after a complete run, so a handler's exception leaves them as
    // they were.
    Scanner scanner(this, JoinLines(Lines));
    Lines = SplitLines(scanner.run());
}

QStringList HtmlTagParser::SplitTag(const QString& rawTag, QString& tagType)
{
    tagType.clear();
    QStringList tokens;
    const QString t = Html::TrimControls(rawTag);
    if (t.isEmpty() || t.front() != QLatin1Char('<') || t.back() != QLatin1Char('>'))
        return tokens;

    qsizetype tokenStart = -1;
    QChar quote;
    auto closeToken = [&](qsizetype i) {
        if (tokenStart >= 0) {
            tokens << Html::TrimControls(t.mid(tokenStart, i - tokenStart));
            tokenStart = -1;
        }
    };

    for (qsizetype i = 1; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('\t')) {
            continue;
        } else if (c == QLatin1Char('\n')) {
            closeToken(i);
            tokens << QString(kLFMarker);
        } else if (c == QLatin1Char('\r')) {
            closeToken(i);
            if (i + 1 < t.size() && t[i + 1] == QLatin1Char('\n')) {
                tokens << crlfToken();
                ++i;
            } else {
                tokens << QString(kCRMarker);
            }
        } else if (c == QLatin1Char(' ')) {
            if (quote.isNull())
                closeToken(i);
        } else if (isQuote(c)) {
            // Inside a value a doubled quote stands for the quote itself; a quote outside a
            // value is an ordinary character of its token.
            if (quote.isNull() && opensValue(t, i))
                quote = c;
            else if (quote.isNull() && tokenStart < 0)
                tokenStart = i;
            else if (c == quote) {
                if (i + 1 < t.size() && t[i + 1] == c)
                    ++i;
                else
                    quote = QChar();
            }
        } else if (c == QLatin1Char('<') || c == QLatin1Char('>')) {
            if (tokenStart >= 0 && quote.isNull()) {
                closeToken(i);
                break;
            }
        } else if (tokenStart < 0) {
            tokenStart = i;
        }
    }

    for (const QString& token : std::as_const(tokens)) {
        if (!token.contains(kCRMarker) && !token.contains(kLFMarker)) {
            tagType = asciiUpper(token);
            break;
        }
    }
    return tokens;
}

QString HtmlTagParser::RebuildTag(const QStringList& params)
{
    if (params.isEmpty())
        return QString();
    QString tag = QStringLiteral("<");
    for (const QString& token : params) {
        if (token == crlfToken())
            tag += QLatin1StringView("\r\n");
        else if (token == QString(kCRMarker))
            tag += QLatin1Char('\r');
        else if (token == QString(kLFMarker))
            tag += QLatin1Char('\n');
        else if (tag.size() == 1)
            tag += token;
        else
            tag += QLatin1Char(' ') % token;
    }
    tag += QLatin1Char('>');
    return tag;
}

QStringList HtmlTagParser::SplitLines(const QString& text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype e = i;
        while (e < n && !isLineBreak(text[e]))
            ++e;
        lines << text.mid(i, e - i);
        if (e + 1 < n && text[e] == QLatin1Char('\r') && text[e + 1] == QLatin1Char('\n'))
            i = e + 2;
        else
            i = e + 1;
    }
    return lines;
}

QString HtmlTagParser::JoinLines(const QStringList& lines)
{
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    QString text;
    text.reserve(size);
    for (const QString& line : lines)
        text += line % QLatin1StringView("\r\n");
    return text;
}
