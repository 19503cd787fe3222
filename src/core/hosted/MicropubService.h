#pragma once

#include "BlogService.h"
#include "HttpSession.h"
#include "OAuthSession.h"

#include <QJsonObject>
#include <QUrl>

#include <memory>

// A site that takes posts over Micropub, signed in with IndieAuth in the browser. A post's id
// is its address. Drafts use the post-status property most servers know; categories are the
// post's tags.
//
// Options (found by HostedDiscovery, else discovered on first use): "micropubEndpoint",
// "authorizationEndpoint", "tokenEndpoint", "issuer", "mediaEndpoint".
class MicropubService : public BlogService
{
public:
    MicropubService(ServiceSettings settings, std::shared_ptr<TokenStore> tokens);

    ServiceKind kind() const override { return ServiceKind::Micropub; }
    BlogCapabilities capabilities() const override;

    QString verify() override;
    QStringList categories() override;
    BlogPostPage posts(int page, int perPage) override;
    BlogPost post(const QString& id) override;
    BlogPost publish(const BlogPost& post) override;
    void remove(const QString& id) override;
    UploadedMedia upload(const MediaUpload& media) override;

    // The answer of q=config (the media endpoint, syndication targets).
    QJsonObject config();
    // The properties of an h-entry as sent on create.
    static QJsonObject propertiesOf(const BlogPost& post);
    static BlogPost postOfSource(const QJsonObject& source, const QString& url);

private:
    QUrl endpoint();
    HttpAnswer query(const QList<std::pair<QString, QString>>& items);
    HttpAnswer postJson(const QJsonObject& body);
    [[noreturn]] void fail(const HttpAnswer& answer, const QString& what);

    ServiceSettings m_settings;
    HttpSession m_http;
    OAuthSession m_oauth;
    QJsonObject m_config;
    bool m_configRead = false;
};
