/*
 * Free helpers for splitting, resolving and re-encoding addresses, used by UrlParts::Parse and by
 * the capture code. ResolveURL does its own joining through UrlParts, while ResolveLink hands
 * pages with a scheme to QUrl and local paths to ResolveURL. SRCSET values are parsed into
 * candidates, joined back, and ranked by descriptor size.
 */
#include "Urls.h"

#include "RelativeLinkFixer.h"
#include "UrlParts.h"

#include <QStringBuilder>
#include <QStringList>
#include <QUrl>

namespace Urls {

namespace {

bool isSlash(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

std::pair<QString, QString> splitAt(const QString& s, QChar c)
{
    // Splits at the first occurrence only and drops the character itself; "a?b?c" gives "a" and
    // "b?c".
    const qsizetype i = s.indexOf(c);
    if (i < 0)
        return {s, QString()};
    return {s.left(i), s.mid(i + 1)};
}

} // namespace

QString StripLeadingSlash(const QString& s)
{
    return (!s.isEmpty() && isSlash(s.front())) ? s.mid(1) : s;
}

QString StripTrailingSlash(const QString& s)
{
    return (!s.isEmpty() && isSlash(s.back())) ? s.left(s.size() - 1) : s;
}

QString ToForwardSlashes(const QString& s)
{
    QString r = s;
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return r;
}

bool UsesForwardSlashes(const QString& s)
{
    // A text with no slash of either kind, such as "example.com", counts as forward.
    return s.contains(QLatin1Char('/')) || !s.contains(QLatin1Char('\\'));
}

std::pair<QString, QString> SplitQuery(const QString& s)
{
    return splitAt(s, QLatin1Char('?'));
}

std::pair<QString, QString> SplitBookmark(const QString& s)
{
    return splitAt(s, QLatin1Char('#'));
}

QString DetectProtocol(const QString& s)
{
    const qsizetype i = s.indexOf(QLatin1StringView("://"));
    const QString protocol = i < 0 ? QString() : s.left(i);
    // A network reference such as "//cdn.example/x" gets "http".
    if (protocol.isEmpty() && s.startsWith(QLatin1StringView("//")))
        return QStringLiteral("http");
    return protocol;
}

QString ExtractHost(const QString& s, const QString& protocol)
{
    QString rest = s;
    QString proto = protocol;
    if (proto.isEmpty()) {
        proto = DetectProtocol(rest);
        if (!proto.isEmpty()) {
            // A network reference ("//host/...") has no scheme text to remove, only the "//".
            const qsizetype i = rest.indexOf(QLatin1StringView("://"));
            if (i >= 0 && rest.left(i) == proto)
                rest.remove(0, i + 3);
            else if (rest.startsWith(QLatin1StringView("//")))
                rest.remove(0, 2);
        }
    }
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    if (!proto.isEmpty())
        return slash < 0 ? rest : rest.left(slash);
    // Without a scheme, only "name.domain/..." counts as a host (a dot before the first "/",
    // which comes at the fourth character or later).
    const qsizetype dot = rest.indexOf(QLatin1Char('.'));
    if (dot >= 0 && slash >= 0 && dot < slash && slash >= 3)
        return rest.left(slash);
    return QString();
}

QString EnsureTrailingSeparator(const QString& s, QChar separator)
{
    if (s.isEmpty())
        return QString(separator);
    if (s.back() != separator)
        return s + separator;
    return s;
}

QString LastURLPart(const QString& s, QChar separator)
{
    // A ":" also ends a segment, so "C:report.txt" gives "report.txt"; the later of the two
    // positions wins.
    const qsizetype i = std::max(s.lastIndexOf(separator), s.lastIndexOf(QLatin1Char(':')));
    return i < 0 ? s : s.mid(i + 1);
}

QString URLFileName(const QString& s)
{
    return LastURLPart(s, UsesForwardSlashes(s) ? QLatin1Char('/') : QLatin1Char('\\'));
}

bool HasScheme(const QString& link)
{
    const qsizetype colon = link.indexOf(QLatin1Char(':'));
    // A missing colon, or one at position 0 or 1, means no scheme, which keeps drive letters such
    // as "C:" out.
    if (colon < 2)
        return false;
    auto asciiLetter = [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    };
    if (!asciiLetter(link[0]))
        return false;
    for (qsizetype i = 1; i < colon; ++i) {
        const QChar c = link[i];
        if (!asciiLetter(c) && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')) &&
            c != QLatin1Char('+') && c != QLatin1Char('-') && c != QLatin1Char('.'))
            return false;
    }
    return true;
}

QString ResolveURL(const QString& base, const QString& link)
{
    const UrlParts b(base);
    const UrlParts l(link);
    const QString& t = link;

    // Links with a scheme come back unchanged, including those whose protocol UrlParts does not
    // split out.
    if (!l.Protocol.isEmpty() || HasScheme(link))
        return link;
    // The base's own bookmark is dropped before the new one is appended.
    if (t.startsWith(QLatin1Char('#')))
        return base.isEmpty() ? link : SplitBookmark(base).first + link;
    // A UNC path such as "\\server\share" is already absolute.
    if (t.startsWith(QLatin1StringView("\\\\")))
        return link;

    if (t.startsWith(QLatin1Char('/'))) {
        // A root-relative link on a web base keeps the base's protocol and host and replaces the
        // rest; on a file or local base it is joined onto the base's directory.
        if (!b.Protocol.isEmpty() && b.Protocol != QLatin1StringView("file"))
            return ToForwardSlashes(b.ProtocolPrefix() % b.Host % l.Path % l.FileName %
                                    l.QueryPart());
        return ToForwardSlashes(QLatin1StringView("file://") % b.Path % StripLeadingSlash(l.Path) %
                                l.FileName % l.QueryPart());
    }

    qsizetype up = t.indexOf(QLatin1StringView("../"));
    if (up < 0)
        return ToForwardSlashes(b.ProtocolPrefix() % b.Host % StripTrailingSlash(b.Path) %
                                QLatin1Char('/') % l.Path % l.FileName % l.QueryPart());

    // Each "../" drops the last segment of the base path and everything of the link up to and
    // including it. A path without any "/" (a drive such as "C:") is a root and stays.
    QString path = ToForwardSlashes(StripTrailingSlash(b.Path));
    qsizetype restStart = 0;
    while (up >= 0) {
        if (!path.isEmpty()) {
            const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
            if (slash >= 0)
                path.truncate(slash);
        }
        restStart = up + 3;
        up = t.indexOf(QLatin1StringView("../"), restStart);
    }
    // Here the rest of the link is taken as written, so its query and bookmark stay.
    return ToForwardSlashes(b.ProtocolPrefix() % b.Host % path % QLatin1Char('/') %
                            QStringView(t).mid(restStart));
}

QString ResolveLink(const QString& page, const QString& link)
{
    // The link is trimmed first; an empty page or a link with a scheme returns it as trimmed.
    const QString t = link.trimmed();
    if (t.isEmpty() || page.isEmpty() || HasScheme(t))
        return t;
    if (t.startsWith(QLatin1Char('#')))
        return SplitBookmark(page).first + t;
    // Pages without a scheme, such as local paths, go to ResolveURL; so does any pair that QUrl
    // reports invalid.
    if (!HasScheme(page))
        return ResolveURL(page, t);
    const QUrl base(page, QUrl::TolerantMode);
    const QUrl relative(t, QUrl::TolerantMode);
    if (!base.isValid() || !relative.isValid())
        return ResolveURL(page, t);
    return base.resolved(relative).toString(QUrl::FullyEncoded);
}

QString EncodedAddress(const QString& url)
{
    const QString scheme = url.left(url.indexOf(QLatin1Char(':'))).toLower();
    // Only http, https, ftp and file addresses, compared case-insensitively, are re-encoded;
    // others such as mailto: come back as given, as does any address QUrl rejects.
    if (!HasScheme(url) || (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
                            scheme != QLatin1String("ftp") && scheme != QLatin1String("file")))
        return url;
    const QUrl u(url.trimmed(), QUrl::TolerantMode);
    return u.isValid() ? u.toString(QUrl::FullyEncoded) : url;
}

QString ReadableFileName(const QString& url)
{
    // Data addresses carry no file name.
    if (url.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return QString();
    QString path = SplitBookmark(SplitQuery(url).first).first;
    const QString name = URLFileName(path);
    // The segment's escapes are decoded as UTF-8, so "caf%C3%A9.jpg" gives "café.jpg".
    return QUrl::fromPercentEncoding(name.toUtf8());
}

QList<SrcsetCandidate> ParseSrcset(const QString& value)
{
    QList<SrcsetCandidate> out;
    const qsizetype n = value.size();
    qsizetype i = 0;
    auto blank = [](QChar c) { return c.isSpace(); };
    // Each round skips blanks and commas, reads the address up to the next blank, then reads a
    // descriptor up to a comma outside parentheses.
    while (i < n) {
        while (i < n && (blank(value[i]) || value[i] == QLatin1Char(',')))
            ++i;
        if (i >= n)
            break;
        const qsizetype urlStart = i;
        while (i < n && !blank(value[i]))
            ++i;
        SrcsetCandidate c;
        c.URL = value.mid(urlStart, i - urlStart);
        // A comma that ends the address ends the candidate.
        if (c.URL.endsWith(QLatin1Char(','))) {
            // In "a.jpg, b.jpg 2x" the first address is read as "a.jpg,", loses its comma and has
            // no descriptor.
            while (c.URL.endsWith(QLatin1Char(',')))
                c.URL.chop(1);
        } else {
            const qsizetype descStart = i;
            int parens = 0;
            // Commas inside parentheses belong to the descriptor rather than ending it.
            while (i < n && !(value[i] == QLatin1Char(',') && parens == 0)) {
                if (value[i] == QLatin1Char('('))
                    ++parens;
                else if (value[i] == QLatin1Char(')') && parens > 0)
                    --parens;
                ++i;
            }
            c.Descriptor = value.mid(descStart, i - descStart).simplified();
        }
        if (!c.URL.isEmpty())
            out.append(c);
    }
    return out;
}

QString JoinSrcset(const QList<SrcsetCandidate>& candidates)
{
    QStringList parts;
    for (const SrcsetCandidate& c : candidates)
        parts << (c.Descriptor.isEmpty() ? c.URL : c.URL + QLatin1Char(' ') + c.Descriptor);
    // Candidates are joined with ", ", and a candidate with an empty descriptor is written as its
    // address alone.
    return parts.join(QStringLiteral(", "));
}

double SrcsetSize(const QString& descriptor)
{
    // The descriptor is lower-cased first, so "800W" counts as a width. A number that fails to
    // parse gives 1, as no descriptor does, and "1.5x" gives 15000.
    const QString d = descriptor.trimmed().toLower();
    bool ok = false;
    if (d.endsWith(QLatin1Char('w'))) {
        const double w = d.chopped(1).toDouble(&ok);
        return ok ? w : 1;
    }
    if (d.endsWith(QLatin1Char('x'))) {
        const double x = d.chopped(1).toDouble(&ok);
        return ok ? x * 10000 : 1;
    }
    return 1;
}

QString FixRelativeURLs(const QString& baseURL, const QString& html)
{
    return RelativeLinkFixer::FixRelativeURLs(baseURL, html);
}

QString CacheFileToURL(const QString& fileName)
{
    Q_UNUSED(fileName);
    return QString();
}

} // namespace Urls
