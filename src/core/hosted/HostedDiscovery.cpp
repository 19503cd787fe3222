/*
 * Finds out which hosted services an address can be used with. discover() adds a scheme when the
 * address has none and recognizes Blogger by host name alone. It then probes the address for a
 * Ghost site answer and for Micropub links, returning one ServiceSettings per service found, in
 * that order. Ordinary errors from a probe are swallowed, so one failing probe does not hide
 * another, while cancellation passes through. linksOf() collects rel links from both Link headers
 * and HTML, and micropubLinks() adds the IndieAuth endpoints, preferring a checked metadata
 * document.
 */
#include "HostedDiscovery.h"

#include "GhostService.h"
#include "MarletError.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace HostedDiscovery {
namespace {

QString attribute(const QString& tag, const QString& name)
{
    // Takes double-quoted, single-quoted or bare values: for `rel='micropub me'`, group 2 holds
    // "micropub me".
    const QRegularExpression re(
        QStringLiteral("\\b%1\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))").arg(name),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(tag);
    if (!m.hasMatch())
        return QString();
    // capturedStart tells which group took part, so an empty quoted value "" returns an empty
    // string instead of falling through.
    for (int i = 1; i <= 3; ++i)
        if (m.capturedStart(i) >= 0)
            return m.captured(i);
    return QString();
}

bool relHas(const QString& rels, const QString& rel)
{
    // rel holds space-separated words, compared ignoring case: "Micropub  me" contains both
    // micropub and me.
    const QStringList words = rels.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words)
        if (word.compare(rel, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString decodeEntities(QString text)
{
    // Only these three entities are decoded; "?a=1&amp;b=2" becomes "?a=1&b=2".
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    return text;
}

HttpAnswer get(HttpSession& http, const QString& address)
{
    HttpRequest request;
    request.url = QUrl(address, QUrl::TolerantMode);
    // linksOf() resolves relative hrefs against the answer's url.
    request.followRedirects = true;
    request.setHeader("Accept", "text/html, application/json;q=0.9, */*;q=0.5");
    return http.send(request);
}

} // namespace

QStringList linksOf(const HttpAnswer& page, const QString& rel)
{
    QStringList found;
    // Relative hrefs are resolved against the page, empty ones are skipped, and duplicates are
    // kept once, in first-seen order.
    auto add = [&](const QString& href) {
        const QString absolute =
            page.url.resolved(QUrl(href.trimmed())).toString(QUrl::FullyEncoded);
        if (!href.trimmed().isEmpty() && !found.contains(absolute))
            found.append(absolute);
    };
    static const QRegularExpression linkValue(QStringLiteral("<([^>]*)>([^<]*)"));
    for (const QByteArray& header : page.headerValues("Link")) {
        auto it = linkValue.globalMatch(QString::fromUtf8(header));
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            if (relHas(attribute(m.captured(2), QStringLiteral("rel")), rel))
                add(m.captured(1));
        }
    }
    // Only <link> and <a> start tags that carry attributes are examined.
    static const QRegularExpression element(QStringLiteral("<(?:link|a)\\s[^>]*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString html = QString::fromUtf8(page.body);
    auto it = element.globalMatch(html);
    while (it.hasNext()) {
        const QString tag = it.next().captured(0);
        if (relHas(attribute(tag, QStringLiteral("rel")), rel))
            add(decodeEntities(attribute(tag, QStringLiteral("href"))));
    }
    return found;
}

MicropubLinks micropubLinks(HttpSession& http, const QString& address)
{
    const HttpAnswer page = get(http, address);
    // Only the page fetch throws; a failing metadata request just leaves the endpoints to the
    // fallback below.
    if (!page.ok())
        throw MarletError(QStringLiteral("%1: HTTP %2").arg(address).arg(page.status));
    MicropubLinks links;
    links.micropub = linksOf(page, QStringLiteral("micropub")).value(0);
    links.metadata = linksOf(page, QStringLiteral("indieauth-metadata")).value(0);
    if (!links.metadata.isEmpty()) {
        HttpRequest request;
        request.url = QUrl(links.metadata);
        request.setHeader("Accept", "application/json");
        const HttpAnswer answer = http.send(request);
        const QJsonObject metadata = answer.json();
        const QString issuer = metadata.value(QStringLiteral("issuer")).toString();
        // The issuer must be a prefix of the metadata's own address, or the metadata is not
        // the server's.
        if (answer.ok() && !issuer.isEmpty() && links.metadata.startsWith(issuer)) {
            links.issuer = issuer;
            links.authorization =
                metadata.value(QStringLiteral("authorization_endpoint")).toString();
            links.token = metadata.value(QStringLiteral("token_endpoint")).toString();
        }
    }
    // When no accepted metadata gave the endpoints, the page's own rel links are used.
    if (links.authorization.isEmpty())
        links.authorization = linksOf(page, QStringLiteral("authorization_endpoint")).value(0);
    if (links.token.isEmpty())
        links.token = linksOf(page, QStringLiteral("token_endpoint")).value(0);
    return links;
}

bool isBloggerHost(const QUrl& address)
{
    const QString host = address.host().toLower();
    // Blogs live on blogspot.com and, for older ones, on its country domains.
    static const QRegularExpression blogspot(
        QStringLiteral("\\.blogspot\\.(com|[a-z]{2}|co\\.[a-z]{2}|com\\.[a-z]{2})$"));
    return host == QLatin1String("blogger.com") || host.endsWith(QLatin1String(".blogger.com")) ||
           blogspot.match(host).hasMatch();
}

QString ghostSiteTitle(HttpSession& http, const QString& address)
{
    HttpRequest request;
    request.url = GhostService::adminAddress(address).resolved(QUrl(QStringLiteral("site/")));
    request.setHeader("Accept", "application/json");
    request.setHeader("Accept-Version", "v5.0");
    const HttpAnswer answer = http.send(request);
    // Any failure means "not Ghost" and returns a null string.
    if (!answer.ok())
        return QString();
    const QJsonObject site = answer.json().value(QStringLiteral("site")).toObject();
    if (site.isEmpty())
        return QString();
    const QString title = site.value(QStringLiteral("title")).toString();
    // A Ghost site without a title still counts: it gets an empty but non-null string.
    return title.isNull() ? QStringLiteral("") : title;
}

QList<ServiceSettings> discover(const QString& address, HttpSession& http)
{
    QString site = address.trimmed();
    if (!site.contains(QLatin1String("://")))
        site.prepend(QStringLiteral("https://"));
    QList<ServiceSettings> found;
    const QUrl url(site, QUrl::TolerantMode);
    // Blogger is added without any request.
    if (isBloggerHost(url)) {
        ServiceSettings blogger;
        blogger.kind = ServiceKind::Blogger;
        blogger.site = site;
        found.append(blogger);
    }
    try {
        const QString title = ghostSiteTitle(http, site);
        if (!title.isNull()) {
            ServiceSettings ghost;
            ghost.kind = ServiceKind::Ghost;
            ghost.site = site;
            ghost.options.insert(QStringLiteral("title"), title);
            found.append(ghost);
        }
    } catch (const XmlRpcCancelledError&) {
        throw;
    } catch (const MarletError&) {
    }
    try {
        const MicropubLinks links = micropubLinks(http, site);
        if (!links.micropub.isEmpty()) {
            ServiceSettings micropub;
            micropub.kind = ServiceKind::Micropub;
            micropub.site = site;
            micropub.options.insert(QStringLiteral("micropubEndpoint"), links.micropub);
            micropub.options.insert(QStringLiteral("authorizationEndpoint"), links.authorization);
            micropub.options.insert(QStringLiteral("tokenEndpoint"), links.token);
            micropub.options.insert(QStringLiteral("issuer"), links.issuer);
            found.append(micropub);
        }
    } catch (const XmlRpcCancelledError&) {
        throw;
    } catch (const MarletError&) {
    }
    return found;
}

QList<ServiceSettings> discover(const QString& address, const XmlRpcCancelToken& cancel)
{
    HttpSession http;
    http.setCancelToken(cancel);
    // This overload uses its own session with a 30-second timeout and an 8 MiB cap on each answer.
    http.timeoutSeconds = 30;
    http.maxAnswerBytes = 8 * 1024 * 1024;
    return discover(address, http);
}

} // namespace HostedDiscovery
