#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// The files on this computer a post refers to, however the document spells them: a file:
// address or a plain path, percent-encoded or not, with character references in the attribute,
// in src or among srcset's candidates. A post must never reach a blog with one of them left:
// readers would see a broken picture and the user's folder names.
namespace LocalPictures {

// The local file an address names (character references already decoded), as one spelling for
// every way of writing it (the canonical path where the file exists): a file: address (with an
// empty or "localhost" host) always; a plain absolute path only where that file exists, since
// "/media/x.png" in a post opened from a blog is the blog's own address. Empty otherwise.
QString fileOf(const QString& address);

// The value of an attribute (decoded) with each address that names a local file replaced by
// addressOf(file); addressOf returns an empty string to leave an address as it is. srcset is
// read as its list of candidates.
QString replaceInValue(const QString& attribute, const QString& value,
                       const std::function<QString(const QString& file)>& addressOf);

// The local pictures of the document (src and srcset of <img>, srcset of <source>), each file
// once, in the order they appear.
QStringList find(const QString& html);

// The document with every reference to one of the files (keys as fileOf() gives them) in src,
// srcset, href and poster replaced by its address on the blog.
QString replace(const QString& html, const QHash<QString, QString>& addresses);

// Throws BlogCallerError naming the first local file the document refers to that is not one of
// `allowed` (the pictures about to be uploaded).
void checkNoneLeft(const QString& html, const QStringList& allowed = {});

} // namespace LocalPictures
