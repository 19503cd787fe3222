/*
 * Works with a Ghost blog through its Admin API, sending and reading JSON. Every request passes
 * through call(), which builds the Admin key from the stored secret on first use and signs a fresh
 * token for each request. checked() then turns a failed answer into SignInNeededError,
 * UpdateConflictError or BlogError. postOf() and postObject() translate between BlogPost and
 * Ghost's post JSON, with ghostStatus() and statusOf() mapping the statuses. publish() uploads
 * local pictures before it builds the post, and for updates it sends the updated_at the post was
 * read with.
 */
#include "GhostService.h"

#include "MediaFile.h"
#include "SignInNeededError.h"
#include "UpdateConflictError.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace {

// Translates under the "GhostService" context, because these free functions have no QObject to
// supply tr().
QString tr(const char* text)
{
    return QCoreApplication::translate("GhostService", text);
}

// Ghost has only draft, scheduled and published: Pending is sent as draft and Private as
// published.
QString ghostStatus(PostStatus status)
{
    switch (status) {
    case PostStatus::Draft:
    case PostStatus::Pending:
        return QStringLiteral("draft");
    case PostStatus::Scheduled:
        return QStringLiteral("scheduled");
    case PostStatus::Published:
    case PostStatus::Private:
        break;
    }
    return QStringLiteral("published");
}

// Any other value, including an empty or unknown one, reads as Published.
PostStatus statusOf(const QString& ghost)
{
    if (ghost == QLatin1String("draft"))
        return PostStatus::Draft;
    if (ghost == QLatin1String("scheduled"))
        return PostStatus::Scheduled;
    return PostStatus::Published;
}

// Tags are read by name, and categories stay empty because categories are sent as tags. updated_at
// is kept in serviceData so publish() can send it back for the conflict check.
BlogPost postOf(const QJsonObject& o)
{
    BlogPost post;
    post.id = o.value(QStringLiteral("id")).toString();
    post.title = o.value(QStringLiteral("title")).toString();
    post.html = o.value(QStringLiteral("html")).toString();
    for (const QJsonValue& tag : o.value(QStringLiteral("tags")).toArray())
        post.tags.append(tag.toObject().value(QStringLiteral("name")).toString());
    post.excerpt = o.value(QStringLiteral("custom_excerpt")).toString();
    post.slug = o.value(QStringLiteral("slug")).toString();
    // A missing or unparsable published_at gives an invalid QDateTime.
    post.date = QDateTime::fromString(o.value(QStringLiteral("published_at")).toString(),
                                      Qt::ISODateWithMs);
    post.status = statusOf(o.value(QStringLiteral("status")).toString());
    post.link = o.value(QStringLiteral("url")).toString();
    post.featuredImage = o.value(QStringLiteral("feature_image")).toString();
    post.featuredImageAlt = o.value(QStringLiteral("feature_image_alt")).toString();
    post.serviceData.insert(QStringLiteral("updated_at"),
                            o.value(QStringLiteral("updated_at")).toString());
    return post;
}

// Only the first entry of errors is used; its context, when present, follows the message after a
// space.
QString errorText(const QJsonObject& answer)
{
    const QJsonObject first = answer.value(QStringLiteral("errors")).toArray().first().toObject();
    QString text = first.value(QStringLiteral("message")).toString();
    const QString context = first.value(QStringLiteral("context")).toString();
    if (!context.isEmpty())
        text += QLatin1Char(' ') + context;
    return text;
}

} // namespace

GhostService::GhostService(ServiceSettings settings)
    : m_settings(std::move(settings)), m_admin(adminAddress(m_settings.site))
{
    // The timeout comes from the "timeoutSeconds" option and is 60 seconds when the option is not
    // set.
    m_http.timeoutSeconds = m_settings.options.value(QStringLiteral("timeoutSeconds"), 60).toInt();
}

QUrl GhostService::adminAddress(const QString& site)
{
    QUrl url(site.trimmed(), QUrl::TolerantMode);
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("ghost/api/admin/"));
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

BlogCapabilities GhostService::capabilities() const
{
    return BlogCapability::Tags | BlogCapability::Drafts | BlogCapability::ScheduledPosts |
           BlogCapability::PostPaging | BlogCapability::MediaUpload |
           BlogCapability::FeaturedImage | BlogCapability::EditPosts | BlogCapability::DeletePosts |
           BlogCapability::Excerpt | BlogCapability::Slug | BlogCapability::PostTitles;
}

HttpAnswer GhostService::call(const QByteArray& method, const QString& path, const QString& query,
                              const QByteArray& body, const QByteArray& contentType)
{
    throwIfCancelled();
    // The key is parsed once and then reused. A malformed secret makes emplace throw BlogError,
    // which leaves m_key empty, so every call tries again and fails until the secret changes.
    if (!m_key) {
        const QString secret = m_settings.secret ? m_settings.secret() : QString();
        if (secret.isEmpty())
            throw SignInNeededError(
                tr("No Admin API key is set for this Ghost blog. Copy it from Ghost Admin › "
                   "Settings › Integrations › your custom integration and enter it as the "
                   "publisher's password."));
        m_key.emplace(secret);
    }
    HttpRequest request;
    request.method = method;
    // "posts/" resolved against ".../ghost/api/admin/" gives ".../ghost/api/admin/posts/"; the
    // query is set separately afterwards.
    request.url = m_admin.resolved(QUrl(path));
    request.url.setQuery(query);
    // Each request gets a new token valid for five minutes, so a long session never sends an
    // expired one.
    request.setHeader("Authorization", "Ghost " + m_key->token());
    request.setHeader("Accept-Version", "v5.0");
    request.setHeader("Accept", "application/json");
    // A body is attached only together with a content type; GET and DELETE pass neither.
    if (!contentType.isEmpty()) {
        request.body = body;
        request.setHeader("Content-Type", contentType);
    }
    // The cancel token and progress callback are set again on each call because every request
    // shares m_http.
    m_http.setCancelToken(cancelToken());
    m_http.setUploadProgress(
        [this](qint64 sent, qint64 total) { reportProgress(tr("Sending"), sent, total); });
    return m_http.send(request);
}

QJsonObject GhostService::checked(const HttpAnswer& answer, const QString& what)
{
    // The body is parsed before the status check so that error answers can supply their message.
    const QJsonObject json = answer.json();
    if (answer.ok())
        return json;
    const QString detail = errorText(json);
    const QString type = json.value(QStringLiteral("errors"))
                             .toArray()
                             .first()
                             .toObject()
                             .value(QStringLiteral("type"))
                             .toString();
    // Both 401 and 403 mean the key was refused. The message falls back to "HTTP 403" or similar
    // when Ghost gave no text.
    if (answer.status == 401 || answer.status == 403)
        throw SignInNeededError(
            tr("The Ghost blog refused the Admin API key (%1). Enter the key again from Ghost "
               "Admin › Settings › Integrations.")
                .arg(detail.isEmpty() ? QStringLiteral("HTTP %1").arg(answer.status) : detail));
    // Ghost may signal a collision by status 409 or by the error type UpdateCollisionError; both
    // become UpdateConflictError.
    if (answer.status == 409 || type == QLatin1String("UpdateCollisionError"))
        throw UpdateConflictError(
            tr("The post was changed on the blog since it was opened. Reload it to see the "
               "other change, or send yours over it."));
    // Any other failure reads as "what: detail", or "what: HTTP <status>" when no detail was
    // given.
    throw BlogError(QStringLiteral("%1: %2").arg(
        what, detail.isEmpty() ? QStringLiteral("HTTP %1").arg(answer.status) : detail));
}

QString GhostService::verify()
{
    // The site's title is what verify() returns. limit=1&fields=id keeps the key check below to a
    // minimal answer.
    const QJsonObject site =
        checked(call("GET", QStringLiteral("site/")), tr("The Ghost blog did not answer"))
            .value(QStringLiteral("site"))
            .toObject();
    // The site answer needs no key; the posts list proves that the key is accepted.
    checked(call("GET", QStringLiteral("posts/"), QStringLiteral("limit=1&fields=id")),
            tr("The Ghost blog refused to list posts"));
    return site.value(QStringLiteral("title")).toString();
}

QStringList GhostService::categories()
{
    // limit=all asks for every tag in one answer instead of a page.
    const QJsonObject answer =
        checked(call("GET", QStringLiteral("tags/"), QStringLiteral("limit=all")),
                tr("The Ghost blog did not list its tags"));
    QStringList names;
    for (const QJsonValue& tag : answer.value(QStringLiteral("tags")).toArray())
        names.append(tag.toObject().value(QStringLiteral("name")).toString());
    return names;
}

BlogPostPage GhostService::posts(int page, int perPage)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("formats"), QStringLiteral("html"));
    query.addQueryItem(QStringLiteral("include"), QStringLiteral("tags"));
    // page and perPage below 1 become 1, and result.page reports the clamped page.
    query.addQueryItem(QStringLiteral("limit"), QString::number(std::max(1, perPage)));
    query.addQueryItem(QStringLiteral("page"), QString::number(std::max(1, page)));
    const QJsonObject answer =
        checked(call("GET", QStringLiteral("posts/"), query.toString(QUrl::FullyEncoded)),
                tr("The Ghost blog did not list its posts"));
    BlogPostPage result;
    result.page = std::max(1, page);
    for (const QJsonValue& post : answer.value(QStringLiteral("posts")).toArray())
        result.posts.append(postOf(post.toObject()));
    const QJsonObject pagination = answer.value(QStringLiteral("meta"))
                                       .toObject()
                                       .value(QStringLiteral("pagination"))
                                       .toObject();
    // total is -1 when the answer carries no pagination total.
    result.total = pagination.value(QStringLiteral("total")).toInt(-1);
    // On the last page next is null. A missing key gives an undefined value that isNull() does not
    // catch, so contains() is checked as well.
    result.more = !pagination.value(QStringLiteral("next")).isNull() &&
                  pagination.contains(QStringLiteral("next"));
    return result;
}

BlogPost GhostService::post(const QString& id)
{
    // The id is percent-encoded so it stays a single path segment.
    const QJsonObject answer = checked(
        call("GET",
             QStringLiteral("posts/%1/").arg(QString::fromLatin1(QUrl::toPercentEncoding(id))),
             QStringLiteral("formats=html&include=tags")),
        tr("The Ghost blog did not give the post"));
    return postOf(answer.value(QStringLiteral("posts")).toArray().first().toObject());
}

QJsonObject GhostService::postObject(const BlogPost& post)
{
    // Title, html and status are always sent; the fields below depend on what the post holds.
    QJsonObject o{{QStringLiteral("title"), post.title},
                  {QStringLiteral("html"), post.html},
                  {QStringLiteral("status"), ghostStatus(post.status)}};
    QJsonArray tags;
    // Ghost has tags only: categories become tags too, each name once.
    QStringList names;
    // Categories come first, then tags, each trimmed, with duplicates dropped ignoring case and
    // the first spelling kept. Categories ["News"] and tags ["news", " Rust ", ""] give ["News",
    // "Rust"].
    for (const QString& name : post.categories + post.tags)
        if (!name.trimmed().isEmpty() && !names.contains(name.trimmed(), Qt::CaseInsensitive))
            names.append(name.trimmed());
    for (const QString& name : names)
        tags.append(QJsonObject{{QStringLiteral("name"), name}});
    // tags is always sent, as an empty array when no names remain.
    o.insert(QStringLiteral("tags"), tags);
    if (!post.excerpt.isEmpty())
        o.insert(QStringLiteral("custom_excerpt"), post.excerpt);
    if (!post.slug.isEmpty())
        o.insert(QStringLiteral("slug"), post.slug);
    // The date is sent in UTC with milliseconds, and only when it is valid.
    if (post.date.isValid())
        o.insert(QStringLiteral("published_at"), post.date.toUTC().toString(Qt::ISODateWithMs));
    // The featured image and its alt are always present, as JSON null when empty, instead of being
    // left out.
    o.insert(QStringLiteral("feature_image"),
             post.featuredImage.isEmpty() ? QJsonValue() : QJsonValue(post.featuredImage));
    o.insert(QStringLiteral("feature_image_alt"),
             post.featuredImageAlt.isEmpty() ? QJsonValue() : QJsonValue(post.featuredImageAlt));
    return o;
}

BlogPost GhostService::publish(const BlogPost& post)
{
    // This runs before any upload, so a missing date or one not later than now fails without
    // sending anything.
    if (post.status == PostStatus::Scheduled &&
        (!post.date.isValid() || post.date <= QDateTime::currentDateTimeUtc()))
        throw BlogError(tr("A scheduled post needs a date in the future."));
    BlogPost sent = post;
    // Only the copy that is sent changes; the caller's post keeps its html.
    sent.html = uploadLocalPictures(post.html);
    // A local featured image is uploaded and replaced by the address Ghost returns; a remote
    // address is sent as it is.
    if (MediaFile::isLocalFile(post.featuredImage)) {
        reportProgress(tr("Uploading the featured image"));
        MediaUpload image;
        image.localFile = post.featuredImage;
        image.alt = post.featuredImageAlt;
        sent.featuredImage = upload(image).url;
    }
    QJsonObject object = postObject(sent);
    // New posts go by POST to posts/, existing ones by PUT to posts/<id>/.
    const QString path = post.id.isEmpty()
                             ? QStringLiteral("posts/")
                             : QStringLiteral("posts/%1/")
                                   .arg(QString::fromLatin1(QUrl::toPercentEncoding(post.id)));
    if (!post.id.isEmpty()) {
        // The updated_at the post was read with: the server refuses the update when the post
        // changed since. A post never read here (an id typed on the command line) is read now.
        QString updatedAt = post.serviceData.value(QStringLiteral("updated_at")).toString();
        if (updatedAt.isEmpty())
            updatedAt =
                this->post(post.id).serviceData.value(QStringLiteral("updated_at")).toString();
        object.insert(QStringLiteral("updated_at"), updatedAt);
    }
    reportProgress(post.id.isEmpty() ? tr("Creating the post") : tr("Updating the post"));
    // Ghost takes the post wrapped in a posts array, even for a single post.
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("posts"), QJsonArray{object}}})
            .toJson(QJsonDocument::Compact);
    const QJsonObject answer =
        checked(call(post.id.isEmpty() ? "POST" : "PUT", path,
                     QStringLiteral("source=html&formats=html&include=tags"), body,
                     "application/json; charset=utf-8"),
                post.id.isEmpty() ? tr("The Ghost blog did not create the post")
                                  : tr("The Ghost blog did not update the post"));
    return postOf(answer.value(QStringLiteral("posts")).toArray().first().toObject());
}

void GhostService::remove(const QString& id)
{
    // The answer body is not used; checked() only throws when the delete failed.
    checked(call("DELETE",
                 QStringLiteral("posts/%1/").arg(QString::fromLatin1(QUrl::toPercentEncoding(id)))),
            tr("The Ghost blog did not delete the post"));
}

UploadedMedia GhostService::upload(const MediaUpload& media)
{
    const MediaFile file = MediaFile::of(readMedia(media));
    // Anything that is not an image is refused before a request is made, and the message names the
    // file and its type.
    if (!file.mimeType.startsWith("image/"))
        throw BlogError(tr("Ghost takes pictures only; %1 is %2.")
                            .arg(file.name, QString::fromLatin1(file.mimeType)));
    QByteArray body;
    // multipartBody() fills body and returns the content type to send with it; purpose and ref go
    // along as extra form fields.
    const QByteArray type =
        HttpSession::multipartBody(body, "file", file.name, file.mimeType, file.data,
                                   {{"purpose", QStringLiteral("image")}, {"ref", file.name}});
    const QJsonObject answer =
        checked(call("POST", QStringLiteral("images/upload/"), {}, body, type),
                tr("The Ghost blog did not take the picture"));
    UploadedMedia uploaded;
    uploaded.url = answer.value(QStringLiteral("images"))
                       .toArray()
                       .first()
                       .toObject()
                       .value(QStringLiteral("url"))
                       .toString();
    // An answer without an address is an error, not a blank result.
    if (uploaded.url.isEmpty())
        throw BlogError(tr("The Ghost blog took the picture but gave no address for it."));
    return uploaded;
}
