#pragma once

#include "XmlRpcRequest.h"
#include "XmlRpcSignIn.h"

// The calls of the Blogger XML-RPC interface, as they go on the wire: each starts with the
// application key. `content` is the post's text as the interface takes it ("<title>" + title +
// "</title>" + body). Building only: BlogClient sends them and reads the answers.
class BloggerRequests
{
public:
    explicit BloggerRequests(XmlRpcSignIn signIn);

    XmlRpcRequest getUsersBlogs() const;
    XmlRpcRequest getUserInfo() const;
    XmlRpcRequest getRecentPosts(const QString& blogID, int count) const;
    XmlRpcRequest getPost(const QString& postID) const;
    XmlRpcRequest newPost(const QString& blogID, const QString& content, bool publish) const;
    XmlRpcRequest editPost(const QString& postID, const QString& content, bool publish) const;
    XmlRpcRequest deletePost(const QString& postID, bool publish) const;

private:
    // method(appKey, user, password) and method(appKey, target, user, password).
    XmlRpcRequest request(const QString& method) const;
    XmlRpcRequest request(const QString& method, const QString& target) const;

    XmlRpcSignIn m_signIn;
};
