#pragma once

#include "BlogService.h"
#include "GhostAdminKey.h"
#include "HttpSession.h"

#include <QJsonObject>
#include <QUrl>

#include <optional>

// A Ghost blog through its Admin API. The Admin API key ("id:secret", ServiceSettings::secret)
// signs a short-lived token for every request. An update sends the updated_at the post was read
// with, and the server refuses it when the post changed since: UpdateConflictError, never an
// overwrite.
class GhostService : public BlogService
{
public:
    explicit GhostService(ServiceSettings settings);

    ServiceKind kind() const override { return ServiceKind::Ghost; }
    BlogCapabilities capabilities() const override;

    QString verify() override;
    QStringList categories() override; // the blog's tags
    BlogPostPage posts(int page, int perPage) override;
    BlogPost post(const QString& id) override;
    BlogPost publish(const BlogPost& post) override;
    void remove(const QString& id) override;
    UploadedMedia upload(const MediaUpload& media) override;
    bool acceptsWebP() const override { return true; }

    // "https://blog.example/ghost/api/admin/"
    static QUrl adminAddress(const QString& site);

private:
    HttpAnswer call(const QByteArray& method, const QString& path, const QString& query = {},
                    const QByteArray& body = {}, const QByteArray& contentType = {});
    QJsonObject checked(const HttpAnswer& answer, const QString& what);
    QJsonObject postObject(const BlogPost& post);

    ServiceSettings m_settings;
    HttpSession m_http;
    QUrl m_admin;
    std::optional<GhostAdminKey> m_key;
};
