#pragma once

#include "TMarletItem.h"

class QString;
class QWidget;
class TMarletStore;

// The windows that open one item of the store: the HTML editor and the properties dialog. The
// program gives its real windows; a test gives recorders.
class TMarletItemWindows
{
public:
    virtual ~TMarletItemWindows() = default;

    // HTML item editor in edit mode; true on OK with the edited values.
    virtual bool editHTMLItem(QWidget* parent, QString& title, QString& html) = 0;
    // Item properties dialog on one row; true when it ended with OK (the dialog saved the row).
    virtual bool editItemProperties(QWidget* parent, TMarletStore& store, TItemTable table,
                                    int uniqueID) = 0;
};

namespace ufunc_MRTItemCommands {

// Opens a row for editing: an HTML item in the editor (saved through the store on OK), an item
// of types 1 to 4 in the properties dialog, anything else not at all. True when the row changed.
bool EditItem(QWidget* parent, TMarletStore& store, TItemTable table, int uniqueID,
              TMarletItemWindows& windows);

} // namespace ufunc_MRTItemCommands
