#pragma once

#include "ItemKind.h"

#include <QList>
#include <QString>

#include <functional>

class QAction;
class QDialog;
class QIcon;
class QObject;

// Small user-interface helpers shared by every window of the main program.
namespace Gui {

// An action's hint is "short|long": the short part becomes its tool tip, the long part its
// status tip. A hint without a bar is used for both.
void SetActionHint(QAction* action, const QString& hint);
QString ActionHint(const QAction* action);

// Gives every action with an empty hint and a non-empty caption the hint "C|C",
// C being the caption without its '&' accelerator marks.
void FillActionHints(const QList<QAction*>& actions);
// Same, for every QAction that is a child of owner (the owner's action list).
void FillActionHints(QObject* owner);

// The icon of an item type (0 folder to 4 image link), the same in every view; null for others.
QIcon ItemTypeIcon(ItemKind itemType);

// Shows the dialog application-modal without waiting for it: it frees itself when it closes,
// and done (when set) runs then with whether it was accepted.
void OpenModal(QDialog* dialog, std::function<void(bool accepted)> done);

// Nestable busy pointer: each BeginBusy puts the wait pointer on the application's stack of
// override cursors, each EndBusy takes one off (none left: nothing happens), so the stack is the
// only count. ForceEndBusy empties it, after a command failed half-way.
void BeginBusy();
void EndBusy();
void ForceEndBusy();

// The busy pointer for the guard's lifetime (hold it in a std::optional to end it early).
class BusyPointer
{
public:
    BusyPointer() { BeginBusy(); }
    ~BusyPointer() { EndBusy(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

} // namespace Gui
