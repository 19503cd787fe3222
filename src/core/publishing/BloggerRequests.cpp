/*
 * Builds the Blogger XML-RPC requests from one stored sign-in. Each public method picks the method
 * name and puts the sign-in parameters first through one of two private helpers. It then appends
 * its own arguments in wire order; nothing is sent here.
 */
#include "BloggerRequests.h"

#include <utility>

BloggerRequests::BloggerRequests(XmlRpcSignIn signIn) : m_signIn(std::move(signIn)) {}

XmlRpcRequest BloggerRequests::request(const QString& method) const
{
    XmlRpcRequest r(method);
    r.addString(m_signIn.appKey);
    r.addString(m_signIn.user);
    r.addString(m_signIn.password);
    return r;
}

// The target, a blog or post id, sits between the application key and the user, so getRecentPosts
// builds (appKey, blogID, user, password, count).
XmlRpcRequest BloggerRequests::request(const QString& method, const QString& target) const
{
    XmlRpcRequest r(method);
    r.addString(m_signIn.appKey);
    r.addString(target);
    r.addString(m_signIn.user);
    r.addString(m_signIn.password);
    return r;
}

XmlRpcRequest BloggerRequests::getUsersBlogs() const
{
    return request(QStringLiteral("blogger.getUsersBlogs"));
}

XmlRpcRequest BloggerRequests::getUserInfo() const
{
    return request(QStringLiteral("blogger.getUserInfo"));
}

XmlRpcRequest BloggerRequests::getRecentPosts(const QString& blogID, int count) const
{
    XmlRpcRequest r = request(QStringLiteral("blogger.getRecentPosts"), blogID);
    r.addInt(count);
    return r;
}

XmlRpcRequest BloggerRequests::getPost(const QString& postID) const
{
    return request(QStringLiteral("blogger.getPost"), postID);
}

// newPost targets the blog id and editPost the post id; both append the content and then the
// publish flag after the password.
XmlRpcRequest BloggerRequests::newPost(const QString& blogID, const QString& content,
                                       bool publish) const
{
    XmlRpcRequest r = request(QStringLiteral("blogger.newPost"), blogID);
    r.addString(content);
    r.addBoolean(publish);
    return r;
}

XmlRpcRequest BloggerRequests::editPost(const QString& postID, const QString& content,
                                        bool publish) const
{
    XmlRpcRequest r = request(QStringLiteral("blogger.editPost"), postID);
    r.addString(content);
    r.addBoolean(publish);
    return r;
}

// deletePost sends the publish flag but no content.
XmlRpcRequest BloggerRequests::deletePost(const QString& postID, bool publish) const
{
    XmlRpcRequest r = request(QStringLiteral("blogger.deletePost"), postID);
    r.addBoolean(publish);
    return r;
}
