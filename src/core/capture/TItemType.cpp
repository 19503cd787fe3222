/*
 * Maps stored item-type numbers to TItemType, either as an optional or by throwing EMarletError
 * with a message that names where the number came from, and gives each type its display name.
 */
#include "TItemType.h"

#include "EMarletError.h"

std::optional<TItemType> ItemTypeOfNumber(qint64 number)
{
    // Every number in the closed range from None's number to ImageLink's is cast; anything outside
    // that range gives nullopt.
    if (number < ItemTypeNumber(TItemType::None) || number > ItemTypeNumber(TItemType::ImageLink))
        return std::nullopt;
    return static_cast<TItemType>(number);
}

TItemType CheckedItemType(qint64 number, const QString& source)
{
    if (const std::optional<TItemType> type = ItemTypeOfNumber(number))
        return *type;
    throw EMarletError(UnknownItemTypeText(number, source));
}

QString UnknownItemTypeText(qint64 number, const QString& source)
{
    return QStringLiteral("%1 has item type %2, which this version of Marlet does not know.")
        .arg(source)
        .arg(number);
}

QString ItemTypeName(TItemType type)
{
    switch (type) {
    case TItemType::Folder:
        return QStringLiteral("Folder");
    case TItemType::Hyperlink:
        return QStringLiteral("Hyperlink");
    case TItemType::EmbeddedFile:
        return QStringLiteral("Embedded File");
    case TItemType::HTML:
        return QStringLiteral("HTML");
    case TItemType::ImageLink:
        return QStringLiteral("Image Link");
    // None has no display name and gets the empty string.
    case TItemType::None:
        break;
    }
    return QString();
}
