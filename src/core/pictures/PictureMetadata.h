#pragma once

#include "PictureFormat.h"

#include <QByteArray>

// What a picture file tells about itself besides its pixels.
struct MetadataFound
{
    // The EXIF orientation, 1 to 8; 1 when there is none or it is out of range.
    int Orientation = 1;
    // A GPS directory: where the picture was taken.
    bool HasLocation = false;
    // Camera make or model, or the EXIF directory (lens, serial numbers, settings, time).
    bool HasCamera = false;
    // Anything else that may hold either: XMP, IPTC, comments, text chunks, extra pictures.
    bool HasOther = false;

    bool any() const { return HasLocation || HasCamera || HasOther || Orientation != 1; }
};

// Reads and removes the metadata of JPEG, PNG and WebP files without touching their pixel data.
// Colour profiles are kept: they are how the picture's colours are meant, not facts about it.
// Damaged structures are read as far as they make sense and never read beyond the data.
namespace PictureMetadata {

MetadataFound read(const QByteArray& data, PictureKind kind);

// The file without its metadata: JPEG without EXIF, XMP, IPTC, comments, vendor segments and
// what follows the end of the picture (the extra pictures some cameras append); PNG without
// text, time and EXIF chunks; WebP without EXIF and XMP chunks. Other kinds come back as given.
QByteArray stripped(const QByteArray& data, PictureKind kind);

// The metadata segments of a JPEG (EXIF with its orientation set to 1, XMP, IPTC, comments),
// ready to go into another JPEG of the same picture.
QByteArray jpegSegmentsToCarry(const QByteArray& jpeg);
// A JPEG with segments put in after its JFIF header.
QByteArray withJpegSegments(const QByteArray& jpeg, const QByteArray& segments);

} // namespace PictureMetadata
