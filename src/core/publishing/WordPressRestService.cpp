/*
 * Talks to a WordPress site through its REST API: it signs in, lists, reads, publishes and trashes
 * posts, turns category and tag names into ids, and uploads media. Each request goes through send,
 * which checks cancellation, builds a new HttpTransport from limits(), adds Basic authorization
 * and resolves the route against root(); call and callObject add the status and JSON-object checks
 * on top. The root comes from the "rest-root" option or, on first use, from ServiceDiscovery, and
 * is kept in m_root afterwards. Categories are read once into m_categories and reused by termNames
 * and termIds, which also add the categories they create. Answers pass through parseAnswer, which
 * bounds nesting before parsing.
 */
#include "WordPressRestService.h"

#include "BlogClient.h"
#include "BlogError.h"
#include "HtmlEntities.h"
#include "ServiceDiscovery.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QTimeZone>

namespace {

// Every status the author can see in the list, not only the published posts.
const QString kAllStatuses = QStringLiteral("publish,future,draft,pending,private");

// Gives "raw" when the field is an object holding it and "rendered" otherwise, and returns a plain
// string as it is. Any other JSON value gives an empty string.
QString text(const QJsonValue& v)
{
    // context=edit gives {raw, rendered}; "raw" is what the author wrote.
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        return o.contains(QLatin1String("raw")) ? o.value(QLatin1String("raw")).toString()
                                                : o.value(QLatin1String("rendered")).toString();
    }
    return v.toString();
}

// date_gmt carries no offset, so the parsed wall-clock time is relabelled as UTC rather than
// converted: 10:00:00 in the text stays 10:00 UTC. Anything but a string, null included, gives an
// invalid date.
QDateTime gmtDate(const QJsonValue& v)
{
    if (!v.isString())
        return QDateTime();
    QDateTime d = QDateTime::fromString(v.toString(), Qt::ISODate);
    if (d.isValid())
        d.setTimeZone(QTimeZone::utc());
    return d;
}

// Keeps order and repeats. Items that are not positive numbers are dropped, since toInt gives 0
// for a non-number.
QList<int> idList(const QJsonValue& v)
{
    QList<int> ids;
    for (const QJsonValue& item : v.toArray())
        if (item.toInt() > 0)
            ids.append(item.toInt());
    return ids;
}

QJsonArray jsonIds(const QList<int>& ids)
{
    QJsonArray a;
    for (int id : ids)
        a.append(id);
    return a;
}

// Nesting of a JSON text, stopped as soon as it passes `limit`: strings are skipped so that
// brackets inside them do not count.
bool withinDepth(const QByteArray& json, int limit)
{
    int depth = 0;
    bool inString = false;
    const char* p = json.constData();
    const char* end = p + json.size();
    for (; p < end; ++p) {
        const char c = *p;
        if (inString) {
            // A backslash skips the next byte, so in the string "a\"[" the escaped quote neither
            // ends the string nor lets the bracket count.
            if (c == '\\')
                ++p;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Checked at every opening bracket, so the scan stops at the first one past the limit:
            // with limit 2, "[[[" fails at the third.
            if (++depth > limit)
                return false;
        } else if (c == ']' || c == '}') {
            // Closing brackets only lower the count; unbalanced text is left for the JSON parser
            // to reject.
            --depth;
        }
    }
    return true;
}

QJsonDocument parseAnswer(const QByteArray& body)
{
    // The depth scan runs before QJsonDocument sees the body, so an over-nested answer is refused
    // without being parsed.
    if (!withinDepth(body, WordPressRestService::kMaxDepth))
        throw BlogError(QStringLiteral("The blog server's answer is nested too deeply."));
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        throw BlogError(
            QStringLiteral("The blog server's answer is not JSON: %1").arg(error.errorString()));
    return doc;
}

// The API's own words on an error ({"code", "message"}), else the status.
QString errorText(const HttpResponse& r)
{
    // Only the first 1 << 20 = 1,048,576 bytes are tried, and a parse error is ignored. A
    // non-object answer gives an empty object and so the plain status text. A 403 with code
    // rest_forbidden and a message reads "The blog server refused the request (HTTP 403,
    // rest_forbidden): " followed by the message. posts() depends on the code appearing in this
    // text.
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(r.body.left(1 << 20), &error).object();
    QString message =
        HtmlEntities::DecodeCharacterReferences(o.value(QLatin1String("message")).toString());
    if (message.isEmpty())
        return QStringLiteral("The blog server answered HTTP %1.").arg(r.status);
    const QString code = o.value(QLatin1String("code")).toString();
    return QStringLiteral("The blog server refused the request (HTTP %1%2): %3")
        .arg(r.status)
        .arg(code.isEmpty() ? QString() : QStringLiteral(", ") + code)
        .arg(BlogClient::FaultText(message));
}

// The word sent in a post's "status" field.
QString statusWord(PostStatus s)
{
    return postStatusName(s);
}

// RFC 6266 filename, with the UTF-8 form for names beyond ASCII.
QByteArray contentDisposition(const QString& name)
{
    // The quoted fallback keeps ASCII only and turns other characters, quotes and backslashes into
    // '_'. The filename* form carries the full name, percent-encoded as UTF-8. "café.png" gives
    // filename="caf_.png" and filename*=UTF-8''caf%C3%A9.png.
    QString ascii;
    for (const QChar c : name)
        ascii += (c.unicode() < 128 && c != QLatin1Char('"') && c != QLatin1Char('\\'))
                     ? c
                     : QLatin1Char('_');
    return "attachment; filename=\"" + ascii.toLatin1() + "\"; filename*=UTF-8''" +
           QUrl::toPercentEncoding(name);
}

} // namespace

// An empty "rest-root" option leaves m_root empty, so root() runs discovery on first use. The site
// must be an http or https address with a host, and the user must not be blank after trimming.
// Either failure throws BlogCallerError before any request is made; the secret is not checked
// here.
WordPressRestService::WordPressRestService(const ServiceSettings& settings)
    : m_settings(settings), m_root(settings.options.value(QStringLiteral("rest-root")).toString())
{
    const QUrl site(settings.site.trimmed());
    if (!site.isValid() || site.host().isEmpty() ||
        (site.scheme() != QLatin1String("http") && site.scheme() != QLatin1String("https")))
        throw BlogCallerError(QStringLiteral("The blog address \"%1\" is not an http or https "
                                             "address.")
                                  .arg(settings.site));
    if (settings.user.trimmed().isEmpty())
        throw BlogCallerError(QStringLiteral("Signing in to WordPress needs the user name."));
}

// A fixed set, the same for every site; nothing is read from the server.
BlogCapabilities WordPressRestService::capabilities() const
{
    return BlogCapability::Categories | BlogCapability::CreateCategories | BlogCapability::Tags |
           BlogCapability::Drafts | BlogCapability::ScheduledPosts | BlogCapability::PendingPosts |
           BlogCapability::PrivatePosts | BlogCapability::PostPaging | BlogCapability::MediaUpload |
           BlogCapability::FeaturedImage | BlogCapability::EditPosts | BlogCapability::DeletePosts |
           BlogCapability::Excerpt | BlogCapability::Slug | BlogCapability::PostTitles;
}

// Options replace the transport's defaults only when positive. maxAnswerMB 5 gives 5 * 1024 * 1024
// = 5,242,880 bytes, and the qint64 cast comes first so a large count cannot overflow int. The
// cancel token goes along, so every transport built from these limits can be stopped.
HttpLimits WordPressRestService::limits() const
{
    HttpLimits l;
    if (const int t = m_settings.options.value(QStringLiteral("timeoutSeconds")).toInt(); t > 0)
        l.timeoutSeconds = t;
    if (const int mb = m_settings.options.value(QStringLiteral("maxAnswerMB")).toInt(); mb > 0)
        l.maxAnswerBytes = qint64(mb) * 1024 * 1024;
    l.cancel = cancelToken();
    return l;
}

QString WordPressRestService::root()
{
    // Discovery runs only while m_root is empty: a found root is kept, and a failed search is
    // repeated on the next call.
    if (m_root.isEmpty()) {
        reportProgress(QStringLiteral("Finding the blog's interface"));
        const ServiceDiscovery::Found found = ServiceDiscovery::discover(m_settings.site, limits());
        // Takes the first WordPress REST entry in discovery's order; XML-RPC entries are never
        // used here.
        for (const FoundService& s : found.services)
            if (s.kind == ServiceKind::WordPressRest) {
                m_root = s.address;
                break;
            }
        if (m_root.isEmpty())
            throw BlogError(QStringLiteral("No WordPress REST interface was found at %1.%2")
                                .arg(m_settings.site, found.failure.isEmpty()
                                                          ? QString()
                                                          : QStringLiteral(" ") + found.failure));
    }
    return m_root;
}

QUrl WordPressRestService::routeUrl(const QString& root, const QString& route,
                                    const QUrlQuery& query)
{
    QUrl url(root);
    // Read from the root before the path changes, so any query items the root already has are kept
    // in either form.
    QUrlQuery q(url);
    if (q.hasQueryItem(QStringLiteral("rest_route"))) {
        // The form for sites without pretty links: the route is a query parameter.
        q.removeAllQueryItems(QStringLiteral("rest_route"));
        q.addQueryItem(QStringLiteral("rest_route"), QStringLiteral("/") + route);
    } else {
        QString path = url.path();
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        url.setPath(path + route);
    }
    // The caller's items come after the route item, in their own order.
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
        q.addQueryItem(key, value);
    url.setQuery(q);
    return url;
}

// Basic authorization from the user and the secret callback, each trimmed at both ends; an unset
// callback signs in with an empty password.
HttpTransport::Headers WordPressRestService::authHeaders() const
{
    const QString secret = m_settings.secret ? m_settings.secret() : QString();
    // Application passwords are shown with blanks between groups; either form signs in.
    const QByteArray pair = m_settings.user.trimmed().toUtf8() + ':' + secret.trimmed().toUtf8();
    return {{"Authorization", "Basic " + pair.toBase64()}, {"Accept", "application/json"}};
}

// Any answer that is not ok becomes a BlogReturnError carrying the API's own error text. Use send
// when the failure itself must be examined.
HttpResponse WordPressRestService::call(const QByteArray& verb, const QString& route,
                                        const QUrlQuery& query, const QJsonObject& body)
{
    HttpResponse r = send(verb, route, query, body);
    if (!r.ok())
        throw BlogReturnError(errorText(r));
    return r;
}

HttpResponse WordPressRestService::send(const QByteArray& verb, const QString& route,
                                        const QUrlQuery& query, const QJsonObject& body)
{
    // Checked before root() runs, so a cancelled job neither sends nor starts discovery.
    throwIfCancelled();
    // A fresh transport for each request, built from the current options.
    HttpTransport http(limits());
    HttpTransport::Headers headers = authHeaders();
    const QUrl url = routeUrl(root(), route, query);
    HttpResponse r;
    if (verb == "GET") {
        r = http.get(url, headers);
    } else {
        // Every verb but GET gets the JSON content type, even DELETE with no body. An empty object
        // is sent as no body rather than "{}".
        headers.append({QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")});
        r = http.send(verb, url, headers,
                      body.isEmpty() ? QByteArray()
                                     : QJsonDocument(body).toJson(QJsonDocument::Compact));
    }
    return r;
}

// An array or scalar answer throws; callers here expect a single object.
QJsonObject WordPressRestService::callObject(const QByteArray& verb, const QString& route,
                                             const QUrlQuery& query, const QJsonObject& body)
{
    const QJsonDocument doc = parseAnswer(call(verb, route, query, body).body);
    if (!doc.isObject())
        throw BlogError(QStringLiteral("The blog server's answer is not a JSON object."));
    return doc.object();
}

QString WordPressRestService::verify()
{
    reportProgress(QStringLiteral("Signing in"));
    // A missing id or an id of 0 counts as a failed sign-in even when the status was ok.
    const QJsonObject me = callObject("GET", QStringLiteral("wp/v2/users/me"),
                                      QUrlQuery(QStringLiteral("context=edit")));
    if (me.value(QLatin1String("id")).toInt() <= 0)
        throw BlogError(QStringLiteral("WordPress did not accept the sign-in."));
    // The site's name is in the index; a blog that hides it still signed us in.
    HttpTransport http(limits());
    // Sent straight through a transport rather than call, so a refused index is not an error and
    // the site address is returned instead.
    const HttpResponse index = http.get(routeUrl(root(), QString()), authHeaders());
    if (index.ok()) {
        const QString name = HtmlEntities::DecodeCharacterReferences(
            parseAnswer(index.body).object().value(QLatin1String("name")).toString());
        if (!name.isEmpty())
            return name;
    }
    return m_settings.site;
}

QStringList WordPressRestService::categories()
{
    // Read once per service object. Later calls only sort the cached names, and termIds adds the
    // categories it creates to the cache.
    if (!m_categoriesRead) {
        m_categories.clear();
        for (int page = 1;; ++page) {
            QUrlQuery q;
            q.addQueryItem(QStringLiteral("per_page"), QStringLiteral("100"));
            q.addQueryItem(QStringLiteral("page"), QString::number(page));
            q.addQueryItem(QStringLiteral("_fields"), QStringLiteral("id,name"));
            const HttpResponse r = call("GET", QStringLiteral("wp/v2/categories"), q);
            const QJsonArray items = parseAnswer(r.body).array();
            for (const QJsonValue& v : items)
                m_categories.insert(
                    v[QLatin1String("id")].toInt(),
                    HtmlEntities::DecodeCharacterReferences(v[QLatin1String("name")].toString()));
            // Stops at an empty page or at the page count WordPress reports. For 230 categories,
            // X-WP-TotalPages is 3 and pages 1 to 3 are read. A missing header reads as 0, so the
            // loop stops after the first page.
            if (items.isEmpty() || page >= r.header("X-WP-TotalPages").toInt())
                break;
        }
        m_categoriesRead = true;
    }
    // The cache is keyed by id, so two categories sharing a name both appear in the list.
    QStringList names = m_categories.values();
    names.sort(Qt::CaseInsensitive);
    return names;
}

// Category ids are looked up in the cache first, and no request is made when all of them are
// there. Otherwise, and always for tags, one request asks for every id, with at most 100 answered.
// Ids the server does not return are left out of the map.
QHash<int, QString> WordPressRestService::termNames(const QString& taxonomy, const QList<int>& ids)
{
    QHash<int, QString> out;
    if (ids.isEmpty())
        return out;
    if (taxonomy == QLatin1String("categories")) {
        categories();
        for (int id : ids)
            if (m_categories.contains(id))
                out.insert(id, m_categories.value(id));
        if (out.size() == ids.size())
            return out;
    }
    QStringList include;
    for (int id : ids)
        include.append(QString::number(id));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("include"), include.join(QLatin1Char(',')));
    q.addQueryItem(QStringLiteral("per_page"), QStringLiteral("100"));
    q.addQueryItem(QStringLiteral("_fields"), QStringLiteral("id,name"));
    for (const QJsonValue& v :
         parseAnswer(call("GET", QStringLiteral("wp/v2/") + taxonomy, q).body).array())
        out.insert(v[QLatin1String("id")].toInt(),
                   HtmlEntities::DecodeCharacterReferences(v[QLatin1String("name")].toString()));
    return out;
}

// Turns names into ids and creates terms that do not exist yet. Names are trimmed and blank ones
// skipped. The result keeps first-appearance order without repeats, so "News", " news " and ""
// give one id when the two names match the same term.
QList<int> WordPressRestService::termIds(const QString& taxonomy, const QStringList& names)
{
    QList<int> ids;
    if (names.isEmpty())
        return ids;
    const bool isCategory = taxonomy == QLatin1String("categories");
    if (isCategory)
        categories();
    for (const QString& given : names) {
        const QString name = given.trimmed();
        if (name.isEmpty())
            continue;
        int id = 0;
        if (isCategory) {
            // A case-insensitive match over the cache. When two categories differ only in case,
            // QHash iteration order decides which id wins.
            for (auto it = m_categories.cbegin(); it != m_categories.cend() && id == 0; ++it)
                if (it.value().compare(name, Qt::CaseInsensitive) == 0)
                    id = it.key();
        } else {
            QUrlQuery q;
            q.addQueryItem(QStringLiteral("search"), name);
            q.addQueryItem(QStringLiteral("per_page"), QStringLiteral("100"));
            q.addQueryItem(QStringLiteral("_fields"), QStringLiteral("id,name"));
            // The search results are matched again by exact name, ignoring case; the last match
            // wins.
            for (const QJsonValue& v :
                 parseAnswer(call("GET", QStringLiteral("wp/v2/") + taxonomy, q).body).array())
                if (HtmlEntities::DecodeCharacterReferences(v[QLatin1String("name")].toString())
                        .compare(name, Qt::CaseInsensitive) == 0)
                    id = v[QLatin1String("id")].toInt();
        }
        if (id == 0) {
            reportProgress(QStringLiteral("Adding \"%1\"").arg(name));
            // Uses send, not call, so a refusal can be examined: a term_exists code yields the
            // existing id instead of an error.
            const HttpResponse r = send("POST", QStringLiteral("wp/v2/") + taxonomy, {},
                                        QJsonObject{{QStringLiteral("name"), name}});
            const QJsonObject answer = parseAnswer(r.body).object();
            if (r.ok())
                id = answer.value(QLatin1String("id")).toInt();
            else if (answer.value(QLatin1String("code")).toString() == QLatin1String("term_exists"))
                // A name WordPress folds onto an existing term (a search misses "&").
                id = answer.value(QLatin1String("data"))
                         .toObject()
                         .value(QLatin1String("term_id"))
                         .toInt();
            else
                throw BlogReturnError(errorText(r));
            // A success without a positive id, or a term_exists answer without term_id, still
            // fails here.
            if (id <= 0)
                throw BlogError(QStringLiteral("WordPress did not add \"%1\".").arg(name));
            // The new category joins the cache under the name as given, so later lookups in the
            // same run find it without another request.
            if (isCategory)
                m_categories.insert(id, name);
        }
        if (!ids.contains(id))
            ids.append(id);
    }
    return ids;
}

BlogPost WordPressRestService::readPost(const QJsonObject& json,
                                        const QHash<int, QString>& categoryNames,
                                        const QHash<int, QString>& tagNames)
{
    BlogPost p;
    // toInteger keeps ids beyond int range; a missing id becomes "0", which publish rejects.
    p.id = QString::number(json.value(QLatin1String("id")).toInteger());
    p.title = text(json.value(QLatin1String("title")));
    p.html = text(json.value(QLatin1String("content")));
    p.excerpt = text(json.value(QLatin1String("excerpt")));
    p.slug = json.value(QLatin1String("slug")).toString();
    p.link = json.value(QLatin1String("link")).toString();
    p.date = gmtDate(json.value(QLatin1String("date_gmt")));
    // A status word that is unknown or missing reads as Published.
    p.status = postStatusOfName(json.value(QLatin1String("status")).toString())
                   .value_or(PostStatus::Published);
    const QList<int> categories = idList(json.value(QLatin1String("categories")));
    const QList<int> tags = idList(json.value(QLatin1String("tags")));
    QVariantList categoryIds, tagIds;
    // Every id is kept in serviceData, but a name is added only when its map has it. The name
    // lists can therefore be shorter than the id lists, and with empty maps they stay empty.
    for (int id : categories) {
        categoryIds.append(id);
        if (categoryNames.contains(id))
            p.categories.append(categoryNames.value(id));
    }
    for (int id : tags) {
        tagIds.append(id);
        if (tagNames.contains(id))
            p.tags.append(tagNames.value(id));
    }
    p.serviceData.insert(QStringLiteral("categoryIds"), categoryIds);
    p.serviceData.insert(QStringLiteral("tagIds"), tagIds);
    // Stored only for a positive id. publish sends it back when no new featured image file is
    // given.
    const int media = json.value(QLatin1String("featured_media")).toInt();
    if (media > 0)
        p.serviceData.insert(QStringLiteral("featuredMediaId"), QString::number(media));
    return p;
}

// Posts read from a list carry term ids but no names, because no name maps are passed.
QList<BlogPost> WordPressRestService::readPosts(const QByteArray& answer)
{
    const QJsonDocument doc = parseAnswer(answer);
    if (!doc.isArray())
        throw BlogError(QStringLiteral("The blog server's list of posts is not a JSON array."));
    const QJsonArray items = doc.array();
    QList<BlogPost> posts;
    posts.reserve(items.size());
    for (const QJsonValue& v : items)
        posts.append(readPost(v.toObject()));
    return posts;
}

BlogPostPage WordPressRestService::posts(int page, int perPage)
{
    BlogPostPage out;
    // A page of 0 reads as 1, and perPage is held to 1..100, so 250 asks for 100.
    out.page = std::max(1, page);
    perPage = std::clamp(perPage, 1, 100);
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("context"), QStringLiteral("edit"));
    // Asks for every status the author can see, with context=edit for the raw fields.
    q.addQueryItem(QStringLiteral("status"), kAllStatuses);
    q.addQueryItem(QStringLiteral("page"), QString::number(out.page));
    q.addQueryItem(QStringLiteral("per_page"), QString::number(perPage));
    q.addQueryItem(QStringLiteral("orderby"), QStringLiteral("date"));
    q.addQueryItem(QStringLiteral("order"), QStringLiteral("desc"));
    HttpResponse r;
    try {
        // The code rest_post_invalid_page_number is caught below by searching the error text,
        // which errorText builds with the code in it. Such a page returns with no posts and the
        // defaults for total and more.
        r = call("GET", QStringLiteral("wp/v2/posts"), q);
    } catch (const BlogReturnError& e) {
        // A page past the last is an error to WordPress, an empty page here.
        if (e.message().contains(QLatin1String("rest_post_invalid_page_number")))
            return out;
        throw;
    }
    out.posts = readPosts(r.body);
    bool known = false;
    // A missing or non-numeric X-WP-Total gives -1, meaning unknown.
    const int total = r.header("X-WP-Total").toInt(&known);
    out.total = known ? total : -1;
    // More pages exist while the reported page count is greater than this page; a missing header
    // reads as 0 and so gives false.
    out.more = r.header("X-WP-TotalPages").toInt() > out.page;
    return out;
}

BlogPost WordPressRestService::post(const QString& id)
{
    // One request for the post, followed by name lookups for its categories (mostly from the
    // cache) and its tags.
    const QJsonObject json = callObject("GET", QStringLiteral("wp/v2/posts/") + id,
                                        QUrlQuery(QStringLiteral("context=edit")));
    const QList<int> categories = idList(json.value(QLatin1String("categories")));
    const QList<int> tags = idList(json.value(QLatin1String("tags")));
    return readPost(json, termNames(QStringLiteral("categories"), categories),
                    termNames(QStringLiteral("tags"), tags));
}

BlogPost WordPressRestService::publish(const BlogPost& post)
{
    // Checked before anything is uploaded or created.
    if (post.status == PostStatus::Scheduled && !post.date.isValid())
        throw BlogCallerError(QStringLiteral("A scheduled post needs its date."));
    QJsonObject body;
    body.insert(QStringLiteral("title"), post.title);
    // Local pictures are uploaded before the post is sent, and so are new terms and the featured
    // image below. A later failure leaves all of them on the site.
    body.insert(QStringLiteral("content"), uploadLocalPictures(post.html));
    body.insert(QStringLiteral("excerpt"), post.excerpt);
    if (!post.slug.trimmed().isEmpty())
        body.insert(QStringLiteral("slug"), post.slug.trimmed());
    body.insert(QStringLiteral("status"), statusWord(post.status));
    // Sent as UTC with no offset, the same form gmtDate reads back; an invalid date sends no
    // date_gmt.
    if (post.date.isValid())
        body.insert(QStringLiteral("date_gmt"),
                    post.date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    body.insert(QStringLiteral("categories"),
                jsonIds(termIds(QStringLiteral("categories"), post.categories)));
    body.insert(QStringLiteral("tags"), jsonIds(termIds(QStringLiteral("tags"), post.tags)));
    // A local file that exists is uploaded and its new id is sent. Otherwise a featuredMediaId
    // kept from reading the post is sent back, and with neither, featured_media is left out.
    if (!post.featuredImage.isEmpty() && QFileInfo(post.featuredImage).isFile()) {
        MediaUpload m;
        m.localFile = post.featuredImage;
        m.alt = post.featuredImageAlt;
        body.insert(QStringLiteral("featured_media"), upload(m).id.toInt());
    } else if (const QString media =
                   post.serviceData.value(QStringLiteral("featuredMediaId")).toString();
               !media.isEmpty()) {
        body.insert(QStringLiteral("featured_media"), media.toInt());
    }
    reportProgress(post.id.isEmpty() ? QStringLiteral("Publishing the post")
                                     : QStringLiteral("Updating the post"));
    // No id creates a post; with an id, the same POST goes to that post's route, which updates it.
    const QString route = post.id.isEmpty() ? QStringLiteral("wp/v2/posts")
                                            : QStringLiteral("wp/v2/posts/") + post.id;
    const QJsonObject answer =
        callObject("POST", route, QUrlQuery(QStringLiteral("context=edit")), body);
    // readPost gets no name maps here, so the names are copied from the request instead of read
    // from the answer.
    BlogPost out = readPost(answer);
    if (out.id.isEmpty() || out.id == QLatin1String("0"))
        throw BlogError(QStringLiteral("The blog server sent no id for the post."));
    out.categories = post.categories;
    out.tags = post.tags;
    return out;
}

// Without a force parameter, WordPress moves the post to the trash. The answer must still be a
// JSON object, or it throws.
void WordPressRestService::remove(const QString& id)
{
    reportProgress(QStringLiteral("Moving the post to the trash"));
    callObject("DELETE", QStringLiteral("wp/v2/posts/") + id);
}

UploadedMedia WordPressRestService::upload(const MediaUpload& media)
{
    throwIfCancelled();
    // readMedia supplies the name, MIME type and bytes; the whole file is then held in memory in a
    // QBuffer.
    const PreparedMedia prepared = readMedia(media);
    const QString& name = prepared.name;
    // Alt text and caption go with the file itself: one request.
    QUrlQuery q;
    if (!media.alt.isEmpty())
        q.addQueryItem(QStringLiteral("alt_text"), media.alt);
    if (!media.caption.isEmpty())
        q.addQueryItem(QStringLiteral("caption"), media.caption);
    HttpTransport::Headers headers = authHeaders();
    headers.append({QByteArray("Content-Type"), prepared.mimeType.toLatin1()});
    // The file name travels in Content-Disposition; contentDisposition handles names beyond ASCII.
    headers.append({QByteArray("Content-Disposition"), contentDisposition(name)});
    const QString step = QStringLiteral("Uploading %1").arg(name);
    const qint64 size = prepared.data.size();
    reportProgress(step, 0, size);
    QBuffer file;
    file.setData(prepared.data);
    file.open(QIODevice::ReadOnly);
    HttpTransport http(limits());
    const HttpResponse r = http.send("POST", routeUrl(root(), QStringLiteral("wp/v2/media"), q),
                                     headers, &file, [&](qint64 sent, qint64 total) {
                                         if (total > 0)
                                             reportProgress(step, size * sent / total, size);
                                     });
    if (!r.ok())
        throw BlogReturnError(QStringLiteral("Uploading %1 failed: %2").arg(name, errorText(r)));
    const QJsonObject o = parseAnswer(r.body).object();
    UploadedMedia out;
    out.id = QString::number(o.value(QLatin1String("id")).toInteger());
    out.url = o.value(QLatin1String("source_url")).toString();
    // Both the id and source_url must be present; otherwise the upload counts as failed even after
    // an ok status.
    if (out.url.isEmpty() || out.id == QLatin1String("0"))
        throw BlogError(QStringLiteral("The blog server returned no address for %1.").arg(name));
    return out;
}

QUrl WordPressRestService::authorizationUrl(const QString& site, const QString& adminPage,
                                            const QString& successUrl, const QString& rejectUrl)
{
    QUrl url(adminPage);
    if (adminPage.isEmpty()) {
        url = QUrl(site);
        QString path = url.path();
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        url.setPath(path + QStringLiteral("wp-admin/authorize-application.php"));
        url.setQuery(QString());
    }
    QUrlQuery q(url);
    q.addQueryItem(QStringLiteral("app_name"), QString::fromLatin1(kAppName));
    q.addQueryItem(QStringLiteral("app_id"), QString::fromLatin1(kAppId));
    // Each return address is first percent-encoded whole, so its own '?', '&' and '=' become
    // escapes and cannot split the outer query.
    if (!successUrl.isEmpty())
        q.addQueryItem(QStringLiteral("success_url"),
                       QString::fromUtf8(QUrl::toPercentEncoding(successUrl)));
    if (!rejectUrl.isEmpty())
        q.addQueryItem(QStringLiteral("reject_url"),
                       QString::fromUtf8(QUrl::toPercentEncoding(rejectUrl)));
    url.setQuery(q);
    return url;
}

std::optional<WordPressRestService::SignIn> WordPressRestService::readCallback(const QUrl& callback)
{
    // Only scheme, host and path are compared with kCallbackUrl. Port and query are not, so any
    // query on that address passes.
    const QUrl ours(QString::fromLatin1(kCallbackUrl));
    if (callback.scheme() != ours.scheme() || callback.host() != ours.host() ||
        callback.path() != ours.path())
        return std::nullopt;
    const QUrlQuery q(callback);
    SignIn s;
    s.site = q.queryItemValue(QStringLiteral("site_url"), QUrl::FullyDecoded);
    s.user = q.queryItemValue(QStringLiteral("user_login"), QUrl::FullyDecoded);
    s.password = q.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded);
    // A callback without a user or a password is refused; an empty site_url is let through.
    if (s.user.isEmpty() || s.password.isEmpty())
        return std::nullopt;
    return s;
}
