#include "DropMime.h"

#include "Cp1252.h"
#include "DropText.h"
#include "Html.h"
#include "WebClip.h"

#include <QMimeData>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

// Which offered format feeds which input of ConvertDrop. The names are those under which Qt
// presents a drop (on X11 it lists a browser's text/x-moz-url as text/uri-list, and UTF8_STRING,
// STRING and TEXT as text/plain); tests/data/drop holds drags recorded from real sources.
//
// Text data
//   8-bit text (AnsiText), the first of:
//     - Windows' "HTML Format" (application/x-qt-windows-mime;value="HTML Format"): its raw
//       bytes exactly as the clipboard holds them, header, byte offsets and SourceURL included;
//     - text/html (browsers, LibreOffice), turned into the same clipboard HTML by
//       BuildClipboardHTML with the page address when the drop carries it (Firefox's
//       text/x-moz-url-priv, chromium/x-source-url). chromium/x-renderer-taint holds only the
//       site's origin and is never taken for the page;
//     - the plain text below, as UTF-8 bytes.
//   Both HTML forms mark the text as the source's HTML (SourceHTML).
//   Unicode text (UnicodeText): QMimeData::text() (text/plain;charset=utf-8, else text/plain;
//     on Windows Qt presents CF_UNICODETEXT as text/plain); the text of the HTML when a source
//     offers only HTML.
//   Rich text (RichText): text/rtf and text/richtext (LibreOffice), Windows' "Rich Text Format".
// Link data
//   The first URI that is not a file:// URI, from text/uri-list (comment lines skipped) or
//   _NETSCAPE_URL (URL line, then the link's text, which is the title).
// File data
//   Every file:// URI of text/uri-list (file managers; on Windows Qt presents CF_HDROP as
//   text/uri-list), as a local path.
// Image data
//   Present when an image is offered (application/x-qt-image, any image/* format), or when the
//   HTML is one picture (WebClip::SinglePicture): Chromium offers a picture as an address (the
//   candidate it shows, or the link around the picture), its file's bytes
//   (application/octet-stream) and the picture's HTML, with no image format.

namespace {

QString windowsFormat(const char* name)
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"") + QLatin1String(name) +
           QLatin1Char('"');
}

// Firefox writes its own formats in UTF-16 (little endian, no byte order mark), other sources
// in UTF-8.
QString decodeText(const QByteArray& bytes)
{
    if (bytes.size() >= 2 && bytes.size() % 2 == 0 && bytes.contains('\0')) {
        QString text(bytes.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(char16_t(quint8(bytes[2 * i]) | (quint8(bytes[2 * i + 1]) << 8)));
        return text;
    }
    return QString::fromUtf8(bytes);
}

QString lineOf(const QString& text, int index = 0)
{
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (index >= lines.size())
        return {};
    QString line = lines[index];
    line.remove(QChar(0));
    return line.trimmed();
}

QByteArray firstOf(const QMimeData& mime, const QStringList& formats)
{
    for (const QString& format : formats) {
        if (mime.hasFormat(format)) {
            QByteArray data = mime.data(format);
            if (!data.isEmpty())
                return data;
        }
    }
    return {};
}

// The page the content came from. Firefox names only the site's origin there now, which is no
// page: better no address than a wrong one.
QString sourceAddress(const QMimeData& mime)
{
    const QByteArray bytes = firstOf(
        mime, {QStringLiteral("chromium/x-source-url"), QStringLiteral("text/x-moz-url-priv")});
    const QString address = bytes.isEmpty() ? QString() : lineOf(decodeText(bytes));
    const QUrl url(address);
    if (url.scheme().startsWith(QLatin1String("http")) &&
        (url.path().isEmpty() || url.path() == QLatin1String("/")) && !url.hasQuery())
        return {};
    return address;
}

// What browsers put around the content itself: Firefox a leading charset declaration, which
// says nothing once the text is Unicode, Chromium a line break standing for the selection's
// trailing paragraph end.
QString stripBrowserWrapping(const QString& html)
{
    static const QRegularExpression meta(QStringLiteral("^\\s*<meta\\s[^>]*charset[^>]*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression interchange(
        QStringLiteral("<br\\s+class=\"Apple-interchange-newline\"\\s*/?>\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = html;
    out.remove(meta);
    out.remove(interchange);
    return out;
}

// True when the HTML is one picture (an IMG, maybe inside PICTURE, A or FIGURE). Chromium drags
// a picture as its address (the candidate it shows, or the link around it) and the HTML of the
// picture, with no image format.
bool isOnePicture(const QString& html)
{
    return !html.isEmpty() && WebClip::SinglePicture(stripBrowserWrapping(html)).Found;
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

namespace DropMime {

QString BytesToAnsiText(const QByteArray& bytes)
{
    return Cp1252::decode(bytes);
}

QString UnicodeToAnsiText(const QString& text)
{
    return Cp1252::decode(text.toUtf8());
}

QString BuildClipboardHTML(const QString& html, const QString& sourceURL)
{
    QByteArray body = stripBrowserWrapping(html).toUtf8();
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
    return Cp1252::decode(whole);
}

DropTextData TextFromHTML(const QString& html, const QString& sourceURL, const QString& text)
{
    DropTextData data;
    data.AnsiText = BuildClipboardHTML(html, sourceURL);
    data.SourceHTML = true;
    // A source that offers only HTML still gets a text form.
    data.UnicodeText = text.isEmpty() ? DropText::VisibleText(html) : text;
    return data;
}

DropInputs FromMimeData(const QMimeData& mime)
{
    DropInputs in;

    // Text data.
    const QByteArray rawClipboardHTML = firstOf(mime, {windowsFormat("HTML Format")});
    const QString html = mime.hasHtml() ? mime.html() : QString();
    // text() and not hasText(): some sources offer only text/plain;charset=utf-8.
    in.Text.UnicodeText = mime.text();
    if (!rawClipboardHTML.isEmpty()) {
        in.Text.AnsiText = BytesToAnsiText(rawClipboardHTML);
        in.Text.SourceHTML = true;
    } else if (!html.isEmpty()) {
        in.Text = TextFromHTML(html, sourceAddress(mime), in.Text.UnicodeText);
    } else if (!in.Text.UnicodeText.isEmpty()) {
        in.Text.AnsiText = UnicodeToAnsiText(in.Text.UnicodeText);
    }
    in.Text.RichText =
        BytesToAnsiText(firstOf(mime, {QStringLiteral("text/rtf"), QStringLiteral("text/richtext"),
                                       windowsFormat("Rich Text Format")}));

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
    if (const QByteArray netscape = firstOf(mime, {QStringLiteral("_NETSCAPE_URL")});
        !netscape.isEmpty()) {
        const QString text = QString::fromUtf8(netscape);
        const QString url = lineOf(text, 0);
        if (!url.isEmpty() && !uris.contains(url))
            uris << url;
        linkTitle = lineOf(text, 1);
    }
    for (const QString& uri : std::as_const(uris)) {
        const QUrl url(uri);
        if (url.isLocalFile()) {
            const QString path = url.toLocalFile();
            if (!path.isEmpty() && !in.Files.FileNames.contains(path))
                in.Files.FileNames << path;
        } else if (in.Link.URL.isEmpty()) {
            in.Link.URL = uri;
        }
    }
    if (!in.Link.URL.isEmpty())
        in.Link.Title = linkTitle;

    // Image data: presence only.
    bool image = mime.hasImage() || isOnePicture(html);
    for (const QString& format : mime.formats())
        image = image || format.startsWith(QLatin1String("image/"));
    in.Image.Present = image;
    return in;
}

} // namespace DropMime
