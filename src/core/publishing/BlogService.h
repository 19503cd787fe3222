#pragma once

#include "AppSettings.h"
#include "PreparedMedia.h"
#include "XmlRpcClient.h"

#include <QDateTime>
#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

// The one way the windows and the command line talk to a blog. Each kind of blog (XML-RPC,
// WordPress REST, a static site in a folder, the hosted services) implements BlogService; what a
// blog can do is data (capabilities()), so that a window hides or greys what the blog lacks
// instead of failing after the fact.
//
// Calls block and run inside a BlogJob's worker thread (or the command line's one wait). They
// throw BlogError (or a subclass) with a message for the user on failure and XmlRpcCancelledError
// when the job's cancel token fires; they never open a window and never touch the database.

// How a publisher is reached. The names are stored and typed on the command line: keep them.
enum class ServiceKind
{
    XmlRpc,
    WordPressRest,
    StaticSite,
    Blogger,
    Ghost,
    Micropub
};

// "xmlrpc", "wordpress", "static", "blogger", "ghost", "micropub".
QString serviceKindName(ServiceKind kind);
std::optional<ServiceKind> serviceKindOfName(const QString& name);

enum class BlogCapability : quint32
{
    Categories = 1u << 0,       // posts carry categories chosen from the blog's list
    CreateCategories = 1u << 1, // a category not in the list can be added by name
    Tags = 1u << 2,
    Drafts = 1u << 3,
    ScheduledPosts = 1u << 4, // a future date publishes the post then
    PendingPosts = 1u << 5,
    PrivatePosts = 1u << 6,
    PostPaging = 1u << 7, // posts() pages through all posts, not only the recent ones
    MediaUpload = 1u << 8,
    FeaturedImage = 1u << 9,
    EditPosts = 1u << 10,
    DeletePosts = 1u << 11,
    Excerpt = 1u << 12,
    Slug = 1u << 13,
    PostTitles = 1u << 14,  // false where the interface has no title (the plain Blogger interface)
    BuildAndPush = 1u << 15 // a static site: build command and commit/push after publishing
};
Q_DECLARE_FLAGS(BlogCapabilities, BlogCapability)
Q_DECLARE_OPERATORS_FOR_FLAGS(BlogCapabilities)

enum class PostStatus
{
    Draft,
    Published,
    Scheduled, // published at `date`, which lies in the future
    Pending,
    Private
};

// "draft", "publish", "future", "pending", "private" (the words the command line and JSON use).
QString postStatusName(PostStatus status);
std::optional<PostStatus> postStatusOfName(const QString& name);

// A post as every service sees it. Text is the user's, never escaped or reduced.
struct BlogPost
{
    QString id; // empty: not on the blog yet
    QString title;
    QString html; // the body
    QStringList categories;
    QStringList tags;
    QString excerpt;
    QString slug;
    QDateTime date; // invalid: now (the blog decides)
    PostStatus status = PostStatus::Published;
    QString link; // the public address, where the blog says it
    // The featured image: a local file (uploaded on publish), or an address on the blog.
    QString featuredImage;
    QString featuredImageAlt;
    // What the service needs to update the post safely (Ghost's updated_at, a file's path...).
    QVariantMap serviceData;
};

// One page of a blog's posts, newest first.
struct BlogPostPage
{
    QList<BlogPost> posts;
    int page = 1;      // 1-based
    int total = -1;    // all posts, where the blog says it; -1 unknown
    bool more = false; // a later page exists
};

// A picture or other file to upload.
struct MediaUpload
{
    QString localFile;
    QString remoteName; // empty: the file's own name
    QString mimeType;   // empty: from the file's contents
    QString alt;
    QString caption;
};

struct UploadedMedia
{
    QString id; // where the blog numbers its media (WordPress), else empty
    QString url;
};

// Where a publisher's blog is and how to sign in. Stored beside the publisher's row; the secret
// is never stored here: `secret` reads it from the keyring at the moment a call needs it, so a
// password changed elsewhere is used at once.
struct ServiceSettings
{
    ServiceKind kind = ServiceKind::XmlRpc;
    QString site;        // the blog's address, or the site's folder for a static site
    QString user;        // user name where the service has one
    QString blogId;      // the blog on a service that holds several
    QVariantMap options; // per service (content section, front matter, build command, ...)
    std::function<QString()> secret;
    // How local pictures are prepared before they are uploaded (the user's settings).
    AppSettings::Pictures pictures;
};

class BlogService
{
public:
    virtual ~BlogService();

    virtual ServiceKind kind() const = 0;
    virtual BlogCapabilities capabilities() const = 0;
    bool can(BlogCapability capability) const { return capabilities().testFlag(capability); }

    // The cancel token of the job the calls run in; a call checks it and closes its connection.
    void setCancelToken(XmlRpcCancelToken token) { m_cancel = std::move(token); }
    const XmlRpcCancelToken& cancelToken() const { return m_cancel; }
    // Steps and bytes of the running call, for the job's progress.
    using Progress = std::function<void(const QString& step, qint64 done, qint64 total)>;
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Checks that the blog answers and the sign-in is accepted; returns the blog's name.
    virtual QString verify() = 0;
    virtual QStringList categories() = 0;
    virtual BlogPostPage posts(int page, int perPage) = 0;
    virtual BlogPost post(const QString& id) = 0;
    // Creates the post (empty id) or updates it, uploading a local featured image first; returns
    // the post as the blog now holds it (at least its id).
    virtual BlogPost publish(const BlogPost& post) = 0;
    virtual void remove(const QString& id) = 0;
    // True where remove() moves the post to the blog's trash instead of deleting it: the
    // windows and the command line say so.
    virtual bool removeMovesToTrash() const { return false; }
    virtual UploadedMedia upload(const MediaUpload& media) = 0;

    // Pictures uploaded by this service go through `preparation` first (none: sent as they are).
    void setPicturePreparation(PicturePreparation preparation)
    {
        m_preparePicture = std::move(preparation);
    }
    const PicturePreparation& picturePreparation() const { return m_preparePicture; }
    // Whether the blog takes WebP pictures (they are then offered where the user prefers them).
    virtual bool acceptsWebP() const { return false; }

protected:
    // The bytes, name and type of a file to upload: a picture through the preparation, any other
    // file as it is. Throws BlogCallerError when the file cannot be read or is larger than
    // maxBytes.
    PreparedMedia readMedia(const MediaUpload& media, qint64 maxBytes = 64 * 1024 * 1024) const;
    // The body with each local picture uploaded once through upload() and every spelling of it
    // replaced by its address; throws BlogCallerError, before anything is sent, naming a local
    // file the body refers to that is no picture to upload.
    QString uploadLocalPictures(const QString& html);

    void reportProgress(const QString& step, qint64 done = 0, qint64 total = 0) const
    {
        if (m_progress)
            m_progress(step, done, total);
    }
    // Throws XmlRpcCancelledError when the job was cancelled.
    void throwIfCancelled() const;

private:
    XmlRpcCancelToken m_cancel;
    Progress m_progress;
    PicturePreparation m_preparePicture;
};

using BlogServicePtr = std::unique_ptr<BlogService>;
