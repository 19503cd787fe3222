#pragma once

#include "BlogService.h"
#include "HttpSession.h"
#include "OAuthSession.h"

#include <QHash>
#include <QJsonObject>
#include <QUrl>

#include <memory>

// A blog on Blogger through its API v3, signed in with OAuth 2.0 in the browser. The API takes
// no pictures, so MediaUpload is not offered and a local picture is refused before anything is
// sent. Labels are the posts' tags.
//
// Options: "apiBase" (the API's address, for tests), "clientId", "clientSecret".
class BloggerService : public BlogService
{
public:
    BloggerService(ServiceSettings settings, std::shared_ptr<TokenStore> tokens);

    ServiceKind kind() const override { return ServiceKind::Blogger; }
    BlogCapabilities capabilities() const override;

    QString verify() override;
    QStringList categories() override; // the labels in use
    BlogPostPage posts(int page, int perPage) override;
    BlogPost post(const QString& id) override;
    BlogPost publish(const BlogPost& post) override;
    void remove(const QString& id) override;
    UploadedMedia upload(const MediaUpload& media) override;

    struct Blog
    {
        QString id;
        QString name;
        QString url;
    };
    // The signed-in user's blogs (users/self/blogs).
    QList<Blog> blogs();
    // The blog's id: the setting, or looked up once by the blog's address (blogs/byurl).
    QString blogId();

    static QString defaultApiBase();
    static QString pictureMessage();
    static QString clientMessage();

private:
    QJsonObject call(const QByteArray& method, const QString& path, const QString& query = {},
                     const QJsonObject* body = nullptr, const QString& what = {});

    ServiceSettings m_settings;
    HttpSession m_http;
    OAuthSession m_oauth;
    QUrl m_api;
    QString m_blogId;
    QHash<int, QString> m_pageTokens; // page number -> its pageToken (page 1 has none)
};
