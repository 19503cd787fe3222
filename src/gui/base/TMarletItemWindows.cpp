/*
 * Chooses the editing window for a stored row by its item type and, for an HTML item, writes the
 * editor's result back through the store.
 */
#include "TMarletItemWindows.h"

#include "TMarletStore.h"

namespace ufunc_MRTItemCommands {

bool EditItem(QWidget* parent, TMarletStore& store, TItemTable table, int uniqueID,
              TMarletItemWindows& windows)
{
    const auto item = store.Item(table, uniqueID);
    if (!item)
        return false;
    // Types from Hyperlink to ImageLink go to the properties dialog, which saves the row itself.
    if (item->ItemType != TItemType::HTML) {
        if (item->ItemType >= TItemType::Hyperlink && item->ItemType <= TItemType::ImageLink)
            return windows.editItemProperties(parent, store, table, uniqueID);
        return false;
    }
    QString title = item->Title;
    QString html = item->HTMLContent;
    if (!windows.editHTMLItem(parent, title, html))
        return false;
    return store.SaveEditedContent(table, uniqueID, title, html);
}

} // namespace ufunc_MRTItemCommands
