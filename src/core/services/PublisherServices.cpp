/*
 * Turns stored publisher rows into service settings and back, and opens a ready service for a
 * publisher ID. open reads the Publishers row, merges the optional PublisherServices row through
 * settingsOf, and builds the service with createBlogService. It then swaps in a picture
 * preparation that rereads the ini file at each upload. recordOf reverses settingsOf for
 * everything but the password, which travels only as the secret callback.
 */
#include "PublisherServices.h"

#include "PasswordKeeper.h"

#include "BlogError.h"
#include "BlogServiceFactory.h"
#include "ContentStore.h"
#include "PicturePreparer.h"
#include "XmlRpcBlogService.h"

#include <QFileInfo>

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
    // No service row is read as XML-RPC; a stored kind name that serviceKindOfName does not know
    // gives nullopt.
    const std::optional<ServiceKind> kind = service
                                                ? serviceKindOfName(service->Kind)
                                                : std::optional<ServiceKind>(ServiceKind::XmlRpc);
    // Only reachable with a service row, since without one the kind is XML-RPC, so dereferencing
    // service here holds.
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
    // Text that does not parse as a JSON object gives an empty map and adds nothing; each key
    // overwrites what the branches above put there.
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
    // Empty options leave Options unset rather than storing an empty JSON object.
    if (!settings.options.isEmpty())
        r.Options = QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(settings.options))
                                          .toJson(QJsonDocument::Compact));
    return r;
}

PicturePreparation picturePreparation(const AppSettings::Pictures& pictures)
{
    return [pictures](const QString& localFile, bool blogAcceptsWebP) {
        PictureOptions options;
        options.MaxLongSide = pictures.MaxLongSide;
        options.KeepMetadata = pictures.KeepMetadata;
        options.PreferWebP = pictures.PreferWebP;
        options.BlogAcceptsWebP = blogAcceptsWebP;
        const PreparedPicture picture = PicturePreparer::prepareFile(localFile, options);
        PreparedMedia media;
        media.data = picture.Data;
        media.mimeType = picture.MimeType;
        const QFileInfo info(localFile);
        // A converted picture keeps the base name with the new suffix: "a.b.jpg" turned to WebP
        // with Suffix "webp" gives "a.b.webp".
        media.name =
            picture.Converted ? info.completeBaseName() + u'.' + picture.Suffix : info.fileName();
        if (!picture.unchanged())
            media.report = picture.report();
        return media;
    };
}

PicturePreparation picturePreparation(const QString& appIniFile)
{
    return [appIniFile](const QString& localFile, bool blogAcceptsWebP) {
        // A new AppSettings is read on each call, so picture settings changed after open apply to
        // the next upload.
        return picturePreparation(AppSettings(appIniFile).pictures())(localFile, blogAcceptsWebP);
    };
}

BlogServicePtr open(ContentStore& store, int publisherID)
{
    const std::optional<PublisherRecord> row = store.Publisher(publisherID);
    if (!row)
        throw BlogCallerError(QStringLiteral("There is no publisher %1.").arg(publisherID));
    // Read from the keyring at every call, from whichever thread makes it: a password changed
    // meanwhile (by marlet-cli, say) is the one sent.
    auto secret = PasswordKeeper::liveSecret(store.passwordKeeper(), publisherID, row->PWD);
    BlogServicePtr service =
        createBlogService(settingsOf(*row, store.PublisherServiceOf(publisherID), secret));
    // Replaces the preparation that createBlogService made from the settings with the one that
    // rereads the ini file.
    service->setPicturePreparation(picturePreparation(store.paths().AppIniFile));
    return service;
}

} // namespace PublisherServices
