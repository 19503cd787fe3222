#pragma once

#include "BlogService.h"
#include "StoredItem.h"

#include <optional>

class ContentStore;

// A stored publisher as service settings, and back: the Publishers row keeps its columns (older
// versions read them), the PublisherServices row says which kind of service it is.
namespace PublisherServices {

// The settings of a publisher: XML-RPC from the row's columns when no service row is stored.
// `secret` reads the password when a call needs it.
ServiceSettings settingsOf(const PublisherRecord& publisher,
                           const std::optional<PublisherService>& service,
                           std::function<QString()> secret);
// The service row for settings (never the secret).
PublisherService recordOf(int publisherID, const ServiceSettings& settings);

// Prepares pictures with these settings (the user's size, metadata and WebP choices).
PicturePreparation picturePreparation(const AppSettings::Pictures& pictures);
// The same with the settings as the ini file holds them at the moment of each upload.
PicturePreparation picturePreparation(const QString& appIniFile);

// The service of a stored publisher; the password is read from the store (and so the keyring)
// at each call. Throws BlogCallerError when there is no such publisher.
BlogServicePtr open(ContentStore& store, int publisherID);

} // namespace PublisherServices
