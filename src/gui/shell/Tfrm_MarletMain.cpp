/*
 * Builds the main window: actions, menus and their popup copies, a left side holding the Library
 * tree and the WorkPad list, and a tab area with the preview and two embedded pages made by
 * TMarletWindows. The constructor runs in a fixed order (preview controller, activation handling,
 * actions, menus, layout, embedded pages, saved desktop, style lists, then connecting the panes to
 * the store), because each step reads members made by earlier ones. Every action runs its handler
 * through runCommand. Closing ends in-place edits, disconnects the panes, optionally clears the
 * WorkPad, saves the desktop and deletes the embedded pages. m_closing blocks repeated closing and
 * keeps background refreshes away.
 */
#include "Tfrm_MarletMain.h"

#include "EMarletError.h"
#include "TMRTBlogManager.h"
#include "TMRTLibraryModel.h"
#include "TMRTNumberAction.h"
#include "TMRTPaneDelegate.h"
#include "TMRTPreviewController.h"
#include "TMRTPreviewView.h"
#include "TMRTWorkPadModel.h"
#include "TMarletSettings.h"
#include "TMarletStore.h"
#include "TMarletWindows.h"
#include "Tfrm_MRT_X_BaseEmbedForm.h"
#include "ufunc_MRTGui.h"
#include "ufunc_MRTMessages.h"
#include "ufunc_PackageIntake.h"
#include "ufunc_ShellCommand.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in this file-level function rather
// than in the anonymous namespace below.
static void initShellResources()
{
    Q_INIT_RESOURCE(marlet_shell);
}

namespace {
// Used both as the splitter handle width and in the width arithmetic of readDesktop and
// applyViewPreview, so those sums match the real layout.
constexpr int kSplitterWidth = 4;
// The height the Library box gets when it is reopened from the collapsed state.
constexpr int kReopenedLibraryHeight = 200;

// Returns the frame and hands its layout back through the reference argument. The bold caption is
// already the first widget, so callers add their bar and view below it; the caption's object name
// is the box name plus "Caption".
QFrame* makeBox(QWidget* parent, const char* name, const QString& caption, QVBoxLayout*& layout)
{
    auto* box = new QFrame(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setFrameStyle(QFrame::Box | QFrame::Plain);
    box->setLineWidth(1);
    layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    auto* label = new QLabel(caption, box);
    label->setObjectName(QString::fromLatin1(name) + QStringLiteral("Caption"));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(label);
    return box;
}

// An empty hint leaves the tool tip the button takes from its default action.
QToolButton* addButton(QToolBar* bar, QAction* action, const char* name, const QString& hint)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setDefaultAction(action);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    bar->addWidget(button);
    return button;
}

// The expanding spacer pushes every button added after it to the right end of the bar.
void addSpacer(QToolBar* bar)
{
    auto* spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
}
} // namespace

// The store, intake, blog client and windows are held by reference and must outlive this window.
Tfrm_MarletMain::Tfrm_MarletMain(const UnitFunc_nvAppPath::TAppPaths& paths, TMarletStore& store,
                                 TMRT_PackageIntake& intake, TMRTBlogManager& blog,
                                 TMarletWindows& windows, QWidget* parent)
    : QMainWindow(parent), m_paths(paths), m_store(store), m_intake(intake), m_blog(blog),
      m_windows(windows)
{
    initShellResources();
    setObjectName(QStringLiteral("frm_MarletMain"));
    setWindowTitle(QStringLiteral("Marlet"));
    QApplication::setApplicationDisplayName(QString());
    // An application icon set earlier is kept; the built-in one is used only when none exists.
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/marlet/shell/marlet.svg")));
    setAttribute(Qt::WA_AlwaysShowToolTips);

    // 1. The preview; it draws only while the preview area can be seen.
    m_previewer = new TMRTPreviewController(m_store, this, this);
    // Drawing is allowed only when the window is not closing, is visible, the Preview Window
    // action is checked and the Preview tab is active. act_ViewPreview is created later in this
    // constructor by createActions.
    m_previewer->setShownCheck([this] {
        return !m_closing && isVisible() && act_ViewPreview->isChecked() &&
               activePage() == PagePreview;
    });
    m_previewer->setLibraryRow([this] { return currentLibraryId(); });

    // 2. Packages are taken in whenever the program becomes active, and the preview follows.
    //    Writes of other processes are followed then too, and on the preview's light timer.
    m_intake.setRefreshPreview([this] { RefreshPreview(); });
    // On each activation the previewer first picks up other processes' writes, then packages are
    // imported; nothing happens once closing has begun.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive && !m_closing) {
                    m_previewer->FollowOtherWriters();
                    ImportPackages();
                }
            });
    connect(m_previewer, &TMRTPreviewController::otherWritersChanged, this,
            &Tfrm_MarletMain::RefreshPreview);

    // createMenus uses the actions, and createLayout uses the menus, the New popup and
    // m_libraryNewDefault, so these three calls must stay in this order.
    createActions();
    createMenus();
    createLayout();

    // 3. The embedded pages.
    setEmbeddedPage(
        PageLibraryExplorer,
        m_windows.createSearchPage(this, m_pages->widget(PageLibraryExplorer), m_store, m_windows));
    setEmbeddedPage(PageBlogManager, m_windows.createBlogManagerPage(
                                         this, m_pages->widget(PageBlogManager), m_blog));

    // 4. Hints, Preview page active.
    ufunc_MRTGui::FillActionHints(this);
    // m_currentPage is set before the tab index, so the currentChanged handler, if it fires, sees
    // Preview as the page being left.
    m_currentPage = PagePreview;
    m_pages->setCurrentIndex(PagePreview);

    // 5. to 8. The saved layout, the preview area, the content style and the preview rows.
    readDesktop();
    // Runs after readDesktop because it sizes the window from the m_leftWidth and m_pageAreaWidth
    // read there.
    applyViewPreview();
    fillStyleLists();
    m_tree->setShowPreview(act_LibraryShowPreview->isChecked());
    m_list->setShowPreview(act_WorkPadShowPreview->isChecked());

    // 9. The panes meet their tables.
    connectPanes();
}

// The preview controller is a child of this window; deleting it here, before QObject child
// cleanup, lets it stop while the other children still exist.
Tfrm_MarletMain::~Tfrm_MarletMain()
{
    // The intake is held by reference and can outlive the window, and its callback captures this,
    // so the callback is cleared first.
    m_intake.setRefreshPreview(nullptr);
    // The preview goes first, while the rest of the window is whole; its view stops its own load
    // and reports to no one.
    delete m_previewer;
    m_previewer = nullptr;
}

// Stores the new action in the given member and routes every trigger through runCommand, so each
// handler runs inside ufunc_ShellCommand::Run with this window.
QAction* Tfrm_MarletMain::makeAction(QAction*& member, const char* name, const QString& caption,
                                     void (Tfrm_MarletMain::*handler)())
{
    member = new QAction(caption, this);
    member->setObjectName(QString::fromLatin1(name));
    connect(member, &QAction::triggered, this,
            [this, handler] { runCommand([this, handler] { (this->*handler)(); }); });
    return member;
}

void Tfrm_MarletMain::runCommand(const std::function<void()>& command)
{
    ufunc_ShellCommand::Run(this, command);
}

void Tfrm_MarletMain::createActions()
{
    using M = Tfrm_MarletMain;
    makeAction(act_FileExit, "act_FileExit", tr("Exit"), &M::act_FileExitExecute);
    makeAction(act_FileConfigure, "act_FileConfigure", tr("Configure Marlet..."),
               &M::act_FileConfigureExecute);
    makeAction(act_WorkPadEditPublishers, "act_WorkPadEditPublishers", tr("Edit Publishers..."),
               &M::act_WorkPadEditPublishersExecute);
    makeAction(act_WorkPadEditStyles, "act_WorkPadEditStyles", tr("Edit Styles..."),
               &M::act_WorkPadEditStylesExecute);
    makeAction(act_WorkPadNewHTML, "act_WorkPadNewHTML", tr("New HTML Item"),
               &M::act_WorkPadNewHTMLExecute);
    // Ctrl+N is bound only to the WorkPad's New HTML Item, not to the Library's.
    act_WorkPadNewHTML->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    makeAction(act_WorkPadEdit, "act_WorkPadEdit", tr("Edit..."), &M::act_WorkPadEditExecute);
    makeAction(act_WorkPadRename, "act_WorkPadRename", tr("Rename"), &M::act_WorkPadRenameExecute);
    makeAction(act_WorkPadDelete, "act_WorkPadDelete", tr("Delete Selected"),
               &M::act_WorkPadDeleteExecute);
    makeAction(act_WorkPadClear, "act_WorkPadClear", tr("Clear WorkPad"),
               &M::act_WorkPadClearExecute);
    makeAction(act_WorkPadProperties, "act_WorkPadProperties", tr("Properties..."),
               &M::act_WorkPadPropertiesExecute);
    makeAction(act_WorkPadShowPreview, "act_WorkPadShowPreview", tr("Show Preview"),
               &M::act_WorkPadShowPreviewExecute);
    act_WorkPadShowPreview->setCheckable(true);
    makeAction(act_LibraryNewHTML, "act_LibraryNewHTML", tr("New HTML Item"),
               &M::act_LibraryNewHTMLExecute);
    makeAction(act_LibraryAddRootFolder, "act_LibraryAddRootFolder", tr("Add Root Folder"),
               &M::act_LibraryAddRootFolderExecute);
    makeAction(act_LibraryAddFolder, "act_LibraryAddFolder", tr("Add Sub Folder"),
               &M::act_LibraryAddFolderExecute);
    makeAction(act_LibraryEdit, "act_LibraryEdit", tr("Edit..."), &M::act_LibraryEditExecute);
    makeAction(act_LibraryRename, "act_LibraryRename", tr("Rename"), &M::act_LibraryRenameExecute);
    makeAction(act_LibraryDelete, "act_LibraryDelete", tr("Delete Selected"),
               &M::act_LibraryDeleteExecute);
    makeAction(act_LibraryProperties, "act_LibraryProperties", tr("Properties..."),
               &M::act_LibraryPropertiesExecute);
    makeAction(act_LibraryExpandAll, "act_LibraryExpandAll", tr("Expand All"),
               &M::act_LibraryExpandAllExecute);
    makeAction(act_LibraryCollapseAll, "act_LibraryCollapseAll", tr("Collapse All"),
               &M::act_LibraryCollapseAllExecute);
    makeAction(act_LibraryExpandBranch, "act_LibraryExpandBranch", tr("Expand Branch"),
               &M::act_LibraryExpandBranchExecute);
    makeAction(act_LibraryCollapseBranch, "act_LibraryCollapseBranch", tr("Collapse Branch"),
               &M::act_LibraryCollapseBranchExecute);
    makeAction(act_LibraryShowPreview, "act_LibraryShowPreview", tr("Show Preview"),
               &M::act_LibraryShowPreviewExecute);
    act_LibraryShowPreview->setCheckable(true);
    makeAction(act_WorkPadPublish, "act_WorkPadPublish", tr("Publish..."),
               &M::act_WorkPadPublishExecute);
    makeAction(act_UploadFile, "act_UploadFile", tr("Upload File..."), &M::act_UploadFileExecute);
    makeAction(act_ViewPreview, "act_ViewPreview", tr("Preview Window"),
               &M::act_ViewPreviewExecute);
    act_ViewPreview->setCheckable(true);
    act_ViewPreview->setChecked(true);
    makeAction(act_HelpAbout, "act_HelpAbout", tr("About..."), &M::act_HelpAboutExecute);

    // The Preview Window icon set here is swapped by applyViewPreview whenever the check state is
    // applied.
    const QIcon preview(QStringLiteral(":/marlet/shell/preview-on.svg"));
    act_ViewPreview->setIcon(preview);
    act_ViewPreview->setProperty("imageIndex", 9);
    act_WorkPadPublish->setIcon(TMRTPaneDelegate::TypeIcon(3));
    act_LibraryAddRootFolder->setIcon(TMRTPaneDelegate::TypeIcon(0));
    act_LibraryAddFolder->setIcon(TMRTPaneDelegate::TypeIcon(0));
    act_LibraryNewHTML->setIcon(TMRTPaneDelegate::TypeIcon(3));
    act_WorkPadNewHTML->setIcon(TMRTPaneDelegate::TypeIcon(3));
    for (QAction* action : {act_LibraryEdit, act_WorkPadEdit})
        action->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    for (QAction* action : {act_LibraryDelete, act_WorkPadDelete})
        action->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    act_WorkPadClear->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    for (QAction* action : {act_LibraryShowPreview, act_WorkPadShowPreview})
        action->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    // In menus a checkable entry shows its tick, not its icon (a framed icon hides the state).
    for (QAction* action : {act_LibraryShowPreview, act_WorkPadShowPreview, act_ViewPreview})
        action->setIconVisibleInMenu(false);

    // The tree commands, Publish, Configure, Edit Styles and About carry their own hints.
    ufunc_MRTGui::SetActionHint(act_LibraryExpandAll, tr("Expand All"));
    ufunc_MRTGui::SetActionHint(act_LibraryCollapseAll, tr("Collapse All"));
    ufunc_MRTGui::SetActionHint(act_LibraryExpandBranch, tr("Expand Branch"));
    ufunc_MRTGui::SetActionHint(act_LibraryCollapseBranch, tr("Collapse Branch"));
    ufunc_MRTGui::SetActionHint(act_WorkPadPublish, tr("Publish"));
    ufunc_MRTGui::SetActionHint(act_FileConfigure, tr("Configure Marlet"));
    ufunc_MRTGui::SetActionHint(act_WorkPadEditStyles, tr("Edit Styles"));
    ufunc_MRTGui::SetActionHint(act_HelpAbout, tr("About"));
    ufunc_MRTGui::SetActionHint(act_LibraryAddFolder, tr("Add Sub Folder"));

    // The New button shows the Library New command used last; setLibraryNewDefault changes it, and
    // createLayout reads it for the button's first default.
    m_libraryNewDefault = act_LibraryNewHTML;
}

void Tfrm_MarletMain::createMenus()
{
    // Both preview-line controls allow 1 to 10 and start at 5; readDesktop overwrites them with
    // the saved values, and each change goes straight to its pane's line count.
    auto* libraryLines = new TMRTNumberAction(tr("Preview Lines"), 1, 10, this);
    libraryLines->setObjectName(QStringLiteral("cxse_LibraryPreviewLines"));
    ufunc_MRTGui::SetActionHint(libraryLines, tr("Preview Lines"));
    auto* workPadLines = new TMRTNumberAction(tr("Preview Lines"), 1, 10, this);
    workPadLines->setObjectName(QStringLiteral("cxse_WorkPadPreviewLines"));
    ufunc_MRTGui::SetActionHint(workPadLines, tr("Preview Lines"));
    libraryLines->setValue(5);
    workPadLines->setValue(5);
    connect(libraryLines, &TMRTNumberAction::valueChanged, this,
            [this](int lines) { m_tree->setPreviewLines(lines); });
    connect(workPadLines, &TMRTNumberAction::valueChanged, this,
            [this](int lines) { m_list->setPreviewLines(lines); });

    // Every menu and popup is a child of this window and shows its actions' tool tips.
    auto menu = [this](const char* name, const QString& title) {
        auto* m = new QMenu(title, this);
        m->setObjectName(QString::fromLatin1(name));
        m->setToolTipsVisible(true);
        return m;
    };
    m_menuFile = menu("mnu_File", tr("&File"));
    m_menuFile->addAction(act_WorkPadNewHTML);
    m_menuFile->addSeparator();
    m_menuFile->addActions({act_FileConfigure, act_WorkPadEditPublishers, act_WorkPadEditStyles});
    m_menuFile->addSeparator();
    m_menuFile->addAction(act_FileExit);

    m_menuLibraryNew = menu("mnu_LibraryNew", tr("New"));
    m_menuLibraryNew->addActions(
        {act_LibraryNewHTML, act_LibraryAddRootFolder, act_LibraryAddFolder});
    m_menuLibraryTree = menu("mnu_LibraryTree", tr("Tree"));
    m_menuLibraryTree->addActions({act_LibraryExpandAll, act_LibraryCollapseAll,
                                   act_LibraryExpandBranch, act_LibraryCollapseBranch});
    m_menuLibrary = menu("mnu_Library", tr("&Library"));
    m_menuLibrary->addMenu(m_menuLibraryNew);
    m_menuLibrary->addActions({act_LibraryEdit, act_LibraryRename, act_LibraryDelete});
    m_menuLibrary->addSeparator();
    m_menuLibrary->addAction(act_LibraryProperties);
    m_menuLibrary->addSeparator();
    m_menuLibrary->addMenu(m_menuLibraryTree);
    m_menuLibrary->addSeparator();
    m_menuLibrary->addAction(act_LibraryShowPreview);
    m_menuLibrary->addAction(libraryLines);

    m_menuWorkPad = menu("mnu_WorkPad", tr("&Work Pad"));
    m_menuWorkPad->addActions({act_WorkPadNewHTML, act_WorkPadEdit, act_WorkPadRename,
                               act_WorkPadDelete, act_WorkPadClear});
    m_menuWorkPad->addSeparator();
    m_menuWorkPad->addAction(act_WorkPadProperties);
    m_menuWorkPad->addSeparator();
    m_menuWorkPad->addAction(act_WorkPadShowPreview);
    m_menuWorkPad->addAction(workPadLines);

    // A second style list for the Publish menu; fillStyleLists and selectStyleInLists keep it and
    // the WorkPad bar's list showing the same style.
    m_menuStyleCombo = new QComboBox(this);
    m_menuStyleCombo->setObjectName(QStringLiteral("cxlcb_MenuContentStyle"));
    m_menuStyleCombo->setMaxVisibleItems(5);
    m_menuStyleCombo->setToolTip(tr("Content Style"));
    auto* styleAction = new QWidgetAction(this);
    styleAction->setObjectName(QStringLiteral("dxBarCombo_ContentStyle"));
    styleAction->setText(tr("Content Style"));
    ufunc_MRTGui::SetActionHint(styleAction, tr("Content Style"));
    styleAction->setDefaultWidget(m_menuStyleCombo);
    m_menuPublish = menu("mnu_Publish", tr("&Publish"));
    m_menuPublish->addActions({act_WorkPadPublish, act_UploadFile});
    m_menuPublish->addSeparator();
    m_menuPublish->addAction(act_WorkPadEditPublishers);
    m_menuPublish->addSeparator();
    m_menuPublish->addAction(styleAction);
    m_menuPublish->addAction(act_WorkPadEditStyles);

    m_menuView = menu("mnu_View", tr("&View"));
    m_menuView->addAction(act_ViewPreview);
    m_menuHelp = menu("mnu_Help", tr("&Help"));
    // The Help menu takes QuickInfo from the preview controller, so m_previewer must exist before
    // createMenus runs.
    m_menuHelp->addActions({act_HelpAbout, m_previewer->act_HelpQuickInfo});

    // The popup menus are filled from their menus.
    auto fillFrom = [](QMenu* popup, QMenu* source) {
        for (QAction* action : source->actions())
            popup->addAction(action);
    };
    m_popupLibrary = menu("pop_Library", QString());
    fillFrom(m_popupLibrary, m_menuLibrary);
    m_popupWorkPad = menu("pop_WorkPad", QString());
    fillFrom(m_popupWorkPad, m_menuWorkPad);
    m_popupLibraryNew = menu("pop_LibraryNew", QString());
    fillFrom(m_popupLibraryNew, m_menuLibraryNew);
}

void Tfrm_MarletMain::createLayout()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnl_Client"));
    auto* centralLayout = new QHBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    m_mainSplitter = new QSplitter(Qt::Horizontal, central);
    m_mainSplitter->setObjectName(QStringLiteral("spl_Main"));
    m_mainSplitter->setHandleWidth(kSplitterWidth);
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
    auto* menuBar = new QMenuBar(menuRow);
    menuBar->setObjectName(QStringLiteral("dxBar_MainMenu"));
    // The bar is kept inside the left side instead of becoming a platform-wide menu bar.
    menuBar->setNativeMenuBar(false);
    // An ignored horizontal size policy lets the bar shrink with the left side instead of setting
    // its minimum width.
    menuBar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The bar shares the left side's width (325 pixels at first start) with the Preview Window
    // button; with the style's roomy item margins "&Help" would go behind the overflow arrow.
    menuBar->setStyleSheet(
        QStringLiteral("QMenuBar { spacing: 1px; } QMenuBar::item { padding: 3px 6px; }"));
    for (QMenu* m :
         {m_menuFile, m_menuLibrary, m_menuWorkPad, m_menuPublish, m_menuView, m_menuHelp})
        menuBar->addMenu(m);
    menuLayout->addWidget(menuBar, 1);
    m_viewPreviewButton = new QToolButton(menuRow);
    m_viewPreviewButton->setObjectName(QStringLiteral("dxBarButton_ViewPreview"));
    m_viewPreviewButton->setDefaultAction(act_ViewPreview);
    m_viewPreviewButton->setAutoRaise(true);
    m_viewPreviewButton->setToolTip(tr("Preview Window"));
    menuLayout->addWidget(m_viewPreviewButton);
    leftLayout->addWidget(menuRow);

    m_paneSplitter = new QSplitter(Qt::Vertical, m_leftSide);
    m_paneSplitter->setObjectName(QStringLiteral("spl_LibraryWorkPad"));
    m_paneSplitter->setChildrenCollapsible(true);
    leftLayout->addWidget(m_paneSplitter, 1);

    // Library box.
    QVBoxLayout* libraryLayout = nullptr;
    m_libraryBox = makeBox(m_paneSplitter, "grp_Library", tr("Library"), libraryLayout);
    auto* libraryBar = new QToolBar(tr("Library Bar"), m_libraryBox);
    libraryBar->setObjectName(QStringLiteral("tb_LibraryBar"));
    libraryBar->setIconSize(QSize(16, 16));
    libraryBar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_libraryNewButton = new QToolButton(libraryBar);
    m_libraryNewButton->setObjectName(QStringLiteral("dxBarButton_LibraryNew"));
    // In this mode a click runs the current default action and the arrow opens the Library New
    // popup.
    m_libraryNewButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_libraryNewButton->setMenu(m_popupLibraryNew);
    m_libraryNewButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_libraryNewButton->setDefaultAction(m_libraryNewDefault);
    libraryBar->addWidget(m_libraryNewButton);
    addButton(libraryBar, act_LibraryEdit, "dxBarButton_LibraryEdit", QString());
    addButton(libraryBar, act_LibraryDelete, "dxBarButton_LibraryDelete", tr("Delete Selected"));
    addSpacer(libraryBar);
    addButton(libraryBar, act_LibraryShowPreview, "dxBarButton_LibraryShowPreview", QString());
    libraryLayout->addWidget(libraryBar);
    m_libraryModel = new TMRTLibraryModel(this);
    m_tree = new TMRTPaneView(0, TMRTLibraryModel::PreviewTextRole, m_libraryBox);
    m_tree->setObjectName(QStringLiteral("tl_Library"));
    m_tree->setModel(m_libraryModel);
    m_tree->setDropHandler(this);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    libraryLayout->addWidget(m_tree, 1);

    // WorkPad box.
    QVBoxLayout* workPadLayout = nullptr;
    m_workPadBox = makeBox(m_paneSplitter, "grp_WorkPad", tr("WorkPad"), workPadLayout);
    auto* workPadBar = new QToolBar(tr("WorkPad Bar"), m_workPadBox);
    workPadBar->setObjectName(QStringLiteral("tb_WorkPadBar"));
    workPadBar->setIconSize(QSize(16, 16));
    workPadBar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    addButton(workPadBar, act_WorkPadNewHTML, "dxBarButton_WorkPadNewHTML", QString());
    addButton(workPadBar, act_WorkPadEdit, "dxBarButton_WorkPadEdit", QString());
    addButton(workPadBar, act_WorkPadDelete, "dxBarButton_WorkPadDelete", tr("Delete Selected"));
    addButton(workPadBar, act_WorkPadClear, "dxBarButton_WorkPadClear", tr("Clear WorkPad"));
    workPadBar->addSeparator();
    QToolButton* publish =
        addButton(workPadBar, act_WorkPadPublish, "dxBarButton_WorkPadPublish", tr("Publish"));
    publish->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_styleCombo = new QComboBox(workPadBar);
    m_styleCombo->setObjectName(QStringLiteral("cxlcb_ContentStyle"));
    m_styleCombo->setFixedWidth(95);
    m_styleCombo->setMaxVisibleItems(5);
    m_styleCombo->setToolTip(tr("Content Style"));
    workPadBar->addWidget(m_styleCombo);
    addSpacer(workPadBar);
    addButton(workPadBar, act_WorkPadShowPreview, "dxBarButton_WorkPadShowPreview", QString());
    workPadLayout->addWidget(workPadBar);
    m_workPadModel = new TMRTWorkPadModel(this);
    m_list = new TMRTPaneView(TMRTWorkPadModel::TitleColumn, TMRTWorkPadModel::PreviewTextRole,
                              m_workPadBox);
    m_list->setObjectName(QStringLiteral("grd_WorkPad"));
    m_list->setModel(m_workPadModel);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setIndentation(0);
    m_list->header()->setStretchLastSection(true);
    // The icon column stays 20 pixels wide while the last column takes up the remaining width.
    m_list->header()->setSectionResizeMode(TMRTWorkPadModel::IconColumn, QHeaderView::Fixed);
    m_list->setColumnWidth(TMRTWorkPadModel::IconColumn, 20);
    m_list->setDropHandler(this);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    workPadLayout->addWidget(m_list, 1);

    m_paneSplitter->addWidget(m_libraryBox);
    m_paneSplitter->addWidget(m_workPadBox);
    // Only the Library box can be collapsed to zero height, and extra height goes to the WorkPad
    // box.
    m_paneSplitter->setCollapsible(0, true);
    m_paneSplitter->setCollapsible(1, false);
    m_paneSplitter->setStretchFactor(1, 1);
    // Handle 1 lies between the two boxes; the event filter watches it for double clicks.
    m_paneSplitter->handle(1)->installEventFilter(this);

    // Page area.
    m_pages = new QTabWidget(m_mainSplitter);
    m_pages->setObjectName(QStringLiteral("cxpc_Pages"));
    auto* previewPage = new QWidget;
    previewPage->setObjectName(QStringLiteral("tab_Preview"));
    auto* previewLayout = new QVBoxLayout(previewPage);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    // The controller's view is moved into the Preview tab's layout.
    m_previewer->view()->setParent(previewPage);
    previewLayout->addWidget(m_previewer->view());
    auto* explorerPage = new QWidget;
    explorerPage->setObjectName(QStringLiteral("tab_LibraryExplorer"));
    auto* blogPage = new QWidget;
    blogPage->setObjectName(QStringLiteral("tab_BlogManager"));
    m_pages->addTab(previewPage, tr("Preview"));
    m_pages->addTab(explorerPage, tr("Library Explorer"));
    m_pages->addTab(blogPage, tr("Blog Manager"));
    // m_switchingPage turns off this handler while it reverts the tab itself. For example, on
    // Preview (0), a click on Blog Manager (2) asks pageChanging(0, 2); if refused, index 0 is set
    // back, the re-entered handler returns at once, and m_currentPage stays 0.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_switchingPage)
            return;
        // A change made by the tab bar itself: check it, and go back when it is refused.
        const int from = m_currentPage;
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
    // Only the page area grows when the window widens; the left side keeps its width.
    m_mainSplitter->setStretchFactor(0, 0);
    m_mainSplitter->setStretchFactor(1, 1);
    m_leftSide->setMinimumWidth(60);
    m_pages->setMinimumWidth(60);
    // The left width is taken only from user drags and is what writeDesktop saves.
    connect(m_mainSplitter, &QSplitter::splitterMoved, this,
            [this] { m_leftWidth = m_mainSplitter->sizes().value(0); });

    statusBar()->setObjectName(QStringLiteral("sb_Hints"));

    // Pane events.
    connect(m_tree, &TMRTPaneView::focusEntered, this, [this] { setActivePane(true); });
    connect(m_list, &TMRTPaneView::focusEntered, this, [this] { setActivePane(false); });
    // A double click on a row goes through the Edit action, and so through runCommand like any
    // other command.
    connect(m_tree, &TMRTPaneView::doubleClickedRow, act_LibraryEdit, &QAction::trigger);
    connect(m_list, &TMRTPaneView::doubleClickedRow, act_WorkPadEdit, &QAction::trigger);
    connect(m_tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { showPanePopup(m_tree, m_popupLibrary, pos); });
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { showPanePopup(m_list, m_popupWorkPad, pos); });
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { libraryCurrentChanged(current); });
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { workPadCurrentChanged(current); });
    connect(m_styleCombo, &QComboBox::activated, this, &Tfrm_MarletMain::contentStyleChosen);
    // setCurrentIndex does not emit activated, so the bar list is updated and the choice applied
    // exactly once.
    connect(m_menuStyleCombo, &QComboBox::activated, this, [this](int index) {
        m_styleCombo->setCurrentIndex(index);
        contentStyleChosen(index);
    });
    // This connection is made after makeAction's, so the command runs first and then becomes the
    // New button's default.
    for (QAction* action : {act_LibraryNewHTML, act_LibraryAddRootFolder, act_LibraryAddFolder})
        connect(action, &QAction::triggered, this,
                [this, action] { setLibraryNewDefault(action); });
}

// The double click on the handle is consumed; every other event goes on to the base class.
bool Tfrm_MarletMain::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on the Library/WorkPad splitter closes the Library box or reopens it.
    if (m_paneSplitter && watched == m_paneSplitter->handle(1) &&
        event->type() == QEvent::MouseButtonDblClick) {
        setLibraryCollapsed(!libraryCollapsed());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// An empty size list, as before layout, counts as not collapsed.
bool Tfrm_MarletMain::libraryCollapsed() const
{
    const QList<int> sizes = m_paneSplitter->sizes();
    return !sizes.isEmpty() && sizes.first() == 0;
}

// The two heights are summed and divided again. Sizes {150, 400} collapse to {0, 550}, and
// reopening gives {200, 350}. If the total is under 200, the WorkPad box gets 0; reopening a box
// that is not collapsed changes nothing.
void Tfrm_MarletMain::setLibraryCollapsed(bool collapsed)
{
    const QList<int> sizes = m_paneSplitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    if (collapsed)
        m_paneSplitter->setSizes({0, total});
    else if (libraryCollapsed())
        m_paneSplitter->setSizes({kReopenedLibraryHeight, qMax(0, total - kReopenedLibraryHeight)});
}

void Tfrm_MarletMain::readDesktop()
{
    const TMarletSettings::Desktop d = TMarletSettings(m_paths.AppIniFile).desktop();
    const int libraryHeight = d.LibraryHeight;
    const int leftWidth = d.LeftWidth;
    const int workPadLines = d.WorkPadPreviewLines;
    const int libraryLines = d.LibraryPreviewLines;
    const bool viewPreview = d.ViewPreview;
    const bool workPadPreview = d.WorkPadPreview;
    const bool libraryPreview = d.LibraryPreview;
    const int width = d.Width;
    const int height = d.Height;
    const int left = d.Left;
    const int top = d.Top;

    // The controls are found by the object names given in createMenus, so those names must stay
    // the same.
    findChild<TMRTNumberAction*>(QStringLiteral("cxse_WorkPadPreviewLines"))
        ->setValue(workPadLines);
    findChild<TMRTNumberAction*>(QStringLiteral("cxse_LibraryPreviewLines"))
        ->setValue(libraryLines);
    // The panes get the saved counts clamped to 1 to 10, so a saved 0 gives 1 line and a saved 15
    // gives 10.
    m_tree->setPreviewLines(qBound(1, libraryLines, 10));
    m_list->setPreviewLines(qBound(1, workPadLines, 10));
    act_ViewPreview->setChecked(viewPreview);
    act_WorkPadShowPreview->setChecked(workPadPreview);
    act_LibraryShowPreview->setChecked(libraryPreview);

    move(left, top);
    resize(width, height);
    // The 60-pixel floor matches the minimum widths set in createLayout. A saved width of 775 with
    // a left width of 325 gives a page area of 775 - 325 - 4 = 446.
    m_leftWidth = qMax(60, leftWidth);
    m_pageAreaWidth = qMax(60, width - m_leftWidth - kSplitterWidth);
    m_mainSplitter->setSizes({m_leftWidth, m_pageAreaWidth});
    m_libraryBox->resize(m_libraryBox->width(), libraryHeight);
    // The WorkPad box gets at least 1 pixel even if the saved Library height fills the window.
    m_paneSplitter->setSizes({libraryHeight, qMax(1, height - libraryHeight)});
    // The raw saved values are kept as properties so writeDesktop can fall back on them before the
    // window is shown.
    setProperty("savedLeftWidth", leftWidth);
    setProperty("savedLibraryHeight", libraryHeight);
}

void Tfrm_MarletMain::writeDesktop()
{
    TMarletSettings settings(m_paths.AppIniFile);
    const QList<int> paneSizes = m_paneSplitter->sizes();
    // Before the window was ever shown the splitters report no sizes: keep what was read.
    const int libraryHeight = isVisible() || paneSizes.value(0) > 0
                                  ? paneSizes.value(0)
                                  : property("savedLibraryHeight").toInt();
    TMarletSettings::Desktop d;
    d.LibraryHeight = libraryHeight;
    d.LeftWidth = m_leftWidth;
    // The line counts are read back from the pane delegates, not from the number controls.
    d.WorkPadPreviewLines = m_list->paneDelegate()->previewLines();
    d.LibraryPreviewLines = m_tree->paneDelegate()->previewLines();
    d.ViewPreview = act_ViewPreview->isChecked();
    d.WorkPadPreview = act_WorkPadShowPreview->isChecked();
    d.LibraryPreview = act_LibraryShowPreview->isChecked();
    d.Width = width();
    d.Height = height();
    d.Left = x();
    d.Top = y();
    settings.setDesktop(d);
    settings.save();
}

// Showing the preview widens the window to left width plus handle plus page area; hiding it first
// records the page area's current width, then shrinks the window to the left width alone and
// empties the preview.
void Tfrm_MarletMain::applyViewPreview()
{
    const int leftWidth = m_leftWidth;
    if (act_ViewPreview->isChecked()) {
        act_ViewPreview->setIcon(QIcon(QStringLiteral(":/marlet/shell/preview-on.svg")));
        act_ViewPreview->setProperty("imageIndex", 9);
        // With no page width known, the default is 775 - 325 - 4 = 446 pixels.
        if (m_pageAreaWidth <= 0)
            m_pageAreaWidth = 775 - 325 - kSplitterWidth;
        m_pages->show();
        resize(leftWidth + kSplitterWidth + m_pageAreaWidth, height());
        m_mainSplitter->setSizes({leftWidth, m_pageAreaWidth});
        RefreshPreview();
    } else {
        act_ViewPreview->setIcon(QIcon(QStringLiteral(":/marlet/shell/preview-off.svg")));
        act_ViewPreview->setProperty("imageIndex", 10);
        if (m_pages->isVisible() && m_pages->width() > 0)
            m_pageAreaWidth = m_pages->width();
        m_pages->hide();
        resize(leftWidth, height());
        m_previewer->ShowEmpty();
    }
}

// The signal blockers keep clearing and refilling from emitting the lists' change signals. Each
// entry carries the style's UniqueID as item data, and the store's current style is then selected
// by that id.
void Tfrm_MarletMain::fillStyleLists()
{
    TMarletStore& store = m_store;
    const QList<TContentStyle> styles = store.Styles();
    for (QComboBox* combo : {m_styleCombo, m_menuStyleCombo}) {
        const QSignalBlocker block(combo);
        combo->clear();
        for (const TContentStyle& style : styles)
            combo->addItem(style.DisplayName, style.UniqueID);
    }
    selectStyleInLists(store.CurrentStyleID());
}

void Tfrm_MarletMain::selectStyleInLists(int uniqueID)
{
    for (QComboBox* combo : {m_styleCombo, m_menuStyleCombo}) {
        const QSignalBlocker block(combo);
        // findData gives -1 for an id not in the list, which leaves the list with no selection.
        combo->setCurrentIndex(combo->findData(uniqueID));
    }
}

void Tfrm_MarletMain::setActivePane(bool library)
{
    // Focus returning to the already active pane does nothing, so the preview is not refreshed
    // again.
    if (library ? m_libraryShadow : m_workPadShadow)
        return;
    m_libraryShadow = library;
    m_workPadShadow = !library;
    for (QFrame* box : {m_libraryBox, m_workPadBox}) {
        // The active box gets a raised 3-pixel panel and the other a plain 1-pixel box.
        const bool shadow = (box == m_libraryBox) == library;
        box->setFrameStyle(shadow ? (QFrame::Panel | QFrame::Raised)
                                  : (QFrame::Box | QFrame::Plain));
        box->setLineWidth(shadow ? 3 : 1);
        // The thicker frame takes its width from the margins, so the bar inside keeps its room
        // and no button of the active pane goes behind the overflow arrow.
        const int margin = shadow ? 0 : 2;
        box->layout()->setContentsMargins(margin, margin, margin, margin);
        box->setProperty("shadow", shadow);
    }
    // The preview follows the pane that received focus.
    m_previewer->setSource(library ? TMRTPreviewController::Source::Library
                                   : TMRTPreviewController::Source::WorkPad);
    RefreshPreview();
}

void Tfrm_MarletMain::connectPanes()
{
    m_libraryModel->Connect(&m_store);
    m_workPadModel->Connect(&m_store);
    // UniqueConnection keeps a repeated connectPanes from adding a second stylesChanged
    // connection.
    connect(&m_store, &TMarletStore::stylesChanged, this, &Tfrm_MarletMain::fillStyleLists,
            Qt::UniqueConnection);
    m_panesConnected = true;
    m_previewer->setFollowing(true);
    // The first rows start current, as before any choice of the user.
    if (m_libraryModel->rowCount() > 0)
        m_tree->setCurrentIndex(m_libraryModel->index(0, 0));
    if (m_workPadModel->rowCount() > 0)
        m_list->setCurrentIndex(m_workPadModel->index(0, TMRTWorkPadModel::TitleColumn));
}

void Tfrm_MarletMain::disconnectPanes()
{
    m_panesConnected = false;
    m_previewer->setFollowing(false);
    m_libraryModel->Disconnect();
    m_workPadModel->Disconnect();
    // This removes every connection from the store's signals to this window, stylesChanged
    // included.
    disconnect(&m_store, nullptr, this, nullptr);
}

void Tfrm_MarletMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The first preview is drawn once the window is visible (the refresh needs a shown window).
    if (!m_shownOnce) {
        m_shownOnce = true;
        RefreshPreview();
    }
}

void Tfrm_MarletMain::closeEvent(QCloseEvent* event)
{
    // A repeated close request is accepted at once, without repeating the shutdown steps.
    if (m_closing) {
        event->accept();
        return;
    }
    // 1.
    m_closing = true;
    try {
        // 2. A collapsed Library box is reopened so that its real height is saved.
        if (libraryCollapsed())
            setLibraryCollapsed(false);
        // 3. A running in-place edit is written now (the store writes before the call returns);
        // nothing waits for events.
        m_tree->EndEditing();
        m_list->EndEditing();
        // 4.
        disconnectPanes();
        TMarletStore& store = m_store;
        // 5.
        if (store.options().ClearOnExit)
            store.ClearWorkPad();
        // 6. Every change is already written by the store when its call returns; nothing is
        // pending. 7.
        writeDesktop();
    } catch (const EMarletError& e) {
        // A failed step is reported, but the close still goes ahead and is accepted below.
        ufunc_MRTMessages::MessageError(this, e.message());
    }
    // Nothing is drawn any more: a load still running is dropped.
    m_previewer->Stop();
    // 8. The blog manager page, then the search page.
    for (Tfrm_MRT_X_BaseEmbedForm** page : {&m_blogPage, &m_searchPage}) {
        if (*page) {
            (*page)->setAllowClose(true);
            (*page)->close();
            delete *page;
            *page = nullptr;
        }
    }
    event->accept();
}
