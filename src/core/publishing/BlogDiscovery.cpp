/*
 * Works out a blog's XML-RPC interface from its address in up to three steps: a hosted-blog domain
 * gives a preset end point with no request, otherwise the fetched page's generator element names
 * the software, otherwise its EditURI link leads to an RSD document that ReadRsd reads. Discover
 * catches every error and decides only from what was found before it. A nonzero code gives a
 * success with host, end point, port and next wizard page. A zero code gives a failure, whose
 * reason is chosen by how far the search got (page read, link found, error text).
 */
#include "BlogDiscovery.h"

#include "BlogClient.h"
#include "HostedBlogs.h"
#include "Html.h"
#include "HtmlEntities.h"
#include "MarletError.h"
#include "PageFetcher.h"
#include "RsdReader.h"
#include "UrlParts.h"
#include "Urls.h"

#include <QStringDecoder>
#include <QUrl>

namespace {

// Server-type codes as they go into DiscoveryResult::Code; the plain interface codes 1 to 3 are
// written as literals below.
constexpr int kBlogger = 10;
constexpr int kBlogware = 11;
constexpr int kTypePad = 12;
constexpr int kWordPress = 13;

// Page text: UTF-8 when the bytes are valid UTF-8, else one character per byte as Windows-1252
// would show them for the ASCII markers we look for.
QString pageText(const QByteArray& bytes)
{
    // A decoder error falls back to reading each byte as one Latin-1 character, so the ASCII
    // markers searched for later are still found.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return text;
}

bool isHttps(const QString& address)
{
    return address.trimmed().startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

} // namespace

namespace BlogDiscovery {

RsdEntry ReadRsd(const QByteArray& document, const QDeadlineTimer& deadline)
{
    RsdEntry entry;
    // Reading is bounded by the caller's deadline, which defaults to no limit.
    const RsdDocument rsd = RsdReader::read(document, deadline);
    const QString& engine = rsd.EngineName;
    int code = 0;
    // An engine name fixes the code first. When it matches, the first api entry is taken whatever
    // its name.
    if (engine.compare(QLatin1String("Blogger"), Qt::CaseInsensitive) == 0)
        code = kBlogger;
    else if (engine.compare(QLatin1String("TypePad"), Qt::CaseInsensitive) == 0)
        code = kTypePad;
    else if (engine.compare(QLatin1String("Blogware"), Qt::CaseInsensitive) == 0)
        code = kBlogware;
    else if (engine.toUpper().contains(QLatin1String("MOVABLE TYPE")))
        code = 3;

    for (const RsdApi& api : rsd.Apis) {
        // Without an engine match, api entries with other names are skipped until one is named
        // MovableType, MetaWeblog or Blogger.
        if (code == 0) {
            const QString& name = api.Name;
            if (name.compare(QLatin1String("MovableType"), Qt::CaseInsensitive) == 0)
                code = 3;
            else if (name.compare(QLatin1String("MetaWeblog"), Qt::CaseInsensitive) == 0)
                code = 2;
            else if (name.compare(QLatin1String("Blogger"), Qt::CaseInsensitive) == 0)
                code = 1;
        }
        if (code != 0) {
            // The link is checked only for the entry that is chosen. An unusable link throws
            // rather than falling through to a later entry.
            if (!RsdReader::isWebAddress(api.ApiLink))
                throw MarletError(
                    QStringLiteral("The interface address \"%1\" is not an http or https address.")
                        .arg(api.ApiLink));
            entry.Code = code;
            entry.ApiLink = api.ApiLink;
            entry.BlogID = api.BlogID;
            return entry;
        }
    }
    // An engine name alone, without any api entry, still names the server type.
    entry.Code = code;
    return entry;
}

DiscoveryResult Discover(const QString& addressText, PageFetcher& fetcher,
                         const QString& currentUserName)
{
    DiscoveryResult r;
    QString address = addressText.trimmed();
    if (address.isEmpty())
        return r;
    if (!address.contains(QLatin1String("://")))
        address.prepend(QStringLiteral("http://"));
    r.Attempted = true;
    r.Address = address;

    int code = 0;
    QString endPointAddress;
    QString blogID;
    QString reason;
    bool pageRead = false;
    bool linkFound = false;
    try {
        // Matching is done on the lowercased address, so the letter case of the domain does not
        // matter.
        const int hosted = HostedBlogs::HostedBlogCode(address.toLower());
        if (hosted != 0) {
            code = hosted;
            endPointAddress = HostedBlogs::PresetEndPoint(hosted);
            // A user name already given is kept. Otherwise the host's first label is used:
            // "alice.example.com" gives "alice", and a host without a dot gives none.
            if (currentUserName.isEmpty()) {
                QString host, path;
                BlogClient::SplitEndpointURL(address, host, path);
                const qsizetype dot = host.indexOf(QLatin1Char('.'));
                if (dot >= 0)
                    r.UserName = host.left(dot);
            }
        } else {
            const QString page = pageText(fetcher.Get(address));
            pageRead = true;
            // The search is case-sensitive and needs double quotes, so a page written as
            // name='generator' is not matched here.
            const qsizetype gen = page.indexOf(QLatin1String("name=\"generator\""));
            if (gen >= 0) {
                QString element;
                qsizetype from = -1, to = -1;
                // Takes the <meta ...> element around the match so that its content attribute can
                // be read.
                Html::FindEnclosing(page, QStringLiteral("<meta"), QStringLiteral(">"), gen,
                                    element, from, to);
                const QString content =
                    Html::AttributeValue(element, QStringLiteral("<meta"), QStringLiteral(">"),
                                         QStringLiteral("content="));
                if (!content.isEmpty()) {
                    if (content.compare(QLatin1String("Blogger"), Qt::CaseInsensitive) == 0) {
                        code = kBlogger;
                        endPointAddress = HostedBlogs::PresetEndPoint(kBlogger);
                    } else if (content.compare(HostedBlogs::TypePadGeneratorAddress(),
                                               Qt::CaseInsensitive) == 0) {
                        code = kTypePad;
                        endPointAddress = HostedBlogs::PresetEndPoint(kTypePad);
                    } else if (content.toUpper().startsWith(QLatin1String("WORDPRESS"))) {
                        code = kWordPress;
                        const UrlParts info(address);
                        endPointAddress = Urls::StripTrailingSlash(info.Host + info.Path);
                        if (endPointAddress.isEmpty())
                            endPointAddress = HostedBlogs::PresetEndPoint(kWordPress);
                        else
                            endPointAddress += QStringLiteral("/xmlrpc.php");
                        // WordPress goes to the server page rather than straight to Login. The
                        // success branch below keeps this choice.
                        r.NextPage = WizardPage::BlogServer;
                    }
                }
            }
            // The EditURI link is followed only when the generator gave no code.
            if (code == 0) {
                const qsizetype rel = page.indexOf(QLatin1String("rel=\"EditURI\""));
                if (rel >= 0) {
                    QString element;
                    qsizetype from = -1, to = -1;
                    Html::FindEnclosing(page, QStringLiteral("<link"), QStringLiteral(">"), rel,
                                        element, from, to);
                    const QString href =
                        Html::AttributeValue(element, QStringLiteral("<link"), QStringLiteral(">"),
                                             QStringLiteral("href="));
                    if (!href.isEmpty()) {
                        linkFound = true;
                        // A relative link is taken relative to the page it came from.
                        const QString rsdAddress =
                            QUrl(address)
                                .resolved(QUrl(HtmlEntities::DecodeCharacterReferences(href)))
                                .toString();
                        // The RSD document's parsing gets the fetcher's timeout as its deadline.
                        const QDeadlineTimer deadline(std::chrono::seconds(fetcher.TimeoutSeconds));
                        const RsdEntry rsd = ReadRsd(fetcher.Get(rsdAddress), deadline);
                        // All three values are assigned only after ReadRsd returned. A throw
                        // leaves the code at 0 and records the reason.
                        code = rsd.Code;
                        endPointAddress = rsd.ApiLink;
                        blogID = rsd.BlogID;
                    }
                }
            }
        }
    } catch (const std::exception& e) {
        // Errors end discovery: whatever was found so far decides the outcome.
        const auto* marlet = dynamic_cast<const MarletError*>(&e);
        // A MarletError keeps its own message text; any other exception gives its what() text.
        reason = marlet ? marlet->message() : QString::fromLocal8Bit(e.what());
    }

    r.Code = code;
    if (code == 0) {
        // pageRead is false only when the page fetch threw, because a hosted match never reaches
        // this failure branch.
        if (!pageRead)
            r.FailureReason = QStringLiteral("The page did not answer: %1").arg(reason);
        else if (!linkFound)
            r.FailureReason = QStringLiteral(
                "The page is not a blog page: it names no blog software and no interface link.");
        else if (!reason.isEmpty())
            r.FailureReason =
                QStringLiteral("The interface link could not be followed: %1").arg(reason);
        else
            r.FailureReason =
                QStringLiteral("The interface link leads to no blog interface description.");
        r.NextPage = WizardPage::None;
        r.StatusText = QStringLiteral("Unable to discover Blog information.\r\n\r\n") +
                       r.FailureReason + QStringLiteral("\r\n\r\nProceed to Manual Setup.");
        return r;
    }
    r.EndPointAddress = endPointAddress;
    r.BlogID = blogID;
    BlogClient::SplitEndpointURL(endPointAddress, r.Host, r.EndPoint);
    const bool fromRsd = endPointAddress.contains(QLatin1String("://"));
    r.Port = (fromRsd ? isHttps(endPointAddress) : isHttps(address)) ? 443 : 80;
    r.StatusText = QStringLiteral("Success.\r\nBlog server found at ") + endPointAddress +
                   QStringLiteral("\r\nUsing ") + BlogClient::ApiName(code) +
                   QStringLiteral("\r\n\r\nProceed to Login.");
    if (r.NextPage == WizardPage::None)
        r.NextPage = WizardPage::Login;
    return r;
}

} // namespace BlogDiscovery
