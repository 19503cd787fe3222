/*
 * Helpers for the HTML and text of captured items. They convert HTML to plain text and text to
 * HTML, make previews and titles, escape high characters as Windows-1252 numeric entities, replace
 * UTF-8 byte sequences held as 8-bit text with entities, and search for markers and attributes
 * ignoring ASCII case. Two lookups are built once, on first use, from kEscapeSet and utf8Table;
 * both map bytes through fromWindows1252, so they match text that holds bytes as Windows-1252
 * characters. HTMLToText runs three passes in a fixed order (block tags, tag stripping, four
 * entities) and then TrimControls. FindTextCI underlies ExtractBody, ExtractBetween, FindEnclosing
 * and AttributeValue.
 */
#include "Html.h"

#include "HtmlEntities.h"

#include <QHash>
#include <QStringBuilder>

#include <algorithm>
#include <array>
#include <cstdint>

namespace Html {

QString TrimControls(const QString& s)
{
    // Every code unit at or below 32 counts, meaning space and the C0 controls, and only at the
    // two ends. When nothing is cut, the same string is returned.
    auto isTrimmed = [](QChar c) { return c.unicode() <= 32; };
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isTrimmed(s[b]))
        ++b;
    while (e > b && isTrimmed(s[e - 1]))
        --e;
    return (b == 0 && e == s.size()) ? s : s.mid(b, e - b);
}

namespace {

// Windows-1252 bytes 0x80..0x9F as Unicode; the five bytes the code page leaves undefined map to
// the C1 control of the same value, as Windows maps them.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t fromWindows1252(std::uint8_t byte)
{
    // Bytes outside 0x80..0x9F have the same value as their code point.
    if (byte >= 0x80 && byte <= 0x9F)
        return kWindows1252High[byte - 0x80];
    return byte;
}

// The Windows-1252 byte of a character, or -1 when the code page has none for it.
int toWindows1252(char16_t c)
{
    // Below 0x80 and from 0xA0 to 0xFF the byte equals the code point; any other character needs a
    // linear search of the 32 high entries.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i) {
        if (kWindows1252High[size_t(i)] == c)
            return 0x80 + i;
    }
    return -1;
}

// The escape set in table order, as Windows-1252 bytes: the three markup characters, then the
// high characters (0xA0 is listed twice).
constexpr std::array<std::uint8_t, 112> kEscapeSet = [] {
    // 12 listed bytes, the 95 bytes 0xA1..0xFF and 5 more make exactly 112 entries. Index 0 of
    // each lookup array therefore stays 0, meaning "not escaped".
    std::array<std::uint8_t, 112> t{};
    size_t n = 0;
    for (std::uint8_t b : {0x26, 0x3C, 0x3E, 0xA0, 0xA0, 0x85, 0x89, 0x91, 0x92, 0x93, 0x94, 0x99})
        t[n++] = b;
    for (int b = 0xA1; b <= 0xFF; ++b)
        t[n++] = std::uint8_t(b);
    for (std::uint8_t b : {0x95, 0x98, 0x83, 0x97, 0x96})
        t[n++] = b;
    return t;
}();
// The first three entries of kEscapeSet go to the markup array, the rest to the high array.
constexpr size_t kMarkupEntries = 3;

// Lookup from a character to its escape-set byte: 0 when the character is not escaped.
struct EscapeLookup
{
    // Both arrays are indexed by a UTF-16 code unit, so any QChar can be looked up without a
    // bounds check.
    std::array<std::uint8_t, 0x10000> high{};   // high characters
    std::array<std::uint8_t, 0x10000> markup{}; // "&", "<", ">"

    EscapeLookup()
    {
        for (size_t i = 0; i < kEscapeSet.size(); ++i) {
            const char16_t c = fromWindows1252(kEscapeSet[i]);
            (i < kMarkupEntries ? markup : high)[c] = kEscapeSet[i];
        }
    }
};

const EscapeLookup& escapeLookup()
{
    // The function-local static is built once, on first call, and C++ makes that initialisation
    // thread-safe.
    static const EscapeLookup lookup;
    return lookup;
}

QString entityForByte(int code)
{
    // Example: code 233 gives "&#233;".
    return QStringLiteral("&#") % QString::number(code) % QLatin1Char(';');
}

char16_t asciiUpper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

// True when `pattern` (upper-case ASCII) occurs at `pos` in `text`, ignoring ASCII case.
bool matchesAtCI(const QString& text, qsizetype pos, QLatin1StringView pattern)
{
    // The pattern must already be upper-case ASCII; only a..z in the text is folded before
    // comparing.
    if (pos + pattern.size() > text.size())
        return false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (asciiUpper(text[pos + i].unicode()) != char16_t(pattern[i].unicode()))
            return false;
    }
    return true;
}

// Number of Unicode characters (a surrogate pair counts once).
qsizetype charCount(const QString& s)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A low surrogate right after a high one is not counted, while an unpaired surrogate
        // counts as one. "a" followed by a surrogate pair has size 3 and a count of 2.
        if (!(s[i].isLowSurrogate() && i > 0 && s[i - 1].isHighSurrogate()))
            ++n;
    }
    return n;
}

// The first `n` Unicode characters, never splitting a surrogate pair.
QString leftChars(const QString& s, qsizetype n)
{
    qsizetype i = 0;
    for (qsizetype count = 0; i < s.size() && count < n; ++count) {
        // A high surrogate at the very end, or one followed by no low surrogate, is taken as one
        // character.
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            i += 2;
        else
            ++i;
    }
    return s.left(i);
}

// The UTF-8 sequence table: bytes of a character's UTF-8 form and the entity replacing them.
// Applied in this order; no sequence is a prefix of another and none can overlap another
// (every later byte is a continuation byte, every first byte a lead byte), so one left-to-right
// pass gives the same result as one pass per row.
struct MSIEchar
{
    // The UTF-8 bytes; the third byte is 0 in two-byte rows.
    std::array<std::uint8_t, 3> Sequence;
    // 2 or 3, saying how many bytes of Sequence are used.
    std::uint8_t length;
    const char* Entity;
};

const std::array<MSIEchar, 77>& utf8Table()
{
    // The rows are filled in the listed order: 8 + 31 + 31 + 5 + 2 = 77, exactly the size of the
    // array.
    static const std::array<MSIEchar, 77> table = [] {
        std::array<MSIEchar, 77> t{};
        size_t n = 0;
        // Every three-byte row uses the default first byte.
        auto add3 = [&](std::uint8_t b2, std::uint8_t b3, const char* e, std::uint8_t b1 = 0xE2) {
            t[n++] = MSIEchar{{b1, b2, b3}, 3, e};
        };
        auto add2 = [&](std::uint8_t b1, std::uint8_t b2, const char* e) {
            t[n++] = MSIEchar{{b1, b2, 0}, 2, e};
        };
        add3(0x80, 0xB0, "&permil;");
        add3(0x80, 0x98, "&lsquo;");
        add3(0x80, 0x99, "&rsquo;");
        add3(0x80, 0x9C, "&ldquo;");
        add3(0x80, 0x9D, "&rdquo;");
        add3(0x84, 0xA2, "&trade;");
        add3(0x80, 0xA2, "&bull;");
        add3(0x80, 0xA6, "&#133;");
        static const char* const upper[] = {
            "&Aacute;", "&Acirc;",  "&Atilde;", "&Auml;",   "&Aring;",  "&AElig;",  "&Ccedil;",
            "&Egrave;", "&Eacute;", "&Ecirc;",  "&Euml;",   "&Igrave;", "&Iacute;", "&Icirc;",
            "&Iuml;",   "&ETH;",    "&Ntilde;", "&Ograve;", "&Oacute;", "&Ocirc;",  "&Otilde;",
            "&Ouml;",   "&times;",  "&Oslash;", "&Ugrave;", "&Uacute;", "&Ucirc;",  "&Uuml;",
            "&Yacute;", "&THORN;",  "&szlig;"};
        // The second bytes run from 0x81 to 0x9F; 0x80 is added on its own below.
        for (int i = 0; i < 31; ++i)
            add2(0xC3, std::uint8_t(0x81 + i), upper[i]);
        static const char* const lower[] = {
            "&aacute;", "&acirc;",  "&atilde;", "&auml;",   "&aring;",  "&aelig;",  "&ccedil;",
            "&egrave;", "&eacute;", "&ecirc;",  "&euml;",   "&igrave;", "&iacute;", "&icirc;",
            "&iuml;",   "&eth;",    "&ntilde;", "&ograve;", "&oacute;", "&ocirc;",  "&otilde;",
            "&ouml;",   "&divide;", "&oslash;", "&ugrave;", "&uacute;", "&ucirc;",  "&uuml;",
            "&yacute;", "&thorn;",  "&yuml;"};
        // The second bytes run from 0xA1 to 0xBF; 0xA0 is added on its own below.
        for (int i = 0; i < 31; ++i)
            add2(0xC3, std::uint8_t(0xA1 + i), lower[i]);
        add2(0xCB, 0x9C, "&tilde;");
        add2(0xC6, 0x92, "&#131;");
        add2(0xC3, 0x80, "&Agrave;");
        add2(0xC2, 0xA0, "&nbsp;");
        add2(0xC3, 0xA0, "&agrave;");
        add3(0x80, 0x93, "&ndash;");
        add3(0x80, 0x94, "&mdash;");
        return t;
    }();
    return table;
}

quint64 sequenceKey(char16_t a, char16_t b, char16_t c = 0)
{
    // Three 16-bit units are packed into one key. A two-byte sequence has 0 in place of c, so it
    // cannot collide with a three-byte key whose third unit is nonzero.
    return (quint64(a) << 32) | (quint64(b) << 16) | quint64(c);
}

// The table keyed by its sequences as they read in Windows-1252.
struct Utf8Lookup
{
    QHash<quint64, QString> entities;
    std::array<bool, 0x100> isLead{};

    Utf8Lookup()
    {
        for (const MSIEchar& m : utf8Table()) {
            // Each byte goes through fromWindows1252 because the searched text holds bytes as
            // Windows-1252 characters, where 0x80..0x9F read as other code points.
            const char16_t a = fromWindows1252(m.Sequence[0]);
            const char16_t b = fromWindows1252(m.Sequence[1]);
            const char16_t c = m.length == 3 ? fromWindows1252(m.Sequence[2]) : 0;
            entities.insert(sequenceKey(a, b, c), QString::fromLatin1(m.Entity));
            // Every first byte in the table maps to itself and is below 0x100, so it indexes
            // isLead directly.
            isLead[a] = true;
        }
    }
};

const Utf8Lookup& utf8Lookup()
{
    static const Utf8Lookup lookup;
    return lookup;
}

} // namespace

bool ContainsTag(const QString& text)
{
    const qsizetype lt = text.indexOf(QLatin1Char('<'));
    // True only when the first '<' comes before the first '>'. "a > b <c>" is false even though it
    // holds a tag.
    if (lt < 0)
        return false;
    const qsizetype gt = text.indexOf(QLatin1Char('>'));
    return gt >= 0 && lt < gt;
}

QString RemoveLineBreaks(const QString& text, bool keepBlank)
{
    // Each kind of break has its own search, and that search advances only past the break it
    // found.
    qsizetype cr = text.indexOf(QLatin1Char('\r'));
    qsizetype lf = text.indexOf(QLatin1Char('\n'));
    // Most texts hold no line break at all: hand back the shared copy.
    if (cr < 0 && lf < 0)
        return text;
    // The text between breaks is copied in runs; each kind of break is found by its own search.
    QString out(text.size(), Qt::Uninitialized);
    QChar* d = out.data();
    const QChar* const s = text.constData();
    qsizetype from = 0;
    while (cr >= 0 || lf >= 0) {
        // The nearer of the two breaks is handled next.
        const qsizetype at = cr < 0 ? lf : lf < 0 ? cr : std::min(cr, lf);
        d = std::copy(s + from, s + at, d);
        // An LF becomes a space only when keepBlank is set, and a CR is always dropped. "a\r\nb"
        // gives "a b" with keepBlank and "ab" without.
        if (at == lf) {
            if (keepBlank)
                *d++ = QLatin1Char(' ');
            lf = text.indexOf(QLatin1Char('\n'), at + 1);
        } else {
            cr = text.indexOf(QLatin1Char('\r'), at + 1);
        }
        from = at + 1;
    }
    d = std::copy(s + from, s + text.size(), d);
    // out was sized for the worst case, so it is cut to the characters actually written.
    out.truncate(d - out.constData());
    return out;
}

QString HTMLToText(const QString& html)
{
    QString text = html;

    // Block tags become line breaks. The inserted text holds no "<", so one pass over the
    // tags gives the same result as one pass per tag.
    if (ContainsTag(text)) {
        // The source line breaks are removed first, so only the breaks inserted for block tags
        // remain.
        const QString source = RemoveLineBreaks(text, false);
        static const QLatin1StringView paragraph[] = {QLatin1StringView("<P>"),
                                                      QLatin1StringView("<DIV>")};
        static const QLatin1StringView lineBreak[] = {
            QLatin1StringView("<BR>"), QLatin1StringView("<TR>"), QLatin1StringView("<LI>"),
            QLatin1StringView("<HR>")};
        text.clear();
        text.reserve(source.size());
        qsizetype i = 0;
        while (i < source.size()) {
            const qsizetype lt = source.indexOf(QLatin1Char('<'), i);
            if (lt < 0) {
                text += QStringView(source).mid(i);
                break;
            }
            text += QStringView(source).mid(i, lt - i);
            i = lt;
            bool replaced = false;
            // Paragraph tags are tried before line-break tags. The match is on the exact text, so
            // "<P class=x>" is not replaced here and is later removed as an ordinary tag.
            for (QLatin1StringView tag : paragraph) {
                if (matchesAtCI(source, lt, tag)) {
                    // A paragraph leaves a line holding one space between two line breaks.
                    text += QLatin1StringView("\r\n \r\n");
                    i = lt + tag.size();
                    replaced = true;
                    break;
                }
            }
            for (QLatin1StringView tag : lineBreak) {
                if (replaced)
                    break;
                if (matchesAtCI(source, lt, tag)) {
                    text += QLatin1StringView("\r\n");
                    i = lt + tag.size();
                    replaced = true;
                }
            }
            // An unmatched '<' is copied, and scanning resumes just after it.
            if (!replaced) {
                text += QLatin1Char('<');
                i = lt + 1;
            }
        }
    }

    // Strip tags while the first "<" comes before the first ">". Everything before a removed
    // tag holds neither character, so the search goes on after the removed ">".
    {
        QString stripped;
        stripped.reserve(text.size());
        qsizetype pos = 0;
        for (;;) {
            const qsizetype gt = text.indexOf(QLatin1Char('>'), pos);
            const qsizetype lt = gt < 0 ? -1 : text.indexOf(QLatin1Char('<'), pos);
            // "a<b>c" gives "ac". In "a>b<c" the first '<' comes after the first '>', so the rest
            // is kept as it is, and a '<' with no '>' stops stripping too.
            if (lt < 0 || lt > gt) {
                stripped += QStringView(text).mid(pos);
                break;
            }
            stripped += QStringView(text).mid(pos, lt - pos);
            pos = gt + 1;
        }
        text = std::move(stripped);
    }

    // Four entities, ignoring case. No entity text holds a character another one inserts.
    {
        struct Entity
        {
            QLatin1StringView name;
            QChar value;
        };
        // The names are upper-case so that matchesAtCI can find any case; "&nbsp;" becomes a plain
        // space.
        static const Entity entities[] = {{QLatin1StringView("&GT;"), QLatin1Char('>')},
                                          {QLatin1StringView("&LT;"), QLatin1Char('<')},
                                          {QLatin1StringView("&NBSP;"), QLatin1Char(' ')},
                                          {QLatin1StringView("&QUOT;"), QLatin1Char('"')}};
        QString decoded;
        decoded.reserve(text.size());
        qsizetype i = 0;
        while (i < text.size()) {
            const qsizetype amp = text.indexOf(QLatin1Char('&'), i);
            if (amp < 0) {
                decoded += QStringView(text).mid(i);
                break;
            }
            decoded += QStringView(text).mid(i, amp - i);
            i = amp + 1;
            bool replaced = false;
            for (const Entity& e : entities) {
                if (matchesAtCI(text, amp, e.name)) {
                    decoded += e.value;
                    i = amp + e.name.size();
                    replaced = true;
                    break;
                }
            }
            // An unknown reference keeps its '&', and scanning resumes after it, so "&amp;" stays
            // as written.
            if (!replaced)
                decoded += QLatin1Char('&');
        }
        text = std::move(decoded);
    }

    // Trimming comes last, after every pass has run.
    return TrimControls(text);
}

QString ExtractBody(const QString& html)
{
    // Only a bare "<BODY>" tag is found, in any case; with none, the whole HTML is returned.
    const qsizetype open = FindTextCI(html, QStringLiteral("<BODY>"));
    if (open < 0)
        return html;
    // 6 is the length of "<BODY>". A missing "</BODY>" keeps everything after the opening tag.
    const QString rest = html.mid(open + 6);
    const qsizetype close = FindTextCI(rest, QStringLiteral("</BODY>"));
    return close < 0 ? rest : rest.left(close);
}

PreviewAndTitle MakePreview(const QString& html)
{
    // A row's title and preview are read as text: every character reference is decoded, not
    // only the four the text conversion knows ("Café &amp; Crème" is shown as "Café & Crème").
    return PreviewOfText(HtmlEntities::DecodeCharacterReferences(HTMLToText(html)));
}

PreviewAndTitle PreviewOfText(const QString& text)
{
    PreviewAndTitle result;
    // The preview gets "..." only when the text is longer than the limit. The title is then cut
    // from the preview, which may already end in "...".
    result.Preview = TrimControls(leftChars(text, PreviewTextLength));
    if (charCount(text) > PreviewTextLength)
        result.Preview += QLatin1StringView("...");
    result.Title = TrimControls(leftChars(result.Preview, ShortTitleLength));
    if (charCount(result.Preview) > ShortTitleLength)
        result.Title += QLatin1StringView("...");
    return result;
}

void MakePreview(const QString& html, QString& preview, QString& title)
{
    PreviewAndTitle p = MakePreview(html);
    preview = std::move(p.Preview);
    title = std::move(p.Title);
}

QString NumericEntity(QChar c)
{
    const int code = toWindows1252(c.unicode());
    // A character with no Windows-1252 byte uses its UTF-16 value: 'é' gives "&#233;", and U+4E00
    // gives "&#19968;".
    return entityForByte(code >= 0 ? code : int(c.unicode()));
}

bool IsHighChar(QChar c)
{
    // True only for the high part of the escape set; '&', '<' and '>' do not count.
    return escapeLookup().high[c.unicode()] != 0;
}

QString CharToHTML(QChar c)
{
    const EscapeLookup& l = escapeLookup();
    // The high array is checked first, and the markup array only covers '&', '<' and '>'.
    const std::uint8_t code = l.high[c.unicode()] ? l.high[c.unicode()] : l.markup[c.unicode()];
    return code ? entityForByte(code) : QString(c);
}

QString EscapeHighChars(const QString& text)
{
    const EscapeLookup& l = escapeLookup();
    QString out;
    out.reserve(text.size() + text.size() / 8);
    // Runs of characters that stay as they are are copied whole.
    qsizetype runStart = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (const std::uint8_t code = l.high[text[i].unicode()]) {
            out += QStringView(text).mid(runStart, i - runStart);
            out += entityForByte(code);
            runStart = i + 1;
        }
    }
    // With no high character found, the input string itself is returned.
    if (runStart == 0)
        return text;
    out += QStringView(text).mid(runStart);
    return out;
}

QString TextToHTML(const QString& text)
{
    // Text that already holds a tag is treated as HTML: only high characters are escaped, and its
    // markup and lines stay.
    if (ContainsTag(text))
        return EscapeHighChars(text);

    const EscapeLookup& l = escapeLookup();
    QString escaped;
    escaped.reserve(text.size() + text.size() / 8);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const std::uint8_t code = l.high[u] ? l.high[u] : l.markup[u];
        if (code)
            escaped += entityForByte(code);
        else
            escaped += c;
    }

    QString html;
    html.reserve(escaped.size() + escaped.size() / 4 + 16);
    qsizetype i = 0;
    const qsizetype n = escaped.size();
    while (i < n) {
        qsizetype e = i;
        while (e < n && escaped[e] != QLatin1Char('\r') && escaped[e] != QLatin1Char('\n'))
            ++e;
        // Each line is trimmed, and an empty line becomes a non-breaking space DIV. "a\r\n\r\nb"
        // gives three DIVs (a, &nbsp;, b), while one final "\r\n" adds no empty DIV because the
        // loop stops at the end.
        const QString line = TrimControls(escaped.mid(i, e - i));
        if (line.isEmpty())
            html += QLatin1StringView("<DIV>&nbsp;</DIV>\r\n");
        else
            html += QLatin1StringView("<DIV>") % line % QLatin1StringView("</DIV>\r\n");
        // CR LF, a lone CR and a lone LF each end a line.
        if (e + 1 < n && escaped[e] == QLatin1Char('\r') && escaped[e + 1] == QLatin1Char('\n'))
            i = e + 2;
        else
            i = e + 1;
    }
    return html;
}

QString ReplaceUTF8Sequences(const QString& text)
{
    const Utf8Lookup& l = utf8Lookup();
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    qsizetype runStart = 0; // characters from here up to i are copied unchanged
    while (i < n) {
        const char16_t a = text[i].unicode();
        // The a < 0x100 test keeps isLead in bounds, and at least one more character must follow.
        if (a < 0x100 && l.isLead[a] && i + 1 < n) {
            const char16_t b = text[i + 1].unicode();
            // The two-byte key is tried first, and three bytes only when it misses. No two-byte
            // row shares its first byte with a three-byte row, so the order never changes a match.
            auto it = l.entities.constFind(sequenceKey(a, b));
            qsizetype length = 2;
            if (it == l.entities.constEnd() && i + 2 < n) {
                it = l.entities.constFind(sequenceKey(a, b, text[i + 2].unicode()));
                length = 3;
            }
            if (it != l.entities.constEnd()) {
                out += QStringView(text).mid(runStart, i - runStart);
                out += *it;
                i += length;
                runStart = i;
                continue;
            }
        }
        // Without a match only one character is passed, and it stays in the unchanged run.
        ++i;
    }
    if (runStart == 0)
        return text;
    out += QStringView(text).mid(runStart);
    return out;
}

QString FormatTitleLink(const QString& title, const QString& url, bool asLink)
{
    // The URL stands in for a missing title; with both empty the result is empty.
    const QString t = title.isEmpty() ? url : title;
    if (t.isEmpty())
        return QString();
    if (url.isEmpty())
        return asLink ? QLatin1StringView("<STRONG>") % t % QLatin1StringView("</STRONG>") : t;
    if (asLink) {
        // The title and URL are inserted as given.
        return QLatin1StringView("<A HREF=\"") % url % QLatin1StringView("\" TARGET=\"_blank\">") %
               t % QLatin1StringView("</A>");
    }
    // In plain form, a title equal to the URL (ignoring ASCII case) gives the URL alone; otherwise
    // the result is "title - url".
    if (t.size() == url.size() && FindTextCI(t, url) == 0)
        return url;
    return t % QLatin1StringView(" - ") % url;
}

QString FormatImage(const QString& title, const QString& url, bool asAnchor, bool asHTML)
{
    if (asAnchor)
        return FormatTitleLink(title, url, asHTML);
    // The title becomes the ALT text; the plain non-anchor form is just the URL.
    if (asHTML)
        return QLatin1StringView("<IMG SRC=\"") % url % QLatin1StringView("\" ALT=\"") % title %
               QLatin1StringView("\">");
    return url;
}

qsizetype FindTextCI(const QString& text, const QString& sought, qsizetype from)
{
    // A negative start counts as 0. An empty sought text matches at the start when that start is
    // within the text, the end included.
    if (from < 0)
        from = 0;
    const qsizetype m = sought.size();
    if (m == 0)
        return from <= text.size() ? from : -1;
    const char16_t first = asciiUpper(sought[0].unicode());
    // A first character without case ('<' of a tag) is found by the library's fast search.
    const bool caseless = first < u'A' || first > u'Z';
    for (qsizetype i = from; i + m <= text.size(); ++i) {
        if (caseless) {
            // The fast search jumps straight to the next '<' or other caseless first character,
            // and stops when the rest cannot fit.
            i = QStringView(text).indexOf(QChar(first), i);
            if (i < 0 || i + m > text.size())
                return -1;
        } else if (asciiUpper(text[i].unicode()) != first) {
            continue;
        }
        qsizetype k = 1;
        // Only ASCII letters fold, so "É" and "é" do not match.
        while (k < m && asciiUpper(text[i + k].unicode()) == asciiUpper(sought[k].unicode()))
            ++k;
        if (k == m)
            return i;
    }
    return -1;
}

QString ExtractBetween(const QString& text, const QString& startMarker, const QString& endMarker)
{
    const qsizetype start = FindTextCI(text, startMarker);
    if (start < 0)
        return QString();
    // The end search starts after the start marker, so the two markers never overlap, and the
    // result includes both. ExtractBetween("x<b>y</b>", "<B>", "</B>") gives "<b>y</b>".
    const qsizetype end = FindTextCI(text, endMarker, start + startMarker.size());
    if (end < 0)
        return QString();
    return text.mid(start, end + endMarker.size() - start);
}

bool FindEnclosing(const QString& text, const QString& startMarker, const QString& endMarker,
                   qsizetype offset, QString& element, qsizetype& startOffset, qsizetype& endOffset)
{
    // The outputs are reset first, so a false result leaves an empty element and offsets of -1.
    element.clear();
    startOffset = -1;
    endOffset = -1;
    if (offset < 0)
        return false;
    qsizetype start = FindTextCI(text, startMarker);
    for (;;) {
        // Elements are tried in order. Once one starts after offset, no later one can enclose it.
        if (start < 0 || offset < start)
            return false;
        const qsizetype end = FindTextCI(text, endMarker, start + startMarker.size());
        if (end < 0)
            return false;
        const qsizetype after = end + endMarker.size();
        // An offset inside the start marker counts as enclosed, but an offset equal to the end
        // does not.
        if (offset < after) {
            startOffset = start;
            endOffset = after;
            element = text.mid(start, after - start);
            return true;
        }
        // max() keeps empty markers from finding the same element forever.
        start = FindTextCI(text, startMarker, std::max(after, start + 1));
    }
}

QString AttributeValue(const QString& text, const QString& startMarker, const QString& endMarker,
                       const QString& attribute)
{
    const QString element = ExtractBetween(text, startMarker, endMarker);
    const qsizetype at = FindTextCI(element, attribute);
    // The attribute is searched only inside the first start-to-end element.
    if (at < 0 || element.isEmpty())
        return QString();
    const QString rest = element.mid(at + attribute.size());
    // A quoted value runs to the same quote character; with no closing quote the result is empty.
    if (rest.startsWith(QLatin1Char('"')) || rest.startsWith(QLatin1Char('\''))) {
        const qsizetype close = rest.indexOf(rest[0], 1);
        return close < 0 ? QString() : rest.mid(1, close - 1);
    }
    // An unquoted value ends at the nearer space or '>'. For "<A HREF=x.htm>" with "HREF=", the
    // rest is "x.htm>" and the value is "x.htm".
    const qsizetype end =
        NearerPosition(rest.indexOf(QLatin1Char(' ')), rest.indexOf(QLatin1Char('>')));
    return end < 0 ? QString() : rest.left(end);
}

qsizetype NearerPosition(qsizetype first, qsizetype second)
{
    // -1 means "not found". The smaller non-negative position wins, or the other one when one is
    // missing.
    if (first < 0)
        return second;
    if (second >= 0 && second <= first)
        return second;
    return first;
}

qsizetype PastEndTag(const QString& html, QStringView name, qsizetype from)
{
    // Qt's case-insensitive search is used here, not FindTextCI. A missing end tag, or a missing
    // '>' after it, gives the end of the HTML.
    const qsizetype close = html.indexOf(QLatin1StringView("</") + name, from, Qt::CaseInsensitive);
    if (close < 0)
        return html.size();
    const qsizetype gt = html.indexOf(QLatin1Char('>'), close);
    return gt < 0 ? html.size() : gt + 1;
}

} // namespace Html
