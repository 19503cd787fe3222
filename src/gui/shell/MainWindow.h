#pragma once

#include "AppFolders.h"

#include <QMainWindow>

class QAction;
class QMenu;
class QMenuBar;
class QSplitter;
class QTabWidget;
class QToolButton;
class BlogClient;
class LibraryModel;
class LibraryPane;
class PaneView;
class PreviewController;
class PreviewView;
class WorkPadModel;
class WorkPadPane;
class PackageIntake;
class ContentStore;
class AppWindows;
class BasePage;
class LastChange;

// The main window: the Library and WorkPad panes on the left, the pages "Preview", "Library
// Explorer" and "Blog Manager" on the right. The window holds the frame, the menus made of its
// parts' actions, the pages, its saved layout and its own commands (exit, configuration,
// publishers, upload, Preview Window, About); each part owns its actions and commands.
class MainWindow : public QMainWindow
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
    MainWindow(const AppFolders::DataPaths& paths, ContentStore& store, PackageIntake& intake,
               BlogClient& blog, AppWindows& windows, QWidget* parent = nullptr);
    ~MainWindow() override;

    ContentStore& store() const { return m_store; }
    BlogClient& blog() const { return m_blog; }
    bool Closing() const { return m_closing; }

    // Takes waiting content packages into the WorkPad, then draws the active pane's preview.
    void RefreshPreview();

    // Page switching with the pages' AllowClose; false when the page being left refused.
    bool SetActivePage(int page);
    int activePage() const;
    BasePage* embeddedPage(int page) const;
    // Places a page in the "Library Explorer" or "Blog Manager" tab (replacing one there).
    void setEmbeddedPage(int page, BasePage* form);

    // The parts of the window.
    LibraryPane* libraryPane() const { return m_library; }
    WorkPadPane* workPadPane() const { return m_workPad; }
    PreviewController* previewController() const { return m_previewer; }
    // The last delete or move in the window, which Edit › Undo takes back.
    LastChange* lastChange() const { return m_lastChange; }
    PaneView* libraryTree() const;
    PaneView* workPadList() const;
    LibraryModel* libraryModel() const;
    WorkPadModel* workPadModel() const;
    PreviewView* previewControl() const;

    // State shown by the window, for tests and the close sequence.
    bool libraryHasShadow() const { return m_libraryShadow; }
    bool workPadHasShadow() const { return m_workPadShadow; }
    bool libraryCollapsed() const;
    void setLibraryCollapsed(bool collapsed);

    // Actions of the window itself (named as their objectName)
    QAction* act_FileExit = nullptr;
    QAction* act_FileConfigure = nullptr;
    QAction* act_WorkPadEditPublishers = nullptr;
    QAction* act_UploadFile = nullptr;
    QAction* act_ViewPreview = nullptr;
    QAction* act_HelpAbout = nullptr;
    // Edit: Undo acts on the last delete or move; Paste and New Link on the active pane.
    QAction* act_EditUndo = nullptr;
    QAction* act_EditPaste = nullptr;
    QAction* act_EditNewLink = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void createLayout();
    void createMenus();
    void readDesktop();
    void writeDesktop();
    void applyViewPreview();
    bool previewShown() const;
    void setActivePane(bool library);
    void connectPanes();
    void disconnectPanes();
    bool pageChanging(int from, int to);
    void pageChanged(int index);

    void configure();
    void undoLastChange();
    void showLastChange();

    AppFolders::DataPaths m_paths;
    bool m_closing = false;
    bool m_libraryShadow = false;
    bool m_workPadShadow = false;
    bool m_switchingPage = false;
    int m_currentPage = PagePreview;
    int m_pageAreaWidth = 0;
    int m_leftWidth = 325;
    bool m_shownOnce = false;

    ContentStore& m_store;
    PackageIntake& m_intake;
    BlogClient& m_blog;
    AppWindows& m_windows;
    LibraryPane* m_library = nullptr;
    WorkPadPane* m_workPad = nullptr;
    PreviewController* m_previewer = nullptr;
    LastChange* m_lastChange = nullptr;
    BasePage* m_searchPage = nullptr;
    BasePage* m_blogPage = nullptr;

    QWidget* m_leftSide = nullptr;
    QSplitter* m_mainSplitter = nullptr;
    QSplitter* m_paneSplitter = nullptr;
    QTabWidget* m_pages = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QToolButton* m_viewPreviewButton = nullptr;
};
