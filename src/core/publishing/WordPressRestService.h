#pragma once

#include "BlogService.h"
#include "HttpTransport.h"

#include <QHash>
#include <QJsonObject>
#include <QUrlQuery>

#include <optional>

// A WordPress blog over its REST API, signed in with an application password (HTTP Basic with
// the user name). Posts are read with context=edit (the raw text the author wrote), categories
// and tags travel as ids (missing ones are created by name), pictures go to /wp/v2/media with
// their real type, alt text and caption. Deleting moves the post to the trash.
//
// ServiceSettings for this kind: `site` is the blog's home address, `user` the WordPress user,
// `secret` the application password, and the options
//   "rest-root"      the API root found by discovery ("https://blog/wp-json/" or
//                    "https://blog/?rest_route=/"); without it the root is found on first use
//   "timeoutSeconds" deadline of each request (default 60)
//   "maxAnswerMB"    longest answer taken (default 64)
class WordPressRestService : public BlogService
{
public:
    explicit WordPressRestService(const ServiceSettings& settings);

    ServiceKind kind() const override { return ServiceKind::WordPressRest; }
    BlogCapabilities capabilities() const override;

    QString verify() override;
    QStringList categories() override;
    BlogPostPage posts(int page, int perPage) override;
    BlogPost post(const QString& id) override;
    BlogPost publish(const BlogPost& post) override;
    void remove(const QString& id) override;
    bool removeMovesToTrash() const override { return true; }
    UploadedMedia upload(const MediaUpload& media) override;
    bool acceptsWebP() const override { return true; }

    // The address of an API route ("wp/v2/posts") under a root in either form.
    static QUrl routeUrl(const QString& root, const QString& route, const QUrlQuery& query = {});
    // A post as the REST API sends it (context=edit) in the service's terms; category and tag
    // ids stay in serviceData ("categoryIds", "tagIds") when no names are given for them.
    static BlogPost readPost(const QJsonObject& json, const QHash<int, QString>& categoryNames = {},
                             const QHash<int, QString>& tagNames = {});
    // The API's answer of a page of posts.
    static QList<BlogPost> readPosts(const QByteArray& answer);

    // Sign-in with an application password through the browser: the page of the blog where the
    // user approves Marlet (`adminPage`: the authorization address the REST index names, else
    // the site's wp-admin/authorize-application.php), which then sends the browser to
    // `successUrl` (Marlet's own scheme) with the password; `rejectUrl` likewise on refusal.
    static QUrl authorizationUrl(const QString& site, const QString& adminPage,
                                 const QString& successUrl, const QString& rejectUrl = {});
    static constexpr char kAppName[] = "Marlet";
    static constexpr char kAppId[] = "8a0f5a3c-2b6e-4d1f-9c47-6d3e1b2a7f10"; // stable, Marlet's
    static constexpr char kCallbackUrl[] = "marlet://wp-auth/callback";
    // What the callback address carries; nullopt when it is no approval (refused, or not ours).
    struct SignIn
    {
        QString site;
        QString user;
        QString password;
    };
    static std::optional<SignIn> readCallback(const QUrl& callback);

    // The deepest nesting of JSON answers taken.
    static constexpr int kMaxDepth = 64;

private:
    QString root();
    HttpLimits limits() const;
    HttpTransport::Headers authHeaders() const;
    // call() throws BlogReturnError on an error status; send() returns every answer.
    HttpResponse call(const QByteArray& verb, const QString& route, const QUrlQuery& query = {},
                      const QJsonObject& body = {});
    HttpResponse send(const QByteArray& verb, const QString& route, const QUrlQuery& query = {},
                      const QJsonObject& body = {});
    QJsonObject callObject(const QByteArray& verb, const QString& route,
                           const QUrlQuery& query = {}, const QJsonObject& body = {});
    QHash<int, QString> termNames(const QString& taxonomy, const QList<int>& ids);
    QList<int> termIds(const QString& taxonomy, const QStringList& names);

    ServiceSettings m_settings;
    QString m_root;
    QHash<int, QString> m_categories; // id -> name, once read
    bool m_categoriesRead = false;
};
