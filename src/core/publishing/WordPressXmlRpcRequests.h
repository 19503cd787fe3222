#pragma once

#include "XmlRpcRequest.h"
#include "XmlRpcSignIn.h"

// The calls of WordPress's own XML-RPC methods that Marlet makes, as they go on the wire.
// Building only: BlogClient sends them and reads the answers.
class WordPressXmlRpcRequests
{
public:
    explicit WordPressXmlRpcRequests(XmlRpcSignIn signIn);

    XmlRpcRequest newCategory(const QString& blogID, const QString& name) const;
    // Posts newest first, `count` of them after the first `offset`.
    XmlRpcRequest getPosts(const QString& blogID, int offset, int count) const;

private:
    XmlRpcSignIn m_signIn;
};
