#include "PublisherServices.h"

#include "PasswordKeeper.h"

#include "BlogError.h"
#include "BlogServiceFactory.h"
#include "ContentStore.h"
#include "XmlRpcBlogService.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QThread>

namespace PublisherServices {

ServiceSettings settingsOf(const PublisherRecord& publisher,
                           const std::optional<PublisherService>& service,
                           std::function<QString()> secret)
{
    ServiceSettings s;
    const std::optional<ServiceKind> kind = service
                                                ? serviceKindOfName(service->Kind)
                                                : std::optional<ServiceKind>(ServiceKind::XmlRpc);
    if (!kind)
        throw BlogCallerError(
            QStringLiteral("The publisher %1 is of a kind this version of Marlet does not know "
                           "(\"%2\").")
                .arg(publisher.DisplayName, service->Kind));
    if (*kind == ServiceKind::XmlRpc) {
        s = XmlRpcBlogService::settingsOf(publisher);
    } else {
        s.kind = *kind;
        s.site = service->Site;
        s.user = publisher.UName.trimmed();
        s.blogId = publisher.BlogID;
    }
    if (service && !service->Options.isEmpty()) {
        const QVariantMap options =
            QJsonDocument::fromJson(service->Options.toUtf8()).object().toVariantMap();
        for (auto it = options.cbegin(); it != options.cend(); ++it)
            s.options.insert(it.key(), it.value());
    }
    s.secret = std::move(secret);
    return s;
}

PublisherService recordOf(int publisherID, const ServiceSettings& settings)
{
    PublisherService r;
    r.PublisherID = publisherID;
    r.Kind = serviceKindName(settings.kind);
    r.Site = settings.site;
    if (!settings.options.isEmpty())
        r.Options = QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(settings.options))
                                          .toJson(QJsonDocument::Compact));
    return r;
}

BlogServicePtr open(ContentStore& store, int publisherID)
{
    const std::optional<PublisherRecord> row = store.Publisher(publisherID);
    if (!row)
        throw BlogCallerError(QStringLiteral("There is no publisher %1.").arg(publisherID));
    // Read from the keyring at every call, from whichever thread makes it: a password changed
    // meanwhile (by marlet-cli, say) is the one sent.
    auto secret = PasswordKeeper::liveSecret(store.passwordKeeper(), publisherID, row->PWD);
    return createBlogService(settingsOf(*row, store.PublisherServiceOf(publisherID), secret));
}

} // namespace PublisherServices
