#pragma once

#include "BlogService.h"

#include <QByteArray>
#include <QString>

// A picture read for upload: its bytes, the name it gets on the blog and its type.
struct MediaFile
{
    QByteArray data;
    QString name;
    QByteArray mimeType;

    // Throws BlogError when the file cannot be read or is larger than maxBytes.
    static MediaFile read(const MediaUpload& media, qint64 maxBytes = 64 * 1024 * 1024);
    // A file as a service's readMedia() gave it (a picture prepared as the user chose).
    static MediaFile of(const PreparedMedia& media);
    // A featured image that names a file on this computer (not an address on the web).
    static bool isLocalFile(const QString& image);
};
