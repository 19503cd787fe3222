/*
 * Maps service kinds and post statuses to and from their stored words through two fixed tables,
 * and holds the upload steps every BlogService shares. readMedia turns a MediaUpload into bytes,
 * name and type: it sends pictures through the service's preparation and reads any other file as
 * it is, with a size limit either way. uploadLocalPictures checks all local pictures of a body
 * first, then uploads each through the subclass's upload() and rewrites the body with the returned
 * addresses.
 */
#include "BlogService.h"

#include "BlogError.h"
#include "LocalPictures.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>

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

// The stored words differ from the enum names: Published is "publish" and Scheduled is "future".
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
    // Linear search; a kind missing from the table gives an empty string.
    for (const auto& [k, name] : kKindNames)
        if (k == kind)
            return QString::fromLatin1(name);
    return QString();
}

std::optional<ServiceKind> serviceKindOfName(const QString& name)
{
    // Exact, case-sensitive match: "static" gives StaticSite, while "Static" or an unknown word
    // gives nullopt.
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

// For example "future" gives Scheduled; any word not in the table gives nullopt.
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
    // With no token set, cancellation is never checked and nothing is thrown.
    if (m_cancel && m_cancel->isCancelled())
        throw XmlRpcCancelledError();
}

PreparedMedia BlogService::readMedia(const MediaUpload& media, qint64 maxBytes) const
{
    const QFileInfo info(media.localFile);
    // An empty remoteName or mimeType falls back to the file's own name and to the type guessed
    // from the local file.
    const QString name = media.remoteName.isEmpty() ? info.fileName() : media.remoteName;
    const QMimeDatabase types;
    const QString type =
        media.mimeType.isEmpty() ? types.mimeTypeForFile(info).name() : media.mimeType;
    // SVG is text: nothing to scale or strip.
    if (m_preparePicture && info.isFile() && type.startsWith(QLatin1String("image/")) &&
        type != QLatin1String("image/svg+xml")) {
        // The preparation gets the local path and whether the blog takes WebP, and returns bytes
        // and the type it wrote; the name is set here.
        PreparedMedia prepared = m_preparePicture(media.localFile, acceptsWebP());
        prepared.name = name;
        // A picture written in another format gets that format's ending.
        if (const QString suffix = types.suffixForFileName(name);
            !prepared.mimeType.isEmpty() && prepared.mimeType != type) {
            const QString ending = types.mimeTypeForName(prepared.mimeType).preferredSuffix();
            if (!ending.isEmpty())
                prepared.name = (suffix.isEmpty() ? QFileInfo(name).completeBaseName()
                                                  : name.left(name.size() - suffix.size() - 1)) +
                                u'.' + ending;
        }
        // The limit applies to the prepared bytes, so a large picture that preparation shrinks
        // below maxBytes passes; the MB shown is maxBytes >> 20, so the default 64 MiB reads 64.
        if (prepared.data.size() > maxBytes)
            throw BlogCallerError(
                QCoreApplication::translate("BlogService", "The file %1 is larger than %2 MB.")
                    .arg(info.fileName())
                    .arg(maxBytes >> 20));
        return prepared;
    }
    // SVG, non-pictures and any picture when no preparation is set are read unchanged; a missing
    // path or a folder fails here.
    QFile file(media.localFile);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        throw BlogCallerError(
            QCoreApplication::translate("BlogService", "The file %1 cannot be read.")
                .arg(media.localFile));
    // Checked on the file's size before reading, so an oversized file is never loaded.
    if (file.size() > maxBytes)
        throw BlogCallerError(
            QCoreApplication::translate("BlogService", "The file %1 is larger than %2 MB.")
                .arg(info.fileName())
                .arg(maxBytes >> 20));
    PreparedMedia out;
    out.data = file.readAll();
    out.name = name;
    // Without a given type, it is guessed from the remote name and the read bytes together.
    out.mimeType = media.mimeType.isEmpty()
                       ? types.mimeTypeForFileNameAndData(name, out.data).name()
                       : media.mimeType;
    return out;
}

QString BlogService::uploadLocalPictures(const QString& html)
{
    const QStringList pictures = LocalPictures::find(html);
    // Throws before any upload when the body refers to a local file that find did not return as a
    // picture.
    LocalPictures::checkNoneLeft(html, pictures);
    // A body without local pictures comes back unchanged, even on a blog without uploads.
    if (pictures.isEmpty())
        return html;
    if (!can(BlogCapability::MediaUpload))
        throw BlogCallerError(
            QCoreApplication::translate("BlogService",
                                        "The post holds the local picture %1, and this blog "
                                        "takes no uploads. Put the picture on the web and use "
                                        "its address, or remove it.")
                .arg(QFileInfo(pictures.constFirst()).fileName()));
    // Every picture is checked before the first upload, so one missing file stops the call with
    // nothing sent.
    for (const QString& path : pictures)
        if (!QFileInfo(path).isFile())
            throw BlogCallerError(
                QCoreApplication::translate("BlogService", "The picture %1 cannot be read.")
                    .arg(QFileInfo(path).fileName()));
    QHash<QString, QString> addresses;
    for (const QString& path : pictures) {
        // Checked before each upload; pictures already uploaded stay on the blog when a cancel
        // stops the loop.
        throwIfCancelled();
        MediaUpload m;
        m.localFile = path;
        addresses.insert(path, upload(m).url);
    }
    const QString out = LocalPictures::replace(html, addresses);
    // A second check throws if a local reference remains in the rewritten body.
    LocalPictures::checkNoneLeft(out);
    return out;
}
