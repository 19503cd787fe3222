#include "BlogService.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<ServiceKind, const char*>, 6> kKindNames{{
    {ServiceKind::XmlRpc, "xmlrpc"},
    {ServiceKind::WordPressRest, "wordpress"},
    {ServiceKind::StaticSite, "static"},
    {ServiceKind::Blogger, "blogger"},
    {ServiceKind::Ghost, "ghost"},
    {ServiceKind::Micropub, "micropub"},
}};

constexpr std::array<std::pair<PostStatus, const char*>, 5> kStatusNames{{
    {PostStatus::Draft, "draft"},
    {PostStatus::Published, "publish"},
    {PostStatus::Scheduled, "future"},
    {PostStatus::Pending, "pending"},
    {PostStatus::Private, "private"},
}};

} // namespace

QString serviceKindName(ServiceKind kind)
{
    for (const auto& [k, name] : kKindNames)
        if (k == kind)
            return QString::fromLatin1(name);
    return QString();
}

std::optional<ServiceKind> serviceKindOfName(const QString& name)
{
    for (const auto& [k, n] : kKindNames)
        if (name == QLatin1String(n))
            return k;
    return std::nullopt;
}

QString postStatusName(PostStatus status)
{
    for (const auto& [s, name] : kStatusNames)
        if (s == status)
            return QString::fromLatin1(name);
    return QString();
}

std::optional<PostStatus> postStatusOfName(const QString& name)
{
    for (const auto& [s, n] : kStatusNames)
        if (name == QLatin1String(n))
            return s;
    return std::nullopt;
}

BlogService::~BlogService() = default;

void BlogService::throwIfCancelled() const
{
    if (m_cancel && m_cancel->isCancelled())
        throw XmlRpcCancelledError();
}
