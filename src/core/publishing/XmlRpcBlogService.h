#pragma once

#include "BlogClient.h"
#include "BlogService.h"

// A blog reached over XML-RPC (Blogger, metaWeblog, MovableType and WordPress's XML-RPC), built
// on BlogClient: the requests on the wire are the blog client's. What the blog can do follows
// from the publisher's API code.
//
// ServiceSettings for this kind: `site` is the endpoint's address ("http://host:port/xmlrpc.php";
// https is reached on its own port too), `user`, `blogId`, and the options
//   "api"              API code or name ("MetaWebLog API", "WordPress", 2, 13, ...)
//   "appKey"           the key sent with blogger.* calls (default: the built-in one)
//   "timeoutSeconds"   deadline of each call (default 60)
//   "maxAnswerMB"      longest answer taken (default 64)
//   "pictureCacheFile" where uploaded pictures' addresses are remembered
//   "host", "port", "endpoint"  a stored publisher's columns as they are (they win over `site`)
class XmlRpcBlogService : public BlogService
{
public:
    explicit XmlRpcBlogService(const ServiceSettings& settings);
    // The publisher as the blog client holds it (host, port, endpoint exactly as stored).
    explicit XmlRpcBlogService(const BlogClient& publisher, std::function<QString()> secret = {});

    // The settings a stored publisher row stands for (its password not included).
    static ServiceSettings settingsOf(const PublisherRecord& publisher);
    static BlogCapabilities capabilitiesOf(int apiCode);

    ServiceKind kind() const override { return ServiceKind::XmlRpc; }
    BlogCapabilities capabilities() const override;

    QString verify() override;
    QStringList categories() override;
    BlogPostPage posts(int page, int perPage) override;
    BlogPost post(const QString& id) override;
    BlogPost publish(const BlogPost& post) override;
    void remove(const QString& id) override;
    // WordPress's blogger.deletePost moves the post to the trash.
    bool removeMovesToTrash() const override;
    UploadedMedia upload(const MediaUpload& media) override;
    // WordPress takes WebP; the older interfaces are not known to.
    bool acceptsWebP() const override;

    // The client behind the service, for the calls only XML-RPC has (blog call, blogs, userinfo).
    BlogClient& client();

private:
    void prepare();

    BlogClient m_client;
    std::function<QString()> m_secret;
};
