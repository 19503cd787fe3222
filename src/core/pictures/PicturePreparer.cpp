#include "PicturePreparer.h"

#include "MarletError.h"
#include "PictureMetadata.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTransform>

#include <cmath>

namespace {

// Larger files are no pictures a blog takes; the limit keeps a mistaken choice from filling the
// memory.
constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;

QSize upright(QSize size, int orientation)
{
    return orientation >= 5 ? size.transposed() : size;
}

// The size whose longer side is `limit`, the proportions kept.
QSize scaledToLongSide(QSize size, int limit)
{
    const int longSide = std::max(size.width(), size.height());
    const double f = double(limit) / longSide;
    return QSize(std::max(1, int(std::lround(size.width() * f))),
                 std::max(1, int(std::lround(size.height() * f))));
}

// EXIF orientations 2 to 8 as the turns that make the picture upright.
QImage turnedUpright(const QImage& image, int orientation)
{
    switch (orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return image.mirrored(true, true);
    case 4:
        return image.mirrored(false, true);
    case 5:
        return image.mirrored(false, true).transformed(QTransform().rotate(90));
    case 6:
        return image.transformed(QTransform().rotate(90));
    case 7:
        return image.mirrored(true, false).transformed(QTransform().rotate(90));
    case 8:
        return image.transformed(QTransform().rotate(270));
    default:
        return image;
    }
}

// The pixels and colour profile alone: the text keys a reader found (PNG text chunks) would
// otherwise be written into the new file.
QImage withoutText(const QImage& image)
{
    if (image.textKeys().isEmpty())
        return image;
    QImage bare(image.constBits(), image.width(), image.height(), image.bytesPerLine(),
                image.format());
    bare.setColorTable(image.colorTable());
    bare.setColorSpace(image.colorSpace());
    bare.setDotsPerMeterX(image.dotsPerMeterX());
    bare.setDotsPerMeterY(image.dotsPerMeterY());
    return bare.copy();
}

QByteArray encode(const QImage& image, PictureKind kind, int quality)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, PictureFormat::qtFormat(kind));
    writer.setQuality(quality);
    if (kind == PictureKind::Jpeg)
        writer.setOptimizedWrite(true);
    if (!writer.write(image))
        throw MarletError(QStringLiteral("The picture could not be written as %1: %2")
                              .arg(PictureFormat::suffix(kind).toUpper(), writer.errorString()));
    return out;
}

} // namespace

bool PreparedPicture::unchanged() const
{
    return !Scaled && TurnedFromOrientation == 1 && !RemovedLocation && !RemovedCamera &&
           !RemovedOther && !Converted;
}

QStringList PreparedPicture::report() const
{
    QStringList lines;
    if (Scaled)
        lines << QStringLiteral("Scaled down from %1 × %2 to %3 × %4 pixels.")
                     .arg(OriginalSize.width())
                     .arg(OriginalSize.height())
                     .arg(Size.width())
                     .arg(Size.height());
    if (TurnedFromOrientation != 1)
        lines << QStringLiteral("Turned upright as the camera recorded it.");
    if (RemovedLocation && RemovedCamera)
        lines << QStringLiteral("Location and camera details removed.");
    else if (RemovedLocation)
        lines << QStringLiteral("Location removed.");
    else if (RemovedCamera)
        lines << QStringLiteral("Camera details removed.");
    if (RemovedOther)
        lines << QStringLiteral("Other embedded details (notes, extra pictures) removed.");
    if (Converted)
        lines << QStringLiteral("Written as %1.").arg(Suffix.toUpper());
    if (Animated)
        lines << QStringLiteral("Animated: sent at its own size, every frame kept.");
    lines << Notes;
    if (lines.isEmpty())
        lines << QStringLiteral("Sent as it is.");
    return lines;
}

namespace PicturePreparer {

bool canWriteWebP()
{
    static const bool can = QImageWriter::supportedImageFormats().contains("webp");
    return can;
}

PreparedPicture prepare(const QByteArray& data, const PictureOptions& options)
{
    const PictureKind kind = PictureFormat::kindOf(data);
    if (kind == PictureKind::Unknown)
        throw MarletError(QStringLiteral(
            "The file is not a picture of a kind this program reads (JPEG, PNG, GIF, WebP, BMP "
            "or TIFF)."));
    const MetadataFound metadata = PictureMetadata::read(data, kind);

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, PictureFormat::qtFormat(kind));
    // The orientation is applied here, from the one reading of the metadata that also decides
    // what is removed.
    reader.setAutoTransform(false);
    const QSize stored = reader.size();
    if (!reader.canRead() || !stored.isValid())
        throw MarletError(QStringLiteral("The %1 picture cannot be read: %2")
                              .arg(PictureFormat::suffix(kind).toUpper(), reader.errorString()));

    PreparedPicture result;
    // TIFF orientation lives in the file's own directory, which Qt's reader handles itself.
    const int orientation = kind == PictureKind::Tiff ? 1 : metadata.Orientation;
    result.OriginalSize = upright(stored, orientation);
    result.Animated = reader.supportsAnimation() && reader.imageCount() > 1;

    const bool scale = !result.Animated && options.MaxLongSide > 0 &&
                       std::max(stored.width(), stored.height()) > options.MaxLongSide;
    const bool turn = !result.Animated && orientation != 1;
    // Blogs rarely take BMP or TIFF; they go as PNG, without loss.
    const bool foreignFormat = kind == PictureKind::Bmp || kind == PictureKind::Tiff;
    bool webP = !result.Animated && options.PreferWebP && options.BlogAcceptsWebP &&
                kind != PictureKind::WebP;
    if (webP && !canWriteWebP()) {
        webP = false;
        result.Notes << QStringLiteral("WebP cannot be written here (the image format plugins "
                                       "are not installed); sent as %1.")
                            .arg(PictureFormat::suffix(kind).toUpper());
    }
    if (webP && options.KeepMetadata && metadata.any()) {
        // The details the user keeps go only into a JPEG of the same picture.
        webP = false;
        result.Notes << QStringLiteral("Not written as WebP, so that the kept camera details "
                                       "stay with the picture.");
    }
    const bool strip = !options.KeepMetadata;
    bool metadataGone = strip;

    bool reencode = scale || turn || webP || foreignFormat;
    if (!reencode) {
        result.Data = strip ? PictureMetadata::stripped(data, kind) : data;
        result.Size = result.OriginalSize;
        // A structure too damaged to take apart goes through the decoder instead, which keeps
        // nothing but the pixels.
        if (strip && PictureMetadata::read(result.Data, kind).any())
            reencode = true;
    }
    if (reencode) {
        QSize target = stored;
        if (scale) {
            target = scaledToLongSide(stored, options.MaxLongSide);
            // A JPEG decodes straight to a half, quarter or eighth of its size (the decoder
            // scales its blocks), no smaller than the target; the smooth step below makes the
            // exact size. Halving steps keep the detail a finer fraction would blur or alias.
            if (kind == PictureKind::Jpeg) {
                int n = 8;
                while (n > 1 && (stored.width() / n < target.width() ||
                                 stored.height() / n < target.height()))
                    n /= 2;
                if (n > 1)
                    reader.setScaledSize(QSize(stored.width() / n, stored.height() / n));
            }
        }
        QImage image = reader.read();
        if (image.isNull())
            throw MarletError(
                QStringLiteral("The %1 picture cannot be read: %2")
                    .arg(PictureFormat::suffix(kind).toUpper(), reader.errorString()));
        if (image.size() != target)
            image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        image = withoutText(turnedUpright(image, orientation));

        PictureKind out = kind;
        if (webP)
            out = PictureKind::WebP;
        else if (foreignFormat || kind == PictureKind::Gif ||
                 (kind == PictureKind::WebP && !canWriteWebP()))
            out = PictureKind::Png;
        // Lossy sources stay lossy; a lossless one is kept lossless in WebP too.
        const bool lossySource = kind == PictureKind::Jpeg;
        const int quality = out == PictureKind::Jpeg   ? options.JpegQuality
                            : out == PictureKind::WebP ? (lossySource ? options.JpegQuality : 100)
                                                       : -1;
        result.Data = encode(image, out, quality);
        if (!strip && kind == PictureKind::Jpeg && out == PictureKind::Jpeg) {
            result.Data = PictureMetadata::withJpegSegments(
                result.Data, PictureMetadata::jpegSegmentsToCarry(data));
        } else if (!strip && (metadata.HasLocation || metadata.HasCamera || metadata.HasOther)) {
            metadataGone = true;
            result.Notes << QStringLiteral("The embedded details could not be carried into the "
                                           "new %1 file.")
                                .arg(PictureFormat::suffix(out).toUpper());
        }
        result.Size = image.size();
        result.Scaled = scale;
        result.TurnedFromOrientation = orientation;
        result.Converted = out != kind;
    }
    if (metadataGone) {
        result.RemovedLocation = metadata.HasLocation;
        result.RemovedCamera = metadata.HasCamera;
        result.RemovedOther = metadata.HasOther;
    }
    const PictureKind written = PictureFormat::kindOf(result.Data);
    result.MimeType = PictureFormat::mimeType(written);
    result.Suffix = PictureFormat::suffix(written);
    return result;
}

PreparedPicture prepareFile(const QString& fileName, const PictureOptions& options)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw MarletError(QStringLiteral("The picture \"%1\" cannot be opened: %2")
                              .arg(QFileInfo(fileName).fileName(), file.errorString()));
    if (file.size() > kMaxFileBytes)
        throw MarletError(QStringLiteral("The picture \"%1\" is larger than %2 MB.")
                              .arg(QFileInfo(fileName).fileName())
                              .arg(kMaxFileBytes / (1024 * 1024)));
    try {
        return prepare(file.readAll(), options);
    } catch (const MarletError& e) {
        throw MarletError(
            QStringLiteral("%1 (%2)").arg(e.message(), QFileInfo(fileName).fileName()));
    }
}

} // namespace PicturePreparer
