#pragma once

#include "PictureFormat.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

// The user's choices for pictures sent to a blog, and what the blog takes.
struct PictureOptions
{
    // Pictures whose longer side is longer than this are scaled down to it; 0: never scaled.
    int MaxLongSide = 2048;
    // Keep location and camera details (they are removed otherwise).
    bool KeepMetadata = false;
    // The user would rather send WebP, and the blog accepts it: both are needed.
    bool PreferWebP = false;
    bool BlogAcceptsWebP = false;
    // JPEG quality of a picture that has to be written again (1 to 100).
    int JpegQuality = 90;
};

// A picture ready to upload and what was done to it.
struct PreparedPicture
{
    QByteArray Data;
    // Told from Data itself: "image/jpeg", ...; and the matching file name ending ("jpg").
    QString MimeType;
    QString Suffix;
    QSize OriginalSize; // as shown, upright
    QSize Size;
    bool Scaled = false;
    // The orientation the file asked for (EXIF, 2 to 8) and that is now in the pixels; 1: none.
    int TurnedFromOrientation = 1;
    bool RemovedLocation = false;
    bool RemovedCamera = false;
    bool RemovedOther = false;
    // Written in another format than it came in (WebP, or PNG for formats blogs do not take).
    bool Converted = false;
    // Animated pictures are sent as they are (scaling would lose every frame but the first).
    bool Animated = false;
    // What could not be done as asked, in words (WebP not available, metadata not carried).
    QStringList Notes;

    // Nothing changed: Data is the file as it came.
    bool unchanged() const;
    // One line per thing done, for the publish panel and the command line.
    QStringList report() const;
};

// Prepares pictures for upload: scaled down to the user's size, turned upright as the camera
// meant, location and camera details removed unless kept, written as WebP where chosen and
// accepted. A picture that needs none of this is sent byte for byte as it came; one that only
// sheds metadata keeps its pixel data untouched. Runs in the calling thread (callers use a job).
namespace PicturePreparer {

// Throws MarletError for data that is no picture of a known kind, or that cannot be decoded.
PreparedPicture prepare(const QByteArray& data, const PictureOptions& options);
PreparedPicture prepareFile(const QString& fileName, const PictureOptions& options);

// Whether this installation can write WebP (the image format plugins are installed).
bool canWriteWebP();

} // namespace PicturePreparer
