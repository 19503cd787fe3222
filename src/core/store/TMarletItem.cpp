/*
 * Turns a dropped item, taken by value, into the values for a new item by moving its text fields
 * and content across and stamping the creation time.
 */
#include "TMarletItem.h"

TNewItemValues NewItemValuesOfDrop(DroppedItem dropped)
{
    TNewItemValues values;
    values.ItemType = dropped.ItemType;
    values.Title = std::move(dropped.Title);
    values.PreviewText = std::move(dropped.PreviewText);
    values.ItemURL = std::move(dropped.ItemURL);
    values.SourceURL = std::move(dropped.SourceURL);
    values.KeyWords = std::move(dropped.KeyWords);
    // The creation date is the moment of this call; the dropped item supplies none.
    values.CreationDate = QDateTime::currentDateTime();
    values.Content = std::move(dropped.Content);
    return values;
}
