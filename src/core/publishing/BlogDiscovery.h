#pragma once

#include <QDeadlineTimer>
#include <QString>

class PageFetcher;

// Pages of the publisher wizard, in order; None: no page chosen.
enum class WizardPage
{
    None = 0,
    RSD = 1,
    BlogServer = 2,
    Login = 3,
    SelectBlog = 4,
    Finished = 5
};

// What discovery found from the address at which a blog is read.
struct DiscoveryResult
{
    // False when the address was empty: nothing was tried and nothing should change.
    bool Attempted = false;
    // The address as used: trimmed, with "http://" put in front when it had no "://".
    QString Address;
    // The API code found; 0 when discovery failed.
    int Code = 0;
    // The XML-RPC end point as host + path (no protocol for presets, as given by the RSD
    // document otherwise), and its parts by SplitEndpointURL.
    QString EndPointAddress;
    QString Host;
    QString EndPoint;
    // 443 when the end point (or, for hosted and generator matches, the blog address) is https.
    int Port = 80;
    QString BlogID;
    // The user name taken from a hosted blog's address when the caller had none; else empty.
    QString UserName;
    // Where "Next >" goes: BlogServer after a generator match of code 13, Login after any other
    // success, None after a failure (the page after the first follows).
    WizardPage NextPage = WizardPage::None;
    // "Success." ... or "Unable to discover Blog information." with the reason ...
    QString StatusText;
    // Why discovery failed, in words: the page did not answer (and the error), the page is no
    // blog page, or it names no readable interface; empty on success.
    QString FailureReason;
};

// Finds a blog's XML-RPC interface from its address: hosted-blog domains first (no request),
// then the page's generator element, then its EditURI link and the RSD document behind it.
// Any error (unreachable page, not HTML, not XML) ends the search as a failure with its reason.
// Only http and https addresses are followed.
namespace BlogDiscovery {

DiscoveryResult Discover(const QString& addressText, PageFetcher& fetcher,
                         const QString& currentUserName);

// The RSD rules on a fetched document: code, end point address and blog identifier.
struct RsdEntry
{
    int Code = 0;
    QString ApiLink;
    QString BlogID;
};
// Throws MarletError when the document is no readable description, is nested too deeply, takes
// past the deadline or names a chosen interface at an address that is not http or https.
RsdEntry ReadRsd(const QByteArray& document,
                 const QDeadlineTimer& deadline = QDeadlineTimer(QDeadlineTimer::Forever));

} // namespace BlogDiscovery
