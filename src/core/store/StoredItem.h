#pragma once

#include "ItemKind.h"
#include "NewItemValues.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Which item collection an operation acts on.
enum class ItemTable
{
    Library,
    WorkPad
};

// One row of "Library" or "WorkPad". Field names are the column names. ParentID belongs to
// Library rows; RecordOrder, LibraryID and IsModified to WorkPad rows.
struct StoredItem
{
    int UniqueID = 0;
    ItemKind ItemType = ItemKind::None;
    QDateTime CreationDate;
    QDateTime ModifiedDate;
    QString Title;
    QString ItemURL;
    QString SourceURL;
    QString HTMLContent;
    QByteArray BlobContent;
    QString PreviewText;
    QString KeyWords;
    QString Categories;
    QString Comments;
    QByteArray ThumbNail;
    int AutoGeneratePreview = 1;
    int ShowIMGAsAnchor = 0;
    // Library
    int ParentID = -1;
    // WorkPad
    int RecordOrder = 0;
    int LibraryID = -1;
    int IsModified = 0;
};

// A row of "Publishers". PWD is the plain password; the table stores it scrambled.
struct PublisherRecord
{
    int UniqueID = 0;
    int PublisherType = 1;
    QString DisplayName = QStringLiteral("New Publisher");
    QString Host;
    int Port = 80;
    QString EndPoint;
    QString BlogID;
    QString UName;
    QString PWD;
    QString URL;
    int SupportedAPI = 0;
    QString BlogAdminURL;
};

// A row of "PublisherServices": the kind of service a publisher is ("xmlrpc", "wordpress", ...),
// the site's address and the kind's own settings as a JSON object. The secret is never here.
struct PublisherService
{
    int PublisherID = 0;
    QString Kind = QStringLiteral("xmlrpc");
    QString Site;
    QString Options; // JSON object text; empty: none
};

// A row of "PublishStyles". A null text is stored as NULL (renders as nothing).
struct ContentStyle
{
    int UniqueID = 0;
    QString DisplayName;
    QString HTMLHeader;
    QString HTMLFooter;
    QString HTMLItemSep;
    QString HTMLItemTemplate;
    QString HTMLItemTplSrcURL;
    QString HTMLItemTplItemURL;
    QString HTMLPrvHead;
    QString HTMLPrvFoot;
    QString HTMLPrvRow;
    QString HTMLPrvSourceURL;
    QString HTMLPrvItemURL;
};

// The four user options held by the data module (settings file sections "WorkPad", "DragDrop"
// and "Item").
struct RenderOptions
{
    bool ClearOnExit = false;
    bool ArchiveOnClear = false;
    int ImgDropResponse = 0; // 0: dropped images show as images, 1: as links
    bool RegeneratePreviewOnEdit = true;
};
