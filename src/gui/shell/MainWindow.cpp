/*
 * Builds and runs the program's main window: a left side with the menu bar and the Library and
 * WorkPad panes in a vertical splitter, beside a tab area holding the Preview, Library Explorer
 * and Blog Manager pages. The constructor's steps depend on their order: actions first, then the
 * parts that use them, then the menus that collect actions from both the window and the panes,
 * then the signal wiring, the saved layout and finally binding the panes to their tables. The
 * window keeps state that several methods share. m_leftWidth and m_pageAreaWidth hold the splitter
 * widths while the preview is hidden and shown. m_currentPage and m_switchingPage let a refused
 * page change be rolled back. The shadow flags record which pane Paste, New Link and the preview
 * follow. m_closing silences refreshes while closeEvent saves and tears down.
 */
#include "MainWindow.h"

#include "AboutDialog.h"
#include "AppSettings.h"
#include "AppWindows.h"
#include "BasePage.h"
#include "BlogClient.h"
#include "ContentStore.h"
#include "Gui.h"
#include "LastChange.h"
#include "LibraryPane.h"
#include "MarletError.h"
#include "Messages.h"
#include "PackageIntake.h"
#include "PreviewController.h"
#include "PreviewView.h"
#include "ShellCommands.h"
#include "WindowPlacement.h"
#include "WorkPadPane.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in a file-level function; the
// constructor calls it before any ":/marlet/shell/..." icon is loaded.
static void initShellResources()
{
    Q_INIT_RESOURCE(marlet_shell);
}

namespace {
// The main splitter's handle width, which also enters the width sums: readDesktop subtracts it
// when sizing the page area, and applyViewPreview adds it when widening the window.
constexpr int kSplitterWidth = 4;
// The height in pixels the Library box gets when it is reopened from collapsed; the WorkPad keeps
// the rest of the splitter's height.
constexpr int kReopenedLibraryHeight = 200;
} // namespace

MainWindow::MainWindow(const AppFolders::DataPaths& paths, ContentStore& store,
                       PackageIntake& intake, BlogClient& blog, AppWindows& windows,
                       QWidget* parent)
    : QMainWindow(parent), m_paths(paths), m_store(store), m_intake(intake), m_blog(blog),
      m_windows(windows)
{
    initShellResources();
    setObjectName(QStringLiteral("frm_MarletMain"));
    setWindowTitle(QStringLiteral("Marlet"));
    QApplication::setApplicationDisplayName(QString());
    // An icon set before the window is built is kept; the packaged one is used only when there is
    // none.
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/marlet/shell/marlet.svg")));
    // Tooltips show even while the window is not the active one.
    setAttribute(Qt::WA_AlwaysShowToolTips);

    // 1. The window's actions, its parts (the panes and the preview) and the menus over them.
    createActions();
    createLayout();
    // Menus come after the layout because they take actions owned by m_workPad, m_library and
    // m_previewer, which createLayout creates.
    createMenus();

    // 2. Packages are taken in whenever the program becomes active, and the preview follows.
    //    Writes of other processes are followed then too, and on the preview's light timer.
    m_intake.setRefreshPreview([this] { RefreshPreview(); });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                // While closing, a late activation must not import packages or touch the
                // previewer.
                if (state == Qt::ApplicationActive && !m_closing) {
                    m_previewer->FollowOtherWriters();
                    m_workPad->ImportPackages();
                }
            });
    connect(m_previewer, &PreviewController::otherWritersChanged, this,
            &MainWindow::RefreshPreview);
    connect(m_workPad, &WorkPadPane::previewOutdated, m_previewer,
            &PreviewController::RefreshWorkPad);
    connect(m_workPad, &WorkPadPane::contentStyleChanged, this, &MainWindow::RefreshPreview);
    connect(m_library, &LibraryPane::previewOutdated, m_previewer,
            &PreviewController::RefreshLibrary);

    // 3. The embedded pages.
    setEmbeddedPage(
        PageLibraryExplorer,
        m_windows.createSearchPage(this, m_pages->widget(PageLibraryExplorer), m_store, m_windows));
    setEmbeddedPage(PageBlogManager, m_windows.createBlogManagerPage(
                                         this, m_pages->widget(PageBlogManager), m_blog));

    // 4. Hints, Preview page active.
    Gui::FillActionHints(this);
    // m_currentPage is set before the index, so if the tab widget reports a change here the tab
    // handler sees no embedded page being left.
    m_currentPage = PagePreview;
    m_pages->setCurrentIndex(PagePreview);

    // 5. to 8. The saved layout, the preview area and the preview rows.
    readDesktop();
    applyViewPreview();
    m_library->applyShowPreview();
    m_workPad->applyShowPreview();

    // 9. The panes meet their tables.
    connectPanes();
}

MainWindow::~MainWindow()
{
    // The intake must not call RefreshPreview on a window that is being destroyed.
    m_intake.setRefreshPreview(nullptr);
    // The preview goes first, while the rest of the window is whole; its view stops its own load
    // and reports to no one.
    delete m_previewer;
    m_previewer = nullptr;
    // The panes go with the widgets below; nothing they send on the way reaches this window.
    for (QObject* part : std::initializer_list<QObject*>{m_library, m_library->view(), m_workPad,
                                                         m_workPad->view()})
        part->disconnect(this);
}

void MainWindow::createActions()
{
    const auto make = [this](QAction*& member, const char* name, const QString& caption,
                             std::function<void()> handler) {
        // The helper stores the new action in the member passed by reference, so each act_ field
        // is set once make returns.
        member = ShellCommands::MakeAction(this, this, name, caption, std::move(handler));
    };
    make(act_FileExit, "act_FileExit", tr("Exit"), [this] { close(); });
    make(act_FileConfigure, "act_FileConfigure", tr("Configure Marlet..."),
         [this] { configure(); });
    make(act_WorkPadEditPublishers, "act_WorkPadEditPublishers", tr("Edit Publishers..."),
         [this] { m_blog.ShowPublisherList(); });
    make(act_UploadFile, "act_UploadFile", tr("Upload File..."),
         [this] { m_blog.UploadFileDialog(QString()); });
    make(act_ViewPreview, "act_ViewPreview", tr("Preview Window"), [this] { applyViewPreview(); });
    act_ViewPreview->setCheckable(true);
    // This is only the start value; readDesktop later replaces it with the saved state.
    act_ViewPreview->setChecked(true);
    make(act_HelpAbout, "act_HelpAbout", tr("About..."),
         [this] { AboutDialog::Execute(m_paths, this); });
    make(act_EditUndo, "act_EditUndo", tr("&Undo"), [this] { undoLastChange(); });
    act_EditUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Undo stays disabled until LastChange reports something to undo; showLastChange then enables
    // it.
    act_EditUndo->setEnabled(false);
    // Paste and New Link go to the pane that is active (framed), as a drop there would.
    make(act_EditPaste, "act_EditPaste", tr("&Paste"), [this] {
        // m_libraryShadow is true once the Library tree last took focus (see setActivePane);
        // otherwise the WorkPad gets the command.
        if (m_libraryShadow)
            m_library->paste();
        else
            m_workPad->paste();
    });
    make(act_EditNewLink, "act_EditNewLink", tr("New &Link..."), [this] {
        if (m_libraryShadow)
            m_library->newLink();
        else
            m_workPad->newLink();
    });
    // The menu shows the keys; they act in the panes' views (text fields keep their own).
    act_EditPaste->setShortcuts(ShellCommands::pasteKeys());
    // With WidgetShortcut the keys trigger only while a widget holding the action has focus.
    act_EditPaste->setShortcutContext(Qt::WidgetShortcut);

    act_ViewPreview->setIcon(QIcon(QStringLiteral(":/marlet/shell/preview-on.svg")));
    // The property is kept in step with the icon: applyViewPreview sets 9 with the "on" icon and
    // 10 with the "off" one.
    act_ViewPreview->setProperty("imageIndex", 9);
    // In menus a checkable entry shows its tick, not its icon (a framed icon hides the state).
    act_ViewPreview->setIconVisibleInMenu(false);
    Gui::SetActionHint(act_FileConfigure, tr("Configure Marlet"));
    Gui::SetActionHint(act_HelpAbout, tr("About"));
}

void MainWindow::createLayout()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnl_Client"));
    auto* centralLayout = new QHBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    m_mainSplitter = new QSplitter(Qt::Horizontal, central);
    m_mainSplitter->setObjectName(QStringLiteral("spl_Main"));
    m_mainSplitter->setHandleWidth(kSplitterWidth);
    // Neither side can be dragged away completely; both also get a 60-pixel minimum width below.
    m_mainSplitter->setChildrenCollapsible(false);
    centralLayout->addWidget(m_mainSplitter);
    setCentralWidget(central);

    // Left side: menu bar, Library box, splitter, WorkPad box.
    m_leftSide = new QWidget(m_mainSplitter);
    m_leftSide->setObjectName(QStringLiteral("pnl_Left"));
    auto* leftLayout = new QVBoxLayout(m_leftSide);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);

    auto* menuRow = new QWidget(m_leftSide);
    menuRow->setObjectName(QStringLiteral("pnl_MenuBar"));
    auto* menuLayout = new QHBoxLayout(menuRow);
    menuLayout->setContentsMargins(0, 0, 0, 0);
    menuLayout->setSpacing(0);
    m_menuBar = new QMenuBar(menuRow);
    m_menuBar->setObjectName(QStringLiteral("dxBar_MainMenu"));
    // The bar stays inside the left side instead of moving to a platform-wide menu bar.
    m_menuBar->setNativeMenuBar(false);
    // With an ignored horizontal policy the bar's own width cannot push the left side wider; it
    // takes the stretch share the layout gives it.
    m_menuBar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The bar shares the left side's width (325 pixels at first start) with the Preview Window
    // button; with the style's roomy item margins "&Help" would go behind the overflow arrow.
    m_menuBar->setStyleSheet(
        QStringLiteral("QMenuBar { spacing: 0px; } QMenuBar::item { padding: 3px 4px; }"));
    menuLayout->addWidget(m_menuBar, 1);
    m_viewPreviewButton = new QToolButton(menuRow);
    m_viewPreviewButton->setObjectName(QStringLiteral("dxBarButton_ViewPreview"));
    // The button mirrors act_ViewPreview: clicking toggles the action, and the button follows its
    // icon and checked state.
    m_viewPreviewButton->setDefaultAction(act_ViewPreview);
    m_viewPreviewButton->setAutoRaise(true);
    m_viewPreviewButton->setToolTip(tr("Preview Window"));
    menuLayout->addWidget(m_viewPreviewButton);
    leftLayout->addWidget(menuRow);

    m_paneSplitter = new QSplitter(Qt::Vertical, m_leftSide);
    m_paneSplitter->setObjectName(QStringLiteral("spl_LibraryWorkPad"));
    m_paneSplitter->setChildrenCollapsible(true);
    leftLayout->addWidget(m_paneSplitter, 1);

    // The panes; each accepts the other's rows.
    m_library = new LibraryPane(m_store, m_windows, m_paneSplitter);
    m_workPad = new WorkPadPane(m_store, m_intake, m_windows, m_paneSplitter);
    m_library->setWorkPadView(m_workPad->view());
    m_workPad->setLibrary(m_library);
    // One LastChange, owned by the window, serves both panes, so Undo always undoes the latest
    // delete or move of either.
    m_lastChange = new LastChange(this);
    m_library->setLastChange(m_lastChange);
    m_workPad->setLastChange(m_lastChange);
    connect(m_lastChange, &LastChange::changed, this, &MainWindow::showLastChange);
    m_paneSplitter->addWidget(m_library);
    m_paneSplitter->addWidget(m_workPad);
    // Only the Library box (index 0) may collapse to zero; the stretch factor gives any extra
    // height to the WorkPad.
    m_paneSplitter->setCollapsible(0, true);
    m_paneSplitter->setCollapsible(1, false);
    m_paneSplitter->setStretchFactor(1, 1);
    // Handle 1 is the one between the Library and the WorkPad; eventFilter catches its double
    // clicks.
    m_paneSplitter->handle(1)->installEventFilter(this);

    // Page area.
    m_pages = new QTabWidget(m_mainSplitter);
    m_pages->setObjectName(QStringLiteral("cxpc_Pages"));
    auto* previewPage = new QWidget;
    previewPage->setObjectName(QStringLiteral("tab_Preview"));
    auto* previewLayout = new QVBoxLayout(previewPage);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    m_previewer = new PreviewController(m_store, this, previewPage);
    // The previewer asks the window through these callbacks whether its output is visible and
    // which Library row is current.
    m_previewer->setShownCheck([this] { return previewShown(); });
    m_previewer->setLibraryRow([this] { return m_library->currentId(); });
    previewLayout->addWidget(m_previewer->view());
    auto* explorerPage = new QWidget;
    explorerPage->setObjectName(QStringLiteral("tab_LibraryExplorer"));
    auto* blogPage = new QWidget;
    blogPage->setObjectName(QStringLiteral("tab_BlogManager"));
    m_pages->addTab(previewPage, tr("Preview"));
    m_pages->addTab(explorerPage, tr("Library Explorer"));
    m_pages->addTab(blogPage, tr("Blog Manager"));
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        // Set while the code changes the index itself, so the currentChanged that this emits is
        // not checked a second time.
        if (m_switchingPage)
            return;
        // A change made by the tab bar itself: check it, and go back when it is refused.
        const int from = m_currentPage;
        // Example: on Blog Manager the user clicks Preview; if that page refuses to close, the tab
        // goes back to Blog Manager and m_currentPage stays unchanged.
        if (!pageChanging(from, index)) {
            m_switchingPage = true;
            m_pages->setCurrentIndex(from);
            m_switchingPage = false;
            return;
        }
        m_currentPage = index;
        pageChanged(index);
    });

    m_mainSplitter->addWidget(m_leftSide);
    m_mainSplitter->addWidget(m_pages);
    m_mainSplitter->setStretchFactor(0, 0);
    m_mainSplitter->setStretchFactor(1, 1);
    m_leftSide->setMinimumWidth(60);
    m_pages->setMinimumWidth(60);
    // Only a drag by the user updates the remembered left width; applyViewPreview and writeDesktop
    // use this value.
    connect(m_mainSplitter, &QSplitter::splitterMoved, this,
            [this] { m_leftWidth = m_mainSplitter->sizes().value(0); });

    statusBar()->setObjectName(QStringLiteral("sb_Hints"));

    // Focus entering a pane's view makes that pane the active one.
    connect(m_library->view(), &PaneView::focusEntered, this, [this] { setActivePane(true); });
    connect(m_workPad->view(), &PaneView::focusEntered, this, [this] { setActivePane(false); });
}

void MainWindow::createMenus()
{
    const auto menu = [this](const char* name, const QString& title) {
        auto* m = new QMenu(title, this);
        m->setObjectName(QString::fromLatin1(name));
        // Tooltips show in these menus so the action hints appear on their entries.
        m->setToolTipsVisible(true);
        return m;
    };
    QMenu* file = menu("mnu_File", tr("&File"));
    file->addAction(m_workPad->act_WorkPadNewHTML);
    file->addSeparator();
    file->addActions(
        {act_FileConfigure, act_WorkPadEditPublishers, m_workPad->act_WorkPadEditStyles});
    file->addSeparator();
    file->addAction(act_FileExit);

    QMenu* edit = menu("mnu_Edit", tr("&Edit"));
    edit->addAction(act_EditUndo);
    edit->addSeparator();
    edit->addActions({act_EditPaste, act_EditNewLink});

    QMenu* publish = menu("mnu_Publish", tr("&Publish"));
    publish->addActions({m_workPad->act_WorkPadPublish, act_UploadFile});
    publish->addSeparator();
    publish->addAction(act_WorkPadEditPublishers);
    publish->addSeparator();
    publish->addAction(m_workPad->contentStyleMenuAction());
    publish->addAction(m_workPad->act_WorkPadEditStyles);

    QMenu* view = menu("mnu_View", tr("&View"));
    view->addAction(act_ViewPreview);
    QMenu* help = menu("mnu_Help", tr("&Help"));
    help->addActions({act_HelpAbout, m_previewer->act_HelpQuickInfo});

    // The Library and WorkPad menus come from the panes and sit between Edit and Publish.
    for (QMenu* m : {file, edit, m_library->menu(), m_workPad->menu(), publish, view, help})
        m_menuBar->addMenu(m);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on the Library/WorkPad splitter closes the Library box or reopens it.
    if (m_paneSplitter && watched == m_paneSplitter->handle(1) &&
        event->type() == QEvent::MouseButtonDblClick) {
        setLibraryCollapsed(!libraryCollapsed());
        // The double click is consumed so the splitter does nothing more with it.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

PaneView* MainWindow::libraryTree() const
{
    return m_library->view();
}

PaneView* MainWindow::workPadList() const
{
    return m_workPad->view();
}

LibraryModel* MainWindow::libraryModel() const
{
    return m_library->model();
}

WorkPadModel* MainWindow::workPadModel() const
{
    return m_workPad->model();
}

PreviewView* MainWindow::previewControl() const
{
    return m_previewer->view();
}

bool MainWindow::libraryCollapsed() const
{
    const QList<int> sizes = m_paneSplitter->sizes();
    // A splitter with no children reports no sizes and counts as not collapsed.
    return !sizes.isEmpty() && sizes.first() == 0;
}

void MainWindow::setLibraryCollapsed(bool collapsed)
{
    const QList<int> sizes = m_paneSplitter->sizes();
    // sizes.value returns 0 for a missing entry, so a short list gives a smaller total instead of
    // failing.
    const int total = sizes.value(0) + sizes.value(1);
    // Example: sizes {150, 450} give a total of 600; collapsing sets {0, 600}, and reopening sets
    // {200, 400}. With a total of only 150, reopening sets {200, 0}. Reopening does nothing while
    // the box is already open.
    if (collapsed)
        m_paneSplitter->setSizes({0, total});
    else if (libraryCollapsed())
        m_paneSplitter->setSizes({kReopenedLibraryHeight, qMax(0, total - kReopenedLibraryHeight)});
}

void MainWindow::undoLastChange()
{
    if (!m_lastChange->canUndo())
        return;
    m_lastChange->undo();
    // The undone change may restore rows that the preview shows.
    RefreshPreview();
}

void MainWindow::showLastChange()
{
    act_EditUndo->setEnabled(m_lastChange->canUndo());
    // With something to undo the entry reads "&Undo " followed by the change's description;
    // otherwise it is plain "&Undo".
    act_EditUndo->setText(m_lastChange->canUndo() ? tr("&Undo %1").arg(m_lastChange->description())
                                                  : tr("&Undo"));
}

void MainWindow::readDesktop()
{
    const AppSettings settings(m_paths.AppIniFile);
    const AppSettings::Desktop d = settings.desktop();
    m_workPad->setPreviewLines(d.WorkPadPreviewLines);
    m_library->setPreviewLines(d.LibraryPreviewLines);
    act_ViewPreview->setChecked(d.ViewPreview);
    m_workPad->act_WorkPadShowPreview->setChecked(d.WorkPadPreview);
    m_library->act_LibraryShowPreview->setChecked(d.LibraryPreview);

    // The window is placed for the screen it opens on: sized to it at the first start, and a
    // saved frame kept on it (a monitor may have gone since).
    QRect frame(d.Left, d.Top, d.Width, d.Height);
    // The screen is the one holding the saved frame's centre, else the primary one; with no screen
    // at all the frame is used exactly as read.
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        // A default-constructed Desktop gives the designed width and height.
        const QSize designed(AppSettings::Desktop{}.Width, AppSettings::Desktop{}.Height);
        frame = settings.hasDesktop()
                    ? WindowPlacement::fitted(frame, screen->availableGeometry(), designed)
                    : WindowPlacement::firstWindow(screen->availableGeometry(), designed);
    }
    move(frame.topLeft());
    resize(frame.size());
    // The left width never drops below 60, matching m_leftSide's minimum width.
    m_leftWidth = qMax(60, d.LeftWidth);
    // At the first start every menu shows, none behind the overflow arrow, where the window has
    // room for that beside the pages' designed width.
    if (!settings.hasDesktop()) {
        const AppSettings::Desktop designed;
        const int menuWidth =
            m_menuBar->sizeHint().width() + m_viewPreviewButton->sizeHint().width();
        // Example with these numbers: a 1000-pixel frame, a designed width of 775 and a designed
        // left width of 325 give a room of 1000 - 450 = 550. A menu width of 360 raises
        // m_leftWidth from 325 to 360; a menu width of 600 is capped at 550.
        const int room = frame.width() - (designed.Width - designed.LeftWidth);
        m_leftWidth = qMax(m_leftWidth, qMin(menuWidth, room));
    }
    // The page area gets what is left beside the left side and the handle, at least 60 pixels.
    m_pageAreaWidth = qMax(60, frame.width() - m_leftWidth - kSplitterWidth);
    m_mainSplitter->setSizes({m_leftWidth, m_pageAreaWidth});
    m_library->resize(m_library->width(), d.LibraryHeight);
    // The WorkPad gets the rest of the frame's height, at least 1 pixel.
    m_paneSplitter->setSizes({d.LibraryHeight, qMax(1, frame.height() - d.LibraryHeight)});
    setProperty("savedLeftWidth", d.LeftWidth);
    // writeDesktop reads savedLibraryHeight back when the splitter has no real sizes yet.
    setProperty("savedLibraryHeight", d.LibraryHeight);
}

void MainWindow::writeDesktop()
{
    AppSettings settings(m_paths.AppIniFile);
    const QList<int> paneSizes = m_paneSplitter->sizes();
    // Before the window was ever shown the splitters report no sizes: keep what was read.
    const int libraryHeight = isVisible() || paneSizes.value(0) > 0
                                  ? paneSizes.value(0)
                                  : property("savedLibraryHeight").toInt();
    // Every field is filled below, so nothing of the default Desktop reaches the file except
    // through these assignments.
    AppSettings::Desktop d;
    d.LibraryHeight = libraryHeight;
    d.LeftWidth = m_leftWidth;
    d.WorkPadPreviewLines = m_workPad->previewLines();
    d.LibraryPreviewLines = m_library->previewLines();
    d.ViewPreview = act_ViewPreview->isChecked();
    d.WorkPadPreview = m_workPad->act_WorkPadShowPreview->isChecked();
    d.LibraryPreview = m_library->act_LibraryShowPreview->isChecked();
    d.Width = width();
    d.Height = height();
    d.Left = x();
    d.Top = y();
    settings.setDesktop(d);
    settings.save();
}

void MainWindow::applyViewPreview()
{
    const int leftWidth = m_leftWidth;
    if (act_ViewPreview->isChecked()) {
        act_ViewPreview->setIcon(QIcon(QStringLiteral(":/marlet/shell/preview-on.svg")));
        act_ViewPreview->setProperty("imageIndex", 9);
        if (m_pageAreaWidth <= 0)
            m_pageAreaWidth = 775 - 325 - kSplitterWidth;
        m_pages->show();
        // The left side keeps its width and the window grows by the handle and page area, e.g. 325
        // + 4 + 446 = 775 pixels wide.
        resize(leftWidth + kSplitterWidth + m_pageAreaWidth, height());
        m_mainSplitter->setSizes({leftWidth, m_pageAreaWidth});
        RefreshPreview();
    } else {
        act_ViewPreview->setIcon(QIcon(QStringLiteral(":/marlet/shell/preview-off.svg")));
        act_ViewPreview->setProperty("imageIndex", 10);
        // The page width is remembered before hiding, so the next show restores it.
        if (m_pages->isVisible() && m_pages->width() > 0)
            m_pageAreaWidth = m_pages->width();
        m_pages->hide();
        // With the pages hidden the window shrinks to the left side alone.
        resize(leftWidth, height());
        m_previewer->ShowEmpty();
    }
}

bool MainWindow::previewShown() const
{
    // The previewer calls this through setShownCheck; all four conditions must hold for the
    // preview to count as visible.
    return !m_closing && isVisible() && act_ViewPreview->isChecked() && activePage() == PagePreview;
}

void MainWindow::RefreshPreview()
{
    // Nothing is drawn while the window is hidden or closing; showEvent draws the first preview.
    if (m_closing || !isVisible())
        return;
    // Packages are taken in first so that the refresh can already show them.
    m_workPad->ImportPackages();
    m_previewer->Refresh();
}

void MainWindow::setActivePane(bool library)
{
    // Focus returning to the pane that is already active changes nothing and causes no refresh.
    if (library ? m_libraryShadow : m_workPadShadow)
        return;
    m_libraryShadow = library;
    m_workPadShadow = !library;
    m_library->setShadow(library);
    m_workPad->setShadow(!library);
    // The preview follows the active pane, then redraws for it.
    m_previewer->setSource(library ? PreviewController::Source::Library
                                   : PreviewController::Source::WorkPad);
    RefreshPreview();
}

void MainWindow::connectPanes()
{
    m_library->Connect();
    m_workPad->Connect();
    // The previewer starts following only after both panes are bound, and disconnectPanes stops it
    // before they are unbound.
    m_previewer->setFollowing(true);
}

void MainWindow::disconnectPanes()
{
    m_previewer->setFollowing(false);
    m_library->Disconnect();
    m_workPad->Disconnect();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The first preview is drawn once the window is visible (the refresh needs a shown window).
    if (!m_shownOnce) {
        m_shownOnce = true;
        RefreshPreview();
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A second close request during or after closing is accepted without repeating the teardown.
    if (m_closing) {
        event->accept();
        return;
    }
    // 1.
    m_closing = true;
    // A MarletError in steps 2 to 7 is reported, but the close goes on; steps after it still run
    // and the event is still accepted.
    try {
        // 2. A collapsed Library box is reopened so that its real height is saved.
        if (libraryCollapsed())
            setLibraryCollapsed(false);
        // 3. A running in-place edit is written now (the store writes before the call returns);
        // nothing waits for events.
        m_library->EndEditing();
        m_workPad->EndEditing();
        // 4.
        disconnectPanes();
        // 5.
        if (m_store.options().ClearOnExit)
            m_store.ClearWorkPad();
        // 6. Every change is already written by the store when its call returns; nothing is
        // pending. 7.
        writeDesktop();
    } catch (const MarletError& e) {
        Messages::MessageError(this, e.message());
    }
    // Nothing is drawn any more: a load still running is dropped.
    m_previewer->Stop();
    // 8. The blog manager page, then the search page.
    for (BasePage** page : {&m_blogPage, &m_searchPage}) {
        if (*page) {
            (*page)->setAllowClose(true);
            (*page)->close();
            delete *page;
            *page = nullptr;
        }
    }
    event->accept();
}

// ---- Pages --------------------------------------------------------------------------------------

int MainWindow::activePage() const
{
    return m_currentPage;
}

BasePage* MainWindow::embeddedPage(int page) const
{
    // Any other index, such as the Preview page, has no embedded page and gives nullptr.
    if (page == PageLibraryExplorer)
        return m_searchPage;
    if (page == PageBlogManager)
        return m_blogPage;
    return nullptr;
}

void MainWindow::setEmbeddedPage(int page, BasePage* form)
{
    // Any page other than the Library Explorer selects the blog slot, but the next check returns
    // before the slot is touched when the page is neither of the two.
    BasePage*& slot = page == PageLibraryExplorer ? m_searchPage : m_blogPage;
    if (page != PageLibraryExplorer && page != PageBlogManager)
        return;
    // A different form replaces and deletes the old one; passing the same form again keeps it.
    if (slot && slot != form)
        delete slot;
    slot = form;
    if (form) {
        QWidget* tab = m_pages->widget(page);
        // The form is moved into its tab, which gets a zero-margin vertical layout the first time
        // one is needed.
        if (form->parentWidget() != tab) {
            form->setParent(tab);
            if (!tab->layout()) {
                auto* layout = new QVBoxLayout(tab);
                layout->setContentsMargins(0, 0, 0, 0);
            }
            tab->layout()->addWidget(form);
        }
        form->show();
    }
}

bool MainWindow::pageChanging(int from, int to)
{
    if (BasePage* leaving = embeddedPage(from)) {
        // The page being left may refuse; it is then neither deactivated nor is the target
        // activated.
        if (!leaving->AllowClose())
            return false;
        leaving->Deactivate();
    }
    if (BasePage* entering = embeddedPage(to))
        entering->Activate();
    return true;
}

void MainWindow::pageChanged(int index)
{
    if (index == PagePreview)
        RefreshPreview();
}

bool MainWindow::SetActivePage(int page)
{
    if (page == m_currentPage)
        return true;
    // A refused change returns false and leaves the tab index and m_currentPage as they were.
    if (!pageChanging(m_currentPage, page))
        return false;
    // The guard stops the tab handler from running pageChanging a second time for this change.
    m_switchingPage = true;
    m_pages->setCurrentIndex(page);
    m_switchingPage = false;
    m_currentPage = page;
    pageChanged(page);
    return true;
}

// ---- Commands of the window -----------------------------------------------------------------

void MainWindow::configure()
{
    // If the window is destroyed before the callback runs, self is null and the options are
    // neither set nor saved.
    QPointer<MainWindow> self(this);
    m_windows.configureOptions(this, m_store.options(),
                               [this, self](bool accepted, const RenderOptions& options) {
                                   if (!self || !accepted)
                                       return;
                                   // The accepted options become the store's current ones and are
                                   // then written to disk.
                                   m_store.setOptions(options);
                                   m_store.SaveOptions();
                               });
}
