#pragma once

#include "BlogService.h"
#include "HttpSession.h"

#include <QList>
#include <QString>
#include <QUrl>

// Which hosted services a blog's address speaks: Blogger by its host, Ghost by its Admin API's
// site answer, Micropub by the links of the page. The wizard calls discover() in a job and
// offers what it returns, in that order.
namespace HostedDiscovery {

// The Micropub and IndieAuth addresses of a user's page.
struct MicropubLinks
{
    QString micropub;
    QString authorization;
    QString token;
    QString metadata;
    QString issuer;

    bool canSignIn() const { return !authorization.isEmpty() && !token.isEmpty(); }
};

// The rel="…" addresses of a page: Link headers first, then <link> (and <a>) elements, each
// made absolute against the page's address.
QStringList linksOf(const HttpAnswer& page, const QString& rel);

// Reads the page at `address` and, when it names one, its IndieAuth metadata.
MicropubLinks micropubLinks(HttpSession& http, const QString& address);

bool isBloggerHost(const QUrl& address);
// The Ghost blog's title when the address runs Ghost (its Admin API's site answer), else null.
QString ghostSiteTitle(HttpSession& http, const QString& address);

// Everything found, as settings ready for the service factory (kind, site, options); the
// secret is the caller's. Failures of single probes are not errors: they find nothing.
QList<ServiceSettings> discover(const QString& address, HttpSession& http);
QList<ServiceSettings> discover(const QString& address, const XmlRpcCancelToken& cancel = {});

} // namespace HostedDiscovery
