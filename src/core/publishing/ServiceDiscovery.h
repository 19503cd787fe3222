#pragma once

#include "BlogService.h"
#include "HttpTransport.h"

#include <QList>
#include <QString>

// One way to reach a blog that discovery found.
struct FoundService
{
    ServiceKind kind = ServiceKind::XmlRpc;
    // WordPress REST: the API root ("https://blog/wp-json/" or "https://blog/?rest_route=/");
    // XML-RPC: the endpoint's address.
    QString address;
    int apiCode = 0; // XML-RPC: the API code
    QString blogId;
    // The interface is there but refuses calls (403, 405 or a web page instead of an answer).
    bool blocked = false;
    QString note; // why it is blocked, in words
};

// Finds every way to reach a blog from its home page address: WordPress's REST API (the Link
// header rel="https://api.w.org/", the page's own link of that kind, the RSD entry "WP-API", or
// the ?rest_route=/ form for sites without pretty links) and the XML-RPC interface
// (BlogDiscovery). Services that can be used come first, REST before XML-RPC. Blocks in the
// calling thread (a job's worker thread or the command line).
namespace ServiceDiscovery {

struct Found
{
    QString address; // the address as used: trimmed, "http://" put in front when it had none
    QList<FoundService> services;
    QString failure; // why nothing usable was found; empty otherwise
};

Found discover(const QString& address, const HttpLimits& limits = {});

// The REST root a Link header names (several links, comma-separated); empty when none.
QString restRootOfLinkHeader(const QByteArray& header, const QUrl& base);

} // namespace ServiceDiscovery
