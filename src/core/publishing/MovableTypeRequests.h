#pragma once

#include "XmlRpcRequest.h"
#include "XmlRpcSignIn.h"

// The calls of the MovableType XML-RPC interface that Marlet makes, as they go on the wire.
// Building only: BlogClient sends them and reads the answers.
class MovableTypeRequests
{
public:
    explicit MovableTypeRequests(XmlRpcSignIn signIn);

    XmlRpcRequest getCategoryList(const QString& blogID) const;
    XmlRpcRequest getRecentPostTitles(const QString& blogID, int count) const;

private:
    XmlRpcSignIn m_signIn;
};
