#pragma once

#include <QTreeView>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class PaneDelegate;

// What a view asks of the pane that owns it while something is dragged over it or dropped on it.
class PaneDropHandler
{
public:
    virtual ~PaneDropHandler() = default;
    virtual void paneDragEnter(class PaneView* pane, QDragEnterEvent* event) = 0;
    virtual void paneDragMove(PaneView* pane, QDragMoveEvent* event) = 0;
    virtual void paneDrop(PaneView* pane, QDropEvent* event) = 0;
};

// The view of a main-window pane (Library tree or WorkPad list): a tree view with the pane colours,
// preview rows, in-place title editing and drags handed to its pane.
class PaneView : public QTreeView
{
    Q_OBJECT

public:
    PaneView(int previewColumn, int previewRole, QWidget* parent = nullptr);

    PaneDelegate* paneDelegate() const { return m_delegate; }
    void setDropHandler(PaneDropHandler* handler) { m_handler = handler; }
    PaneDropHandler* dropHandler() const { return m_handler; }
    void setShowPreview(bool show);
    void setPreviewLines(int lines);
    // Starts in-place editing of the current row's title.
    void RenameCurrent();
    // Commits a running in-place edit.
    void EndEditing();
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }

Q_SIGNALS:
    void focusEntered();
    void doubleClickedRow(const QModelIndex& index);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    PaneDelegate* m_delegate;
    PaneDropHandler* m_handler = nullptr;
    int m_titleColumn;
};
