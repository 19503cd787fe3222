/*
 * Converts between item kinds and their stored numbers and shown names. ItemTypeOfNumber
 * range-checks a number, CheckedItemType turns a number that is out of range into a MarletError
 * carrying UnknownItemTypeText, and ItemTypeName gives each kind its display name.
 */
#include "ItemKind.h"

#include "MarletError.h"

std::optional<ItemKind> ItemTypeOfNumber(qint64 number)
{
    // The range test works because the kinds run without gaps from None (-1) to ImageLink (4): 5
    // or -2 give nothing, while -1 gives None.
    if (number < ItemTypeNumber(ItemKind::None) || number > ItemTypeNumber(ItemKind::ImageLink))
        return std::nullopt;
    return static_cast<ItemKind>(number);
}

ItemKind CheckedItemType(qint64 number, const QString& source)
{
    if (const std::optional<ItemKind> type = ItemTypeOfNumber(number))
        return *type;
    throw MarletError(UnknownItemTypeText(number, source));
}

QString UnknownItemTypeText(qint64 number, const QString& source)
{
    return QStringLiteral("%1 has item type %2, which this version of Marlet does not know.")
        .arg(source)
        .arg(number);
}

QString ItemTypeName(ItemKind type)
{
    switch (type) {
    case ItemKind::Folder:
        return QStringLiteral("Folder");
    case ItemKind::Hyperlink:
        return QStringLiteral("Hyperlink");
    case ItemKind::EmbeddedFile:
        return QStringLiteral("Embedded File");
    case ItemKind::HTML:
        return QStringLiteral("HTML");
    case ItemKind::ImageLink:
        return QStringLiteral("Image Link");
    case ItemKind::None:
        break;
    }
    return QString();
}
