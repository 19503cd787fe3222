#pragma once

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
// The link made absolute against the base address.
QString ResolveURL(const QString& base, const QString& link);
// The HTML with the HREF of every A tag and the SRC of every IMG tag made absolute against
// the base; the HTML unchanged for an empty base. Same as
// RelativeLinkFixer::FixRelativeURLs.
QString FixRelativeURLs(const QString& baseURL, const QString& html);
// The source address of the browser cache entry whose local file is `fileName`. No browser
// cache that a program may enumerate exists on the platforms we build for, so the answer is
// empty, which callers take as "no address known".
QString CacheFileToURL(const QString& fileName);

} // namespace Urls
