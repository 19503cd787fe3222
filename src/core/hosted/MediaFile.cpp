/*
 * Turns a picture to upload into bytes, a name on the blog and a MIME type, read from disk under a
 * size limit or copied from media a service has already prepared; isLocalFile() tells a path on
 * this computer from a web address.
 */
#include "MediaFile.h"

#include "BlogError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

MediaFile MediaFile::read(const MediaUpload& media, qint64 maxBytes)
{
    QFile file(media.localFile);
    if (!file.open(QIODevice::ReadOnly))
        throw BlogError(QCoreApplication::translate("MediaFile", "The file %1 cannot be read: %2")
                            .arg(media.localFile, file.errorString()));
    // The size is checked before reading, so a large file is never loaded; the message shows whole
    // megabytes, 64 MiB as 64.
    if (file.size() > maxBytes)
        throw BlogError(
            QCoreApplication::translate("MediaFile", "The file %1 is larger than %2 MB.")
                .arg(media.localFile)
                .arg(maxBytes >> 20));
    MediaFile result;
    result.data = file.readAll();
    result.name =
        media.remoteName.isEmpty() ? QFileInfo(media.localFile).fileName() : media.remoteName;
    // An explicit type wins; otherwise it is guessed from the blog name and the file's content.
    result.mimeType =
        media.mimeType.isEmpty()
            ? QMimeDatabase().mimeTypeForFileNameAndData(result.name, result.data).name().toLatin1()
            : media.mimeType.toLatin1();
    return result;
}

MediaFile MediaFile::of(const PreparedMedia& media)
{
    MediaFile result;
    result.data = media.data;
    result.name = media.name;
    result.mimeType = media.mimeType.toLatin1();
    return result;
}

bool MediaFile::isLocalFile(const QString& image)
{
    if (image.isEmpty())
        return false;
    const QUrl url(image);
    // Web addresses are excluded first, since they also parse as URLs.
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        return false;
    // A file: URL, an absolute path, or a relative path that exists from the current directory
    // counts as local.
    return url.isLocalFile() || QFileInfo(image).isAbsolute() || QFileInfo::exists(image);
}
