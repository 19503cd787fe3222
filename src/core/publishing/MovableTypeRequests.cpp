/*
 * Builds the two MovableType calls on the shared prefix of target, user and password from
 * signedXmlRpcRequest; getRecentPostTitles then appends the count.
 */
#include "MovableTypeRequests.h"

#include "MetaWeblogRequests.h"

#include <utility>

MovableTypeRequests::MovableTypeRequests(XmlRpcSignIn signIn) : m_signIn(std::move(signIn)) {}

XmlRpcRequest MovableTypeRequests::getCategoryList(const QString& blogID) const
{
    return signedXmlRpcRequest(QStringLiteral("mt.getCategoryList"), blogID, m_signIn);
}

XmlRpcRequest MovableTypeRequests::getRecentPostTitles(const QString& blogID, int count) const
{
    XmlRpcRequest r =
        signedXmlRpcRequest(QStringLiteral("mt.getRecentPostTitles"), blogID, m_signIn);
    r.addInt(count);
    return r;
}
