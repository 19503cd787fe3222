#pragma once

#include <QList>
#include <QString>

#include <utility>

// Splitting, resolving and rewriting addresses. Comparisons that ignore case do so for the
// ASCII letters only.
namespace Urls {

// S without its first character when that is "/" or "\".
QString StripLeadingSlash(const QString& s);
// S without its last character when that is "/" or "\".
QString StripTrailingSlash(const QString& s);
// S with every "\" replaced by "/".
QString ToForwardSlashes(const QString& s);
// True when S contains "/" or contains no "\".
bool UsesForwardSlashes(const QString& s);
// The parts before and after the first "?" (S and empty when there is none).
std::pair<QString, QString> SplitQuery(const QString& s);
// The parts before and after the first "#" (S and empty when there is none).
std::pair<QString, QString> SplitBookmark(const QString& s);
// The text before the first "://"; "http" for a text beginning with "//"; else empty.
QString DetectProtocol(const QString& s);
// The host part of S (see UrlParts::Parse for how it is used).
QString ExtractHost(const QString& s, const QString& protocol);
// The separator alone for an empty S; S + separator when S does not end with it; else S.
QString EnsureTrailingSeparator(const QString& s, QChar separator);
// The text after the last separator or ":" in S; all of S when neither occurs.
QString LastURLPart(const QString& s, QChar separator);
// LastURLPart with "/" when S uses forward slashes, else with "\".
QString URLFileName(const QString& s);
// The link made absolute against the base address. A link with a scheme ("mailto:", "data:")
// stays as it is; a bookmark alone ("#s2") points into the base.
QString ResolveURL(const QString& base, const QString& link);
// True when the link starts with a scheme: a letter, then letters, digits, "+", "-" or ".", then
// ":". A single letter before ":" is a drive ("C:"), not a scheme.
bool HasScheme(const QString& link);
// The link as a browser resolves it against the page it sits in: a link with a scheme stays, a
// bookmark alone ("#s2") points into the page, anything else is resolved by RFC 3986 and
// percent-encoded where needed. Without a page, or against a local path such as "C:\docs",
// the link stays or is resolved as ResolveURL does.
QString ResolveLink(const QString& page, const QString& link);
// A web or file address as it is stored: a valid URI, with blanks and other characters that
// need it percent-encoded and existing escapes kept. Other text is returned as it is.
QString EncodedAddress(const QString& url);
// The last path segment of an address as readable text: percent escapes decoded, no query or
// bookmark. Empty when the address names no file.
QString ReadableFileName(const QString& url);
// The HTML with every address it holds made absolute against the base (see
// RelativeLinkFixer::FixRelativeURLs); the HTML unchanged for an empty base.
QString FixRelativeURLs(const QString& baseURL, const QString& html);
// One candidate of a SRCSET attribute: its address and its descriptor ("800w", "2x", or empty).
struct SrcsetCandidate
{
    QString URL;
    QString Descriptor;
};
// The candidates of a SRCSET value as browsers read it (an address may hold commas, as data:
// addresses do).
QList<SrcsetCandidate> ParseSrcset(const QString& value);
QString JoinSrcset(const QList<SrcsetCandidate>& candidates);
// How large a candidate is by its descriptor: the width for "800w", the density times 10,000
// for "2x" (so that widths and densities never mix up within one set), 1 for none.
double SrcsetSize(const QString& descriptor);

// The source address of the browser cache entry whose local file is `fileName`. No browser
// cache that a program may enumerate exists on the platforms we build for, so the answer is
// empty, which callers take as "no address known".
QString CacheFileToURL(const QString& fileName);

} // namespace Urls
