// Content package files as found in the drop folder.
#include "FuzzInput.h"
#include "TMRT_ContentPackager.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = FuzzInput::bytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TMRT_PackageFields fields;
    QString reason;
    if (TMRT_ContentPackager::ReadPackage(&buffer, fields, &reason)) {
        // What was read writes back and reads again to the same fields.
        const QByteArray again = TMRT_ContentPackager::WritePackage(
            fields.ItemType, fields.Title, fields.PreviewText, fields.SourceURL, fields.ItemURL,
            fields.KeyWords, fields.Content, &fields.SecondStream,
            TMRT_ContentPackager::FromPackageDate(fields.PackageDate));
        QBuffer second;
        second.setData(again);
        second.open(QIODevice::ReadOnly);
        TMRT_PackageFields reread;
        if (!TMRT_ContentPackager::ReadPackage(&second, reread) || reread.Title != fields.Title ||
            reread.Content != fields.Content || reread.SecondStream != fields.SecondStream)
            __builtin_trap();
        // The item it holds packs into a package that holds the same item.
        const NewItemValues item = TMRT_ContentPackager::ItemOf(fields);
        QBuffer third;
        third.setData(TMRT_ContentPackager::WritePackage(item));
        third.open(QIODevice::ReadOnly);
        TMRT_PackageFields repacked;
        if (!TMRT_ContentPackager::ReadPackage(&third, repacked))
            __builtin_trap();
        const NewItemValues itemAgain = TMRT_ContentPackager::ItemOf(repacked);
        if (itemAgain.ItemType != item.ItemType || itemAgain.HTMLContent != item.HTMLContent ||
            itemAgain.FileNames != item.FileNames || itemAgain.Title != item.Title)
            __builtin_trap();
    }
    return 0;
}
