/*
 * Opens the editor suited to an item and writes edits back to the content store. HTML items go to
 * the HTML editor through openHtml, and link-type items go to the properties editor. openHtml
 * registers two callbacks with the editor windows, keyed by documentKey: one runs when the editor
 * closes, the other on save-in-place. They share a flag recording whether a save already happened,
 * which decides whether a brand-new item left unsaved is deleted. The store is captured by
 * reference, so it must outlive the editor window.
 */
#include "ItemWindows.h"

#include "ContentStore.h"
#include "MarletError.h"
#include "Messages.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace ItemCommands {

QString documentKey(ItemTable table, int uniqueID)
{
    // The key names the table and the id, as in "workpad/12" or "library/12", so one editor window
    // per item can be found again.
    return (table == ItemTable::WorkPad ? QStringLiteral("workpad/") : QStringLiteral("library/")) +
           QString::number(uniqueID);
}

bool EditItem(QWidget* parent, ContentStore& store, ItemTable table, int uniqueID,
              ItemWindows& windows, std::function<void(bool changed)> done)
{
    const auto item = store.Item(table, uniqueID);
    if (!item)
        return false;
    // Non-HTML types from Hyperlink through ImageLink open the properties editor; other types open
    // nothing and give false.
    if (item->ItemType != ItemKind::HTML) {
        if (item->ItemType >= ItemKind::Hyperlink && item->ItemType <= ItemKind::ImageLink)
            return windows.editItemProperties(parent, store, table, uniqueID, std::move(done));
        return false;
    }
    // HTML items open with the stored title and content as they are now.
    return EditItemText(parent, store, table, uniqueID, item->Title, item->HTMLContent, windows,
                        std::move(done));
}

namespace {

bool openHtml(QWidget* parent, ContentStore& store, ItemTable table, int uniqueID,
              const QString& title, const QString& html, ItemWindows& windows,
              std::function<void(bool changed)> done, bool brandNew)
{
    // Guarded pointer: if the parent closes before the editor, messages get a null parent instead
    // of a dangling one.
    QPointer<QWidget> window(parent);
    // Set once the text was stored while the window stayed open (Ctrl+S).
    auto storedMeanwhile = std::make_shared<bool>(false);
    const bool opened = windows.editHTMLItem(
        parent, documentKey(table, uniqueID), title, html,
        [window, &store, table, uniqueID, done = std::move(done), storedMeanwhile,
         brandNew](bool saved, const QString& editedTitle, const QString& editedHtml) {
            // Deleting is skipped once any save succeeded, even if the editor is finally closed
            // without saving.
            if (brandNew && !saved && !*storedMeanwhile) {
                // A new item left without saving was never wanted.
                try {
                    if (table == ItemTable::WorkPad)
                        store.DeleteWorkPadItem(uniqueID);
                    else
                        store.DeleteLibraryItem(uniqueID);
                } catch (const MarletError& e) {
                    Messages::MessageError(window, e.message());
                }
                // Reports a change because the deleted item has left the table.
                if (done)
                    done(true);
                return;
            }
            bool changed = false;
            if (saved) {
                // The row is read again by id: while the editor was open other commands and
                // other processes went on.
                try {
                    changed = store.SaveEditedContent(table, uniqueID, editedTitle, editedHtml);
                    // SaveEditedContent returns false when the row no longer exists, which is
                    // reported instead of saving into nothing.
                    if (!changed)
                        Messages::MessageError(window,
                                               QCoreApplication::translate(
                                                   "ItemCommands",
                                                   "“%1” was deleted while it was open "
                                                   "in the editor; the edited text was not saved.")
                                                   .arg(editedTitle));
                } catch (const MarletError& e) {
                    Messages::MessageError(window, e.message());
                }
            }
            if (done)
                done(changed);
        });
    // The save-in-place handler is registered only when an editor actually opened.
    if (opened)
        windows.setSaveInPlace(
            documentKey(table, uniqueID),
            [window, &store, table, uniqueID, storedMeanwhile](const QString& editedTitle,
                                                               const QString& editedHtml) {
                try {
                    // A successful save marks the item as stored, so a new item survives a later
                    // close without saving.
                    if (store.SaveEditedContent(table, uniqueID, editedTitle, editedHtml)) {
                        *storedMeanwhile = true;
                        return true;
                    }
                    Messages::MessageError(
                        window, QStringLiteral("\u201C%1\u201D was deleted while it was open in "
                                               "the editor; the edited text was not saved.")
                                    .arg(editedTitle));
                } catch (const MarletError& e) {
                    Messages::MessageError(window, e.message());
                }
                // Tells the editor the text was not stored, after deletion or an error.
                return false;
            });
    return opened;
}

} // namespace

bool EditItemText(QWidget* parent, ContentStore& store, ItemTable table, int uniqueID,
                  const QString& title, const QString& html, ItemWindows& windows,
                  std::function<void(bool changed)> done)
{
    // An existing item, so closing without saving never deletes it.
    return openHtml(parent, store, table, uniqueID, title, html, windows, std::move(done), false);
}

bool EditNewItem(QWidget* parent, ContentStore& store, ItemTable table, int uniqueID,
                 ItemWindows& windows, std::function<void(bool changed)> done)
{
    const auto item = store.Item(table, uniqueID);
    // Only HTML items start in the editor as new; anything else or a missing row gives false and
    // opens nothing.
    if (!item || item->ItemType != ItemKind::HTML)
        return false;
    return openHtml(parent, store, table, uniqueID, item->Title, item->HTMLContent, windows,
                    std::move(done), true);
}

} // namespace ItemCommands
