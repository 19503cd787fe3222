#pragma once

#include "StoredItem.h"

#include <QtGlobal>

#include <functional>

class QString;
class QWidget;
class ContentStore;

// How an editing session ended: saved is true when the user left with the save command; title
// and html are then the edited values, otherwise the ones the session opened with.
using EditDone = std::function<void(bool saved, const QString& title, const QString& html)>;
// How a dialog that changes something ended: true with OK.
using DialogDone = std::function<void(bool accepted)>;

// The windows that open one item of the store: the HTML editor and the properties dialog. The
// program gives its real windows; a test gives recorders. Both open their window and return at
// once; the continuation runs when the window has closed. It may run after the window that asked
// is gone, so a continuation that touches a window holds it in a QPointer. False when nothing was
// opened; the continuation never runs then.
class ItemWindows
{
public:
    virtual ~ItemWindows() = default;

    // HTML item editor in edit mode on the values, in a window of its own. documentKey names
    // the document (ItemCommands::documentKey): while a window holds that document it comes to
    // the front and false is returned; other documents open beside it.
    virtual bool editHTMLItem(QWidget* parent, const QString& documentKey, const QString& title,
                              const QString& html, EditDone done) = 0;
    // Gives the open editor of a document a way to save without closing (Ctrl+S): save gets the
    // title and text and returns whether they were stored. Windows without one only save on
    // closing.
    using SaveInPlace = std::function<bool(const QString& title, const QString& html)>;
    virtual void setSaveInPlace(const QString& documentKey, SaveInPlace save)
    {
        Q_UNUSED(documentKey);
        Q_UNUSED(save);
    }
    // Item properties dialog on one row; done(true) when it ended with OK (the dialog saved the
    // row).
    virtual bool editItemProperties(QWidget* parent, ContentStore& store, ItemTable table,
                                    int uniqueID, DialogDone done) = 0;
};

namespace ItemCommands {

// The name of a stored item as a document: the same row always gives the same name.
QString documentKey(ItemTable table, int uniqueID);

// Opens a row for editing: an HTML item in the editor (saved through the store when the editor
// is left with its save command), an item of types 1 to 4 in the properties dialog, anything
// else not at all. Returns whether a window opened; done(changed) runs after it closed, with
// true when the row was changed. The store outlives the windows (the program frees the windows
// first), so the continuation may write to it.
bool EditItem(QWidget* parent, ContentStore& store, ItemTable table, int uniqueID,
              ItemWindows& windows, std::function<void(bool changed)> done);
// Opens a row just made by a New command: like EditItem, but when its window closes without the
// item ever having been saved, the row is deleted again.
bool EditNewItem(QWidget* parent, ContentStore& store, ItemTable table, int uniqueID,
                 ItemWindows& windows, std::function<void(bool changed)> done);
// Opens an HTML row in the editor on the given title and text (a recovered copy) instead of
// the stored ones; saved like EditItem.
bool EditItemText(QWidget* parent, ContentStore& store, ItemTable table, int uniqueID,
                  const QString& title, const QString& html, ItemWindows& windows,
                  std::function<void(bool changed)> done);

} // namespace ItemCommands
