#include "DropConversion.h"

#include "Cp1252.h"
#include "DropText.h"
#include "Html.h"
#include "MarletError.h"
#include "RtfToHtml.h"
#include "SafeHtml.h"
#include "Urls.h"

#include <QStringList>

namespace {

const QString kStartFragment = QStringLiteral("StartFragment:");
const QString kEndFragment = QStringLiteral("EndFragment:");
const QString kSourceURL = QStringLiteral("SourceURL:");
const QString kStartMarker = QStringLiteral("<!--StartFragment-->");
const QString kEndMarker = QStringLiteral("<!--EndFragment-->");

// Lines as a string list splits them: at CR LF, CR or LF; a final line break ends the last line
// without starting another. Only the header is looked at, so at most `limit` lines are made.
QStringList splitLines(const QString& data, qsizetype limit)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = data.size();
    qsizetype i = 0;
    while (i < n && lines.size() < limit) {
        const QChar c = data[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << data.mid(start, i - start);
            if (c == QLatin1Char('\r') && i + 1 < n && data[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
        ++i;
    }
    if (start < n && lines.size() < limit)
        lines << data.mid(start);
    return lines;
}

// A whole number as the header writes it; anything else is the conversion error the caller
// reports.
qint64 headerNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool ok = false;
    const QString digits = text.mid(i);
    bool plainDigits = !digits.isEmpty();
    for (qsizetype k = 0; k < digits.size(); ++k) {
        const QChar c = digits[k];
        if (!(c.isDigit() && c.unicode() < 0x80) &&
            !(k == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+')) && digits.size() > 1))
            plainDigits = false;
    }
    const int value = plainDigits ? digits.toInt(&ok) : 0;
    if (!ok)
        throw MarletError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

// Trim as the rest of the program does: characters with a code of 32 or less.
QString trimBlanks(const QString& s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b].unicode() <= 32)
        ++b;
    while (e > b && s[e - 1].unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

// The item's fields are Unicode; text taken from the 8-bit clipboard form carries UTF-8 bytes.
QString fieldText(const QString& text, bool eightBit)
{
    return eightBit ? Cp1252::utf8BytesToUnicode(text) : text;
}

} // namespace

namespace DropConversion {

ClipboardFragment ClipboardHTMLToFragment(const QString& data)
{
    ClipboardFragment result;
    // Eight lines are enough to tell "more than seven".
    const QStringList lines = splitLines(data, 8);
    QString fragment;
    if (lines.size() > 7 && lines[3].startsWith(kStartFragment) &&
        lines[4].startsWith(kEndFragment)) {
        const qint64 s = headerNumber(lines[3].mid(kStartFragment.size()));
        const qint64 e = headerNumber(lines[4].mid(kEndFragment.size()));
        if (lines[7].startsWith(kSourceURL))
            result.SourceURL = trimBlanks(lines[7].mid(kSourceURL.size()));

        // Characters S + 1 to E (1-based), clipped to the data.
        const qint64 from = qMax<qint64>(s, 0);
        const qint64 count = e - qMax<qint64>(s, 0);
        if (count > 0 && from < data.size())
            fragment = data.mid(from, qMin<qint64>(count, data.size() - from));

        const qsizetype startMarker = data.indexOf(kStartMarker);
        const qsizetype endMarker = data.indexOf(kEndMarker);
        if (startMarker >= 0 && endMarker >= 0 && startMarker < endMarker) {
            const qsizetype begin = startMarker + kStartMarker.size();
            fragment = begin <= endMarker ? data.mid(begin, endMarker - begin) : QString();
        }
        fragment = Urls::FixRelativeURLs(result.SourceURL, fragment);
    } else if (Html::ContainsTag(data)) {
        fragment = Html::ExtractBody(data);
    } else {
        fragment = Html::TextToHTML(data);
    }
    fragment = Html::ReplaceUTF8Sequences(fragment);
    fragment.replace(QChar(0xA0), QStringLiteral("&nbsp;"));
    result.Fragment = fragment;
    return result;
}

QString TextToFragment(const QString& data)
{
    return ClipboardHTMLToFragment(data).Fragment;
}

NewItemValues ConvertDrop(const DropInputs& inputs)
{
    NewItemValues item;
    const DropTextData& text = inputs.Text;

    // Content: HTML from rich text or clipboard HTML, wrapped in the document frame, without
    // anything that could run in a page.
    auto takeContent = [&](bool fromRichText) {
        item.SourceURL.clear();
        QString fragment;
        bool eightBit = false;
        if (!fromRichText) {
            fragment = TextToFragment(text.UnicodeText);
        } else if (text.AnsiText.contains(kStartFragment) && text.AnsiText.contains(kEndFragment)) {
            const ClipboardFragment cf = ClipboardHTMLToFragment(text.AnsiText);
            fragment = cf.Fragment;
            item.SourceURL = fieldText(cf.SourceURL, true);
            eightBit = true;
        } else {
            fragment = RtfToHtml::ConvertToHTML(text.RichText);
        }
        fragment = SafeHtml::RemoveActiveContent(fragment);
        const QString document = QStringLiteral("<HTML><HEAD></HEAD><BODY>") + fragment +
                                 QStringLiteral("</BODY></HTML>");
        // The source's own text form of its HTML reads better than one made from the markup.
        const Html::PreviewAndTitle preview =
            text.SourceHTML && !text.UnicodeText.trimmed().isEmpty()
                ? DropText::PreviewOfText(text.UnicodeText)
                : DropText::PreviewOfHTML(document, eightBit);
        item.PreviewText = preview.Preview;
        item.Title = preview.Title;
        // The 8-bit form carries the clipboard's UTF-8 bytes, one character each.
        item.HTMLContent = eightBit ? Cp1252::utf8BytesToUnicode(document) : document;
        item.ItemType = ItemKind::HTML;
    };

    if (inputs.Image.hasData()) {
        QString address;
        if (text.hasData()) {
            const ClipboardFragment cf = ClipboardHTMLToFragment(text.AnsiText);
            item.SourceURL = fieldText(cf.SourceURL, true);
            const QString element =
                Html::ExtractBetween(cf.Fragment, QStringLiteral("<IMG"), QStringLiteral(">"));
            if (!element.isEmpty()) {
                // Attribute values are HTML: "&amp;" in an address is "&", and the characters
                // the fragment turned into entities are characters again.
                auto attribute = [&](const QString& name) {
                    return DropText::DecodeReferences(
                        fieldText(Html::AttributeValue(element, QStringLiteral("<IMG"),
                                                       QStringLiteral(">"), name),
                                  true));
                };
                item.PreviewText = attribute(QStringLiteral("ALT="));
                item.Title = attribute(QStringLiteral("SRC="));
                address = item.Title;
            }
        }
        if (address.isEmpty() && inputs.Files.hasData()) {
            address = Urls::CacheFileToURL(inputs.Files.FileNames.first());
            item.Title = address;
        }
        if (item.Title.isEmpty())
            throw MarletError(QStringLiteral("Embedded bitmaps not currently supported."));
        if (item.PreviewText.isEmpty())
            item.PreviewText = item.Title;
        item.Title = Urls::URLFileName(item.Title);
        if (item.Title.isEmpty())
            item.Title = QStringLiteral("Dropped Image");
        item.ItemURL = address;
        item.ItemType = ItemKind::ImageLink;
    } else if (inputs.Link.hasData()) {
        item.SourceURL.clear();
        if (text.hasData() && !text.RichText.isEmpty()) {
            takeContent(true);
        } else {
            item.Title = inputs.Link.Title;
            item.PreviewText = inputs.Link.URL;
            item.ItemURL = inputs.Link.URL;
            if (item.Title.isEmpty())
                item.Title = Urls::URLFileName(item.ItemURL);
            if (item.Title.isEmpty())
                item.Title = item.ItemURL;
            item.ItemType = ItemKind::Hyperlink;
        }
    } else if (inputs.Files.hasData()) {
        for (const QString& name : inputs.Files.FileNames) {
            if (!name.isEmpty())
                item.FileNames.append(name);
        }
        item.Title = QStringLiteral("File");
        item.PreviewText.clear();
        item.SourceURL.clear();
        item.ItemType = ItemKind::EmbeddedFile;
    } else if (text.hasData()) {
        // A browser's selection keeps its HTML although no browser offers rich text with it.
        takeContent(!text.RichText.isEmpty() || text.SourceHTML);
    }

    item.Title = Html::RemoveLineBreaks(item.Title, true);
    return item;
}

} // namespace DropConversion
