/*
 * Looks up the facts of hosted services by API code in one constant table. Each lookup is a linear
 * scan that returns the first matching row. An unknown code gives an empty string or 0, and the
 * two fixed addresses come from their own constants.
 */
#include "HostedBlogs.h"

namespace {

// One row: the API code, its end point without protocol, and the domain of the blogs it hosts,
// which may be empty.
struct ServiceFacts
{
    int code;
    const char* endPoint;     // host + path
    const char* hostedDomain; // "" when the service hosts no blogs of its own
};

// Row order decides HostedBlogCode, which returns the first domain found in the address; codes 11
// and 16 share an end point but not a domain.
constexpr ServiceFacts kServices[] = {
    {11, "www.blogware.com/xmlrpc.cgi", ".blogware.com"},
    {16, "www.blogware.com/xmlrpc.cgi", ".blogharbor.com"},
    {15, "www.squarespace.com/do/process/external/PostInterceptor", ".squarespace.com"},
    {10, "www.blogger.com/api", ".blogspot.com"},
    {12, "www.typepad.com/t/api", ".typepad.com"},
    // The user replaces the host with their own server's.
    {13, "yourblog.example.com/wordpress/xmlrpc.php", ""},
    {14, "", ""},
};

const char kTypePadGenerator[] = "http://www.typepad.com/";
const char kBlogwareAdmin[] = "http://www.blogware.com/admin/index.cgi/cmd=select_blog&blog_id=";

} // namespace

namespace HostedBlogs {

QString PresetEndPoint(int code)
{
    for (const ServiceFacts& s : kServices)
        if (s.code == code)
            return QString::fromLatin1(s.endPoint);
    return QString();
}

int HostedBlogCode(const QString& lowerAddress)
{
    for (const ServiceFacts& s : kServices) {
        // Rows with an empty domain are skipped; otherwise contains("") would match every address.
        if (*s.hostedDomain && lowerAddress.contains(QLatin1String(s.hostedDomain)))
            return s.code;
    }
    return 0;
}

QString HostedBlogDomain(int code)
{
    for (const ServiceFacts& s : kServices)
        if (s.code == code)
            return QString::fromLatin1(s.hostedDomain);
    return QString();
}

QString TypePadGeneratorAddress()
{
    return QString::fromLatin1(kTypePadGenerator);
}

QString BlogwareAdminAddress()
{
    return QString::fromLatin1(kBlogwareAdmin);
}

} // namespace HostedBlogs
