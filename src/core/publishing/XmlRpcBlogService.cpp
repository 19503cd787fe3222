/*
 * Puts BlogClient behind the BlogService interface. The settings constructor turns a site address
 * and options into a PublisherRecord and loads it, while the second constructor copies an existing
 * client's fields. Every public operation first runs prepare(), which hands the current cancel
 * token, picture preparation, WebP acceptance and password to the client. What the blog can do is
 * derived from the API code by capabilitiesOf, and publish and upload send only the fields those
 * capabilities allow. Posts are converted between the client's PostDraft and MtPostTitle records
 * and BlogPost through statusOfWord and postOfDraft.
 */
#include "XmlRpcBlogService.h"

#include "BlogError.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

namespace {

constexpr int kWordPressApi = 13;

// The two English words are checked before postStatusOfName, and an unrecognised or empty word
// falls back on the publish flag. For example, " Published " becomes Published, and "" with
// publish false becomes Draft.
PostStatus statusOfWord(const QString& word, bool publish)
{
    const QString w = word.trimmed().toLower();
    if (w == QLatin1String("published"))
        return PostStatus::Published;
    if (w == QLatin1String("scheduled"))
        return PostStatus::Scheduled;
    if (const auto s = postStatusOfName(w))
        return *s;
    return publish ? PostStatus::Published : PostStatus::Draft;
}

// SkipEmptyParts keeps a part made only of spaces, so the trimmed check drops it as well: "a, ,b"
// gives ["a","b"].
QStringList splitTags(const QString& tags)
{
    QStringList out;
    for (const QString& t : tags.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!t.trimmed().isEmpty())
            out.append(t.trimmed());
    return out;
}

BlogPost postOfDraft(const PostDraft& d)
{
    BlogPost p;
    p.id = d.postid;
    p.title = d.title;
    p.html = d.content;
    p.categories = d.categories;
    p.tags = splitTags(d.tags);
    p.excerpt = d.excerpt;
    p.slug = d.slug;
    p.date = d.date;
    p.status = statusOfWord(d.status, d.publish);
    // An id of "0" means no featured image, the same as an empty one, so neither is kept in
    // serviceData.
    if (!d.featuredMediaId.isEmpty() && d.featuredMediaId != QLatin1String("0"))
        p.serviceData.insert(QStringLiteral("featuredMediaId"), d.featuredMediaId);
    return p;
}

} // namespace

XmlRpcBlogService::XmlRpcBlogService(const ServiceSettings& settings) : m_secret(settings.secret)
{
    const QUrl url(settings.site.trimmed());
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        throw BlogCallerError(
            QStringLiteral("The XML-RPC address \"%1\" is not an http or https address.")
                .arg(settings.site));
    // A service built from settings has no stored row, hence the id -1.
    PublisherRecord p;
    p.UniqueID = -1;
    p.DisplayName = url.host();
    // The client takes https on port 443 only: another port rides along with the host name.
    const bool https = url.scheme() == QLatin1String("https");
    const int defaultPort = https ? 443 : 80;
    const int port = url.port(defaultPort);
    if (https) {
        p.Port = 443;
        p.Host = port == 443 ? url.host() : url.host() + QLatin1Char(':') + QString::number(port);
    } else {
        p.Port = port;
        p.Host = url.host();
    }
    // The endpoint is the fully encoded path followed by any query, and an address with neither
    // gets "/".
    p.EndPoint = url.path(QUrl::FullyEncoded);
    if (url.hasQuery())
        p.EndPoint += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    if (p.EndPoint.isEmpty())
        p.EndPoint = QStringLiteral("/");
    // A stored publisher's columns, exactly as stored.
    if (settings.options.contains(QStringLiteral("host"))) {
        p.Host = settings.options.value(QStringLiteral("host")).toString();
        p.Port = settings.options.value(QStringLiteral("port")).toInt();
        p.EndPoint = settings.options.value(QStringLiteral("endpoint")).toString();
    }
    p.UName = settings.user;
    p.BlogID = settings.blogId;
    // "api" defaults to "2" and may be a number or a name resolved by ApiCode. A code of 0, or one
    // whose name is "(None)", is rejected before the client is loaded.
    const QVariant api = settings.options.value(QStringLiteral("api"), QStringLiteral("2"));
    bool isNumber = false;
    const int code = api.toString().trimmed().toInt(&isNumber);
    p.SupportedAPI = isNumber ? code : BlogClient::ApiCode(api.toString().trimmed());
    if (p.SupportedAPI == 0 || BlogClient::ApiName(p.SupportedAPI) == QLatin1String("(None)"))
        throw BlogCallerError(
            QStringLiteral("\"%1\" is not an XML-RPC interface Marlet knows.").arg(api.toString()));
    m_client.LoadPublisher(p);
    // These are assigned after LoadPublisher, so they are the values the client ends up with. An
    // empty key or a non-positive number leaves the client's own value in place.
    if (const QString key = settings.options.value(QStringLiteral("appKey")).toString();
        !key.isEmpty())
        m_client.AppKey = key;
    if (const int t = settings.options.value(QStringLiteral("timeoutSeconds")).toInt(); t > 0)
        m_client.TimeoutSeconds = t;
    if (const int mb = settings.options.value(QStringLiteral("maxAnswerMB")).toInt(); mb > 0)
        m_client.MaxAnswerBytes = qint64(mb) * 1024 * 1024;
    m_client.PictureCacheFile =
        settings.options.value(QStringLiteral("pictureCacheFile")).toString();
}

// The password is copied, but when `secret` is given, prepare() replaces it before every
// operation.
XmlRpcBlogService::XmlRpcBlogService(const BlogClient& publisher, std::function<QString()> secret)
    : m_secret(std::move(secret))
{
    BlogClient& b = m_client;
    b.Port = publisher.Port;
    b.UserName = publisher.UserName;
    b.Host = publisher.Host;
    b.Password = publisher.Password;
    b.EndPoint = publisher.EndPoint;
    b.AppKey = publisher.AppKey;
    b.SupportedAPI = publisher.SupportedAPI;
    b.URL = publisher.URL;
    b.PublisherType = publisher.PublisherType;
    b.DisplayName = publisher.DisplayName;
    b.BlogID = publisher.BlogID;
    b.UniqueID = publisher.UniqueID;
    b.BlogAdminURL = publisher.BlogAdminURL;
    b.TimeoutSeconds = publisher.TimeoutSeconds;
    b.MaxAnswerBytes = publisher.MaxAnswerBytes;
    b.PictureCacheFile = publisher.PictureCacheFile;
    setPicturePreparation(publisher.PreparePicture);
}

// Host, port and endpoint are also stored untouched, and the settings constructor lets them win
// over the rebuilt `site`. The password is left out.
ServiceSettings XmlRpcBlogService::settingsOf(const PublisherRecord& publisher)
{
    ServiceSettings s;
    s.kind = ServiceKind::XmlRpc;
    s.site = XmlRpcClient::address(publisher.Host.trimmed(), publisher.Port,
                                   publisher.EndPoint.trimmed());
    s.user = publisher.UName.trimmed();
    s.blogId = publisher.BlogID;
    s.options.insert(QStringLiteral("api"), publisher.SupportedAPI);
    s.options.insert(QStringLiteral("host"), publisher.Host);
    s.options.insert(QStringLiteral("port"), publisher.Port);
    s.options.insert(QStringLiteral("endpoint"), publisher.EndPoint);
    return s;
}

// With no publishing interface the result is empty. Tags and excerpt depend on the MovableType
// publish interface, and the WordPress-only flags need the exact code kWordPressApi.
BlogCapabilities XmlRpcBlogService::capabilitiesOf(int apiCode)
{
    BlogCapabilities caps;
    const int publish = BlogClient::PublishApi(apiCode);
    if (publish == BlogClient::apiNone)
        return caps;
    caps |= BlogCapability::Drafts | BlogCapability::EditPosts | BlogCapability::DeletePosts;
    if (publish != BlogClient::apiBlogger)
        caps |= BlogCapability::PostTitles;
    if (BlogClient::CategoriesApi(apiCode) >= BlogClient::apiMetaWeblog)
        caps |= BlogCapability::Categories;
    if (BlogClient::UploadApi(apiCode) >= BlogClient::apiMetaWeblog)
        caps |= BlogCapability::MediaUpload;
    // mt_keywords and mt_excerpt are MovableType's; WordPress reads them too.
    if (publish == BlogClient::apiMovableType)
        caps |= BlogCapability::Tags | BlogCapability::Excerpt;
    // No scheduled posts: WordPress's metaWeblog.newPost publishes a post with a future date
    // at once (post_status "publish").
    if (apiCode == kWordPressApi)
        caps |= BlogCapability::CreateCategories | BlogCapability::Slug |
                BlogCapability::PendingPosts | BlogCapability::PrivatePosts |
                BlogCapability::PostPaging | BlogCapability::FeaturedImage;
    return caps;
}

bool XmlRpcBlogService::acceptsWebP() const
{
    return m_client.SupportedAPI == kWordPressApi;
}

BlogCapabilities XmlRpcBlogService::capabilities() const
{
    return capabilitiesOf(m_client.SupportedAPI);
}

// A cancelled operation stops here before any request is made. The secret function is called again
// on each operation, so a changed password takes effect on the next call.
void XmlRpcBlogService::prepare()
{
    throwIfCancelled();
    m_client.Cancel = cancelToken();
    m_client.PreparePicture = picturePreparation();
    m_client.AcceptsWebP = acceptsWebP();
    if (m_secret)
        m_client.SetPassword(m_secret());
}

BlogClient& XmlRpcBlogService::client()
{
    prepare();
    return m_client;
}

// The name of the blog whose id matches BlogID is preferred, else the first listed blog's name is
// used. An empty list is an error.
QString XmlRpcBlogService::verify()
{
    prepare();
    reportProgress(QStringLiteral("Signing in"));
    BloggerUserBlogs blogs;
    m_client.BloggerGetUsersBlogs(blogs);
    for (const BloggerUserBlog& b : std::as_const(blogs))
        if (b.blogid == m_client.BlogID)
            return BlogClient::DisplayText(b.blogName);
    if (blogs.isEmpty())
        throw BlogError(QStringLiteral("The blog server lists no blog for this user."));
    return BlogClient::DisplayText(blogs.constFirst().blogName);
}

QStringList XmlRpcBlogService::categories()
{
    prepare();
    return m_client.CategoryNames();
}

BlogPostPage XmlRpcBlogService::posts(int page, int perPage)
{
    prepare();
    // Page and size are clamped to at least 1, and the offset follows from them: page 3 with 10
    // per page starts at 20.
    page = std::max(1, page);
    perPage = std::max(1, perPage);
    // The interfaces give no total: a full page may have a next one.
    const MtPostTitles titles = m_client.GetPostPage((page - 1) * perPage, perPage);
    BlogPostPage out;
    out.page = page;
    // A page counts as full, and so possibly followed by another, when it has at least perPage
    // titles. The loop also stops at perPage if the server sends more.
    out.more = titles.size() >= perPage;
    for (qsizetype i = 0; i < std::min<qsizetype>(titles.size(), perPage); ++i) {
        const MtPostTitle& t = titles.at(i);
        BlogPost p;
        p.id = t.postid;
        p.title = t.title;
        p.date = t.dateCreated;
        // Titles from a listing read unknown status words as Published, whereas postOfDraft uses
        // the draft's own publish flag.
        p.status = statusOfWord(t.status, true);
        out.posts.append(p);
    }
    return out;
}

BlogPost XmlRpcBlogService::post(const QString& id)
{
    prepare();
    return postOfDraft(m_client.GetPost(id));
}

BlogPost XmlRpcBlogService::publish(const BlogPost& post)
{
    prepare();
    // Fields the capabilities do not allow are left empty in the draft rather than sent.
    const BlogCapabilities caps = capabilities();
    PostDraft d;
    d.postid = post.id;
    d.title = post.title;
    d.content = post.html;
    if (caps.testFlag(BlogCapability::Categories))
        d.categories = post.categories;
    if (caps.testFlag(BlogCapability::Tags))
        d.tags = post.tags.join(QStringLiteral(", "));
    if (caps.testFlag(BlogCapability::Excerpt))
        d.excerpt = post.excerpt;
    if (caps.testFlag(BlogCapability::Slug))
        d.slug = post.slug;
    d.date = post.date;
    // Published and Scheduled both set publish. A status word is only sent for Pending or Private,
    // and only when the interface supports it.
    d.publish = post.status == PostStatus::Published || post.status == PostStatus::Scheduled;
    if ((post.status == PostStatus::Pending && caps.testFlag(BlogCapability::PendingPosts)) ||
        (post.status == PostStatus::Private && caps.testFlag(BlogCapability::PrivatePosts)))
        d.status = postStatusName(post.status);
    // This check comes before any category is added or image is uploaded, so a rejected post
    // changes nothing on the server.
    if (post.status == PostStatus::Scheduled && !post.date.isValid())
        throw BlogCallerError(QStringLiteral("A scheduled post needs its date."));

    // The interface takes known category names only: missing ones are added first.
    if (caps.testFlag(BlogCapability::CreateCategories) && !d.categories.isEmpty()) {
        // Names are compared trimmed and case-insensitively against the blog's list, so "news " is
        // not added when "News" exists.
        const QStringList known = m_client.CategoryNames();
        for (const QString& name : std::as_const(d.categories))
            if (!known.contains(name.trimmed(), Qt::CaseInsensitive))
                m_client.AddCategory(name);
    }

    // A local file is uploaded and its new id is used. Otherwise the id kept in serviceData from
    // an earlier read is reused, and that id may be empty.
    if (!post.featuredImage.isEmpty() && caps.testFlag(BlogCapability::FeaturedImage)) {
        if (QFileInfo(post.featuredImage).isFile()) {
            MediaUpload m;
            m.localFile = post.featuredImage;
            m.alt = post.featuredImageAlt;
            d.featuredMediaId = upload(m).id;
            if (d.featuredMediaId.isEmpty())
                throw BlogError(QStringLiteral("The blog server gave the featured image no id."));
        } else {
            d.featuredMediaId =
                post.serviceData.value(QStringLiteral("featuredMediaId")).toString();
        }
    }

    BlogPost out = post;
    // The id SendPost returns becomes the post's id, and its progress steps are passed on to
    // reportProgress.
    out.id = m_client.SendPost(d, [this](const QString& step, qint64 done, qint64 total) {
        reportProgress(step, done, total);
    });
    // Keeping the featured media id lets a later publish of the same post reuse it without
    // uploading again.
    if (!d.featuredMediaId.isEmpty())
        out.serviceData.insert(QStringLiteral("featuredMediaId"), d.featuredMediaId);
    return out;
}

bool XmlRpcBlogService::removeMovesToTrash() const
{
    return m_client.SupportedAPI == kWordPressApi;
}

void XmlRpcBlogService::remove(const QString& id)
{
    prepare();
    // A false answer from the server becomes an error naming the post.
    if (!m_client.BloggerDeletePost(id))
        throw BlogError(QStringLiteral("The blog server did not delete post %1.").arg(id));
}

UploadedMedia XmlRpcBlogService::upload(const MediaUpload& media)
{
    prepare();
    if (!capabilities().testFlag(BlogCapability::MediaUpload))
        throw BlogCallerError(QStringLiteral("This publisher cannot upload files."));
    const QFileInfo info(media.localFile);
    if (!info.isFile())
        throw BlogCallerError(QStringLiteral("The file %1 cannot be read.").arg(media.localFile));
    // Only images, and only when a picture preparation is set, go through readMedia. Those use the
    // prepared name, while other files use remoteName or else the file's own name.
    const bool picture =
        picturePreparation() &&
        QMimeDatabase().mimeTypeForFile(info).name().startsWith(QLatin1String("image/"));
    const PreparedMedia prepared = picture ? readMedia(media) : PreparedMedia();
    const QString name = picture                      ? prepared.name
                         : media.remoteName.isEmpty() ? info.fileName()
                                                      : media.remoteName;
    const QString step = QStringLiteral("Uploading %1").arg(name);
    const qint64 size = picture ? prepared.data.size() : info.size();
    reportProgress(step, 0, size);
    UploadedMedia out;
    // Transport progress is rescaled to the file's size. With size 2,000,000 and 1,350,000 of
    // 2,700,000 request bytes sent, this reports 1,000,000. Returning false asks the transport to
    // stop once the token is cancelled.
    const XmlRpcProgress sending = [&](qint64 sent, qint64 total) {
        if (total > 0)
            reportProgress(step, size * sent / total, size);
        return !cancelToken() || !cancelToken()->isCancelled();
    };
    if (picture)
        m_client.MetaWeblogNewMediaObject(m_client.BlogID, prepared, out.url, sending, &out.id);
    else
        m_client.MetaWeblogNewMediaObject(m_client.BlogID, name, out.url, media.localFile, sending,
                                          &out.id, media.mimeType);
    // An upload answer without an address is an error, even if an id came back.
    if (out.url.isEmpty())
        throw BlogError(QStringLiteral("The blog server returned no address for %1.").arg(name));
    return out;
}
