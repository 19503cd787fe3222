#pragma once

#include "BlogService.h"
#include "SiteLayout.h"

#include <QHash>

// A blog kept as Markdown files in a static site's folder. A post's id is its file's path
// relative to the site (a page bundle's index.md for Hugo); publishing writes only that post's
// file and pictures, so it costs the same in a site of ten posts or ten thousand.
class StaticSiteService : public BlogService
{
public:
    // Throws BlogError when the folder is missing or its layout cannot be told.
    explicit StaticSiteService(const ServiceSettings& settings);
    explicit StaticSiteService(SiteLayout layout);

    const SiteLayout& layout() const { return m_layout; }

    ServiceKind kind() const override { return ServiceKind::StaticSite; }
    BlogCapabilities capabilities() const override;
    QString verify() override;
    QStringList categories() override;
    BlogPostPage posts(int page, int perPage) override;
    BlogPost post(const QString& id) override;
    // serviceData of the result: "path" (the file), "files" (what changed, relative to the site:
    // for the commit), "previousId" when the file moved (a Jekyll draft published) and
    // "warning" when the site will not show part of the post (raw HTML Hugo is told to drop).
    BlogPost publish(const BlogPost& post) override;
    void remove(const QString& id) override;
    UploadedMedia upload(const MediaUpload& media) override;

    // The paths remove() takes away for a post (its file, or its whole bundle), relative to the
    // site; for the commit that follows.
    QStringList filesOf(const QString& id) const;

    static QString slugOf(const QString& title);

private:
    QString checkedPath(const QString& id) const;
    QStringList postFiles() const;
    // Every post without its body, read again only where a file changed since the last call.
    QList<BlogPost> allPosts();
    BlogPost readPost(const QString& path, bool withBody) const;
    QString targetFile(const BlogPost& post, const QString& slug, const QDateTime& date,
                       const QString& current) const;

    SiteLayout m_layout;
    struct Indexed
    {
        QDateTime modified;
        qint64 size = 0;
        BlogPost post;
    };
    QHash<QString, Indexed> m_index;
};
