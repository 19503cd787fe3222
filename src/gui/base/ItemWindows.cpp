#include "ItemWindows.h"

#include "ContentStore.h"
#include "MarletError.h"
#include "Messages.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace ItemCommands {

bool EditItem(QWidget* parent, ContentStore& store, ItemTable table, int uniqueID,
              ItemWindows& windows, std::function<void(bool changed)> done)
{
    const auto item = store.Item(table, uniqueID);
    if (!item)
        return false;
    if (item->ItemType != ItemKind::HTML) {
        if (item->ItemType >= ItemKind::Hyperlink && item->ItemType <= ItemKind::ImageLink)
            return windows.editItemProperties(parent, store, table, uniqueID, std::move(done));
        return false;
    }
    QPointer<QWidget> window(parent);
    return windows.editHTMLItem(
        parent, item->Title, item->HTMLContent,
        [window, &store, table, uniqueID, done = std::move(done)](bool saved, const QString& title,
                                                                  const QString& html) {
            bool changed = false;
            if (saved) {
                // The row is read again by id: while the editor was open other commands and
                // other processes went on.
                try {
                    changed = store.SaveEditedContent(table, uniqueID, title, html);
                    if (!changed)
                        Messages::MessageError(window,
                                               QCoreApplication::translate(
                                                   "ItemCommands",
                                                   "“%1” was deleted while it was open "
                                                   "in the editor; the edited text was not saved.")
                                                   .arg(title));
                } catch (const MarletError& e) {
                    Messages::MessageError(window, e.message());
                }
            }
            if (done)
                done(changed);
        });
}

} // namespace ItemCommands
