/*
 * Produces the text shown for a dropped item. VisibleText cuts hidden elements out of the HTML,
 * has Html::HTMLToText reduce the rest to text, and decodes its references through
 * DecodeReferences. PreviewOfText trims control characters and cuts a preview and title through
 * Html. PreviewOfHTML first reads clipboard 8-bit text back into characters when asked.
 */
#include "DropText.h"

#include "Cp1252.h"
#include "HtmlEntities.h"
#include "HtmlScan.h"

namespace DropText {

QString DecodeReferences(QStringView text)
{
    // Without an '&' there can be no reference, so the text is returned as a plain copy.
    if (!text.contains(QLatin1Char('&')))
        return text.toString();
    QString out = HtmlEntities::DecodeCharacterReferences(text, &HtmlEntities::NamedCharacter);
    // Numbers 128 to 159 name Windows-1252 bytes (our own escaping writes "&#133;" for U+2026,
    // and browsers read them so). Text taken from HTML holds no C1 control of its own.
    for (QChar& c : out) {
        // This check runs over the whole decoded output, not only over characters that came from
        // references.
        if (c.unicode() >= 0x80 && c.unicode() <= 0x9F)
            c = QChar(Cp1252::toUnicode(static_cast<unsigned char>(c.unicode())));
    }
    return out;
}

QString VisibleText(const QString& html)
{
    QList<HtmlScan::Edit> hidden;
    HtmlScan::forEachTag(html, [&](const HtmlScan::Tag& tag) {
        // Only start tags open a hidden element; end tags and self-closing tags are passed over.
        if (tag.EndTag || tag.SelfClosing)
            return true;
        const QString& n = tag.Name;
        if (n == QLatin1String("head") || n == QLatin1String("style") ||
            n == QLatin1String("script") || n == QLatin1String("title") ||
            n == QLatin1String("template") || n == QLatin1String("noscript")) {
            const qsizetype end = HtmlScan::elementEnd(html, tag);
            // A range is added only when it starts at or after the end of the last one. A style
            // inside head therefore adds nothing, and the edit list never overlaps.
            if (hidden.isEmpty() || hidden.back().End <= tag.Start)
                hidden.append({tag.Start, end, QString()});
        }
        return true;
    });
    // Each hidden range carries an empty replacement; with nothing hidden, the HTML is used as is.
    const QString shown = hidden.isEmpty() ? html : HtmlScan::applyEdits(html, hidden);
    return DecodeReferences(Html::HTMLToText(shown));
}

Html::PreviewAndTitle PreviewOfText(const QString& text)
{
    return Html::PreviewOfText(Html::TrimControls(text));
}

Html::PreviewAndTitle PreviewOfHTML(const QString& html, bool eightBit)
{
    // The 8-bit clipboard form is turned back into characters before any tag is scanned.
    return PreviewOfText(VisibleText(eightBit ? Cp1252::utf8BytesToUnicode(html) : html));
}

} // namespace DropText
