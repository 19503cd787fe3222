#include "TDropMimeAdapter.h"

#include "uFunc_Cp1252.h"
#include "ufunc_HTML.h"

#include <QMimeData>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

// Which offered format feeds which input of ConvertDrop:
//
// Text data
//   8-bit text (AnsiText), the first of:
//     - Windows' "HTML Format" (application/x-qt-windows-mime;value="HTML Format"): its raw
//       bytes exactly as the clipboard holds them, header and byte offsets included;
//     - text/html (Firefox, Chromium, LibreOffice on Linux; UTF-8, or UTF-16 from some Firefox
//       versions), turned into the same clipboard HTML
//       by BuildClipboardHTML with the page address the browser offers: Firefox's
//       text/x-moz-url-priv, or chromium/x-source-url;
//     - the plain text below, as UTF-8 bytes.
//   Unicode text (UnicodeText): text/plain;charset=utf-8, text/plain, UTF8_STRING, STRING, TEXT
//     (on Windows Qt presents CF_UNICODETEXT as text/plain).
//   Rich text (RichText): text/rtf and text/richtext (LibreOffice), application/rtf, and Windows'
//     "Rich Text Format".
// Link data
//   The first URI that is not a file:// URI, from text/uri-list (comment lines starting with "#"
//   skipped), text/x-moz-url (Firefox: URL line, then title line; UTF-16), _NETSCAPE_URL (URL
//   line, then title line) or Windows' UniformResourceLocatorW / UniformResourceLocator. The
//   title is the second line of text/x-moz-url or _NETSCAPE_URL, else text/x-moz-url-desc.
// File data
//   Every file:// URI of text/uri-list (file managers: Nautilus, Dolphin, Thunar; on Windows Qt
//   presents CF_HDROP as text/uri-list), as a local path.
// Image data
//   Present when any image is offered: application/x-qt-image, any image/* format,
//   application/x-moz-nativeimage, or Windows' DeviceIndependentBitmap / Bitmap.

namespace {

QString windowsFormat(const char* name)
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"") + QLatin1String(name) +
           QLatin1Char('"');
}

// Firefox writes its own formats in UTF-16 (with or without a byte order mark), other sources in
// UTF-8.
QString decodeText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                  (bytes.size() - 2) / 2);
    if (bytes.size() >= 2 && bytes.size() % 2 == 0 && bytes.contains('\0')) {
        QString text(bytes.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(char16_t(quint8(bytes[2 * i]) | (quint8(bytes[2 * i + 1]) << 8)));
        return text;
    }
    return QString::fromUtf8(bytes);
}

QString firstLine(const QString& text, int index = 0)
{
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (index >= lines.size())
        return {};
    QString line = lines[index];
    line.remove(QChar(0));
    return line.trimmed();
}

QByteArray firstOf(const QMimeData& mime, const QStringList& formats, QString* which = nullptr)
{
    for (const QString& format : formats) {
        if (mime.hasFormat(format)) {
            QByteArray data = mime.data(format);
            if (!data.isEmpty()) {
                if (which)
                    *which = format;
                return data;
            }
        }
    }
    return {};
}

QString unicodeText(const QMimeData& mime)
{
    const QByteArray utf8 =
        firstOf(mime, {QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("UTF8_STRING")});
    if (!utf8.isEmpty())
        return QString::fromUtf8(utf8);
    if (mime.hasText() && !mime.text().isEmpty())
        return mime.text();
    const QByteArray legacy = firstOf(mime, {QStringLiteral("STRING"), QStringLiteral("TEXT")});
    return legacy.isEmpty() ? QString() : QString::fromUtf8(legacy);
}

// text/html as Unicode. Some Firefox versions write it as UTF-16 without a byte order mark,
// which the charset sniffing of QMimeData::html() takes for UTF-8.
QString offeredHtml(const QMimeData& mime)
{
    if (!mime.hasHtml())
        return {};
    const QByteArray raw = mime.data(QStringLiteral("text/html"));
    if (raw.size() >= 2 && raw.size() % 2 == 0 && raw.contains('\0'))
        return decodeText(raw);
    return mime.html();
}

QString sourceAddress(const QMimeData& mime)
{
    const QByteArray bytes = firstOf(
        mime, {QStringLiteral("text/x-moz-url-priv"), QStringLiteral("chromium/x-source-url")});
    return bytes.isEmpty() ? QString() : firstLine(decodeText(bytes));
}

// Leading charset declarations some browsers put before the fragment say nothing about the
// content once it is Unicode.
QString stripLeadingMeta(const QString& html)
{
    static const QRegularExpression meta(QStringLiteral("^\\s*<meta\\s[^>]*charset[^>]*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString out = html;
    out.remove(meta);
    return out;
}

// Where the content of the body element starts and ends, or -1 when there is no body element.
std::pair<qsizetype, qsizetype> bodyContent(const QByteArray& html)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype p = html.indexOf("<body", from);
        const qsizetype q = html.indexOf("<BODY", from);
        const qsizetype at = p < 0 ? q : (q < 0 ? p : qMin(p, q));
        if (at < 0)
            return {-1, -1};
        const qsizetype after = at + 5;
        if (after < html.size() &&
            (html[after] == '>' || html[after] == ' ' || html[after] == '\t' ||
             html[after] == '\r' || html[after] == '\n')) {
            const qsizetype gt = html.indexOf('>', after);
            if (gt < 0)
                return {-1, -1};
            qsizetype end = html.toLower().indexOf("</body", gt + 1);
            if (end < 0)
                end = html.size();
            return {gt + 1, end};
        }
        from = after;
    }
}

QString headerNumber(qsizetype value)
{
    return QStringLiteral("%1").arg(value, 10, 10, QLatin1Char('0'));
}

} // namespace

namespace TDropMimeAdapter {

QString BytesToAnsiText(const QByteArray& bytes)
{
    return uFunc_Cp1252::decode(bytes);
}

QString UnicodeToAnsiText(const QString& text)
{
    return uFunc_Cp1252::decode(text.toUtf8());
}

QString BuildClipboardHTML(const QString& html, const QString& sourceURL)
{
    QByteArray body = stripLeadingMeta(html).toUtf8();
    const QByteArray startMarker = "<!--StartFragment-->";
    const QByteArray endMarker = "<!--EndFragment-->";
    QByteArray document;
    qsizetype fragmentStart = 0;
    qsizetype fragmentEnd = 0;
    const qsizetype s = body.indexOf(startMarker);
    const qsizetype e = body.indexOf(endMarker);
    if (s >= 0 && e >= 0 && s < e) {
        document = body;
        fragmentStart = s + startMarker.size();
        fragmentEnd = e;
    } else if (const auto [bodyStart, bodyEnd] = bodyContent(body); bodyStart >= 0) {
        // A whole document: its body is the fragment.
        document = body.left(bodyStart) + startMarker + body.mid(bodyStart, bodyEnd - bodyStart) +
                   endMarker + body.mid(bodyEnd);
        fragmentStart = bodyStart + startMarker.size();
        fragmentEnd = fragmentStart + (bodyEnd - bodyStart);
    } else {
        document = "<html><body>\r\n" + startMarker;
        fragmentStart = document.size();
        document += body;
        fragmentEnd = document.size();
        document += endMarker + "\r\n</body></html>";
    }

    // The header's length does not depend on the numbers (fixed width), so it can be measured
    // with zeros first.
    const QByteArray urlLine =
        sourceURL.isEmpty() ? QByteArray() : "SourceURL:" + sourceURL.toUtf8() + "\r\n";
    auto header = [&](qsizetype offset) -> QByteArray {
        return "Version:0.9\r\n"
               "StartHTML:" +
               headerNumber(offset).toLatin1() +
               "\r\nEndHTML:" + headerNumber(offset + document.size()).toLatin1() +
               "\r\nStartFragment:" + headerNumber(offset + fragmentStart).toLatin1() +
               "\r\nEndFragment:" + headerNumber(offset + fragmentEnd).toLatin1() +
               "\r\nStartSelection:" + headerNumber(offset + fragmentStart).toLatin1() +
               "\r\nEndSelection:" + headerNumber(offset + fragmentEnd).toLatin1() + "\r\n" +
               urlLine;
    };
    const qsizetype offset = header(0).size();
    const QByteArray whole = header(offset) + document;
    return uFunc_Cp1252::decode(whole);
}

TDropInputs FromMimeData(const QMimeData& mime)
{
    TDropInputs in;

    // Text data.
    const QByteArray rawClipboardHTML = firstOf(mime, {windowsFormat("HTML Format")});
    in.Text.UnicodeText = unicodeText(mime);
    if (!rawClipboardHTML.isEmpty()) {
        in.Text.AnsiText = BytesToAnsiText(rawClipboardHTML);
    } else if (const QString html = offeredHtml(mime); !html.isEmpty()) {
        in.Text.AnsiText = BuildClipboardHTML(html, sourceAddress(mime));
        // Windows always offers the text form beside clipboard HTML; a source here that offers
        // only text/html would otherwise drop as an empty item, so give it the same text form.
        if (in.Text.UnicodeText.isEmpty())
            in.Text.UnicodeText = ufunc_HTML::HTMLToText(html);
    } else if (!in.Text.UnicodeText.isEmpty())
        in.Text.AnsiText = UnicodeToAnsiText(in.Text.UnicodeText);
    const QByteArray rtf =
        firstOf(mime, {QStringLiteral("text/rtf"), QStringLiteral("text/richtext"),
                       QStringLiteral("application/rtf"), windowsFormat("Rich Text Format")});
    in.Text.RichText = BytesToAnsiText(rtf);

    // Links and files.
    QStringList uris;
    const QByteArray uriList = firstOf(mime, {QStringLiteral("text/uri-list")});
    for (const QString& rawLine :
         QString::fromUtf8(uriList).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        const QString line = rawLine.trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            uris << line;
    }
    QString linkTitle;
    QString which;
    const QByteArray urlWithTitle =
        firstOf(mime, {QStringLiteral("text/x-moz-url"), QStringLiteral("_NETSCAPE_URL")}, &which);
    if (!urlWithTitle.isEmpty()) {
        const QString text = decodeText(urlWithTitle);
        const QString url = firstLine(text, 0);
        if (!url.isEmpty() && !uris.contains(url))
            uris << url;
        linkTitle = firstLine(text, 1);
    }
    if (linkTitle.isEmpty()) {
        const QByteArray desc = firstOf(mime, {QStringLiteral("text/x-moz-url-desc")});
        if (!desc.isEmpty())
            linkTitle = firstLine(decodeText(desc));
    }
    const QByteArray winUrlW = firstOf(mime, {windowsFormat("UniformResourceLocatorW")});
    if (!winUrlW.isEmpty())
        uris << firstLine(decodeText(winUrlW));
    else if (const QByteArray winUrl = firstOf(mime, {windowsFormat("UniformResourceLocator")});
             !winUrl.isEmpty())
        uris << firstLine(QString::fromLocal8Bit(winUrl));

    for (const QString& uri : uris) {
        const QUrl url(uri);
        if (url.isLocalFile()) {
            const QString path = url.toLocalFile();
            if (!path.isEmpty() && !in.Files.FileNames.contains(path))
                in.Files.FileNames << path;
        } else if (in.Link.URL.isEmpty() && !uri.isEmpty()) {
            in.Link.URL = uri;
        }
    }
    if (!in.Link.URL.isEmpty())
        in.Link.Title = linkTitle;

    // Image data: presence only.
    bool image = mime.hasImage();
    for (const QString& format : mime.formats()) {
        if (format.startsWith(QLatin1String("image/")) ||
            format == QLatin1String("application/x-moz-nativeimage") ||
            format == windowsFormat("DeviceIndependentBitmap") || format == windowsFormat("Bitmap"))
            image = true;
    }
    in.Image.Present = image;
    return in;
}

} // namespace TDropMimeAdapter
