/*
 * Builds the metaWeblog XML-RPC calls without sending them. Each method starts from
 * signedXmlRpcRequest, which puts the target (a blog or post ID), the user and the password first.
 * The method then appends its own parameters in the order the server reads them by position. The
 * sign-in is taken once at construction and reused by every call.
 */
#include "MetaWeblogRequests.h"

#include <utility>

// The parameters are positional on the wire, so the target, user and password must be added before
// anything a caller appends.
XmlRpcRequest signedXmlRpcRequest(const QString& method, const QString& target,
                                  const XmlRpcSignIn& signIn)
{
    XmlRpcRequest r(method);
    r.addString(target);
    r.addString(signIn.user);
    r.addString(signIn.password);
    return r;
}

MetaWeblogRequests::MetaWeblogRequests(XmlRpcSignIn signIn) : m_signIn(std::move(signIn)) {}

XmlRpcRequest MetaWeblogRequests::newPost(const QString& blogID, const XmlRpcValue& post,
                                          bool publish) const
{
    // newPost goes out as (blogID, user, password, post, publish); editPost has the same shape
    // with the post ID as target.
    XmlRpcRequest r = signedXmlRpcRequest(QStringLiteral("metaWeblog.newPost"), blogID, m_signIn);
    r.addParam(post);
    r.addBoolean(publish);
    return r;
}

XmlRpcRequest MetaWeblogRequests::editPost(const QString& postID, const XmlRpcValue& post,
                                           bool publish) const
{
    XmlRpcRequest r = signedXmlRpcRequest(QStringLiteral("metaWeblog.editPost"), postID, m_signIn);
    r.addParam(post);
    r.addBoolean(publish);
    return r;
}

XmlRpcRequest MetaWeblogRequests::getPost(const QString& postID) const
{
    return signedXmlRpcRequest(QStringLiteral("metaWeblog.getPost"), postID, m_signIn);
}

XmlRpcRequest MetaWeblogRequests::getRecentPosts(const QString& blogID, int count) const
{
    XmlRpcRequest r =
        signedXmlRpcRequest(QStringLiteral("metaWeblog.getRecentPosts"), blogID, m_signIn);
    // getRecentPosts(blog, 10) gives (blog, user, password, 10).
    r.addInt(count);
    return r;
}

XmlRpcRequest MetaWeblogRequests::getCategories(const QString& blogID) const
{
    return signedXmlRpcRequest(QStringLiteral("metaWeblog.getCategories"), blogID, m_signIn);
}

XmlRpcRequest MetaWeblogRequests::newMediaObject(const QString& blogID,
                                                 const XmlRpcValue& file) const
{
    XmlRpcRequest r =
        signedXmlRpcRequest(QStringLiteral("metaWeblog.newMediaObject"), blogID, m_signIn);
    r.addParam(file);
    return r;
}
