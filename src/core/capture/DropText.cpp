#include "DropText.h"

#include "Cp1252.h"
#include "HtmlEntities.h"
#include "HtmlScan.h"

#include <QHash>

namespace {

// The named character references of HTML 4, by code point.
const QHash<QString, char32_t>& namedReferences()
{
    static const QHash<QString, char32_t> table = [] {
        QHash<QString, char32_t> t;
        static const std::pair<const char*, char32_t> names[] = {
            {"quot", 34},      {"amp", 38},      {"apos", 39},      {"lt", 60},
            {"gt", 62},        {"OElig", 338},   {"oelig", 339},    {"Scaron", 352},
            {"scaron", 353},   {"Yuml", 376},    {"fnof", 402},     {"circ", 710},
            {"tilde", 732},    {"Alpha", 913},   {"Beta", 914},     {"Gamma", 915},
            {"Delta", 916},    {"Epsilon", 917}, {"Zeta", 918},     {"Eta", 919},
            {"Theta", 920},    {"Iota", 921},    {"Kappa", 922},    {"Lambda", 923},
            {"Mu", 924},       {"Nu", 925},      {"Xi", 926},       {"Omicron", 927},
            {"Pi", 928},       {"Rho", 929},     {"Sigma", 931},    {"Tau", 932},
            {"Upsilon", 933},  {"Phi", 934},     {"Chi", 935},      {"Psi", 936},
            {"Omega", 937},    {"alpha", 945},   {"beta", 946},     {"gamma", 947},
            {"delta", 948},    {"epsilon", 949}, {"zeta", 950},     {"eta", 951},
            {"theta", 952},    {"iota", 953},    {"kappa", 954},    {"lambda", 955},
            {"mu", 956},       {"nu", 957},      {"xi", 958},       {"omicron", 959},
            {"pi", 960},       {"rho", 961},     {"sigmaf", 962},   {"sigma", 963},
            {"tau", 964},      {"upsilon", 965}, {"phi", 966},      {"chi", 967},
            {"psi", 968},      {"omega", 969},   {"thetasym", 977}, {"upsih", 978},
            {"piv", 982},      {"ensp", 8194},   {"emsp", 8195},    {"thinsp", 8201},
            {"zwnj", 8204},    {"zwj", 8205},    {"lrm", 8206},     {"rlm", 8207},
            {"ndash", 8211},   {"mdash", 8212},  {"lsquo", 8216},   {"rsquo", 8217},
            {"sbquo", 8218},   {"ldquo", 8220},  {"rdquo", 8221},   {"bdquo", 8222},
            {"dagger", 8224},  {"Dagger", 8225}, {"bull", 8226},    {"hellip", 8230},
            {"permil", 8240},  {"prime", 8242},  {"Prime", 8243},   {"lsaquo", 8249},
            {"rsaquo", 8250},  {"oline", 8254},  {"frasl", 8260},   {"euro", 8364},
            {"image", 8465},   {"weierp", 8472}, {"real", 8476},    {"trade", 8482},
            {"alefsym", 8501}, {"larr", 8592},   {"uarr", 8593},    {"rarr", 8594},
            {"darr", 8595},    {"harr", 8596},   {"crarr", 8629},   {"lArr", 8656},
            {"uArr", 8657},    {"rArr", 8658},   {"dArr", 8659},    {"hArr", 8660},
            {"forall", 8704},  {"part", 8706},   {"exist", 8707},   {"empty", 8709},
            {"nabla", 8711},   {"isin", 8712},   {"notin", 8713},   {"ni", 8715},
            {"prod", 8719},    {"sum", 8721},    {"minus", 8722},   {"lowast", 8727},
            {"radic", 8730},   {"prop", 8733},   {"infin", 8734},   {"ang", 8736},
            {"and", 8743},     {"or", 8744},     {"cap", 8745},     {"cup", 8746},
            {"int", 8747},     {"there4", 8756}, {"sim", 8764},     {"cong", 8773},
            {"asymp", 8776},   {"ne", 8800},     {"equiv", 8801},   {"le", 8804},
            {"ge", 8805},      {"sub", 8834},    {"sup", 8835},     {"nsub", 8836},
            {"sube", 8838},    {"supe", 8839},   {"oplus", 8853},   {"otimes", 8855},
            {"perp", 8869},    {"sdot", 8901},   {"lceil", 8968},   {"rceil", 8969},
            {"lfloor", 8970},  {"rfloor", 8971}, {"lang", 9001},    {"rang", 9002},
            {"loz", 9674},     {"spades", 9824}, {"clubs", 9827},   {"hearts", 9829},
            {"diams", 9830}};
        for (const auto& [name, code] : names)
            t.insert(QString::fromLatin1(name), code);
        for (int i = 0; i < 96; ++i)
            t.insert(QString::fromLatin1(HtmlEntities::Latin1ReferenceName(i)), char32_t(0xA0 + i));
        return t;
    }();
    return table;
}

char32_t lookupName(QStringView name)
{
    const auto& table = namedReferences();
    const auto it = table.constFind(name.toString());
    return it == table.constEnd() ? 0 : *it;
}

} // namespace

namespace DropText {

QString DecodeReferences(QStringView text)
{
    if (!text.contains(QLatin1Char('&')))
        return text.toString();
    QString out = HtmlEntities::DecodeCharacterReferences(text, lookupName);
    // Numbers 128 to 159 name Windows-1252 bytes (our own escaping writes "&#133;" for U+2026,
    // and browsers read them so). Text taken from HTML holds no C1 control of its own.
    for (QChar& c : out) {
        if (c.unicode() >= 0x80 && c.unicode() <= 0x9F)
            c = QChar(Cp1252::toUnicode(static_cast<unsigned char>(c.unicode())));
    }
    return out;
}

QString VisibleText(const QString& html)
{
    QList<HtmlScan::Edit> hidden;
    HtmlScan::forEachTag(html, [&](const HtmlScan::Tag& tag) {
        if (tag.EndTag || tag.SelfClosing)
            return true;
        const QString& n = tag.Name;
        if (n == QLatin1String("head") || n == QLatin1String("style") ||
            n == QLatin1String("script") || n == QLatin1String("title") ||
            n == QLatin1String("template") || n == QLatin1String("noscript")) {
            const qsizetype end = HtmlScan::elementEnd(html, tag);
            if (hidden.isEmpty() || hidden.back().End <= tag.Start)
                hidden.append({tag.Start, end, QString()});
        }
        return true;
    });
    const QString shown = hidden.isEmpty() ? html : HtmlScan::applyEdits(html, hidden);
    return DecodeReferences(Html::HTMLToText(shown));
}

Html::PreviewAndTitle PreviewOfText(const QString& text)
{
    return Html::PreviewOfText(Html::TrimControls(text));
}

Html::PreviewAndTitle PreviewOfHTML(const QString& html, bool eightBit)
{
    return PreviewOfText(VisibleText(eightBit ? Cp1252::utf8BytesToUnicode(html) : html));
}

} // namespace DropText
