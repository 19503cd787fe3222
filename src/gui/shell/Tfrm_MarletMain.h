#pragma once

#include "TMRTPaneView.h"
#include "TMarletItem.h"
#include "UnitFunc_nvAppPath.h"

#include <QMainWindow>

#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class TMRTBlogManager;
class TMRTLibraryModel;
class TMRTPreviewView;
class TMRTWorkPadModel;
class TMRT_PackageIntake;
class TMarletStore;
class TMarletWindows;
class Tfrm_MRT_X_BaseEmbedForm;

// The main window: the Library tree and the WorkPad list on the left, the pages "Preview",
// "Library Explorer" and "Blog Manager" on the right, every command of the program as an action.
class Tfrm_MarletMain : public QMainWindow, public TMRTPaneDropHandler
{
    Q_OBJECT

public:
    enum Page
    {
        PagePreview = 0,
        PageLibraryExplorer = 1,
        PageBlogManager = 2
    };

    // The window works on an open store, the intake of its drop folder, the blog client and the
    // windows its commands open; all of them outlive the window.
    Tfrm_MarletMain(const UnitFunc_nvAppPath::TAppPaths& paths, TMarletStore& store,
                    TMRT_PackageIntake& intake, TMRTBlogManager& blog, TMarletWindows& windows,
                    QWidget* parent = nullptr);
    ~Tfrm_MarletMain() override;

    TMarletStore& store() const { return m_store; }
    TMRTBlogManager& blog() const { return m_blog; }
    // Takes every waiting content package into the WorkPad (re-entry returns at once); the
    // window then refreshes its preview.
    void ImportPackages();
    // Re-reads the panes and the preview when another process wrote to the database (called on
    // activation and by a light timer).
    void FollowOtherWriters();
    bool Closing() const { return m_closing; }

    void RefreshPreview();
    void RefreshWorkPadPreview();
    void RefreshLibraryPreview();
    // Folder id for a tree node: -1 for none, a folder's own id, else the node's ParentID.
    int TargetFolderOf(const QModelIndex& node) const;

    // Page switching with the pages' AllowClose; false when the page being left refused.
    bool SetActivePage(int page);
    int activePage() const;
    Tfrm_MRT_X_BaseEmbedForm* embeddedPage(int page) const;
    // Places a page in the "Library Explorer" or "Blog Manager" tab (replacing one there).
    void setEmbeddedPage(int page, Tfrm_MRT_X_BaseEmbedForm* form);

    // State shown by the window, for tests and the close sequence.
    bool libraryHasShadow() const { return m_libraryShadow; }
    bool workPadHasShadow() const { return m_workPadShadow; }
    bool libraryCollapsed() const;
    void setLibraryCollapsed(bool collapsed);
    QAction* libraryNewDefault() const { return m_libraryNewDefault; }
    TMRTPaneView* libraryTree() const { return m_tree; }
    TMRTPaneView* workPadList() const { return m_list; }
    TMRTLibraryModel* libraryModel() const { return m_libraryModel; }
    TMRTWorkPadModel* workPadModel() const { return m_workPadModel; }
    TMRTPreviewView* previewControl() const { return m_preview; }

    // Drops from the panes (their own drags and other programs').
    void paneDragEnter(TMRTPaneView* pane, QDragEnterEvent* event) override;
    void paneDragMove(TMRTPaneView* pane, QDragMoveEvent* event) override;
    void paneDrop(TMRTPaneView* pane, QDropEvent* event) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building (Tfrm_MarletMain.cpp)
    void createActions();
    QAction* makeAction(QAction*& member, const char* name, const QString& caption,
                        void (Tfrm_MarletMain::*handler)());
    void createMenus();
    void createLayout();
    void readDesktop();
    void writeDesktop();
    void applyViewPreview();
    void fillStyleLists();
    void selectStyleInLists(int uniqueID);
    void setActivePane(bool library);
    void connectPanes();
    void disconnectPanes();
    void runCommand(const std::function<void()>& command);

    // Commands (Tfrm_MarletMainCommands.cpp)
    void act_FileExitExecute();
    void act_FileConfigureExecute();
    void act_WorkPadEditPublishersExecute();
    void act_WorkPadEditStylesExecute();
    void act_WorkPadNewHTMLExecute();
    void act_WorkPadEditExecute();
    void act_WorkPadRenameExecute();
    void act_WorkPadDeleteExecute();
    void act_WorkPadClearExecute();
    void act_WorkPadPropertiesExecute();
    void act_WorkPadShowPreviewExecute();
    void act_LibraryNewHTMLExecute();
    void act_LibraryAddRootFolderExecute();
    void act_LibraryAddFolderExecute();
    void act_LibraryEditExecute();
    void act_LibraryRenameExecute();
    void act_LibraryDeleteExecute();
    void act_LibraryPropertiesExecute();
    void act_LibraryExpandAllExecute();
    void act_LibraryCollapseAllExecute();
    void act_LibraryExpandBranchExecute();
    void act_LibraryCollapseBranchExecute();
    void act_LibraryShowPreviewExecute();
    void act_WorkPadPublishExecute();
    void act_UploadFileExecute();
    void act_ViewPreviewExecute();
    void act_HelpAboutExecute();
    void act_HelpQuickInfoExecute();
    void setLibraryNewDefault(QAction* action);
    void contentStyleChosen(int comboIndex);
    void libraryCurrentChanged(const QModelIndex& current);
    void workPadCurrentChanged(const QModelIndex& current);
    // Open the item's window and return at once; changed runs after it closed having changed
    // the row (never once this window is gone).
    bool editItem(TItemTable table, int uniqueID, std::function<void()> changed = {});
    bool editItemProperties(TItemTable table, int uniqueID, std::function<void()> changed = {});
    void selectLibraryId(int uniqueID);
    void selectWorkPadId(int uniqueID);
    int currentLibraryId() const;
    int currentWorkPadId() const;
    void showPanePopup(TMRTPaneView* pane, QMenu* menu, const QPoint& pos);
    bool pageChanging(int from, int to);
    void pageChanged(int index);

    // Drops (Tfrm_MarletMainDrops.cpp)
    struct InternalDrag
    {
        bool valid = false;
        bool fromLibrary = false;
        int id = 0;
    };
    InternalDrag internalDragOf(const QDropEvent* event) const;
    bool acceptInternal(TMRTPaneView* pane, const InternalDrag& drag, const QPoint& pos);
    void dropInternal(TMRTPaneView* pane, const InternalDrag& drag, const QPoint& pos);
    void dropExternal(TMRTPaneView* pane, QDropEvent* event);

public:
    // Actions (named as their objectName)
    QAction* act_FileExit = nullptr;
    QAction* act_FileConfigure = nullptr;
    QAction* act_WorkPadEditPublishers = nullptr;
    QAction* act_WorkPadEditStyles = nullptr;
    QAction* act_WorkPadNewHTML = nullptr;
    QAction* act_WorkPadEdit = nullptr;
    QAction* act_WorkPadRename = nullptr;
    QAction* act_WorkPadDelete = nullptr;
    QAction* act_WorkPadClear = nullptr;
    QAction* act_WorkPadProperties = nullptr;
    QAction* act_WorkPadShowPreview = nullptr;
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
    QAction* act_WorkPadPublish = nullptr;
    QAction* act_UploadFile = nullptr;
    QAction* act_ViewPreview = nullptr;
    QAction* act_HelpAbout = nullptr;
    QAction* act_HelpQuickInfo = nullptr;

private:
    UnitFunc_nvAppPath::TAppPaths m_paths;
    bool m_closing = false;
    bool m_libraryShadow = false;
    bool m_workPadShadow = false;
    bool m_panesConnected = false;
    bool m_switchingPage = false;
    int m_currentPage = PagePreview;
    int m_pageAreaWidth = 0;
    int m_leftWidth = 325;
    bool m_shownOnce = false;

    TMarletStore& m_store;
    TMRT_PackageIntake& m_intake;
    TMRTBlogManager& m_blog;
    TMarletWindows& m_windows;
    TMRTPreviewView* m_preview = nullptr;
    Tfrm_MRT_X_BaseEmbedForm* m_searchPage = nullptr;
    Tfrm_MRT_X_BaseEmbedForm* m_blogPage = nullptr;

    QWidget* m_leftSide = nullptr;
    QSplitter* m_mainSplitter = nullptr;
    QSplitter* m_paneSplitter = nullptr;
    QTabWidget* m_pages = nullptr;
    QFrame* m_libraryBox = nullptr;
    QFrame* m_workPadBox = nullptr;
    TMRTPaneView* m_tree = nullptr;
    TMRTPaneView* m_list = nullptr;
    TMRTLibraryModel* m_libraryModel = nullptr;
    TMRTWorkPadModel* m_workPadModel = nullptr;
    QToolButton* m_libraryNewButton = nullptr;
    QAction* m_libraryNewDefault = nullptr;
    QToolButton* m_viewPreviewButton = nullptr;
    QComboBox* m_styleCombo = nullptr;
    QComboBox* m_menuStyleCombo = nullptr;
    QSpinBox* m_libraryLinesBox = nullptr;
    QSpinBox* m_workPadLinesBox = nullptr;
    QMenu* m_menuFile = nullptr;
    QMenu* m_menuLibrary = nullptr;
    QMenu* m_menuLibraryNew = nullptr;
    QMenu* m_menuLibraryTree = nullptr;
    QMenu* m_menuWorkPad = nullptr;
    QMenu* m_menuPublish = nullptr;
    QMenu* m_menuView = nullptr;
    QMenu* m_menuHelp = nullptr;
    QMenu* m_popupLibrary = nullptr;
    QMenu* m_popupWorkPad = nullptr;
    QMenu* m_popupLibraryNew = nullptr;
};
