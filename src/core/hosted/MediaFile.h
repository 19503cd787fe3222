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
    // A featured image that names a file on this computer (not an address on the web).
    static bool isLocalFile(const QString& image);
};
