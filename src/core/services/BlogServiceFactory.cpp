/*
 * Builds the blog service for a ServiceSettings kind: createService maps each kind to its class,
 * with the three hosted kinds all handed to HostedServices::create. createBlogService then gives
 * the new service a picture preparation made from the settings' picture choices.
 */
#include "BlogServiceFactory.h"

#include "BlogError.h"
#include "HostedServices.h"
#include "PublisherServices.h"
#include "StaticSiteService.h"
#include "WordPressRestService.h"
#include "XmlRpcBlogService.h"

namespace {

BlogServicePtr createService(const ServiceSettings& settings)
{
    // One case per kind, each a line of its own.
    switch (settings.kind) {
    case ServiceKind::XmlRpc:
        return std::make_unique<XmlRpcBlogService>(settings);
    case ServiceKind::WordPressRest:
        return std::make_unique<WordPressRestService>(settings);
    case ServiceKind::StaticSite:
        return std::make_unique<StaticSiteService>(settings);
    case ServiceKind::Blogger:
    case ServiceKind::Ghost:
    case ServiceKind::Micropub:
        return HostedServices::create(settings);
    default:
        break;
    }
    // A kind with no case above reaches this throw rather than returning without a service.
    throw BlogCallerError(QStringLiteral("This version of Marlet cannot reach a blog of kind "
                                         "\"%1\".")
                              .arg(serviceKindName(settings.kind)));
}

} // namespace

BlogServicePtr createBlogService(const ServiceSettings& settings)
{
    BlogServicePtr service = createService(settings);
    service->setPicturePreparation(PublisherServices::picturePreparation(settings.pictures));
    return service;
}
