#pragma once

#include "DropConversion.h"

#include <QStringList>
#include <Qt>

class QDragEnterEvent;
class QDropEvent;
class QObject;
class PaneView;
class ContentStore;
class UserInterface;

// What the Library and WorkPad panes share about drags over them.
namespace PaneDrops {

// A row dragged from one of our own panes.
struct InternalDrag
{
    bool valid = false;
    bool fromLibrary = false;
    int id = 0;
};

// The row a drag carries, when it comes from one of our panes (the Library tree or the WorkPad
// list given); anything else, forged rows included, is not one.
InternalDrag InternalDragOf(const QDropEvent* event, const QObject* libraryView,
                            const QObject* workPadView);

// The panes offer the effects copy and link.
Qt::DropAction CopyOrLink(const QDropEvent* event);
void AcceptAs(QDropEvent* event, Qt::DropAction action);

// A drag entering a pane: our own rows are taken as copies; content from another program
// brings the window forward and makes the pane active; anything else is refused.
void DragEnter(PaneView* pane, QDragEnterEvent* event, const InternalDrag& drag);

// How drops are converted, from the user's settings (Marlet.ini of the store's folders).
DropConversion::DropOptions DropOptionsOf(const ContentStore& store);

// What a drop changed that the user should hear of, as one notice.
void ShowNotices(UserInterface& ui, const QStringList& notices);

} // namespace PaneDrops
