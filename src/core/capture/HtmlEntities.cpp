#include "HtmlEntities.h"

#include <QHash>

#include <algorithm>

namespace {

// The longest reference name read between "&" and ";" ("#x0010FFFF" and the named ones fit).
constexpr qsizetype kMaxReferenceName = 11;

const QHash<QString, char16_t>& namedEntities()
{
    static const QHash<QString, char16_t> table = [] {
        QHash<QString, char16_t> t;
        t.insert(QStringLiteral("amp"), '&');
        t.insert(QStringLiteral("lt"), '<');
        t.insert(QStringLiteral("gt"), '>');
        t.insert(QStringLiteral("quot"), '"');
        t.insert(QStringLiteral("apos"), '\'');
        for (int i = 0; i < 96; ++i)
            t.insert(QString::fromLatin1(HtmlEntities::Latin1ReferenceName(i)), char16_t(0xA0 + i));
        const std::pair<const char*, char16_t> more[] = {
            {"euro", 0x20AC},   {"hellip", 0x2026}, {"mdash", 0x2014},  {"ndash", 0x2013},
            {"lsquo", 0x2018},  {"rsquo", 0x2019},  {"ldquo", 0x201C},  {"rdquo", 0x201D},
            {"sbquo", 0x201A},  {"bdquo", 0x201E},  {"bull", 0x2022},   {"trade", 0x2122},
            {"dagger", 0x2020}, {"Dagger", 0x2021}, {"permil", 0x2030}, {"lsaquo", 0x2039},
            {"rsaquo", 0x203A}, {"OElig", 0x0152},  {"oelig", 0x0153},  {"Scaron", 0x0160},
            {"scaron", 0x0161}, {"Yuml", 0x0178},   {"fnof", 0x0192},   {"circ", 0x02C6},
            {"tilde", 0x02DC},  {"ensp", 0x2002},   {"emsp", 0x2003},   {"thinsp", 0x2009}};
        for (const auto& [name, code] : more)
            t.insert(QString::fromLatin1(name), code);
        return t;
    }();
    return table;
}

} // namespace

namespace HtmlEntities {

QString DecodeCharacterReferences(QStringView text, EntityLookup named)
{
    if (!text.contains(QLatin1Char('&')))
        return text.toString();
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype amp = text.indexOf(QLatin1Char('&'), i);
        if (amp < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, amp - i);
        i = amp;
        // The ";" is looked for only as far as the longest reference can reach, so a text full of
        // "&" without ";" is read in one pass instead of once per "&".
        const qsizetype semi = text.first(std::min(text.size(), i + 2 + kMaxReferenceName))
                                   .indexOf(QLatin1Char(';'), i + 1);
        char32_t code = 0;
        if (semi >= 0) {
            const QStringView name = text.mid(i + 1, semi - i - 1);
            if (name.startsWith(QLatin1Char('#'))) {
                bool ok = false;
                const bool hex =
                    name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X'));
                const uint n = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
                if (ok && n > 0 && n <= 0x10FFFF && !(n >= 0xD800 && n <= 0xDFFF))
                    code = n;
            } else if (named) {
                code = named(name);
            }
        }
        if (code == 0) {
            out += QLatin1Char('&');
            ++i;
            continue;
        }
        out += QString::fromUcs4(&code, 1);
        i = semi + 1;
    }
    return out;
}

QString DecodeCharacterReferences(const QString& text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    return DecodeCharacterReferences(QStringView(text), [](QStringView name) -> char32_t {
        const auto it = namedEntities().constFind(name.toString());
        return it != namedEntities().constEnd() ? char32_t(*it) : 0;
    });
}

} // namespace HtmlEntities

namespace HtmlEntities {

const char* Latin1ReferenceName(int index)
{
    // The Latin-1 block, in code order from U+00A0.
    static const char* const names[] = {
        "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",
        "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn",
        "sup2",   "sup3",   "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",
        "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde",
        "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave",
        "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde",
        "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",
        "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
        "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
        "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
        "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};
    return names[index];
}

} // namespace HtmlEntities
