/*
 * Talks to a Micropub site. It reads posts and categories with GET queries on the micropub
 * endpoint, and it creates, updates and deletes posts with JSON POSTs. Every call goes through
 * OAuthSession, which attaches and refreshes the bearer token. The endpoint comes from the
 * options, or is discovered once from the site and cached in m_settings together with a token
 * address for refreshes. Posts arrive as microformats source objects (postOfSource) and leave as
 * h-entry properties (propertiesOf). The category list a post was read with stays in its
 * serviceData, so publish can send only the categories added or removed since; the q=config answer
 * is fetched once and cached for upload's media endpoint.
 */
#include "MicropubService.h"

#include "BlogError.h"
#include "HostedDiscovery.h"
#include "MediaFile.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QUrlQuery>

namespace {

// Looks text up under the MicropubService context, so these strings are translated with the
// class's other messages.
QString tr(const char* text)
{
    return QCoreApplication::translate("MicropubService", text);
}

// Copies the list into a JSON array in the same order, the shape Micropub property values take.
QJsonArray stringsOf(const QStringList& list)
{
    QJsonArray array;
    for (const QString& s : list)
        array.append(s);
    return array;
}

// Merges categories and tags, trimmed, with blanks dropped and duplicates dropped regardless of
// case; the first spelling wins. Example: categories ["News"] and tags [" news ", "Qt", ""] give
// ["News", "Qt"].
QStringList namesOf(const BlogPost& post)
{
    QStringList names;
    for (const QString& name : post.categories + post.tags)
        if (!name.trimmed().isEmpty() && !names.contains(name.trimmed(), Qt::CaseInsensitive))
            names.append(name.trimmed());
    return names;
}

} // namespace

// The OAuth session keeps a reference to m_http and sends every request through it, so both must
// live as long as the service.
MicropubService::MicropubService(ServiceSettings settings, std::shared_ptr<TokenStore> tokens)
    : m_settings(std::move(settings)),
      m_oauth(m_http, std::move(tokens), QStringLiteral("The Micropub site"),
              tr("marlet-cli signin --service micropub --site ADDRESS, or Sign in in the "
                 "publisher's settings."))
{
    // The request timeout is the timeoutSeconds option, or 60 seconds when that option is absent.
    m_http.timeoutSeconds = m_settings.options.value(QStringLiteral("timeoutSeconds"), 60).toInt();
    // The first refresh address is the tokenEndpoint option, which may be empty; endpoint()
    // replaces it when discovery finds a token link. The client id and secret stay empty, so a
    // refresh uses the client id stored with the tokens.
    m_oauth.setRefreshClient(
        QUrl(m_settings.options.value(QStringLiteral("tokenEndpoint")).toString()), QString(),
        QString());
}

// Until config() has run, media upload is offered on trust; once the configuration is known, it is
// offered only when that configuration names a media endpoint.
BlogCapabilities MicropubService::capabilities() const
{
    BlogCapabilities caps = BlogCapability::Tags | BlogCapability::Drafts |
                            BlogCapability::EditPosts | BlogCapability::DeletePosts |
                            BlogCapability::PostTitles | BlogCapability::FeaturedImage;
    // Pictures go through the media endpoint, where the site has one; without it a picture is
    // still sent as an address.
    if (!m_configRead || !m_config.value(QStringLiteral("media-endpoint")).toString().isEmpty())
        caps |= BlogCapability::MediaUpload;
    return caps;
}

// Uses the micropubEndpoint option when it is set. Otherwise it discovers the endpoint from the
// site's links once and stores it back in the options, so later calls make no discovery request.
// Throws BlogError when the site names no endpoint.
QUrl MicropubService::endpoint()
{
    QString address = m_settings.options.value(QStringLiteral("micropubEndpoint")).toString();
    if (address.isEmpty()) {
        // The cancel token is set before discovery, so a cancel also stops the discovery request.
        m_http.setCancelToken(cancelToken());
        const HostedDiscovery::MicropubLinks links =
            HostedDiscovery::micropubLinks(m_http, m_settings.site);
        if (links.micropub.isEmpty())
            throw BlogError(tr("%1 names no Micropub endpoint (no rel=\"micropub\" link).")
                                .arg(m_settings.site));
        address = links.micropub;
        m_settings.options.insert(QStringLiteral("micropubEndpoint"), address);
        // A discovered token link overrides the refresh address set in the constructor.
        if (!links.token.isEmpty())
            m_oauth.setRefreshClient(QUrl(links.token), QString(), QString());
    }
    return QUrl(address);
}

// Always throws. Example: {"error":"insufficient_scope"} or any 401 ends in SignInNeededError
// through signInAgain. A 500 with an empty body ends in BlogError "what: HTTP 500". The error
// description is preferred over the bare error code.
[[noreturn]] void MicropubService::fail(const HttpAnswer& answer, const QString& what)
{
    const QJsonObject json = answer.json();
    const QString error = json.value(QStringLiteral("error")).toString();
    const QString description = json.value(QStringLiteral("error_description")).toString();
    // The token lacks a permission the call needs: only a new sign-in can grant it.
    if (error == QLatin1String("insufficient_scope") || error == QLatin1String("unauthorized") ||
        answer.status == 401)
        m_oauth.signInAgain(description.isEmpty() ? error : description);
    QString detail = description.isEmpty() ? error : description;
    if (detail.isEmpty())
        detail = QStringLiteral("HTTP %1").arg(answer.status);
    throw BlogError(QStringLiteral("%1: %2").arg(what, detail));
}

// Sends a GET to the endpoint with the items as query parameters. endpoint() may run discovery
// before this request.
HttpAnswer MicropubService::query(const QList<std::pair<QString, QString>>& items)
{
    // Checked before endpoint(), so a cancelled run makes no request at all, not even discovery.
    throwIfCancelled();
    HttpRequest request;
    request.url = endpoint();
    QUrlQuery q(request.url);
    for (const auto& [name, value] : items)
        q.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    request.url.setQuery(q);
    request.setHeader("Accept", "application/json");
    m_http.setCancelToken(cancelToken());
    return m_oauth.send(request);
}

// Sends the body as a JSON POST to the endpoint through the OAuth session; the caller judges the
// status.
HttpAnswer MicropubService::postJson(const QJsonObject& body)
{
    throwIfCancelled();
    HttpRequest request;
    request.method = "POST";
    request.url = endpoint();
    request.setJson(body);
    request.setHeader("Accept", "application/json");
    m_http.setCancelToken(cancelToken());
    return m_oauth.send(request);
}

// A failed fetch leaves m_configRead false, so the next call asks again; only a successful answer
// is cached.
QJsonObject MicropubService::config()
{
    if (!m_configRead) {
        const HttpAnswer answer = query({{QStringLiteral("q"), QStringLiteral("config")}});
        if (!answer.ok())
            fail(answer, tr("The Micropub site did not give its configuration"));
        m_config = answer.json();
        m_configRead = true;
    }
    return m_config;
}

// The config request proves that the endpoint answers with the token. The name returned is the
// IndieAuth profile address from the tokens, or the site's host when the tokens carry none.
QString MicropubService::verify()
{
    config();
    const OAuthTokens tokens = m_oauth.tokens();
    return tokens.me.isEmpty() ? QUrl(m_settings.site).host() : tokens.me;
}

QStringList MicropubService::categories()
{
    // q=category is a widely served extension; a site without it simply suggests nothing.
    const HttpAnswer answer = query({{QStringLiteral("q"), QStringLiteral("category")}});
    // Any answer that is not OK gives an empty list, not an error.
    QStringList names;
    if (answer.ok())
        for (const QJsonValue& v : answer.json().value(QStringLiteral("categories")).toArray())
            names.append(v.toString());
    return names;
}

// Page and size are clamped to at least 1. Example: page 3 with perPage 20 sends limit=20 and
// offset=40.
BlogPostPage MicropubService::posts(int page, int perPage)
{
    page = std::max(1, page);
    perPage = std::max(1, perPage);
    // Listing is q=source without a url, an extension many servers offer; paged by offset.
    const HttpAnswer answer =
        query({{QStringLiteral("q"), QStringLiteral("source")},
               {QStringLiteral("limit"), QString::number(perPage)},
               {QStringLiteral("offset"), QString::number((page - 1) * perPage)}});
    if (!answer.ok())
        fail(answer, tr("The Micropub site does not list its posts"));
    BlogPostPage result;
    result.page = page;
    // Each item's id and link come from the first value of its properties.url.
    for (const QJsonValue& item : answer.json().value(QStringLiteral("items")).toArray()) {
        const QJsonObject o = item.toObject();
        const QString url = o.value(QStringLiteral("properties"))
                                .toObject()
                                .value(QStringLiteral("url"))
                                .toArray()
                                .first()
                                .toString();
        result.posts.append(postOfSource(o, url));
    }
    // A full page is taken to mean more may follow; when the last page is exactly full, the next
    // request returns an empty page with more false.
    result.more = result.posts.size() == perPage;
    return result;
}

// Builds a BlogPost from a microformats source object, taking the first value of each property
// array. The url given becomes both id and link.
BlogPost MicropubService::postOfSource(const QJsonObject& source, const QString& url)
{
    const QJsonObject p = source.value(QStringLiteral("properties")).toObject();
    auto first = [&p](const char* name) { return p.value(QLatin1String(name)).toArray().first(); };
    BlogPost post;
    post.id = url;
    post.link = url;
    post.title = first("name").toString();
    const QJsonValue content = first("content");
    // Content may be an object with html, or a plain string used as HTML as it is.
    post.html = content.isObject() ? content.toObject().value(QStringLiteral("html")).toString()
                                   : content.toString();
    // An object with only a plain value is HTML-escaped, so "a < b" becomes "a &lt; b" and shows
    // as written.
    if (content.isObject() && post.html.isEmpty())
        post.html = content.toObject().value(QStringLiteral("value")).toString().toHtmlEscaped();
    for (const QJsonValue& c : p.value(QStringLiteral("category")).toArray())
        post.tags.append(c.toString());
    post.date = QDateTime::fromString(first("published").toString(), Qt::ISODateWithMs);
    // Only "draft" gives Draft; a missing or any other status counts as Published.
    post.status = first("post-status").toString() == QLatin1String("draft") ? PostStatus::Draft
                                                                            : PostStatus::Published;
    const QJsonValue photo = first("photo");
    // A photo is a plain address or an object with value and alt. For a plain address, toObject()
    // is empty, so the alt text is empty.
    post.featuredImage = photo.isObject()
                             ? photo.toObject().value(QStringLiteral("value")).toString()
                             : photo.toString();
    post.featuredImageAlt = photo.toObject().value(QStringLiteral("alt")).toString();
    // Keeps the categories as read; publish compares the edited post against this list to send
    // only the changes.
    post.serviceData.insert(QStringLiteral("category"), post.tags);
    return post;
}

// The title is left out when empty, and the content always goes as an html object. Draft and
// Pending both map to post-status draft; every other status maps to published.
QJsonObject MicropubService::propertiesOf(const BlogPost& post)
{
    QJsonObject p;
    if (!post.title.isEmpty())
        p.insert(QStringLiteral("name"), QJsonArray{post.title});
    p.insert(QStringLiteral("content"),
             QJsonArray{QJsonObject{{QStringLiteral("html"), post.html}}});
    const QStringList names = namesOf(post);
    if (!names.isEmpty())
        p.insert(QStringLiteral("category"), stringsOf(names));
    if (!post.featuredImage.isEmpty())
        p.insert(QStringLiteral("photo"),
                 QJsonArray{post.featuredImageAlt.isEmpty()
                                ? QJsonValue(post.featuredImage)
                                : QJsonValue(QJsonObject{
                                      {QStringLiteral("value"), post.featuredImage},
                                      {QStringLiteral("alt"), post.featuredImageAlt}})});
    if (post.date.isValid())
        p.insert(
            QStringLiteral("published"),
            QJsonArray{post.date.toOffsetFromUtc(post.date.offsetFromUtc()).toString(Qt::ISODate)});
    p.insert(QStringLiteral("post-status"),
             QJsonArray{post.status == PostStatus::Draft || post.status == PostStatus::Pending
                            ? QStringLiteral("draft")
                            : QStringLiteral("published")});
    return p;
}

// Local pictures in the HTML and a local featured image are uploaded first and replaced by their
// web addresses. A post without an id is created; one with an id is updated in place.
BlogPost MicropubService::publish(const BlogPost& post)
{
    BlogPost sent = post;
    sent.html = uploadLocalPictures(post.html);
    if (MediaFile::isLocalFile(post.featuredImage)) {
        reportProgress(tr("Uploading the picture"));
        MediaUpload image;
        image.localFile = post.featuredImage;
        image.alt = post.featuredImageAlt;
        sent.featuredImage = upload(image).url;
    }
    const QJsonObject properties = propertiesOf(sent);
    if (post.id.isEmpty()) {
        reportProgress(tr("Creating the post"));
        const HttpAnswer answer =
            postJson(QJsonObject{{QStringLiteral("type"), QJsonArray{QStringLiteral("h-entry")}},
                                 {QStringLiteral("properties"), properties}});
        // Creation counts only with 201 or 202; the new post's address must come back in Location.
        if (answer.status != 201 && answer.status != 202)
            fail(answer, tr("The Micropub site did not create the post"));
        sent.id = QString::fromUtf8(answer.header("Location"));
        if (sent.id.isEmpty())
            throw BlogError(tr("The Micropub site created the post but did not say where."));
        // A relative Location such as /p/1 is made absolute against the address that answered.
        sent.id = answer.url.resolved(QUrl(sent.id)).toString(QUrl::FullyEncoded);
        sent.link = sent.id;
        return sent;
    }

    // Replace what the post has now; categories as additions and removals against those the
    // post was read with, so that a category set elsewhere in the meantime stays.
    reportProgress(tr("Updating the post"));
    // Every property this edit has is replaced. Only categories are handled as a difference.
    QJsonObject replace = properties;
    QJsonObject add;
    QJsonArray remove;
    QJsonObject removeValues;
    // Example: read with [a, b] and now [b, c] sends add {category:[c]} and delete {category:[a]}.
    // The comparison here is case-sensitive.
    if (post.serviceData.contains(QStringLiteral("category"))) {
        replace.remove(QStringLiteral("category"));
        const QStringList before =
            post.serviceData.value(QStringLiteral("category")).toStringList();
        const QStringList now = namesOf(post);
        QStringList added, removed;
        for (const QString& n : now)
            if (!before.contains(n))
                added.append(n);
        for (const QString& b : before)
            if (!now.contains(b))
                removed.append(b);
        if (!added.isEmpty())
            add.insert(QStringLiteral("category"), stringsOf(added));
        if (!removed.isEmpty())
            removeValues.insert(QStringLiteral("category"), stringsOf(removed));
    } else if (!properties.contains(QStringLiteral("category"))) {
        remove.append(QStringLiteral("category"));
    }
    // A title or picture cleared in the editor is deleted on the site; leaving it out of replace
    // alone would keep it.
    for (const char* name : {"name", "photo"})
        if (!properties.contains(QLatin1String(name)))
            remove.append(QLatin1String(name));
    QJsonObject body{{QStringLiteral("action"), QStringLiteral("update")},
                     {QStringLiteral("url"), post.id},
                     {QStringLiteral("replace"), replace}};
    if (!add.isEmpty())
        body.insert(QStringLiteral("add"), add);
    // The delete member is either a list of property names or values by property: not both in
    // one request.
    if (!removeValues.isEmpty()) {
        body.insert(QStringLiteral("delete"), removeValues);
    } else if (!remove.isEmpty()) {
        body.insert(QStringLiteral("delete"), remove);
    }
    const HttpAnswer answer = postJson(body);
    // An update counts with 200, 201 or 204.
    if (answer.status != 200 && answer.status != 201 && answer.status != 204)
        fail(answer, tr("The Micropub site did not update the post"));
    // When both values and whole properties must go, the property names go in this second request,
    // because one delete member cannot hold both.
    if (!removeValues.isEmpty() && !remove.isEmpty()) {
        const HttpAnswer second =
            postJson(QJsonObject{{QStringLiteral("action"), QStringLiteral("update")},
                                 {QStringLiteral("url"), post.id},
                                 {QStringLiteral("delete"), remove}});
        if (second.status != 200 && second.status != 201 && second.status != 204)
            fail(second, tr("The Micropub site did not update the post"));
    }
    // 201 means the post moved: its new address is its id from now on.
    if (answer.status == 201 && !answer.header("Location").isEmpty())
        sent.id = answer.url.resolved(QUrl(QString::fromUtf8(answer.header("Location"))))
                      .toString(QUrl::FullyEncoded);
    // The categories just sent become the new baseline for the next update of the returned post.
    sent.link = sent.id;
    sent.serviceData.insert(QStringLiteral("category"), namesOf(post));
    return sent;
}

// Asks the site to delete the post at that address; any OK status counts.
void MicropubService::remove(const QString& id)
{
    const HttpAnswer answer = postJson(QJsonObject{
        {QStringLiteral("action"), QStringLiteral("delete")}, {QStringLiteral("url"), id}});
    if (!answer.ok())
        fail(answer, tr("The Micropub site did not delete the post"));
}

// Fetches one post with q=source by its address; the id doubles as the url given to postOfSource.
BlogPost MicropubService::post(const QString& id)
{
    const HttpAnswer answer =
        query({{QStringLiteral("q"), QStringLiteral("source")}, {QStringLiteral("url"), id}});
    if (!answer.ok())
        fail(answer, tr("The Micropub site did not give the post"));
    return postOfSource(answer.json(), id);
}

// Needs a media endpoint in the configuration and throws BlogError without one. Success requires
// 201 or 202 and a Location, which becomes the picture's address.
UploadedMedia MicropubService::upload(const MediaUpload& media)
{
    const QString mediaEndpoint = config().value(QStringLiteral("media-endpoint")).toString();
    if (mediaEndpoint.isEmpty())
        throw BlogError(tr("This Micropub site takes no files (it names no media endpoint). Give "
                           "the picture's address on the web instead, or leave it out."));
    const MediaFile file = MediaFile::of(readMedia(media));
    HttpRequest request;
    request.method = "POST";
    // The media endpoint may be relative; it is resolved against the micropub endpoint.
    request.url = endpoint().resolved(QUrl(mediaEndpoint));
    // multipartBody fills request.body with the file part and returns the matching Content-Type
    // value.
    request.setHeader("Content-Type", HttpSession::multipartBody(request.body, "file", file.name,
                                                                 file.mimeType, file.data));
    request.setHeader("Accept", "application/json");
    m_http.setCancelToken(cancelToken());
    m_http.setUploadProgress([this](qint64 sent, qint64 total) {
        reportProgress(tr("Uploading the picture"), sent, total);
    });
    const HttpAnswer answer = m_oauth.send(request);
    // The progress callback is cleared so later requests on the shared session report nothing as
    // an upload.
    m_http.setUploadProgress({});
    if (answer.status != 201 && answer.status != 202)
        fail(answer, tr("The Micropub site did not take the picture"));
    UploadedMedia uploaded;
    // A relative Location is resolved against the answering address. The empty case is refused
    // just below.
    uploaded.url = answer.url.resolved(QUrl(QString::fromUtf8(answer.header("Location"))))
                       .toString(QUrl::FullyEncoded);
    if (answer.header("Location").isEmpty())
        throw BlogError(tr("The Micropub site took the picture but did not say where it is."));
    return uploaded;
}
