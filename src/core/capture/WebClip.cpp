/*
 * Prepares HTML copied from web pages for a post. Prepare walks the tags once with HtmlScan,
 * queuing replacements for each top-level svg and iframe element, applies them in one pass over
 * the original text and, unless formatting is kept, runs PasteCleanup on the result. VideoAddress
 * maps embedded player addresses to watch pages. SinglePicture decides whether a fragment holds
 * exactly one picture and picks its largest address by SRCSET size.
 */
#include "WebClip.h"

#include "HtmlScan.h"
#include "PasteCleanup.h"
#include "Urls.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace {

using HtmlScan::Tag;

// A length an SVG states in pixels ("24", "24px", "24.5"); 0 for anything else ("1em", "100%").
double pixels(const QString& value)
{
    QString v = value.trimmed().toLower();
    if (v.endsWith(QLatin1String("px")))
        v.chop(2);
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Zero or negative values, and units other than px, give 0, which svgSize reads as unknown.
    return ok && d > 0 ? d : 0;
}

QString number(double d)
{
    // Six significant digits with no trailing zeros, so 24.0 prints as "24".
    return QString::number(d, 'g', 6);
}

// Width and height of an SVG from its attributes, else from its view box.
std::pair<double, double> svgSize(const Tag& svg)
{
    double w = pixels(svg.value(QStringLiteral("width")));
    double h = pixels(svg.value(QStringLiteral("height")));
    const QStringList box =
        svg.value(QStringLiteral("viewbox"))
            .split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    // A missing side is scaled from the view box: "0 0 48 24" with width 12 gives height 6.
    if (box.size() == 4) {
        const double bw = box[2].toDouble();
        const double bh = box[3].toDouble();
        if (bw > 0 && bh > 0) {
            if (w <= 0 && h <= 0) {
                w = bw;
                h = bh;
            } else if (w <= 0) {
                w = h * bw / bh;
            } else if (h <= 0) {
                h = w * bh / bw;
            }
        }
    }
    // Both sides or neither, so Prepare needs to check only the width.
    if (w <= 0 || h <= 0)
        return {0, 0};
    return {w, h};
}

QString hostOf(const QString& address)
{
    const QString host = QUrl(address).host();
    // Falls back to the whole address when QUrl finds no host, as for a relative src.
    return host.isEmpty() ? address : host;
}

bool isPlaceholder(const QString& address)
{
    const QString a = address.trimmed();
    // Data addresses are treated like an empty one.
    return a.isEmpty() || a.startsWith(QLatin1String("data:"), Qt::CaseInsensitive);
}

bool isWebAddress(const QString& address)
{
    // file: addresses pass as well; all three prefixes are compared case-insensitively.
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) ||
           address.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
}

} // namespace

namespace WebClip {

QString VideoAddress(const QString& frameAddress)
{
    QString address = frameAddress.trimmed();
    // A protocol-relative frame source is read as https.
    if (address.startsWith(QLatin1String("//")))
        address.prepend(QLatin1String("https:"));
    const QUrl url(address);
    const QString host = url.host().toLower();
    const QStringList path = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    auto on = [&host](const char* site) {
        const QString s = QString::fromLatin1(site);
        return host == s || host.endsWith(QLatin1Char('.') + s);
    };
    if ((on("youtube.com") || on("youtube-nocookie.com")) && path.size() >= 2 &&
        path[0] == QLatin1String("embed")) {
        QString watch = QStringLiteral("https://www.youtube.com/watch?v=") + path[1];
        const QString start = QUrlQuery(url).queryItemValue(QStringLiteral("start"));
        if (!start.isEmpty())
            watch += QStringLiteral("&t=") + start + QLatin1Char('s');
        return watch;
    }
    if (on("player.vimeo.com") && path.size() >= 2 && path[0] == QLatin1String("video"))
        return QStringLiteral("https://vimeo.com/") + path[1];
    if (on("dailymotion.com") && path.size() >= 3 && path[0] == QLatin1String("embed") &&
        path[1] == QLatin1String("video"))
        return QStringLiteral("https://www.dailymotion.com/video/") + path[2];
    return {};
}

Prepared Prepare(const QString& html, bool keepFormatting)
{
    Prepared result;
    QList<HtmlScan::Edit> edits;
    // skipTo is the end of the last svg or iframe replaced, so tags inside it are ignored and the
    // edits never overlap; end tags are never acted on.
    qsizetype skipTo = 0;
    HtmlScan::forEachTag(html, [&](const Tag& tag) {
        if (tag.Start < skipTo || tag.EndTag)
            return true;
        if (tag.Name == QLatin1String("svg")) {
            const qsizetype end = tag.SelfClosing ? tag.End : HtmlScan::elementEnd(html, tag);
            skipTo = end;
            const auto [w, h] = svgSize(tag);
            if (w <= 0) {
                // Sized by the site's style sheet only: in a post it would take the whole width.
                edits.append({tag.Start, end, QString()});
                return true;
            }
            // The size written on the element itself, where the post keeps it.
            QString open = QStringLiteral("<svg");
            // Kept attributes are copied as they stand in the source text; width, height, style
            // and class are left out so that only the computed size applies.
            for (const HtmlScan::Attribute& a : tag.Attributes) {
                if (a.Name == QLatin1String("width") || a.Name == QLatin1String("height") ||
                    a.Name == QLatin1String("style") || a.Name == QLatin1String("class"))
                    continue;
                open += QLatin1Char(' ') + html.mid(a.Start, a.End - a.Start);
            }
            // The namespace is added when missing, which a standalone SVG document needs.
            if (!tag.has(QStringLiteral("xmlns")))
                open += QStringLiteral(" xmlns=\"http://www.w3.org/2000/svg\"");
            open += QStringLiteral(" width=\"%1\" height=\"%2\"").arg(number(w), number(h));
            open += tag.SelfClosing ? QStringLiteral("/>") : QStringLiteral(">");
            // The new opening tag followed by the element's original text from the end of its
            // opening tag up to end.
            const QString element = open + html.mid(tag.End, end - tag.End);
            if (keepFormatting) {
                edits.append({tag.Start, end, element});
            } else {
                // Without formatting, the rebuilt SVG becomes an img whose src is the base64 of
                // its UTF-8 text, with the same width and height and an empty alt.
                edits.append({tag.Start, end,
                              QStringLiteral("<img src=\"data:image/svg+xml;base64,%1\" "
                                             "width=\"%2\" height=\"%3\" alt=\"\">")
                                  .arg(QString::fromLatin1(element.toUtf8().toBase64()), number(w),
                                       number(h))});
            }
            return true;
        }
        if (tag.Name == QLatin1String("iframe")) {
            const qsizetype end = tag.SelfClosing ? tag.End : HtmlScan::elementEnd(html, tag);
            skipTo = end;
            const QString src = HtmlScan::decodedValue(tag.value(QStringLiteral("src"))).trimmed();
            const QString video = VideoAddress(src);
            if (!video.isEmpty()) {
                // Blogs turn an address alone on its line into the player.
                edits.append(
                    {tag.Start, end,
                     QStringLiteral("<p>") + video.toHtmlEscaped() + QStringLiteral("</p>")});
                result.Notices << QStringLiteral("The video player from %1 became the video's "
                                                 "address on a line of its own: %2")
                                      .arg(hostOf(src), video);
            } else {
                // Frames that are not a recognised video player are removed, with a notice naming
                // their host when there is a source.
                edits.append({tag.Start, end, QString()});
                result.Notices << (src.isEmpty()
                                       ? QStringLiteral("An embedded frame was left out.")
                                       : QStringLiteral("An embedded frame from %1 was left out.")
                                             .arg(hostOf(src)));
            }
            return true;
        }
        return true;
    });
    // All edit offsets refer to the original html, which is why they are collected first and
    // applied together.
    result.Html = HtmlScan::applyEdits(html, edits);
    // Cleanup runs after the svg and iframe edits, so it sees the replacement img and p elements.
    if (!keepFormatting)
        result.Html = PasteCleanup::CleanPastedHTML(result.Html);
    return result;
}

bool LooksLikePicture(const QString& address)
{
    static const QRegularExpression extension(
        QStringLiteral("\\.(jpe?g|png|gif|webp|avif|svg|bmp|ico|tiff?|jxl)$"),
        QRegularExpression::CaseInsensitiveOption);
    // Only the path is tested, so a query after the extension does not hide it: "/a.png?w=200"
    // matches.
    return extension.match(QUrl(address).path()).hasMatch();
}

Picture SinglePicture(const QString& html)
{
    Picture picture;
    int images = 0;
    bool other = false;
    // caption counts open figcaption elements; text inside them does not disqualify the fragment.
    int caption = 0;
    // textFrom is the end of the previous tag, so the text between tags can be checked.
    qsizetype textFrom = 0;
    struct Candidate
    {
        QString address;
        double size;
    };
    QList<Candidate> candidates;
    auto addSet = [&](const Tag& tag) {
        for (const char* name : {"srcset", "data-srcset"}) {
            const QString value = HtmlScan::decodedValue(tag.value(QString::fromLatin1(name)));
            for (const Urls::SrcsetCandidate& c : Urls::ParseSrcset(value)) {
                if (isWebAddress(c.URL))
                    candidates.append({c.URL, Urls::SrcsetSize(c.Descriptor)});
            }
        }
    };
    HtmlScan::forEachTag(html, [&](const Tag& tag) {
        // Only blanks between the tags, a caption aside.
        if (caption == 0 && !html.mid(textFrom, tag.Start - textFrom).trimmed().isEmpty() &&
            html.mid(textFrom, tag.Start - textFrom).trimmed() != QLatin1String("&nbsp;"))
            other = true;
        textFrom = tag.End;
        const QString& n = tag.Name;
        if (n == QLatin1String("figcaption")) {
            caption += tag.EndTag ? -1 : 1;
            return true;
        }
        if (tag.EndTag)
            return true;
        if (n == QLatin1String("img")) {
            ++images;
            picture.Alt = HtmlScan::decodedValue(tag.value(QStringLiteral("alt")));
            // The picture's own candidates come first: a source of the same size loses to them.
            QList<Candidate> own;
            std::swap(own, candidates);
            addSet(tag);
            for (const char* name : {"src", "data-src"}) {
                const QString src =
                    HtmlScan::decodedValue(tag.value(QString::fromLatin1(name))).trimmed();
                // A src gets size 0, so any SRCSET candidate outranks it; the first src that is
                // neither a web address nor a placeholder is kept as Relative instead.
                if (!isPlaceholder(src) && isWebAddress(src))
                    candidates.append({src, 0});
                else if (!isPlaceholder(src) && picture.Relative.isEmpty())
                    picture.Relative = src;
            }
            candidates += own;
        } else if (n == QLatin1String("source")) {
            addSet(tag);
        } else if (n == QLatin1String("a")) {
            const QString href =
                HtmlScan::decodedValue(tag.value(QStringLiteral("href"))).trimmed();
            // Only the first non-empty link is kept.
            if (picture.Link.isEmpty() && !href.isEmpty())
                picture.Link = Urls::EncodedAddress(href);
        } else if (n != QLatin1String("picture") && n != QLatin1String("figure") &&
                   n != QLatin1String("meta") && n != QLatin1String("br") &&
                   n != QLatin1String("span") && n != QLatin1String("div") &&
                   n != QLatin1String("p") && n != QLatin1String("html") &&
                   n != QLatin1String("body") && n != QLatin1String("head")) {
            // Any tag outside the listed wrappers means the fragment holds more than the picture.
            other = true;
        }
        return true;
    });
    // Text after the last tag counts too.
    if (!html.mid(textFrom).trimmed().isEmpty())
        other = true;
    // Zero or several img elements, or anything else, give a default-constructed Picture.
    if (images != 1 || other)
        return {};
    picture.Found = true;
    const Candidate* best = nullptr;
    // Every candidate is listed in order; with an img src "a.jpg" and srcset "b.jpg 800w, c.jpg
    // 2x", c.jpg wins at 20000.
    for (const Candidate& c : std::as_const(candidates)) {
        picture.Addresses << c.address;
        if (!best || c.size > best->size)
            best = &c;
    }
    // With no web candidate, Address stays as default-constructed.
    if (best)
        picture.Address = Urls::EncodedAddress(best->address);
    return picture;
}

} // namespace WebClip
