#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// A file as it is sent to a blog: a picture prepared as the user chose (scaled down, turned
// upright, location and camera details removed), any other file as it is.
struct PreparedMedia
{
    QByteArray data;
    QString name;       // the name it gets on the blog (its ending follows the type)
    QString mimeType;   // told from the data
    QStringList report; // what was done, one line each (empty: sent as it is)
};

// Prepares a local picture for a blog (that accepts WebP or not). Throws BlogError (or
// MarletError) for a file that cannot be read or is no picture it knows.
using PicturePreparation =
    std::function<PreparedMedia(const QString& localFile, bool blogAcceptsWebP)>;
