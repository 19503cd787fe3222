// Content package files as found in the drop folder.
#include "ContentPackage.h"
#include "FuzzInput.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = FuzzInput::bytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PackageFields fields;
    QString reason;
    if (ContentPackage::ReadPackage(&buffer, fields, &reason)) {
        // What was read writes back and reads again to the same fields.
        const QByteArray again = ContentPackage::WritePackage(
            fields.ItemType, fields.Title, fields.PreviewText, fields.SourceURL, fields.ItemURL,
            fields.KeyWords, fields.Content, &fields.SecondStream,
            ContentPackage::FromPackageDate(fields.PackageDate));
        QBuffer second;
        second.setData(again);
        second.open(QIODevice::ReadOnly);
        PackageFields reread;
        if (!ContentPackage::ReadPackage(&second, reread) || reread.Title != fields.Title ||
            reread.Content != fields.Content || reread.SecondStream != fields.SecondStream)
            __builtin_trap();
        // The item it holds packs into a package that holds the same item.
        const NewItemValues item = ContentPackage::ItemOf(fields);
        QBuffer third;
        third.setData(ContentPackage::WritePackage(item));
        third.open(QIODevice::ReadOnly);
        PackageFields repacked;
        if (!ContentPackage::ReadPackage(&third, repacked))
            __builtin_trap();
        const NewItemValues itemAgain = ContentPackage::ItemOf(repacked);
        if (itemAgain.ItemType != item.ItemType || itemAgain.HTMLContent != item.HTMLContent ||
            itemAgain.FileNames != item.FileNames || itemAgain.Title != item.Title)
            __builtin_trap();
    }
    return 0;
}
