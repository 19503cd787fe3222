#pragma once

#include "PaneBox.h"
#include "PaneView.h"

#include <functional>

class QAction;
class QMenu;
class QMimeData;
class QToolButton;
class LastChange;
struct DropInputs;
struct StoredItem;
class LibraryModel;
class NumberAction;
class ContentStore;
class AppWindows;

// The Library box of the main window: the tree of folders and kept items, its bar and menus,
// its commands (new item or folder, edit, rename, delete, properties, expanding) and drops onto
// it.
class LibraryPane : public PaneBox, public PaneDropHandler
{
    Q_OBJECT

public:
    LibraryPane(ContentStore& store, AppWindows& windows, QWidget* parent = nullptr);
    ~LibraryPane() override;

    LibraryModel* model() const { return m_model; }
    // WorkPad rows are dragged in from this list.
    void setWorkPadView(PaneView* list) { m_workPadList = list; }
    // Deletes and moves are kept here so that the last one can be undone.
    void setLastChange(LastChange* change) { m_lastChange = change; }

    // The "Library" menu (its "New" and "Tree" menus inside it).
    QMenu* menu() const { return m_menu; }

    // Binds the tree to the store (the first row becomes current) or lets it follow nothing.
    void Connect();
    void Disconnect();
    bool isConnected() const { return m_connected; }

    // Applies the "Show Preview" state to the tree.
    void applyShowPreview();

    // Folder id for a tree node: -1 for none, a folder's own id, else the node's ParentID.
    int TargetFolderOf(const QModelIndex& node) const;
    bool isFolder(int uniqueID) const;
    int currentId() const;
    void selectId(int uniqueID);
    // The command of the bar's "New" button: the last one chosen from its menu.
    QAction* newDefault() const { return m_newDefault; }

    // Paste: the clipboard becomes items in the current node's folder (the top level when there
    // is none), as the same content dropped there would; an empty clipboard is said.
    void paste();
    void pasteMime(const QMimeData& mime);
    // New Link...: asks for an address and a title; the link goes into the current folder.
    void newLink();

    // Drops onto the tree (its own rows, WorkPad rows, and other programs' content).
    void paneDragEnter(PaneView* pane, QDragEnterEvent* event) override;
    void paneDragMove(PaneView* pane, QDragMoveEvent* event) override;
    void paneDrop(PaneView* pane, QDropEvent* event) override;

    // Actions (named as their objectName)
    QAction* act_LibraryNewHTML = nullptr;
    QAction* act_LibraryAddRootFolder = nullptr;
    QAction* act_LibraryAddFolder = nullptr;
    QAction* act_LibraryEdit = nullptr;
    QAction* act_LibraryRename = nullptr;
    QAction* act_LibraryDelete = nullptr;
    QAction* act_LibraryProperties = nullptr;
    QAction* act_LibraryExpandAll = nullptr;
    QAction* act_LibraryCollapseAll = nullptr;
    QAction* act_LibraryExpandBranch = nullptr;
    QAction* act_LibraryCollapseBranch = nullptr;
    QAction* act_LibraryShowPreview = nullptr;
    QAction* act_LibraryPaste = nullptr;
    QAction* act_LibraryNewLink = nullptr;

Q_SIGNALS:
    // The focused node or what it shows changed: its preview is drawn again.
    void previewOutdated();

private:
    void createActions();
    void createMenus();
    void createLayout();
    void setNewDefault(QAction* action);
    void run(const std::function<void()>& command);

    void newHTML();
    void addRootFolder();
    void addFolder();
    void edit();
    void deleteCurrent();
    void deleteBranch(int id, const QString& title);
    void properties();
    void expandBranch();
    void collapseBranch();
    bool acceptRow(bool fromLibrary, int id, const QPoint& pos);
    void dropExternal(QDropEvent* event);
    void addDropped(const DropInputs& inputs, int folder);
    // The row and every row below it, each parent before its children.
    QList<StoredItem> rowsOfBranch(int uniqueID);

    ContentStore& m_store;
    AppWindows& m_windows;
    PaneView* m_workPadList = nullptr;
    LastChange* m_lastChange = nullptr;
    bool m_connected = false;
    PaneView* m_tree = nullptr;
    LibraryModel* m_model = nullptr;
    NumberAction* m_linesAction = nullptr;
    QToolButton* m_newButton = nullptr;
    QAction* m_newDefault = nullptr;
    QMenu* m_menu = nullptr;
    QMenu* m_menuNew = nullptr;
    QMenu* m_menuTree = nullptr;
    QMenu* m_popup = nullptr;
    QMenu* m_popupNew = nullptr;
};
