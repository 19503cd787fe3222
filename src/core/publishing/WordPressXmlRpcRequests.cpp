/*
 * Builds the XML-RPC requests for WordPress's own wp.newCategory and wp.getPosts calls without
 * sending them. Each builder starts from signedXmlRpcRequest with the given blog id and the
 * sign-in held since construction, then adds one struct of parameters.
 */
#include "WordPressXmlRpcRequests.h"

#include "MetaWeblogRequests.h"
#include "XmlRpcValue.h"

#include <utility>

WordPressXmlRpcRequests::WordPressXmlRpcRequests(XmlRpcSignIn signIn) : m_signIn(std::move(signIn))
{
}

XmlRpcRequest WordPressXmlRpcRequests::newCategory(const QString& blogID, const QString& name) const
{
    XmlRpcRequest r = signedXmlRpcRequest(QStringLiteral("wp.newCategory"), blogID, m_signIn);
    XmlRpcValue category = XmlRpcValue::makeStruct();
    category.addMember(QStringLiteral("name"), XmlRpcValue::fromString(name));
    r.addParam(category);
    return r;
}

XmlRpcRequest WordPressXmlRpcRequests::getPosts(const QString& blogID, int offset, int count) const
{
    XmlRpcRequest r = signedXmlRpcRequest(QStringLiteral("wp.getPosts"), blogID, m_signIn);
    // The filter asks for plain posts only, `count` of them after skipping `offset`, sorted by
    // date descending; page 2 of 10 is offset 10, count 10.
    XmlRpcValue filter = XmlRpcValue::makeStruct();
    filter.addMember(QStringLiteral("post_type"), XmlRpcValue::fromString(QStringLiteral("post")));
    filter.addMember(QStringLiteral("number"), XmlRpcValue::fromInt(count));
    filter.addMember(QStringLiteral("offset"), XmlRpcValue::fromInt(offset));
    filter.addMember(QStringLiteral("orderby"), XmlRpcValue::fromString(QStringLiteral("date")));
    filter.addMember(QStringLiteral("order"), XmlRpcValue::fromString(QStringLiteral("DESC")));
    r.addParam(filter);
    return r;
}
