#pragma once

#include <QString>

// Public facts of the hosted blog services the wizard knows: XML-RPC end points (host and path,
// no protocol), the domains of their users' blogs, the generator text of one service and the
// administration address of another. Kept in one table so that a change of a service touches
// one place.
namespace HostedBlogs {

// The preset end point for an API code ("" for codes without one).
QString PresetEndPoint(int code);
// The API code whose hosted-blog domain the (lower-case) address contains, tested in the
// services' fixed order; 0 when none.
int HostedBlogCode(const QString& lowerAddress);
// The hosted-blog domain of a code (with its leading dot), or "".
QString HostedBlogDomain(int code);
// The generator text of pages produced by the service of code 12.
QString TypePadGeneratorAddress();
// The administration address of code 11, to be followed by the blog identifier.
QString BlogwareAdminAddress();

} // namespace HostedBlogs
