/*
 * Drag-and-drop helpers the Library and WorkPad panes share. InternalDragOf recognises a row
 * dragged between the panes from the LibraryModel payload and the event's source. DragEnter uses
 * that result to accept the row, refuse the drag or take in outside content. CopyOrLink and
 * AcceptAs settle the effect reported back to the drag. DropOptionsOf and ShowNotices serve the
 * code that converts a drop and reports what it changed.
 */
#include "PaneDrops.h"

#include "AppSettings.h"
#include "ContentStore.h"
#include "DropMime.h"
#include "LibraryModel.h"
#include "Markdown.h"
#include "PaneView.h"
#include "UserInterface.h"

#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace PaneDrops {

InternalDrag InternalDragOf(const QDropEvent* event, const QObject* libraryView,
                            const QObject* workPadView)
{
    InternalDrag drag;
    const QMimeData* mime = event->mimeData();
    if (!mime || !mime->hasFormat(LibraryModel::kMimeType))
        return drag;
    // Only our own panes may start such a drag; any other source is refused.
    const QList<QByteArray> parts = mime->data(LibraryModel::kMimeType).split(':');
    // The payload must split on ':' into exactly three parts: "L" or "W" for the pane, the row's
    // integer id, and a token equal to LibraryModel::DragToken().
    if (parts.size() != 3 || parts[2] != LibraryModel::DragToken())
        return drag;
    const QObject* source = event->source();
    bool ok = false;
    const int id = parts[1].toInt(&ok);
    if (!ok || (parts[0] != "L" && parts[0] != "W"))
        return drag;
    drag.fromLibrary = parts[0] == "L";
    // A drag that Qt knows the source of must come from the matching pane.
    if (source && source != (drag.fromLibrary ? libraryView : workPadView))
        return drag;
    drag.id = id;
    drag.valid = true;
    return drag;
}

Qt::DropAction CopyOrLink(const QDropEvent* event)
{
    // Link is chosen only when it is both proposed and allowed; otherwise copy wins when allowed,
    // so a proposed move with copy allowed becomes a copy.
    if (event->proposedAction() == Qt::LinkAction && (event->possibleActions() & Qt::LinkAction))
        return Qt::LinkAction;
    if (event->possibleActions() & Qt::CopyAction)
        return Qt::CopyAction;
    if (event->possibleActions() & Qt::LinkAction)
        return Qt::LinkAction;
    // When neither copy nor link is allowed, the proposed action is kept.
    return event->proposedAction();
}

void AcceptAs(QDropEvent* event, Qt::DropAction action)
{
    event->setDropAction(action);
    // accept() after setDropAction reports the chosen action rather than the proposed one.
    event->accept();
}

void DragEnter(PaneView* pane, QDragEnterEvent* event, const InternalDrag& drag)
{
    if (drag.valid) {
        AcceptAs(event, Qt::CopyAction);
        return;
    }
    // A payload in our format that failed the checks is refused, as is outside data from which
    // DropMime reads nothing.
    if (event->mimeData()->hasFormat(LibraryModel::kMimeType) ||
        !DropMime::FromMimeData(*event->mimeData()).hasData()) {
        event->ignore();
        return;
    }
    // Something from another program: bring the window forward and make the pane active.
    QWidget* window = pane->window();
    window->raise();
    window->activateWindow();
    pane->setFocus(Qt::OtherFocusReason);
    AcceptAs(event, CopyOrLink(event));
}

DropConversion::DropOptions DropOptionsOf(const ContentStore& store)
{
    DropConversion::DropOptions options;
    // The setting is read again from the store's ini file on each call.
    options.KeepSourceFormatting = AppSettings(store.paths().AppIniFile).keepDropFormatting();
    // Markdown files in a drop are read through Markdown::newItemOfFile.
    options.ReadMarkdown = &Markdown::newItemOfFile;
    return options;
}

void ShowNotices(UserInterface& ui, const QStringList& notices)
{
    // All notices go into one message, one per line; an empty list shows nothing.
    if (!notices.isEmpty())
        ui.showMessage(NoticeKind::Information, notices.join(QLatin1Char('\n')));
}

} // namespace PaneDrops
