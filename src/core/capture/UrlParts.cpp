/*
 * Splits one address into its parts by running the Urls helpers in a fixed order over a working
 * copy: query, protocol, bookmark, host, then file name. Each step removes what it took before the
 * next one looks.
 */
#include "UrlParts.h"

#include "Html.h"
#include "Urls.h"

#include <QStringBuilder>

using namespace Urls;

UrlParts::UrlParts(const QString& url)
{
    if (!url.isEmpty()) {
        URL = url;
        Parse();
    }
}

void UrlParts::Clear()
{
    Protocol.clear();
    Host.clear();
    Path.clear();
    FileName.clear();
    Query.clear();
    ForwardSlashes = false;
    URL.clear();
    Bookmark.clear();
}

void UrlParts::Parse()
{
    // URL is kept across Clear, which empties it too.
    const QString url = URL;
    Clear();
    URL = url;

    auto [w, query] = SplitQuery(URL);
    Query = query;
    Protocol = DetectProtocol(w);
    if (!Protocol.isEmpty()) {
        const QString prefix = ProtocolPrefix();
        if (Html::FindTextCI(w.left(prefix.size()), prefix) == 0)
            w.remove(0, prefix.size());
        else if (w.startsWith(QLatin1StringView("//")))
            w.remove(0, 2);
    }
    ForwardSlashes = UsesForwardSlashes(w);

    // A bookmark is sought in the query when there is one, else in the rest, so "a?b#c" gives
    // query "b" and bookmark "c".
    if (!Query.isEmpty()) {
        auto [q, bookmark] = SplitBookmark(Query);
        Query = q;
        Bookmark = bookmark;
    } else {
        auto [rest, bookmark] = SplitBookmark(w);
        w = rest;
        Bookmark = bookmark;
    }

    QChar separator = QLatin1Char('\\');
    if (ForwardSlashes) {
        Host = ExtractHost(w, Protocol);
        if (!Host.isEmpty())
            w.remove(0, Host.size());
        separator = QLatin1Char('/');
    }

    FileName = LastURLPart(w, separator);
    // A last segment without a dot is a directory unless a query follows: "/docs/readme" gives
    // path "/docs/readme/" and no file name.
    if (!FileName.contains(QLatin1Char('.')) && Query.isEmpty()) {
        FileName.clear();
        w = EnsureTrailingSeparator(w, separator);
    } else {
        w.chop(FileName.size());
    }

    Path = w;
    if (!Host.isEmpty() && Path.isEmpty())
        Path = separator;
}

QString UrlParts::ProtocolPrefix() const
{
    return Protocol.isEmpty() ? QString() : Protocol % QLatin1StringView("://");
}

QString UrlParts::QueryPart() const
{
    return Query.isEmpty() ? QString() : QLatin1Char('?') % Query;
}
