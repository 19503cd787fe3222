/*
 * Builds Blogger, Ghost and Micropub services from a publisher's settings and works out what their
 * browser sign-in needs. tokenStoreFor() chooses where tokens live, create() hands that store to
 * the service of the settings' kind, and signInEndpoints() gathers the OAuth or IndieAuth
 * addresses, throwing BlogError for kinds that have no browser sign-in.
 */
#include "HostedServices.h"

#include "BlogError.h"
#include "BloggerService.h"
#include "GhostService.h"
#include "HostedDiscovery.h"
#include "KeyringTokenStore.h"
#include "MicropubService.h"

#include <QCoreApplication>

namespace HostedServices {

std::shared_ptr<TokenStore> tokenStoreFor(const ServiceSettings& settings)
{
    // The secret is a callable, so it is only called when set; an unset or empty secret falls
    // through to the keyring entry for this kind and site.
    const QString secret = settings.secret ? settings.secret() : QString();
    if (!secret.isEmpty())
        return std::make_shared<MemoryTokenStore>(OAuthTokens::fromSecret(secret));
    return std::make_shared<KeyringTokenStore>(settings.kind, settings.site);
}

BlogServicePtr create(const ServiceSettings& settings, std::shared_ptr<TokenStore> tokens)
{
    switch (settings.kind) {
    case ServiceKind::Blogger:
        return std::make_unique<BloggerService>(settings, std::move(tokens));
    // Ghost takes no token store: its key reaches it through the secret callable instead.
    case ServiceKind::Ghost: {
        // The Admin API key is the stored "access token" of a Ghost blog.
        ServiceSettings ghost = settings;
        if (tokens)
            ghost.secret = [tokens]() { return tokens->load().accessToken; };
        return std::make_unique<GhostService>(ghost);
    }
    case ServiceKind::Micropub:
        return std::make_unique<MicropubService>(settings, std::move(tokens));
    // Kinds served elsewhere reach the nullptr below rather than throwing.
    case ServiceKind::XmlRpc:
    case ServiceKind::WordPressRest:
    case ServiceKind::StaticSite:
        break;
    }
    return nullptr;
}

BlogServicePtr create(const ServiceSettings& settings)
{
    return create(settings, tokenStoreFor(settings));
}

SignInEndpoints signInEndpoints(const ServiceSettings& settings, const XmlRpcCancelToken& cancel)
{
    SignInEndpoints endpoints;
    const QVariantMap& o = settings.options;
    switch (settings.kind) {
    case ServiceKind::Blogger:
        // The client secret may be empty; only a missing client id stops the sign-in.
        endpoints.clientId = o.value(QStringLiteral("clientId")).toString();
        endpoints.clientSecret = o.value(QStringLiteral("clientSecret")).toString();
        if (endpoints.clientId.isEmpty())
            throw BlogError(BloggerService::clientMessage());
        // The options may override Google's authorize and token addresses; when they don't, the
        // defaults here are used.
        endpoints.authorizeUrl =
            QUrl(o.value(QStringLiteral("authorizeUrl"),
                         QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth"))
                     .toString());
        endpoints.tokenUrl = QUrl(o.value(QStringLiteral("tokenUrl"),
                                          QStringLiteral("https://oauth2.googleapis.com/token"))
                                      .toString());
        endpoints.scope = QStringLiteral("https://www.googleapis.com/auth/blogger");
        return endpoints;
    case ServiceKind::Micropub: {
        HostedDiscovery::MicropubLinks links;
        // Addresses stored in the options are tried first, so a blog whose endpoints were saved is
        // not fetched again.
        links.authorization = o.value(QStringLiteral("authorizationEndpoint")).toString();
        links.token = o.value(QStringLiteral("tokenEndpoint")).toString();
        links.issuer = o.value(QStringLiteral("issuer")).toString();
        if (!links.canSignIn()) {
            HttpSession http;
            http.setCancelToken(cancel);
            // This replaces every field at once, including the issuer, with what the page and its
            // metadata name.
            links = HostedDiscovery::micropubLinks(http, settings.site);
        }
        // Still unusable after discovery, for instance a page that names only a token endpoint,
        // means there is nothing to sign in with.
        if (!links.canSignIn())
            throw BlogError(
                QCoreApplication::translate("HostedServices",
                                            "%1 names no IndieAuth sign-in (no indieauth-metadata, "
                                            "authorization_endpoint or token_endpoint link).")
                    .arg(settings.site));
        endpoints.authorizeUrl = QUrl(links.authorization);
        endpoints.tokenUrl = QUrl(links.token);
        endpoints.issuer = links.issuer;
        // The site address is sent as the user's identity ("me") in the IndieAuth request.
        endpoints.me = settings.site;
        endpoints.clientId = o.value(QStringLiteral("clientId")).toString();
        endpoints.scope = QStringLiteral("create update delete media");
        return endpoints;
    }
    case ServiceKind::Ghost:
        throw BlogError(QCoreApplication::translate(
            "HostedServices",
            "Ghost signs in with an Admin API key, not in the browser: copy it from Ghost Admin "
            "› Settings › Integrations › your custom integration and give it as the password."));
    case ServiceKind::XmlRpc:
    case ServiceKind::WordPressRest:
    case ServiceKind::StaticSite:
        break;
    }
    throw BlogError(
        QCoreApplication::translate("HostedServices", "This kind of blog has no browser sign-in."));
}

} // namespace HostedServices
