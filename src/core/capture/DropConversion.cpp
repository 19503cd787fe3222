#include "DropConversion.h"

#include "Cp1252.h"
#include "DropMime.h"
#include "DropText.h"
#include "Html.h"
#include "MarletError.h"
#include "RelativeLinkFixer.h"
#include "RtfToHtml.h"
#include "SafeHtml.h"
#include "Urls.h"
#include "WebClip.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStringDecoder>
#include <QStringList>
#include <QUrl>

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

// A local file larger than this is no page or note anybody drops.
constexpr qint64 kMaxTextFile = 32 * 1024 * 1024;

QByteArray readSmallFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw MarletError(QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString()));
    QByteArray bytes = file.read(kMaxTextFile + 1);
    if (bytes.size() > kMaxTextFile)
        throw MarletError(QStringLiteral("The file %1 is too large.").arg(fileName));
    return bytes;
}

enum class FileKind
{
    Picture,
    Html,
    Text,
    Other
};

FileKind kindOfFile(const QString& fileName)
{
    // What cannot be read here is offered for upload, whose dialog tells what is wrong.
    if (!QFileInfo(fileName).isFile())
        return FileKind::Other;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName);
    if (type.name().startsWith(QLatin1String("image/")))
        return FileKind::Picture;
    if (type.inherits(QStringLiteral("text/html")) ||
        type.inherits(QStringLiteral("application/xhtml+xml")))
        return FileKind::Html;
    if (type.inherits(QStringLiteral("text/plain")))
        return FileKind::Text;
    return FileKind::Other;
}

} // namespace

namespace DropConversion {

ClipboardFragment ClipboardHTMLToFragment(const QString& data, const QStringList& knownAddresses)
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
        // Addresses are resolved as characters; the fragment holds UTF-8 bytes one per
        // character, and keeps them byte for byte when nothing changes.
        const QString unicode = Cp1252::utf8BytesToUnicode(fragment);
        const QString fixed = RelativeLinkFixer::FixClipURLs(
            Cp1252::utf8BytesToUnicode(result.SourceURL), unicode, knownAddresses);
        if (fixed != unicode)
            fragment = DropMime::UnicodeToAnsiText(fixed);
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

namespace {

struct Converted
{
    NewItemValues item;
    QStringList notices;
};

Converted convert(const DropInputs& inputs, const DropOptions& options)
{
    Converted out;
    NewItemValues& item = out.item;
    const DropTextData& text = inputs.Text;

    // Content: HTML from rich text or clipboard HTML, wrapped in the document frame, without
    // anything that could run in a page.
    auto takeContent = [&](bool fromRichText) {
        item.SourceURL.clear();
        QString fragment;
        if (!fromRichText) {
            fragment = TextToFragment(text.UnicodeText);
        } else if (text.AnsiText.contains(kStartFragment) && text.AnsiText.contains(kEndFragment)) {
            const ClipboardFragment cf = ClipboardHTMLToFragment(text.AnsiText);
            // The 8-bit form carries the clipboard's UTF-8 bytes, one character each.
            fragment = Cp1252::utf8BytesToUnicode(cf.Fragment);
            item.SourceURL = Urls::EncodedAddress(fieldText(cf.SourceURL, true));
            WebClip::Prepared prepared = WebClip::Prepare(fragment, options.KeepSourceFormatting);
            fragment = prepared.Html;
            out.notices += prepared.Notices;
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
                : DropText::PreviewOfHTML(document, false);
        item.PreviewText = preview.Preview;
        item.Title = preview.Title;
        item.HTMLContent = document;
        item.ItemType = ItemKind::HTML;
    };

    if (inputs.Image.hasData()) {
        QString address;
        QString placeholder;
        if (text.hasData()) {
            // The dragged address (the candidate the browser showed) tells where the clip's
            // relative addresses belong.
            QStringList known;
            if (Urls::HasScheme(inputs.Link.URL))
                known << inputs.Link.URL;
            const ClipboardFragment cf = ClipboardHTMLToFragment(text.AnsiText, known);
            item.SourceURL = Urls::EncodedAddress(fieldText(cf.SourceURL, true));
            const QString fragment = Cp1252::utf8BytesToUnicode(cf.Fragment);
            const WebClip::Picture picture = WebClip::SinglePicture(fragment);
            if (picture.Found) {
                address = picture.Address;
                item.PreviewText = picture.Alt;
                // Chromium drags a linked picture as the link's address and the picture alone.
                QString link = picture.Link;
                const QString& dragged = inputs.Link.URL;
                if (link.isEmpty() &&
                    dragged.startsWith(QLatin1String("http"), Qt::CaseInsensitive) &&
                    !WebClip::LooksLikePicture(dragged) && !picture.Addresses.contains(dragged))
                    link = Urls::EncodedAddress(dragged);
                if (item.SourceURL.isEmpty())
                    item.SourceURL = link;
                if (address.isEmpty() && !picture.Relative.isEmpty())
                    throw MarletError(
                        QStringLiteral("The picture's address (%1) is relative to a page the "
                                       "browser did not name. Drag it again once the page shows "
                                       "it, or drag a selection around it.")
                            .arg(picture.Relative));
            } else {
                const QString element =
                    Html::ExtractBetween(fragment, QStringLiteral("<IMG"), QStringLiteral(">"));
                // Attribute values are HTML: "&amp;" in an address is "&".
                auto attribute = [&](const QString& name) {
                    return DropText::DecodeReferences(Html::AttributeValue(
                        element, QStringLiteral("<IMG"), QStringLiteral(">"), name));
                };
                if (!element.isEmpty()) {
                    item.PreviewText = attribute(QStringLiteral("ALT="));
                    address = attribute(QStringLiteral("SRC="));
                }
            }
            if (address.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
                placeholder = address;
                address.clear();
            }
        }
        // Browsers drag the picture's address too: Chromium the candidate it shows, Firefox
        // the picture's address.
        if (address.isEmpty() && Urls::HasScheme(inputs.Link.URL) &&
            !inputs.Link.URL.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
            address = Urls::EncodedAddress(inputs.Link.URL);
        if (address.isEmpty() && inputs.Files.hasData())
            address = Urls::CacheFileToURL(inputs.Files.FileNames.first());
        if (address.isEmpty())
            address = placeholder;
        if (address.isEmpty())
            throw MarletError(QStringLiteral("Embedded bitmaps not currently supported."));
        item.Title = Urls::ReadableFileName(address);
        if (item.Title.isEmpty())
            item.Title = QStringLiteral("Dropped Image");
        if (item.PreviewText.isEmpty())
            item.PreviewText = address;
        item.ItemURL = address;
        item.ItemType = ItemKind::ImageLink;
    } else if (inputs.Link.hasData()) {
        item.SourceURL.clear();
        if (text.hasData() && !text.RichText.isEmpty()) {
            takeContent(true);
        } else {
            item.Title = inputs.Link.Title;
            item.ItemURL = Urls::EncodedAddress(inputs.Link.URL);
            item.PreviewText = item.ItemURL;
            if (item.Title.isEmpty())
                item.Title = Urls::ReadableFileName(item.ItemURL);
            if (item.Title.isEmpty())
                item.Title = inputs.Link.URL;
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

    // A title is one line of text: line breaks and runs of blanks read as one blank.
    item.Title = Html::RemoveLineBreaks(item.Title, true).simplified();
    return out;
}

bool onlyFiles(const DropInputs& inputs)
{
    return inputs.Files.hasData() && !inputs.Image.hasData() && !inputs.Link.hasData();
}

} // namespace

bool IsMarkdownFile(const QString& fileName)
{
    static const QStringList suffixes{QStringLiteral("md"), QStringLiteral("markdown"),
                                      QStringLiteral("mdown"), QStringLiteral("mkd")};
    return suffixes.contains(QFileInfo(fileName).suffix(), Qt::CaseInsensitive);
}

NewItemValues ConvertFile(const QString& fileName, const DropOptions& options, QStringList* notices)
{
    const QFileInfo info(fileName);
    const QString path = info.absoluteFilePath();
    const QUrl url = QUrl::fromLocalFile(path);
    if (options.ReadMarkdown && info.isFile() && IsMarkdownFile(path)) {
        // Rendered Markdown is HTML the user did not see: the same filter and preview as a
        // drop, its relative pictures and links pointing beside the file.
        NewItemValues item = options.ReadMarkdown(path);
        const QString fragment = SafeHtml::RemoveActiveContent(
            RelativeLinkFixer::FixRelativeURLs(url.toString(QUrl::FullyEncoded), item.HTMLContent));
        item.HTMLContent = QStringLiteral("<HTML><HEAD></HEAD><BODY>") + fragment +
                           QStringLiteral("</BODY></HTML>");
        item.PreviewText = DropText::PreviewOfHTML(item.HTMLContent, false).Preview;
        item.SourceURL = url.toString(QUrl::FullyEncoded);
        return item;
    }
    NewItemValues item;
    switch (kindOfFile(path)) {
    case FileKind::Picture:
        // A local picture: publishing uploads it.
        item.ItemType = ItemKind::ImageLink;
        item.ItemURL = url.toString(QUrl::FullyEncoded);
        item.Title = info.fileName();
        item.PreviewText = info.fileName();
        return item;
    case FileKind::Html: {
        const QByteArray bytes = readSmallFile(path);
        // The document's own declaration (byte order mark or meta charset) decides; else UTF-8.
        QStringDecoder decoder(
            QStringConverter::encodingForHtml(bytes).value_or(QStringConverter::Utf8));
        DropInputs in;
        in.Text = DropMime::TextFromHTML(decoder.decode(bytes), url.toString(QUrl::FullyEncoded),
                                         QString());
        Converted c = convert(in, options);
        if (notices)
            *notices += c.notices;
        return c.item;
    }
    case FileKind::Text: {
        DropInputs in;
        in.Text.UnicodeText = QString::fromUtf8(readSmallFile(path));
        in.Text.AnsiText = DropMime::UnicodeToAnsiText(in.Text.UnicodeText);
        NewItemValues text = convert(in, options).item;
        if (text.ItemType == ItemKind::None)
            throw MarletError(QStringLiteral("The file %1 is empty.").arg(fileName));
        text.SourceURL = url.toString(QUrl::FullyEncoded);
        return text;
    }
    case FileKind::Other:
        break;
    }
    item.ItemType = ItemKind::EmbeddedFile;
    item.Title = QStringLiteral("File");
    item.FileNames << fileName;
    return item;
}

NewItemValues ConvertDrop(const DropInputs& inputs, const DropOptions& options)
{
    if (onlyFiles(inputs))
        return ConvertDropItems(inputs, options).Items.value(0);
    return convert(inputs, options).item;
}

DropResult ConvertDropItems(const DropInputs& inputs, const DropOptions& options)
{
    DropResult result;
    if (!onlyFiles(inputs)) {
        Converted c = convert(inputs, options);
        if (c.item.ItemType != ItemKind::None)
            result.Items << c.item;
        result.Notices = c.notices;
        return result;
    }
    NewItemValues upload;
    upload.ItemType = ItemKind::EmbeddedFile;
    upload.Title = QStringLiteral("File");
    for (const QString& name : inputs.Files.FileNames) {
        if (name.isEmpty())
            continue;
        NewItemValues item = ConvertFile(name, options, &result.Notices);
        if (item.ItemType == ItemKind::EmbeddedFile)
            upload.FileNames += item.FileNames;
        else
            result.Items << item;
    }
    if (!upload.FileNames.isEmpty())
        result.Items << upload;
    return result;
}

} // namespace DropConversion
