// Drags between and inside the two panes, and drops from other programs.
#include "Tfrm_MarletMain.h"

#include "EMarletError.h"
#include "TDropMimeAdapter.h"
#include "TMRTLibraryModel.h"
#include "TMRTWorkPadModel.h"
#include "TMarletStore.h"
#include "ufunc_ConvertDrop.h"
#include "ufunc_MRTMessages.h"

#include <QDropEvent>
#include <QMimeData>

namespace {
// Effect for a drop from another program: a proposed link wins when the source allows it, then
// copy, then link, and only then the proposal itself, e.g. a move-only source gets MoveAction
// back.
Qt::DropAction copyOrLink(const QDropEvent* event)
{
    // The panes offer the effects copy and link.
    if (event->proposedAction() == Qt::LinkAction && (event->possibleActions() & Qt::LinkAction))
        return Qt::LinkAction;
    if (event->possibleActions() & Qt::CopyAction)
        return Qt::CopyAction;
    if (event->possibleActions() & Qt::LinkAction)
        return Qt::LinkAction;
    return event->proposedAction();
}

void acceptAs(QDropEvent* event, Qt::DropAction action)
{
    // The action is set before accept, so the source is told this effect rather than its own
    // proposal.
    event->setDropAction(action);
    event->accept();
}
} // namespace

// Parses the pane payload, three colon-separated fields: L or W for the source pane, the item id,
// and a token that must equal TMRTLibraryModel::DragToken(); any mismatch returns drag before
// valid is set to true.
Tfrm_MarletMain::InternalDrag Tfrm_MarletMain::internalDragOf(const QDropEvent* event) const
{
    InternalDrag drag;
    const QMimeData* mime = event->mimeData();
    if (!mime || !mime->hasFormat(TMRTLibraryModel::kMimeType))
        return drag;
    // Only our own panes may start such a drag; any other source is refused.
    const QList<QByteArray> parts = mime->data(TMRTLibraryModel::kMimeType).split(':');
    if (parts.size() != 3 || parts[2] != TMRTLibraryModel::DragToken())
        return drag;
    QObject* source = event->source();
    bool ok = false;
    const int id = parts[1].toInt(&ok);
    if (!ok || (parts[0] != "L" && parts[0] != "W"))
        return drag;
    drag.fromLibrary = parts[0] == "L";
    // A drag that Qt knows the source of must come from the matching pane.
    if (source && source != (drag.fromLibrary ? static_cast<QObject*>(m_tree) : m_list))
        return drag;
    drag.id = id;
    drag.valid = true;
    return drag;
}

bool Tfrm_MarletMain::acceptInternal(TMRTPaneView* pane, const InternalDrag& drag,
                                     const QPoint& pos)
{
    // pos is in viewport coordinates, as the drag handlers pass it.
    const QModelIndex index = pane->indexAt(pos);
    if (pane == m_tree) {
        if (!index.isValid())
            return false;
        if (drag.fromLibrary) {
            // Tree to tree: only onto a folder. Over a top-level folder an item must be over the
            // title or the preview text, not over the icon.
            if (m_libraryModel->typeOf(index) != TItemType::Folder)
                return false;
            const QModelIndex dragged = m_libraryModel->indexOfId(drag.id);
            // Never into itself or below itself.
            for (QModelIndex p = index; p.isValid(); p = p.parent())
                if (p == dragged)
                    return false;
            const bool draggedIsFolder = m_libraryModel->typeOf(dragged) == TItemType::Folder;
            if (!draggedIsFolder && !index.parent().isValid() &&
                pos.x() < m_tree->visualRect(index).left() + 20)
                return false;
            return true;
        }
        // WorkPad to tree: over any node, which becomes focused.
        m_tree->setCurrentIndex(index);
        return true;
    }
    // pane == m_list
    if (drag.fromLibrary) {
        const QModelIndex dragged = m_libraryModel->indexOfId(drag.id);
        // Folders cannot be copied onto the WorkPad; items can, with or without a row under the
        // pointer.
        if (m_libraryModel->typeOf(dragged) == TItemType::Folder)
            return false;
        if (index.isValid())
            m_list->setCurrentIndex(index.siblingAtColumn(TMRTWorkPadModel::TitleColumn));
        return true;
    }
    return true; // WorkPad to WorkPad
}

void Tfrm_MarletMain::dropInternal(TMRTPaneView* pane, const InternalDrag& drag, const QPoint& pos)
{
    TMarletStore& store = m_store;
    const QModelIndex index = pane->indexAt(pos);
    runCommand([&] {
        if (pane == m_tree && drag.fromLibrary) {
            // The target is the folder under the pointer, already checked by acceptInternal.
            store.MoveLibraryItem(drag.id, m_libraryModel->idOf(index));
            selectLibraryId(drag.id);
        } else if (pane == m_list && drag.fromLibrary) {
            // A copy lands after the hovered row, e.g. a row with record order 4 gives 5; empty
            // space gives -1.
            const int position =
                index.isValid() ? m_workPadModel->recordOrderAt(index.row()) + 1 : -1;
            const int id = store.CopyToWorkPad(TItemTable::Library, drag.id, position);
            if (id > 0)
                selectWorkPadId(id);
            RefreshWorkPadPreview();
        } else if (pane == m_list) {
            // A move takes the hovered row's own record order, without the +1 used for copies.
            const int position = index.isValid() ? m_workPadModel->recordOrderAt(index.row()) : -1;
            store.MoveWorkPadItem(drag.id, position);
            selectWorkPadId(drag.id);
            RefreshWorkPadPreview();
        } else {
            // acceptInternal required a valid index on the tree, so TargetFolderOf yields the
            // node's folder.
            const int id = store.CopyToLibrary(TItemTable::WorkPad, drag.id, TargetFolderOf(index));
            if (id > 0)
                selectLibraryId(id);
        }
    });
}

void Tfrm_MarletMain::paneDragEnter(TMRTPaneView* pane, QDragEnterEvent* event)
{
    if (!m_panesConnected || m_closing) {
        event->ignore();
        return;
    }
    // Internal drags are accepted as copy on entry; paneDragMove decides for each position.
    if (internalDragOf(event).valid) {
        acceptAs(event, Qt::CopyAction);
        return;
    }
    // A payload with the pane type that internalDragOf rejected, or one in which the adapter finds
    // nothing, is refused.
    if (event->mimeData()->hasFormat(TMRTLibraryModel::kMimeType) ||
        !TDropMimeAdapter::FromMimeData(*event->mimeData()).hasData()) {
        event->ignore();
        return;
    }
    // Something from another program: bring the window forward and make the pane active.
    raise();
    activateWindow();
    pane->setFocus(Qt::OtherFocusReason);
    acceptAs(event, copyOrLink(event));
}

void Tfrm_MarletMain::paneDragMove(TMRTPaneView* pane, QDragMoveEvent* event)
{
    // position() is fractional; indexAt needs whole pixels.
    const QPoint pos = event->position().toPoint();
    const InternalDrag drag = internalDragOf(event);
    if (drag.valid) {
        if (acceptInternal(pane, drag, pos))
            acceptAs(event, Qt::CopyAction);
        else
            event->ignore();
        return;
    }
    const QModelIndex index = pane->indexAt(pos);
    if (pane == m_tree) {
        if (!index.isValid()) {
            event->ignore();
            return;
        }
        // Hovering opens folders one level at a time.
        m_tree->setCurrentIndex(index);
        m_tree->expand(index);
    } else if (index.isValid()) {
        m_list->setCurrentIndex(index.siblingAtColumn(TMRTWorkPadModel::TitleColumn));
    }
    acceptAs(event, copyOrLink(event));
}

void Tfrm_MarletMain::paneDrop(TMRTPaneView* pane, QDropEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const InternalDrag drag = internalDragOf(event);
    if (drag.valid) {
        // The checks from the move are repeated, as the drop position may differ from the last
        // move.
        if (!acceptInternal(pane, drag, pos)) {
            event->ignore();
            return;
        }
        acceptAs(event, Qt::CopyAction);
        dropInternal(pane, drag, pos);
        return;
    }
    dropExternal(pane, event);
}

void Tfrm_MarletMain::dropExternal(TMRTPaneView* pane, QDropEvent* event)
{
    const QModelIndex index = pane->indexAt(event->position().toPoint());
    // A drop on the tree needs a node under the pointer to find a folder.
    if (pane == m_tree && !index.isValid()) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    const TDropInputs inputs = TDropMimeAdapter::FromMimeData(*event->mimeData());
    // The event is accepted before the conversion runs, so the source is answered even when
    // nothing is recognised.
    acceptAs(event, copyOrLink(event));
    int folder = -1;
    int position = -1;
    if (pane == m_tree) {
        m_tree->setCurrentIndex(index);
        folder = TargetFolderOf(index);
    } else if (index.isValid()) {
        m_list->setCurrentIndex(index.siblingAtColumn(TMRTWorkPadModel::TitleColumn));
        // External items also go after the hovered row; with no row hovered the position stays -1.
        position = m_workPadModel->recordOrderAt(index.row()) + 1;
    }
    TMarletStore& store = m_store;
    runCommand([&] {
        DroppedItem dropped = ufunc_ConvertDrop::ConvertDrop(inputs);
        if (dropped.ItemType == TItemType::None)
            return; // nothing recognised: no item
        TNewItemValues values = NewItemValuesOfDrop(std::move(dropped));
        if (pane == m_tree) {
            const int id = store.AddLibraryItem(folder, values);
            if (id > 0)
                selectLibraryId(id);
            RefreshLibraryPreview();
        } else {
            const int id = store.AddWorkPadItem(-1, position, values);
            if (id > 0)
                selectWorkPadId(id);
            RefreshWorkPadPreview();
        }
    });
}
