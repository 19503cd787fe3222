/*
 * Tells a picture's kind from its leading signature bytes and maps each kind to a MIME type, a
 * file name suffix and the format name Qt's image reader and writer take. kindOf tries the
 * signatures in a fixed order and the first match wins. The three mapping functions return an
 * empty value for Unknown, so callers can test for emptiness instead of checking the kind first.
 */
#include "PictureFormat.h"

namespace PictureFormat {

// Data shorter than every signature, an empty array included, comes back as Unknown.
PictureKind kindOf(const QByteArray& data)
{
    if (data.startsWith("\xFF\xD8\xFF"))
        return PictureKind::Jpeg;
    if (data.startsWith("\x89PNG\r\n\x1A\n"))
        return PictureKind::Png;
    if (data.startsWith("GIF87a") || data.startsWith("GIF89a"))
        return PictureKind::Gif;
    // The form type sits at offset 8, so 12 bytes are needed before mid(8, 4) can be compared.
    if (data.size() >= 12 && data.startsWith("RIFF") && data.mid(8, 4) == "WEBP")
        return PictureKind::WebP;
    // The signature is only two bytes, so at least 26 bytes are also required; shorter data
    // starting with "BM" is Unknown.
    if (data.startsWith("BM") && data.size() >= 26)
        return PictureKind::Bmp;
    // The length 4 is given explicitly because each signature holds a NUL, where a plain literal
    // would end.
    if (data.startsWith(QByteArray("II*\0", 4)) || data.startsWith(QByteArray("MM\0*", 4)))
        return PictureKind::Tiff;
    return PictureKind::Unknown;
}

QString mimeType(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Jpeg:
        return QStringLiteral("image/jpeg");
    case PictureKind::Png:
        return QStringLiteral("image/png");
    case PictureKind::Gif:
        return QStringLiteral("image/gif");
    case PictureKind::WebP:
        return QStringLiteral("image/webp");
    case PictureKind::Bmp:
        return QStringLiteral("image/bmp");
    case PictureKind::Tiff:
        return QStringLiteral("image/tiff");
    case PictureKind::Unknown:
        break;
    }
    return QString();
}

QString suffix(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Jpeg:
        return QStringLiteral("jpg");
    case PictureKind::Png:
        return QStringLiteral("png");
    case PictureKind::Gif:
        return QStringLiteral("gif");
    case PictureKind::WebP:
        return QStringLiteral("webp");
    case PictureKind::Bmp:
        return QStringLiteral("bmp");
    case PictureKind::Tiff:
        // The suffix is "tif" while qtFormat gives "tiff" for the same kind.
        return QStringLiteral("tif");
    case PictureKind::Unknown:
        break;
    }
    return QString();
}

// Unknown falls through to an empty QByteArray.
QByteArray qtFormat(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Jpeg:
        return "jpeg";
    case PictureKind::Png:
        return "png";
    case PictureKind::Gif:
        return "gif";
    case PictureKind::WebP:
        return "webp";
    case PictureKind::Bmp:
        return "bmp";
    case PictureKind::Tiff:
        return "tiff";
    case PictureKind::Unknown:
        break;
    }
    return QByteArray();
}

} // namespace PictureFormat
