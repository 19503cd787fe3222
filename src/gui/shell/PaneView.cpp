/*
 * A tree view set up as a pane's list or tree. It installs a PaneDelegate, uses the same colours
 * with and without the focus, and turns double-clicks into doubleClickedRow. It reports focus
 * through focusEntered. Drag enter, move and drop go to m_handler and are ignored when there is
 * none. Preview settings go to the delegate and then force a new layout. startDrag builds its own
 * drag of the current row from the model's MIME data.
 */
#include "PaneView.h"

#include "PaneDelegate.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMouseEvent>

PaneView::PaneView(int previewColumn, int previewRole, QWidget* parent)
    : QTreeView(parent), m_delegate(new PaneDelegate(this, previewColumn, previewRole)),
      m_titleColumn(previewColumn)
{
    setItemDelegate(m_delegate);
    setHeaderHidden(true);
    // Rows differ in height with their preview lines, so heights are not uniform.
    setUniformRowHeights(false);
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only the platform's edit key starts in-place editing; double-click does not.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setDragEnabled(true);
    setAcceptDrops(true);
    // No drop indicator is drawn, since the handler decides where a drop goes.
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setExpandsOnDoubleClick(false);
    setAllColumnsShowFocus(true);

    // The same colours with and without the focus.
    QPalette pal = palette();
    // Setting both groups keeps the selection the same colour when the pane loses the focus.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Base, PaneDelegate::BackgroundColor());
        pal.setColor(group, QPalette::AlternateBase, PaneDelegate::EvenRowColor());
        pal.setColor(group, QPalette::Highlight, PaneDelegate::SelectionColor());
        pal.setColor(group, QPalette::HighlightedText, Qt::white);
        pal.setColor(group, QPalette::Text, Qt::black);
    }
    setPalette(pal);
}

void PaneView::setShowPreview(bool show)
{
    m_delegate->setShowPreview(show);
    relayout();
}

void PaneView::setPreviewLines(int lines)
{
    m_delegate->setPreviewLines(lines);
    relayout();
}

void PaneView::relayout()
{
    // Row heights depend on the preview settings: have the view ask again.
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void PaneView::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    // Wrapped preview text changes its line count with the width.
    if (m_delegate->showPreview())
        scheduleDelayedItemsLayout();
}

void PaneView::RenameCurrent()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    // The title column of the current row is edited, whichever column is current.
    edit(current.siblingAtColumn(m_titleColumn));
}

void PaneView::EndEditing()
{
    if (state() == QAbstractItemView::EditingState) {
        // Committing the focused editor: closing it through the delegate posts the value.
        if (QWidget* focus = focusWidget(); focus && focus != this && isAncestorOf(focus)) {
            commitData(focus);
            // NoHint closes the editor without moving to or editing another item.
            closeEditor(focus, QAbstractItemDelegate::NoHint);
        }
    }
}

void PaneView::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
    Q_EMIT focusEntered();
}

void PaneView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The pane's own double-click handling (expanding, editing) is replaced by the Edit command.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) {
        // The row is made current before the signal, so receivers reading currentIndex see the
        // clicked row.
        setCurrentIndex(index);
        Q_EMIT doubleClickedRow(index);
    }
    // The event is accepted even over empty space, so no base handling runs.
    event->accept();
}

void PaneView::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_handler)
        m_handler->paneDragEnter(this, event);
    else
        event->ignore();
}

void PaneView::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_handler)
        m_handler->paneDragMove(this, event);
    else
        event->ignore();
}

void PaneView::dragLeaveEvent(QDragLeaveEvent* event)
{
    QTreeView::dragLeaveEvent(event);
}

void PaneView::dropEvent(QDropEvent* event)
{
    if (m_handler)
        m_handler->paneDrop(this, event);
    else
        event->ignore();
    // The base dropEvent is not called, so the view's state is set back to NoState here, whether
    // or not a handler took the drop.
    setState(QAbstractItemView::NoState);
}

void PaneView::startDrag(Qt::DropActions supportedActions)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    // Only the current row is dragged; if the model gives no MIME data, no drag starts.
    QMimeData* mime = model()->mimeData({current});
    if (!mime)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // The drag shows column 0's icon at 16 by 16 pixels.
    drag->setPixmap(
        current.siblingAtColumn(0).data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16));
    // Copy is always added to the allowed actions and is the default.
    drag->exec(supportedActions | Qt::CopyAction, Qt::CopyAction);
}
