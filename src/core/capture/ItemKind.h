#pragma once

#include <QString>

#include <optional>

// The kind of an item. The numbers are those stored in the ItemType columns and written into
// content packages; they never change.
enum class ItemKind : int
{
    None = -1,
    Folder = 0,
    Hyperlink = 1,
    EmbeddedFile = 2,
    HTML = 3,
    ImageLink = 4
};

// The number a type is stored and packaged as.
constexpr int ItemTypeNumber(ItemKind type)
{
    return static_cast<int>(type);
}

// The type a stored or packaged number stands for; nothing for a number no type has (written by
// a newer version, or damaged).
std::optional<ItemKind> ItemTypeOfNumber(qint64 number);

// ItemTypeOfNumber for numbers that come from outside (a package file, a command line, a
// database row): throws MarletError with UnknownItemTypeText for a number no type has.
ItemKind CheckedItemType(qint64 number, const QString& source);

// "`source` has item type `number`, which this version of Marlet does not know."
QString UnknownItemTypeText(qint64 number, const QString& source);

// The name shown for an item type; empty for None.
QString ItemTypeName(ItemKind type);
