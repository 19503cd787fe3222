#pragma once

#include "XmlRpcRequest.h"
#include "XmlRpcSignIn.h"
#include "XmlRpcValue.h"

// The calls of the metaWeblog XML-RPC interface, as they go on the wire:
// method(target, user, password, ...). `post` is the post's struct (BlogClient::PostStruct),
// `file` the struct of name, type and bits. Building only: BlogClient sends them and reads the
// answers.
class MetaWeblogRequests
{
public:
    explicit MetaWeblogRequests(XmlRpcSignIn signIn);

    XmlRpcRequest newPost(const QString& blogID, const XmlRpcValue& post, bool publish) const;
    XmlRpcRequest editPost(const QString& postID, const XmlRpcValue& post, bool publish) const;
    XmlRpcRequest getPost(const QString& postID) const;
    XmlRpcRequest getRecentPosts(const QString& blogID, int count) const;
    XmlRpcRequest getCategories(const QString& blogID) const;
    XmlRpcRequest newMediaObject(const QString& blogID, const XmlRpcValue& file) const;

private:
    XmlRpcSignIn m_signIn;
};

// method(target, user, password): how the metaWeblog, MovableType and WordPress interfaces all
// begin their calls.
XmlRpcRequest signedXmlRpcRequest(const QString& method, const QString& target,
                                  const XmlRpcSignIn& signIn);
