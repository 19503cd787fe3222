/*
 * Finds how a blog can be published to, starting from the address the user typed. discover first
 * looks for the WordPress REST root in four places, in order. These are the home page's Link
 * header, a <link> in the page, the RSD document named by EditURI, and a rest_route=/ probe that
 * must answer as a REST index. It then runs BlogDiscovery through a PageFetcher to find an XML-RPC
 * endpoint, and sends system.listMethods to it to see whether the host blocks it. The result lists
 * usable services first; cancellation always passes through to the caller.
 */
#include "ServiceDiscovery.h"

#include "BlogClient.h"
#include "BlogDiscovery.h"
#include "HtmlEntities.h"
#include "MarletError.h"
#include "PageFetcher.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {

// The rel value that names the REST root, both in Link headers and in <link> elements.
const QString kApiRel = QStringLiteral("https://api.w.org/");

// The href of the page's first <link> whose rel is `relValue`.
QString linkHref(const QString& page, const QString& relValue)
{
    static const QRegularExpression link(QStringLiteral("<link\\b[^>]*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rel(QStringLiteral("\\brel\\s*=\\s*[\"']([^\"']*)[\"']"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression href(QStringLiteral("\\bhref\\s*=\\s*[\"']([^\"']*)[\"']"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (auto it = link.globalMatch(page); it.hasNext();) {
        const QString element = it.next().captured(0);
        const auto r = rel.match(element);
        if (r.hasMatch() && r.captured(1).compare(relValue, Qt::CaseInsensitive) == 0) {
            const auto h = href.match(element);
            if (h.hasMatch())
                return HtmlEntities::DecodeCharacterReferences(h.captured(1));
        }
    }
    return QString();
}

bool isWebAddress(const QUrl& url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// A REST index answers with the namespaces it serves.
bool isRestIndex(const HttpResponse& r)
{
    // A failed answer, a body that is not JSON, or one without a "namespaces" array all give
    // false.
    if (!r.ok())
        return false;
    const QJsonArray namespaces =
        QJsonDocument::fromJson(r.body).object().value(QLatin1String("namespaces")).toArray();
    return namespaces.contains(QJsonValue(QStringLiteral("wp/v2")));
}

} // namespace

namespace ServiceDiscovery {

QString restRootOfLinkHeader(const QByteArray& header, const QUrl& base)
{
    static const QRegularExpression entry(QStringLiteral("<([^>]*)>\\s*((?:;\\s*[^;,]*)*)"));
    static const QRegularExpression rel(QStringLiteral("\\brel\\s*=\\s*\"?([^\";,]*)\"?"),
                                        QRegularExpression::CaseInsensitiveOption);
    for (auto it = entry.globalMatch(QString::fromUtf8(header)); it.hasNext();) {
        const auto m = it.next();
        const auto r = rel.match(m.captured(2));
        if (r.hasMatch() && r.captured(1).split(QLatin1Char(' ')).contains(kApiRel)) {
            const QUrl url = base.resolved(QUrl(m.captured(1)));
            if (isWebAddress(url))
                return url.toString();
        }
    }
    return QString();
}

Found discover(const QString& addressText, const HttpLimits& limits)
{
    Found found;
    QString address = addressText.trimmed();
    if (!address.contains(QLatin1String("://")))
        address.prepend(QStringLiteral("http://"));
    found.address = address;
    HttpTransport http(limits);

    // WordPress REST.
    QString restRoot;
    QString pageFailure;
    QUrl base(address);
    try {
        const HttpResponse home = http.get(base, {{"Accept", "text/html, */*"}});
        if (home.ok()) {
            // From here on, base is the address after redirects. Relative links and the XML-RPC
            // search therefore start where the site actually answered.
            base = home.url;
            restRoot = restRootOfLinkHeader(home.header("Link"), base);
            // Only the first 4 MiB of the page are searched.
            const QString page = QString::fromUtf8(home.body.left(4 << 20));
            if (restRoot.isEmpty())
                if (const QString href = linkHref(page, kApiRel); !href.isEmpty())
                    if (const QUrl url = base.resolved(QUrl(href)); isWebAddress(url))
                        restRoot = url.toString();
            if (restRoot.isEmpty())
                if (const QString rsd = linkHref(page, QStringLiteral("EditURI")); !rsd.isEmpty()) {
                    // A network error here throws into the MarletError handler, which records it
                    // as pageFailure and so skips the XML-RPC search.
                    const HttpResponse doc = http.get(base.resolved(QUrl(rsd)));
                    static const QRegularExpression api(
                        QStringLiteral("<api\\b[^>]*\\bname\\s*=\\s*\"WP-API\"[^>]*>"));
                    static const QRegularExpression link(
                        QStringLiteral("\\bapiLink\\s*=\\s*\"([^\"]*)\""));
                    // The api element named WP-API is searched in the first 1 MiB; its apiLink is
                    // decoded, resolved against base, and kept only if it is an http(s) address.
                    const auto a = api.match(QString::fromUtf8(doc.body.left(1 << 20)));
                    if (doc.ok() && a.hasMatch())
                        if (const auto l = link.match(a.captured(0)); l.hasMatch())
                            if (const QUrl url = base.resolved(
                                    QUrl(HtmlEntities::DecodeCharacterReferences(l.captured(1))));
                                isWebAddress(url))
                                restRoot = url.toString();
                }
        } else {
            pageFailure = QStringLiteral("The page answered HTTP %1.").arg(home.status);
        }
        // The probe runs only when the home page answered successfully and none of the three
        // lookups found a root.
        if (restRoot.isEmpty() && pageFailure.isEmpty()) {
            // Sites without pretty links serve the API as a query parameter.
            QUrl probe = base;
            QUrlQuery q(probe);
            q.addQueryItem(QStringLiteral("rest_route"), QStringLiteral("/"));
            probe.setQuery(q);
            if (isRestIndex(http.get(probe)))
                restRoot = probe.toString();
        }
    } catch (const XmlRpcCancelledError&) {
        throw;
    } catch (const MarletError& e) {
        pageFailure = e.message();
    }
    if (!restRoot.isEmpty()) {
        FoundService s;
        s.kind = ServiceKind::WordPressRest;
        s.address = restRoot;
        found.services.append(s);
    }

    // XML-RPC, and whether it answers at all.
    if (pageFailure.isEmpty()) {
        PageFetcher fetcher;
        fetcher.TimeoutSeconds = limits.timeoutSeconds;
        // The fetcher takes its timeout from the same limits, and discovery starts from the
        // possibly redirected base.
        const DiscoveryResult r = BlogDiscovery::Discover(base.toString(), fetcher, QString());
        if (r.Code != 0) {
            FoundService s;
            s.kind = ServiceKind::XmlRpc;
            // A full endpoint address is used as it stands; otherwise one is built from host, port
            // and path.
            s.address = r.EndPointAddress.contains(QLatin1String("://"))
                            ? r.EndPointAddress
                            : XmlRpcClient::address(r.Host, r.Port, r.EndPoint);
            s.apiCode = r.Code;
            s.blogId = r.BlogID;
            try {
                const HttpResponse answer = http.send(
                    "POST", QUrl(s.address), {{"Content-Type", "text/xml"}},
                    QByteArrayLiteral("<?xml version=\"1.0\"?><methodCall><methodName>"
                                      "system.listMethods</methodName><params/></methodCall>"));
                const QByteArray type = answer.header("Content-Type").toLower();
                // 403 and 405, or an HTML answer, mean the endpoint exists but the host blocks it;
                // a network error below counts as blocked as well.
                if (answer.status == 403 || answer.status == 405) {
                    s.blocked = true;
                    s.note = QStringLiteral("The XML-RPC interface answers HTTP %1: the host "
                                            "blocks it.")
                                 .arg(answer.status);
                } else if (type.contains("html")) {
                    s.blocked = true;
                    s.note = QStringLiteral("The XML-RPC interface answers with a web page: the "
                                            "host blocks it.");
                }
            } catch (const XmlRpcCancelledError&) {
                throw;
            } catch (const MarletError& e) {
                s.blocked = true;
                s.note = e.message();
            }
            // The REST hint is added only when a REST root was found.
            if (s.blocked && !restRoot.isEmpty())
                s.note += QStringLiteral(" Use WordPress's REST interface instead.");
            found.services.append(s);
        } else if (restRoot.isEmpty()) {
            found.failure = r.FailureReason;
        }
    } else {
        found.failure = pageFailure;
    }
    // Usable services first; REST before XML-RPC among them.
    std::stable_sort(found.services.begin(), found.services.end(),
                     [](const FoundService& a, const FoundService& b) {
                         // false sorts before true, so unblocked services come first. The stable
                         // sort keeps REST, appended first, ahead of XML-RPC when both are usable.
                         return int(a.blocked) < int(b.blocked);
                     });
    return found;
}

} // namespace ServiceDiscovery
