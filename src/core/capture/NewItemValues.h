#pragma once

#include "ItemKind.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The values a new item is made from: a drop (on the main window or the drop pad), a content
// package, a file or address handed to the program, a rendered post, a command line.
struct NewItemValues
{
    // Hyperlink, EmbeddedFile, HTML or ImageLink for a drop; None when nothing was recognised.
    ItemKind ItemType = ItemKind::None;
    // Never holds CR or LF when made from a drop.
    QString Title;
    QString PreviewText;
    QString ItemURL;
    QString SourceURL;
    // When the item was made; invalid means "now" (the moment it is stored).
    QDateTime CreationDate;
    // The item's HTML document (HTML items); empty for links and pictures.
    QString HTMLContent;
    // EmbeddedFile: the local files offered for upload. Such an item is never stored.
    QStringList FileNames;
    // Always empty for a drop.
    QString KeyWords;
    QString Categories;
    QString Comments;
};
