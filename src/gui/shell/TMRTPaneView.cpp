/*
 * Implements the pane tree view. It sets a fixed palette and single-row selection, and its
 * delegate draws the preview text. Rows are laid out again when the preview settings or the width
 * change. Every drag enter, move and drop goes to the installed drop handler and is ignored when
 * none is set. A double-click only makes the row current and emits doubleClickedRow. Renaming
 * edits the title column, which is the preview column passed to the constructor.
 */
#include "TMRTPaneView.h"

#include "TMRTPaneDelegate.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMouseEvent>

TMRTPaneView::TMRTPaneView(int previewColumn, int previewRole, QWidget* parent)
    : QTreeView(parent), m_delegate(new TMRTPaneDelegate(this, previewColumn, previewRole)),
      m_titleColumn(previewColumn)
{
    setItemDelegate(m_delegate);
    setHeaderHidden(true);
    setUniformRowHeights(false);
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only the edit key starts editing by itself; RenameCurrent opens the editor directly.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Copy is the default action; startDrag also always offers copy.
    setDefaultDropAction(Qt::CopyAction);
    // Double-clicks are handled in mouseDoubleClickEvent instead.
    setExpandsOnDoubleClick(false);
    setAllColumnsShowFocus(true);

    // The same colours with and without the focus.
    QPalette pal = palette();
    // Active and Inactive get the same colours, so a pane without the focus keeps its selection
    // colour.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Base, TMRTPaneDelegate::BackgroundColor());
        pal.setColor(group, QPalette::AlternateBase, TMRTPaneDelegate::EvenRowColor());
        pal.setColor(group, QPalette::Highlight, TMRTPaneDelegate::SelectionColor());
        pal.setColor(group, QPalette::HighlightedText, Qt::white);
        pal.setColor(group, QPalette::Text, Qt::black);
    }
    setPalette(pal);
}

void TMRTPaneView::setShowPreview(bool show)
{
    m_delegate->setShowPreview(show);
    relayout();
}

void TMRTPaneView::setPreviewLines(int lines)
{
    m_delegate->setPreviewLines(lines);
    relayout();
}

void TMRTPaneView::relayout()
{
    // Row heights depend on the preview settings: have the view ask again.
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void TMRTPaneView::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    // Wrapped preview text changes its line count with the width.
    if (m_delegate->showPreview())
        scheduleDelayedItemsLayout();
}

void TMRTPaneView::RenameCurrent()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    // The current cell may be in any column; editing always goes to the title column of that row.
    edit(current.siblingAtColumn(m_titleColumn));
}

void TMRTPaneView::EndEditing()
{
    // Only a focused editor widget inside this view is committed; with the focus elsewhere nothing
    // happens.
    if (state() == QAbstractItemView::EditingState) {
        // Committing the focused editor: closing it through the delegate posts the value.
        if (QWidget* focus = focusWidget(); focus && focus != this && isAncestorOf(focus)) {
            // The value goes to the model before the editor is closed; NoHint moves to no other
            // cell.
            commitData(focus);
            closeEditor(focus, QAbstractItemDelegate::NoHint);
        }
    }
}

void TMRTPaneView::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
    Q_EMIT focusEntered();
}

void TMRTPaneView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The pane's own double-click handling (expanding, editing) is replaced by the Edit command.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) {
        setCurrentIndex(index);
        Q_EMIT doubleClickedRow(index);
    }
    // Accepted even over empty space, so the base class never acts on the double-click.
    event->accept();
}

void TMRTPaneView::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_handler)
        m_handler->paneDragEnter(this, event);
    else
        event->ignore();
}

void TMRTPaneView::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_handler)
        m_handler->paneDragMove(this, event);
    else
        event->ignore();
}

void TMRTPaneView::dragLeaveEvent(QDragLeaveEvent* event)
{
    QTreeView::dragLeaveEvent(event);
}

void TMRTPaneView::dropEvent(QDropEvent* event)
{
    if (m_handler)
        m_handler->paneDrop(this, event);
    else
        event->ignore();
    // Reset after every drop, handled or not, so the view does not stay in a drag state.
    setState(QAbstractItemView::NoState);
}

void TMRTPaneView::startDrag(Qt::DropActions supportedActions)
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
    drag->setPixmap(
        current.siblingAtColumn(0).data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16));
    // Copy is added to the allowed actions and used as the default, so a target can always copy.
    drag->exec(supportedActions | Qt::CopyAction, Qt::CopyAction);
}
