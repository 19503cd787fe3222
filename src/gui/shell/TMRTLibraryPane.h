#pragma once

#include "TMRTPaneBox.h"
#include "TMRTPaneView.h"

#include <functional>

class QAction;
class QMenu;
class QToolButton;
class TMRTLibraryModel;
class TMRTNumberAction;
class ContentStore;
class TMarletWindows;

// The Library box of the main window: the tree of folders and kept items, its bar and menus,
// its commands (new item or folder, edit, rename, delete, properties, expanding) and drops onto
// it.
class TMRTLibraryPane : public TMRTPaneBox, public TMRTPaneDropHandler
{
    Q_OBJECT

public:
    TMRTLibraryPane(ContentStore& store, TMarletWindows& windows, QWidget* parent = nullptr);
    ~TMRTLibraryPane() override;

    TMRTLibraryModel* model() const { return m_model; }
    // WorkPad rows are dragged in from this list.
    void setWorkPadView(TMRTPaneView* list) { m_workPadList = list; }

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

    // Drops onto the tree (its own rows, WorkPad rows, and other programs' content).
    void paneDragEnter(TMRTPaneView* pane, QDragEnterEvent* event) override;
    void paneDragMove(TMRTPaneView* pane, QDragMoveEvent* event) override;
    void paneDrop(TMRTPaneView* pane, QDropEvent* event) override;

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
    void properties();
    void expandBranch();
    void collapseBranch();
    bool acceptRow(bool fromLibrary, int id, const QPoint& pos);
    void dropExternal(QDropEvent* event);

    ContentStore& m_store;
    TMarletWindows& m_windows;
    TMRTPaneView* m_workPadList = nullptr;
    bool m_connected = false;
    TMRTPaneView* m_tree = nullptr;
    TMRTLibraryModel* m_model = nullptr;
    TMRTNumberAction* m_linesAction = nullptr;
    QToolButton* m_newButton = nullptr;
    QAction* m_newDefault = nullptr;
    QMenu* m_menu = nullptr;
    QMenu* m_menuNew = nullptr;
    QMenu* m_menuTree = nullptr;
    QMenu* m_popup = nullptr;
    QMenu* m_popupNew = nullptr;
};
