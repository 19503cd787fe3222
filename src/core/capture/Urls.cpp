#include "Urls.h"

#include "RelativeLinkFixer.h"
#include "UrlParts.h"

#include <QStringBuilder>

namespace Urls {

namespace {

bool isSlash(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

std::pair<QString, QString> splitAt(const QString& s, QChar c)
{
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
    const qsizetype i = std::max(s.lastIndexOf(separator), s.lastIndexOf(QLatin1Char(':')));
    return i < 0 ? s : s.mid(i + 1);
}

QString URLFileName(const QString& s)
{
    return LastURLPart(s, UsesForwardSlashes(s) ? QLatin1Char('/') : QLatin1Char('\\'));
}

QString ResolveURL(const QString& base, const QString& link)
{
    const UrlParts b(base);
    const UrlParts l(link);
    const QString& t = link;

    if (!l.Protocol.isEmpty())
        return link;
    if (t.startsWith(QLatin1StringView("\\\\")))
        return link;

    if (t.startsWith(QLatin1Char('/'))) {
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
    return ToForwardSlashes(b.ProtocolPrefix() % b.Host % path % QLatin1Char('/') %
                            QStringView(t).mid(restStart));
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
