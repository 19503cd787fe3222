#pragma once

#include <QByteArray>
#include <QString>

// The kind of a picture told from its first bytes, never from its name: a file called
// "photo.jpg" that holds a PNG is a PNG.
enum class PictureKind
{
    Unknown,
    Jpeg,
    Png,
    Gif,
    WebP,
    Bmp,
    Tiff
};

namespace PictureFormat {

PictureKind kindOf(const QByteArray& data);
// "image/jpeg", ...; empty for Unknown.
QString mimeType(PictureKind kind);
// The usual file name ending without the dot: "jpg", "png", ...; empty for Unknown.
QString suffix(PictureKind kind);
// The format name QImageReader and QImageWriter use: "jpeg", "png", ...
QByteArray qtFormat(PictureKind kind);

} // namespace PictureFormat
