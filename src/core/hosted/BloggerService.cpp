/*
 * Works a single Blogger blog through Blogger's v3 REST interface. Every request goes through
 * call(), which resolves a relative path against the API base, sends it through the OAuth client
 * and turns a failed answer into a BlogError. blogId() looks up the blog's id from the site
 * address and keeps it, and every other request builds its path on that id. posts() walks
 * Blogger's page tokens, which it keeps per page number. publish() creates or updates a post, then
 * moves it to the wanted status with a publish or revert request; pictures are refused before
 * anything is sent, and upload() always throws.
 */
#include "BloggerService.h"

#include "BlogError.h"
#include "LocalPictures.h"
#include "MediaFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QUrlQuery>

namespace {

// Translates in the "BloggerService" context, because the free functions of this namespace have no
// tr() of their own.
QString tr(const char* text)
{
    return QCoreApplication::translate("BloggerService", text);
}

// Percent-encodes every reserved character, so an id or address used as a path segment or query
// value cannot split it; "a/b" becomes "a%2Fb".
QString encoded(const QString& part)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(part));
}

// Any status other than DRAFT or SCHEDULED, including LIVE or none at all, counts as Published;
// the raw status is kept in serviceData.
BlogPost postOf(const QJsonObject& o)
{
    BlogPost post;
    post.id = o.value(QStringLiteral("id")).toString();
    post.title = o.value(QStringLiteral("title")).toString();
    post.html = o.value(QStringLiteral("content")).toString();
    for (const QJsonValue& label : o.value(QStringLiteral("labels")).toArray())
        post.tags.append(label.toString());
    // A missing or unreadable "published" value leaves the date invalid.
    post.date =
        QDateTime::fromString(o.value(QStringLiteral("published")).toString(), Qt::ISODateWithMs);
    const QString status = o.value(QStringLiteral("status")).toString();
    post.status = status == QLatin1String("DRAFT")       ? PostStatus::Draft
                  : status == QLatin1String("SCHEDULED") ? PostStatus::Scheduled
                                                         : PostStatus::Published;
    post.link = o.value(QStringLiteral("url")).toString();
    post.serviceData.insert(QStringLiteral("status"), status);
    return post;
}

// Converting to UTC first makes the text end in a Z offset; Qt::ISODate also drops the
// milliseconds.
QString rfc3339(const QDateTime& date)
{
    return date.toUTC().toString(Qt::ISODate);
}

} // namespace

// Options may override the API base, the timeout, the token address and the OAuth client; an empty
// blogId in the settings means the id is looked up from the site address on first use.
BloggerService::BloggerService(ServiceSettings settings, std::shared_ptr<TokenStore> tokens)
    : m_settings(std::move(settings)),
      m_oauth(m_http, std::move(tokens), QStringLiteral("Blogger"),
              tr("marlet-cli signin --service blogger --site ADDRESS, or Sign in in the "
                 "publisher's settings.")),
      m_api(m_settings.options.value(QStringLiteral("apiBase"), defaultApiBase()).toString()),
      m_blogId(m_settings.blogId)
{
    // Sixty seconds when the settings give no timeoutSeconds.
    m_http.timeoutSeconds = m_settings.options.value(QStringLiteral("timeoutSeconds"), 60).toInt();
    m_oauth.setRefreshClient(QUrl(m_settings.options
                                      .value(QStringLiteral("tokenUrl"),
                                             QStringLiteral("https://oauth2.googleapis.com/token"))
                                      .toString()),
                             m_settings.options.value(QStringLiteral("clientId")).toString(),
                             m_settings.options.value(QStringLiteral("clientSecret")).toString());
}

QString BloggerService::defaultApiBase()
{
    return QStringLiteral("https://www.googleapis.com/blogger/v3/");
}

QString BloggerService::pictureMessage()
{
    return tr("Blogger takes no pictures through its interface. Give the picture's address on "
              "the web instead (a picture already online, or one uploaded elsewhere), or leave "
              "the picture out.");
}

QString BloggerService::clientMessage()
{
    return tr("Signing in to Blogger needs an OAuth client of your own, which an installed "
              "program cannot register for you: in the Google Cloud console, enable the Blogger "
              "API, create an OAuth client ID of the type \"Desktop app\" (APIs & Services › "
              "Credentials), and enter its client ID and client secret in the publisher's "
              "settings.");
}

BlogCapabilities BloggerService::capabilities() const
{
    return BlogCapability::Tags | BlogCapability::Drafts | BlogCapability::ScheduledPosts |
           BlogCapability::PostPaging | BlogCapability::EditPosts | BlogCapability::DeletePosts |
           BlogCapability::PostTitles;
}

QJsonObject BloggerService::call(const QByteArray& method, const QString& path,
                                 const QString& query, const QJsonObject* body, const QString& what)
{
    // Checked before each request; the cancel token is handed to m_http again on every call so a
    // long publish can stop between its requests.
    throwIfCancelled();
    HttpRequest request;
    request.method = method;
    // The path is relative ("blogs/…"), so the base must end in a slash to keep its "v3/" part;
    // QUrl::resolved would otherwise replace that last segment.
    request.url = m_api.resolved(QUrl(path));
    request.url.setQuery(query);
    request.setHeader("Accept", "application/json");
    if (body)
        request.setJson(*body);
    m_http.setCancelToken(cancelToken());
    const HttpAnswer answer = m_oauth.send(request);
    // The body is parsed before ok() is checked so that a failed answer can still supply Blogger's
    // error message.
    const QJsonObject json = answer.json();
    if (answer.ok())
        return json;
    const QJsonObject error = json.value(QStringLiteral("error")).toObject();
    const QString message = error.value(QStringLiteral("message")).toString();
    // Without a message the status alone is reported, e.g. "HTTP 404".
    const QString detail =
        message.isEmpty() ? QStringLiteral("HTTP %1").arg(answer.status) : message;
    // Only a 403 PERMISSION_DENIED whose message mentions a scope asks the OAuth client for a new
    // sign-in; every other failure only throws.
    if (answer.status == 403 &&
        error.value(QStringLiteral("status")).toString() == QLatin1String("PERMISSION_DENIED") &&
        message.contains(QLatin1String("scope"), Qt::CaseInsensitive))
        m_oauth.signInAgain(detail);
    // With `what` the text reads "Blogger did not list your blogs: <detail>".
    throw BlogError(what.isEmpty() ? detail : QStringLiteral("%1: %2").arg(what, detail));
}

QList<BloggerService::Blog> BloggerService::blogs()
{
    const QJsonObject answer = call("GET", QStringLiteral("users/self/blogs"), {}, nullptr,
                                    tr("Blogger did not list your blogs"));
    QList<Blog> result;
    // An answer without "items" gives an empty list.
    for (const QJsonValue& v : answer.value(QStringLiteral("items")).toArray()) {
        const QJsonObject o = v.toObject();
        result.append({o.value(QStringLiteral("id")).toString(),
                       o.value(QStringLiteral("name")).toString(),
                       o.value(QStringLiteral("url")).toString()});
    }
    return result;
}

QString BloggerService::blogId()
{
    // Looked up at most once per object while it succeeds; a failed lookup leaves m_blogId empty,
    // so the next call tries again.
    if (!m_blogId.isEmpty())
        return m_blogId;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("url"), encoded(m_settings.site.trimmed()));
    const QJsonObject blog =
        call("GET", QStringLiteral("blogs/byurl"), query.toString(QUrl::FullyEncoded), nullptr,
             tr("Blogger did not find the blog %1").arg(m_settings.site));
    m_blogId = blog.value(QStringLiteral("id")).toString();
    if (m_blogId.isEmpty())
        throw BlogError(tr("Blogger did not find the blog %1.").arg(m_settings.site));
    return m_blogId;
}

QString BloggerService::verify()
{
    const QJsonObject blog = call("GET", QStringLiteral("blogs/%1").arg(encoded(blogId())), {},
                                  nullptr, tr("Blogger did not give the blog"));
    return blog.value(QStringLiteral("name")).toString();
}

QStringList BloggerService::categories()
{
    // Only this one answer is read, so the labels come from at most 500 posts, fetched without
    // their bodies.
    const QJsonObject answer =
        call("GET", QStringLiteral("blogs/%1/posts").arg(encoded(blogId())),
             QStringLiteral("fetchBodies=false&maxResults=500&status=live&status=draft&status="
                            "scheduled&view=AUTHOR"),
             nullptr, tr("Blogger did not list the posts"));
    QStringList labels;
    // Duplicates are dropped case-sensitively, but the list is sorted case-insensitively.
    for (const QJsonValue& post : answer.value(QStringLiteral("items")).toArray())
        for (const QJsonValue& label : post.toObject().value(QStringLiteral("labels")).toArray())
            if (!labels.contains(label.toString()))
                labels.append(label.toString());
    labels.sort(Qt::CaseInsensitive);
    return labels;
}

BlogPostPage BloggerService::posts(int page, int perPage)
{
    // Pages count from 1; zero or negative pages are read as the first.
    page = std::max(1, page);
    // Blogger pages by tokens: walk forward from the furthest page whose token is known.
    int from = page;
    // For page 4 with tokens known for pages 2 and 3, `from` is 3: page 3 is fetched, which stores
    // the token for 4, and then page 4 is fetched. With no tokens known, pages 1 to 4 are all
    // fetched.
    while (from > 1 && !m_pageTokens.contains(from))
        --from;
    BlogPostPage result;
    result.page = page;
    for (int current = from; current <= page; ++current) {
        QString query = QStringLiteral("fetchBodies=true&status=live&status=draft&status="
                                       "scheduled&view=AUTHOR&maxResults=%1")
                            .arg(std::max(1, perPage));
        // The walk starts only at a page whose token is known, and each later token is stored by
        // the step before it, or the loop ends.
        if (current > 1)
            query += QStringLiteral("&pageToken=") + encoded(m_pageTokens.value(current));
        const QJsonObject answer =
            call("GET", QStringLiteral("blogs/%1/posts").arg(encoded(blogId())), query, nullptr,
                 tr("Blogger did not list the posts"));
        const QString next = answer.value(QStringLiteral("nextPageToken")).toString();
        if (!next.isEmpty())
            m_pageTokens.insert(current + 1, next);
        if (current == page) {
            for (const QJsonValue& post : answer.value(QStringLiteral("items")).toArray())
                result.posts.append(postOf(post.toObject()));
            result.more = !next.isEmpty();
        } else if (next.isEmpty()) {
            // The result keeps no posts and `more` stays false.
            break; // fewer pages than asked for: an empty page
        }
    }
    return result;
}

BlogPost BloggerService::post(const QString& id)
{
    return postOf(
        call("GET", QStringLiteral("blogs/%1/posts/%2").arg(encoded(blogId()), encoded(id)),
             QStringLiteral("view=AUTHOR"), nullptr, tr("Blogger did not give the post")));
}

BlogPost BloggerService::publish(const BlogPost& post)
{
    // Refused before anything is sent, so that nothing is left half done on the blog.
    if (MediaFile::isLocalFile(post.featuredImage))
        throw BlogError(pictureMessage());
    if (const QStringList pictures = LocalPictures::find(post.html); !pictures.isEmpty())
        throw BlogError(tr("The post holds the local picture %1.")
                            .arg(QFileInfo(pictures.constFirst()).fileName()) +
                        u' ' + pictureMessage());
    LocalPictures::checkNoneLeft(post.html);
    // A scheduled post needs a valid date later than now.
    if (post.status == PostStatus::Scheduled &&
        (!post.date.isValid() || post.date <= QDateTime::currentDateTimeUtc()))
        throw BlogError(tr("A scheduled post needs a date in the future."));
    const QString blog = encoded(blogId());
    QJsonObject body{{QStringLiteral("kind"), QStringLiteral("blogger#post")},
                     {QStringLiteral("title"), post.title},
                     {QStringLiteral("content"), post.html}};
    QJsonArray labels;
    QStringList names;
    // Categories and tags become a single label list, trimmed, with duplicates dropped
    // case-insensitively and the first spelling kept: "News" and " news " give ["News"].
    for (const QString& name : post.categories + post.tags)
        if (!name.trimmed().isEmpty() && !names.contains(name.trimmed(), Qt::CaseInsensitive))
            names.append(name.trimmed());
    for (const QString& name : names)
        labels.append(name);
    body.insert(QStringLiteral("labels"), labels);
    // A scheduled post's date is not sent here; it goes with the publish request below.
    if (post.date.isValid() && post.status != PostStatus::Scheduled)
        body.insert(QStringLiteral("published"), rfc3339(post.date));

    QJsonObject saved;
    if (post.id.isEmpty()) {
        reportProgress(tr("Creating the post"));
        // A scheduled post is created as a draft and then published at its date.
        const bool draft =
            post.status != PostStatus::Published && post.status != PostStatus::Private;
        saved = call("POST", QStringLiteral("blogs/%1/posts").arg(blog),
                     draft ? QStringLiteral("isDraft=true") : QStringLiteral("isDraft=false"),
                     &body, tr("Blogger did not create the post"));
    } else {
        reportProgress(tr("Updating the post"));
        // The PUT replaces the post's fields but not its status; the status is set by the step
        // after it.
        body.insert(QStringLiteral("id"), post.id);
        saved = call("PUT", QStringLiteral("blogs/%1/posts/%2").arg(blog, encoded(post.id)), {},
                     &body, tr("Blogger did not update the post"));
    }
    // The id is encoded once here for the action paths below.
    const QString id = encoded(saved.value(QStringLiteral("id")).toString());
    const QString status = saved.value(QStringLiteral("status")).toString();
    // A scheduled post always gets a publish request with its date, whether it was just created or
    // updated.
    if (post.status == PostStatus::Scheduled) {
        saved = call("POST", QStringLiteral("blogs/%1/posts/%2/publish").arg(blog, id),
                     QStringLiteral("publishDate=") + encoded(rfc3339(post.date)), nullptr,
                     tr("Blogger did not schedule the post"));
    } else if ((post.status == PostStatus::Published || post.status == PostStatus::Private) &&
               status != QLatin1String("LIVE")) {
        saved = call("POST", QStringLiteral("blogs/%1/posts/%2/publish").arg(blog, id), {}, nullptr,
                     tr("Blogger did not publish the post"));
    } else if ((post.status == PostStatus::Draft || post.status == PostStatus::Pending) &&
               status != QLatin1String("DRAFT")) {
        saved = call("POST", QStringLiteral("blogs/%1/posts/%2/revert").arg(blog, id), {}, nullptr,
                     tr("Blogger did not turn the post back into a draft"));
    }
    // The post returned is the one in the last answer Blogger gave.
    return postOf(saved);
}

void BloggerService::remove(const QString& id)
{
    call("DELETE", QStringLiteral("blogs/%1/posts/%2").arg(encoded(blogId()), encoded(id)), {},
         nullptr, tr("Blogger did not delete the post"));
}

UploadedMedia BloggerService::upload(const MediaUpload&)
{
    // Every upload is refused with the same message that publish() gives for local pictures.
    throw BlogError(pictureMessage());
}
