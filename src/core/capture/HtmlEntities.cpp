/*
 * Decodes numeric and named character references in text taken from HTML. Named references are
 * resolved through a hash built once, on first use, from two sources: the HTML 4 names outside
 * Latin-1 and the 96 Latin-1 names that Latin1ReferenceName gives. DecodeCharacterReferences scans
 * from one "&" to the next, reads a name up to a nearby ";", and resolves it either as a number or
 * through the lookup callback. Anything it cannot resolve is copied unchanged. The QString
 * overload plugs in NamedCharacter, while a caller of the view overload may pass another lookup,
 * or null to decode numeric references only.
 */
#include "HtmlEntities.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace {

// The longest reference name read between "&" and ";" ("#x0010FFFF" and the named ones fit).
constexpr qsizetype kMaxReferenceName = 11;

// The named character references of HTML 4 outside the Latin-1 block (those come from
// Latin1ReferenceName), by code point.
constexpr std::pair<const char*, char32_t> kNamedReferences[] = {
    {"quot", 34},     {"amp", 38},       {"apos", 39},      {"lt", 60},       {"gt", 62},
    {"OElig", 338},   {"oelig", 339},    {"Scaron", 352},   {"scaron", 353},  {"Yuml", 376},
    {"fnof", 402},    {"circ", 710},     {"tilde", 732},    {"Alpha", 913},   {"Beta", 914},
    {"Gamma", 915},   {"Delta", 916},    {"Epsilon", 917},  {"Zeta", 918},    {"Eta", 919},
    {"Theta", 920},   {"Iota", 921},     {"Kappa", 922},    {"Lambda", 923},  {"Mu", 924},
    {"Nu", 925},      {"Xi", 926},       {"Omicron", 927},  {"Pi", 928},      {"Rho", 929},
    {"Sigma", 931},   {"Tau", 932},      {"Upsilon", 933},  {"Phi", 934},     {"Chi", 935},
    {"Psi", 936},     {"Omega", 937},    {"alpha", 945},    {"beta", 946},    {"gamma", 947},
    {"delta", 948},   {"epsilon", 949},  {"zeta", 950},     {"eta", 951},     {"theta", 952},
    {"iota", 953},    {"kappa", 954},    {"lambda", 955},   {"mu", 956},      {"nu", 957},
    {"xi", 958},      {"omicron", 959},  {"pi", 960},       {"rho", 961},     {"sigmaf", 962},
    {"sigma", 963},   {"tau", 964},      {"upsilon", 965},  {"phi", 966},     {"chi", 967},
    {"psi", 968},     {"omega", 969},    {"thetasym", 977}, {"upsih", 978},   {"piv", 982},
    {"ensp", 8194},   {"emsp", 8195},    {"thinsp", 8201},  {"zwnj", 8204},   {"zwj", 8205},
    {"lrm", 8206},    {"rlm", 8207},     {"ndash", 8211},   {"mdash", 8212},  {"lsquo", 8216},
    {"rsquo", 8217},  {"sbquo", 8218},   {"ldquo", 8220},   {"rdquo", 8221},  {"bdquo", 8222},
    {"dagger", 8224}, {"Dagger", 8225},  {"bull", 8226},    {"hellip", 8230}, {"permil", 8240},
    {"prime", 8242},  {"Prime", 8243},   {"lsaquo", 8249},  {"rsaquo", 8250}, {"oline", 8254},
    {"frasl", 8260},  {"euro", 8364},    {"image", 8465},   {"weierp", 8472}, {"real", 8476},
    {"trade", 8482},  {"alefsym", 8501}, {"larr", 8592},    {"uarr", 8593},   {"rarr", 8594},
    {"darr", 8595},   {"harr", 8596},    {"crarr", 8629},   {"lArr", 8656},   {"uArr", 8657},
    {"rArr", 8658},   {"dArr", 8659},    {"hArr", 8660},    {"forall", 8704}, {"part", 8706},
    {"exist", 8707},  {"empty", 8709},   {"nabla", 8711},   {"isin", 8712},   {"notin", 8713},
    {"ni", 8715},     {"prod", 8719},    {"sum", 8721},     {"minus", 8722},  {"lowast", 8727},
    {"radic", 8730},  {"prop", 8733},    {"infin", 8734},   {"ang", 8736},    {"and", 8743},
    {"or", 8744},     {"cap", 8745},     {"cup", 8746},     {"int", 8747},    {"there4", 8756},
    {"sim", 8764},    {"cong", 8773},    {"asymp", 8776},   {"ne", 8800},     {"equiv", 8801},
    {"le", 8804},     {"ge", 8805},      {"sub", 8834},     {"sup", 8835},    {"nsub", 8836},
    {"sube", 8838},   {"supe", 8839},    {"oplus", 8853},   {"otimes", 8855}, {"perp", 8869},
    {"sdot", 8901},   {"lceil", 8968},   {"rceil", 8969},   {"lfloor", 8970}, {"rfloor", 8971},
    {"lang", 9001},   {"rang", 9002},    {"loz", 9674},     {"spades", 9824}, {"clubs", 9827},
    {"hearts", 9829}, {"diams", 9830}};

// Built inside a function-local static, so the table is filled once, on the first lookup, and C++
// initialises it only once even when several threads call it. The two sources share no name, so no
// insert overwrites another.
const QHash<QString, char32_t>& namedReferences()
{
    static const QHash<QString, char32_t> table = [] {
        QHash<QString, char32_t> t;
        for (const auto& [name, code] : kNamedReferences)
            t.insert(QString::fromLatin1(name), code);
        // The 96 entries cover U+00A0 through U+00FF, which is exactly the index range
        // Latin1ReferenceName accepts.
        for (int i = 0; i < 96; ++i)
            t.insert(QString::fromLatin1(HtmlEntities::Latin1ReferenceName(i)), char32_t(0xA0 + i));
        return t;
    }();
    return table;
}

} // namespace

namespace HtmlEntities {

// Ordinary text between references is appended in slices rather than one character at a time. For
// example, "a&eacute;b" finds "&" at 1 and ";" at 8, so the name is "eacute" and the code is 0xE9.
// The scan then resumes at 9, and the result is "aéb".
QString DecodeCharacterReferences(QStringView text, EntityLookup named)
{
    // With no "&" there is nothing to decode, so the text is returned without building a new
    // string.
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
        // 0 marks an unresolved reference. A lookup returns 0 for an unknown name, and the numeric
        // branch rejects 0, so 0 never stands for a decoded character.
        char32_t code = 0;
        if (semi >= 0) {
            const QStringView name = text.mid(i + 1, semi - i - 1);
            // "&#233;" and "&#xE9;" both give 0xE9. A bare "&#;" or "&#x;" leaves nothing to
            // parse, so ok stays false and the text stays as written.
            if (name.startsWith(QLatin1Char('#'))) {
                bool ok = false;
                const bool hex =
                    name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X'));
                const uint n = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
                // Only values that are valid Unicode scalar values are accepted: above 0, at most
                // 0x10FFFF and outside the surrogate range D800–DFFF.
                if (ok && n > 0 && n <= 0x10FFFF && !(n >= 0xD800 && n <= 0xDFFF))
                    code = n;
            } else if (named) {
                code = named(name);
            }
        }
        // Only the "&" itself is emitted before the scan moves on by one character, so a later "&"
        // inside the window still gets its own chance. For example, "&&amp;" first tries the name
        // "&amp" and fails, then decodes "amp", giving "&&".
        if (code == 0) {
            out += QLatin1Char('&');
            ++i;
            continue;
        }
        // fromUcs4 writes a surrogate pair for code points above 0xFFFF. The scan continues after
        // the ";".
        out += QString::fromUcs4(&code, 1);
        i = semi + 1;
    }
    return out;
}

// Names are case-sensitive, so "Eacute" and "eacute" give different characters. The view is copied
// into a QString because that is the hash's key type.
char32_t NamedCharacter(QStringView name)
{
    const auto& table = namedReferences();
    const auto it = table.constFind(name.toString());
    return it == table.constEnd() ? 0 : *it;
}

// This repeats the "&" test of the view overload so that text with nothing to decode comes back as
// the same QString.
QString DecodeCharacterReferences(const QString& text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    return DecodeCharacterReferences(QStringView(text), &NamedCharacter);
}

} // namespace HtmlEntities

namespace HtmlEntities {

// The array is indexed directly, so callers must keep index within 0 to 95.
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
