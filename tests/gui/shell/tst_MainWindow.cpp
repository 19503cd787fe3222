/*
 * Exercises the real main window over a fresh temporary data folder for each test. Menus, panes,
 * drag and drop, paste, undo, preview and the settings written on close are checked against the
 * store, the models and the preview's last HTML. TestWindows replaces the editor, properties and
 * upload dialogs with recorders, so tests see what would have opened without blocking. Drags
 * bypass the platform's drag loop: dragAndDrop feeds enter, move and drop events straight to a
 * pane's drop handler. Message boxes are answered automatically and recorded, and a test can queue
 * a specific answer first. Some tests run the command-line tool and require the stored item to
 * match its output.
 */
#include "BasePage.h"
#include "CliRunner.h"
#include "ContentPackage.h"
#include "ContentStore.h"
#include "DropConversion.h"
#include "DropMime.h"
#include "DropRecording.h"
#include "IniFile.h"
#include "LastChange.h"
#include "LibraryModel.h"
#include "LibraryPane.h"
#include "MainWindow.h"
#include "MarletError.h"
#include "Messages.h"
#include "NewLinkDialog.h"
#include "NumberAction.h"
#include "PaneDelegate.h"
#include "PreviewController.h"
#include "PreviewView.h"
#include "ShellTestSupport.h"
#include "WindowPlacement.h"
#include "WorkPadModel.h"
#include "WorkPadPane.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QImage>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <functional>
#include <memory>
#include <optional>

using namespace Messages;

namespace {
// A page that counts how the main window drives it.
class TestPage : public BasePage
{
public:
    using BasePage::BasePage;
    // Counts each activation, then calls the base so the page still behaves as a normal embedded
    // page.
    void Activate() override
    {
        ++activations;
        BasePage::Activate();
    }
    // Counts each deactivation the same way, so a test can prove a refused page switch never
    // deactivated the page.
    void Deactivate() override
    {
        ++deactivations;
        BasePage::Deactivate();
    }
    int activations = 0;
    int deactivations = 0;
};

// Builds a QStringList from UTF-8 literals so that expected lists containing typographic quotes or
// accented letters compare correctly. For example, L({"New", "|"}) gives two entries.
QStringList L(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list << QString::fromUtf8(text);
    return list;
}

// The program's windows with the editor, the properties dialog and the upload dialog replaced
// by recorders, and no embedded pages.
class TestWindows : public AppWindows
{
public:
    // Keeps references to two lists owned by the test object. The test object outlives every
    // TestWindows it creates, so the references stay valid.
    TestWindows(const QString& folder, QStringList& edited, QStringList& uploads)
        : AppWindows(folder), m_edited(edited), m_uploads(uploads)
    {
    }
    // Records the title the editor would show and reports that it opened. The done callback is
    // stored rather than called, so the new item keeps the content it was created with.
    bool editHTMLItem(QWidget*, const QString&, const QString& title, const QString& html,
                      EditDone done) override
    {
        m_edited << title;
        // The editor stays open: a new item left without saving would be deleted again.
        Q_UNUSED(html);
        m_openEdits << done;
        return true;
    }
    QList<EditDone> m_openEdits;
    // Runs the test's publish hook on copies of the title and HTML, then reports back at once with
    // whatever the hook left in them. With no hook set, saved is false and the original title and
    // HTML are passed back.
    bool editPublishContent(QWidget*, const QString& title, const QString& html,
                            EditDone done) override
    {
        QString t = title;
        QString h = html;
        const bool saved = publish && publish(t, h);
        done(saved, t, h);
        return true;
    }
    // The properties dialog is reported as not shown.
    bool editItemProperties(QWidget*, ContentStore&, ItemTable, int, DialogDone) override
    {
        return false;
    }
    // Records the file offered for upload, then closes the dialog immediately with an empty
    // result. A test can then compare the offered files in order.
    void openUploadDialog(QWidget*, BlogClient&, const QString& file, UploadClosed done) override
    {
        m_uploads << file;
        done(QString());
    }
    // No search page is created, so the window runs without that embedded page.
    BasePage* createSearchPage(QWidget*, QWidget*, ContentStore&, ItemWindows&) override
    {
        return nullptr;
    }
    // No blog manager page either. pageSwitchingHonoursAllowClose installs its own page in that
    // tab.
    BasePage* createBlogManagerPage(QWidget*, QWidget*, BlogClient&) override { return nullptr; }

    // Stands in for the publish editor. A true result means the user saved, and the hook may
    // rewrite the title and HTML in place.
    std::function<bool(QString& title, QString& html)> publish;

private:
    QStringList& m_edited;
    QStringList& m_uploads;
};

// Lists a menu's entries with each separator written as "|". A menu with New, a separator and Exit
// gives {"New", "|", "Exit"}.
QStringList menuEntries(QMenu* menu)
{
    QStringList entries;
    for (QAction* action : menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("|") : action->text());
    return entries;
}
} // namespace

// Each test gets its own temporary folder from init(), so every open() is a first start unless
// reopen() restarts over the same folder.
class tst_MainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void firstStartLayoutAndDefaults();
    void menusActionsAndHints();
    void libraryFolderCommands();
    void libraryNewHTMLNeedsAFolder();
    void libraryDeleteAsks_data();
    void libraryDeleteAsks();
    void libraryDeleteQuestionDoesNotWait();
    void workPadCommandsAndQuickInfo();
    void dragLibraryItemOntoWorkPad();
    void dragWorkPadRows();
    void dragInsideTreeAndToLibrary();
    void foreignDragDataIsRefused();
    void dropsFromOtherPrograms();
    void dropOnEmptyTreeSpaceIsRefused();
    void dropOfFilesOffersUploads();
    void dropOfPictureAndTextFilesMakesItems();
    void dropOfImageFollowsOption_data();
    void dropOfImageFollowsOption();
    void bitmapWithoutAddressReportsError();
    void renameKeepsSelectionAndScroll();
    void publishKeepsDraftInFocusedFolder();
    void pageSwitchingHonoursAllowClose();
    void previewWindowOffAndOn();
    void closeSequenceWritesDesktop();
    void closeWhileLoadingAndEditing();
    void previewOffSurvivesRestart();
    void packagesAreTakenInByRefresh();
    void writesOfOtherProcessesReachListAndPreview();
    void libraryFoldersLoadWhenOpened();
    void previewRunsNoContentScript();
    void previewLinkClickDoesNotNavigate();
    void unusableDataFolderFailsCreation();
    void pasteIsTheDropOfTheClipboard_data();
    void pasteIsTheDropOfTheClipboard();
    void pasteKeysLeaveTextFieldsAlone();
    void newLinkAsksAddressAndTitle_data();
    void newLinkAsksAddressAndTitle();
    void workPadKeysAndUndo();
    void libraryDeleteAndMoveUndo();
    void markdownFileBecomesHtmlItem();
    void recordedDropsMatchTheCommandLine_data();
    void recordedDropsMatchTheCommandLine();
    void fixLinksMatchesADroppedPage();

private:
    MainWindow& open();
    void reopen();
    // Valid only after open() has built m_parts.
    ContentStore& store() { return *m_parts->store; }
    // The cast holds because open() always installs a TestWindows.
    TestWindows& windows() { return static_cast<TestWindows&>(*m_parts->windows); }
    // The rows selected in the panes: the program's current rows.
    std::optional<StoredItem> selectedLibraryItem()
    {
        // Maps the tree's current index to its row id and reads that row from the store. The test
        // checks the store's copy, not just the model's.
        return store().Item(ItemTable::Library, m_window->libraryModel()->idOf(
                                                    m_window->libraryTree()->currentIndex()));
    }
    std::optional<StoredItem> selectedWorkPadItem()
    {
        // Same for the WorkPad list, by the current row number.
        return store().Item(ItemTable::WorkPad, m_window->workPadModel()->idAt(
                                                    m_window->workPadList()->currentIndex().row()));
    }
    // Asks the model for the index of a row id. Per libraryFoldersLoadWhenOpened, this also reads
    // any unopened folders on the way.
    QModelIndex libraryIndex(int id) { return m_window->libraryModel()->indexOfId(id); }
    QModelIndex workPadIndex(int row)
    {
        return m_window->workPadModel()->index(row, WorkPadModel::TitleColumn);
    }
    int addWorkPad(const QString& title);
    int addLibraryItem(int folder, const QString& title, ItemKind type = ItemKind::Hyperlink);
    QStringList workPadTitles();
    void dragAndDrop(PaneView* target, QMimeData* mime, const QPoint& pos,
                     bool* accepted = nullptr);
    QPoint centerOf(PaneView* view, const QModelIndex& index);
    // The window active and the view focused, as when the user clicked into it.
    void focus(PaneView* view);

    // Recreated by init() and removed by cleanup() after the parts, so the database files are gone
    // only once the store has closed them.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ShellParts> m_parts;
    // Points into m_parts->window and does not own it. It is set to null whenever the parts or the
    // window are released.
    MainWindow* m_window = nullptr;
    // Titles passed to the recorded editor, in call order.
    QStringList m_edited;
    // Files offered for upload, in the order they were offered.
    QStringList m_uploads;
};

void tst_MainWindow::initTestCase()
{
    // Message boxes answer themselves and are recorded, so no test blocks on a question.
    // libraryDeleteQuestionDoesNotWait switches this off for itself.
    SetAutoAnswer(true);
}

void tst_MainWindow::init()
{
    // A fresh folder per test means no ini file or database remains from an earlier test.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_edited.clear();
    m_uploads.clear();
    // The message record is shared by all tests, so it is emptied here. Each test then checks only
    // its own messages.
    ClearShownMessages();
}

void tst_MainWindow::cleanup()
{
    // Closing first runs the window's close sequence, which writes the desktop settings, while
    // every part still exists. The window object itself is released by the ShellParts destructor.
    if (m_window)
        m_window->close();
    m_window = nullptr;
    m_parts.reset();
    // The folder is removed last, after the store has let go of its files.
    m_dir.reset();
}

MainWindow& tst_MainWindow::open()
{
    // The program name given here also names the settings file. closeSequenceWritesDesktop reads
    // "Marlet.ini" from the folder.
    m_parts = std::make_unique<ShellParts>(
        AppFolders::AppPathsForFolder(m_dir->path(), QStringLiteral("Marlet")),
        std::make_unique<TestWindows>(m_dir->path(), m_edited, m_uploads));
    m_window = &m_parts->openWindow();
    m_window->show();
    // A window that is not exposed only produces a warning. Tests that need input wait for
    // activation themselves in focus().
    if (!QTest::qWaitForWindowExposed(m_window))
        qWarning("window not exposed");
    return *m_window;
}

// Closes so the settings are written, then starts over the same m_dir. The second start reads what
// the first one saved.
void tst_MainWindow::reopen()
{
    m_window->close();
    m_window = nullptr;
    m_parts.reset();
    open();
}

int tst_MainWindow::addWorkPad(const QString& title)
{
    NewItemValues values;
    values.ItemType = ItemKind::Hyperlink;
    values.Title = title;
    values.ItemURL = QStringLiteral("https://example.org/") + title;
    values.PreviewText = QStringLiteral("preview of ") + title;
    return store().AddWorkPadItem(-1, -1, values);
}

// A parent of -1 puts the row at the top level, as the ParentID checks elsewhere in this file
// show. Folders go through AddFolder, so the title is their only value.
int tst_MainWindow::addLibraryItem(int folder, const QString& title, ItemKind type)
{
    if (type == ItemKind::Folder)
        return store().AddFolder(folder, title);
    NewItemValues values;
    values.ItemType = type;
    values.Title = title;
    values.ItemURL = QStringLiteral("https://example.org/") + title;
    return store().AddLibraryItem(folder, values);
}

// Returns the model's titles. A mismatch with the store only prints a warning, so a comparison on
// the returned list still reports which side changed.
QStringList tst_MainWindow::workPadTitles()
{
    QStringList titles;
    WorkPadModel* model = m_window->workPadModel();
    for (int row = 0; row < model->rowCount(); ++row)
        titles << model->index(row, WorkPadModel::TitleColumn).data().toString();
    // The model must agree with the store's order.
    QStringList stored;
    for (const StoredItem& item : store().WorkPadItems())
        stored << item.Title;
    if (stored != titles)
        qWarning() << "model" << titles << "store" << stored;
    return titles;
}

// Widget-context shortcuts such as paste and delete fire only when their view has focus, which
// requires an active window. A QVERIFY failing here returns from this helper only, and the failure
// is still recorded for the test.
void tst_MainWindow::focus(PaneView* view)
{
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    view->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), view);
}

// The center of the row's visual rectangle, in the view's viewport coordinates, which are the
// coordinates the drop handler receives.
QPoint tst_MainWindow::centerOf(PaneView* view, const QModelIndex& index)
{
    return view->visualRect(index).center();
}

// Replays a drag as the three events the handler would receive, without starting a platform drag
// loop. The drop is sent only if both enter and move were accepted. The mime data is deleted here,
// so callers pass a new object and must not touch it afterwards.
void tst_MainWindow::dragAndDrop(PaneView* target, QMimeData* mime, const QPoint& pos,
                                 bool* accepted)
{
    // Copy and link are offered as a browser or file manager would offer them.
    const Qt::DropActions actions = Qt::CopyAction | Qt::LinkAction;
    QDragEnterEvent enter(pos, actions, mime, Qt::LeftButton, Qt::NoModifier);
    target->dropHandler()->paneDragEnter(target, &enter);
    QDragMoveEvent move(pos, actions, mime, Qt::LeftButton, Qt::NoModifier);
    target->dropHandler()->paneDragMove(target, &move);
    // A refusal at enter or move counts as a refused drop, matching what the user would see.
    bool ok = enter.isAccepted() && move.isAccepted();
    if (ok) {
        QDropEvent drop(QPointF(pos), actions, mime, Qt::LeftButton, Qt::NoModifier);
        target->dropHandler()->paneDrop(target, &drop);
        ok = drop.isAccepted();
    }
    if (accepted)
        *accepted = ok;
    delete mime;
}

void tst_MainWindow::firstStartLayoutAndDefaults()
{
    MainWindow& w = open();
    QCOMPARE(w.windowTitle(), QStringLiteral("Marlet"));
    // The first window is centred on the screen, at its designed size where that fits.
    const QRect available = w.screen()->availableGeometry();
    // The expected rectangle comes from the same placement rule the program uses, applied to the
    // designed size of 775 by 575 and the screen's available area.
    QCOMPARE(QRect(w.pos(), w.size()), WindowPlacement::firstWindow(available, QSize(775, 575)));
    QVERIFY(available.contains(QRect(w.pos(), w.size())));
    QVERIFY(w.act_ViewPreview->isChecked());
    QVERIFY(w.libraryPane()->act_LibraryShowPreview->isChecked());
    QVERIFY(w.workPadPane()->act_WorkPadShowPreview->isChecked());
    QCOMPARE(w.activePage(), int(MainWindow::PagePreview));
    auto* pages = w.findChild<QTabWidget*>(QStringLiteral("cxpc_Pages"));
    QCOMPARE(pages->tabText(0), QStringLiteral("Preview"));
    QCOMPARE(pages->tabText(1), QStringLiteral("Library Explorer"));
    QCOMPARE(pages->tabText(2), QStringLiteral("Blog Manager"));
    // The left side is as wide as its menu bar needs, at least as designed.
    QVERIFY(w.findChild<QSplitter*>(QStringLiteral("spl_Main"))->sizes().value(0) >= 325);
    // The Library box starts at its designed height of 230 pixels.
    QCOMPARE(w.findChild<QSplitter*>(QStringLiteral("spl_LibraryWorkPad"))->sizes().value(0), 230);
    // All seven menus fit the menu bar at the first start's left width, "&Help" included.
    auto* menuBar = w.findChild<QMenuBar*>(QStringLiteral("dxBar_MainMenu"));
    QVERIFY(menuBar);
    const QList<QAction*> menus = menuBar->actions();
    // Seven menus: File, Edit, Library, WorkPad, Publish, View and Help, as listed in
    // menusActionsAndHints.
    QCOMPARE(menus.size(), 7);
    for (QAction* menu : menus)
        QVERIFY2(!menuBar->actionGeometry(menu).isEmpty() &&
                     menuBar->rect().contains(menuBar->actionGeometry(menu)),
                 qPrintable(menu->text()));
    // Qt adds this extension button when menus overflow the bar. If it is absent or hidden,
    // nothing was pushed out.
    auto* more = menuBar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    QVERIFY(!more || !more->isVisible());

    // One top-level folder; neither pane marked; the empty WorkPad shows the quick information.
    LibraryModel* library = w.libraryModel();
    QCOMPARE(library->rowCount(), 1);
    QCOMPARE(library->index(0, 0).data().toString(), QStringLiteral("New Folder"));
    QCOMPARE(library->typeOf(library->index(0, 0)), ItemKind::Folder);
    QVERIFY(!w.libraryHasShadow());
    QVERIFY(!w.workPadHasShadow());
    // The preview loads asynchronously, so QTRY waits until the quick information is actually
    // showing.
    QTRY_VERIFY(w.previewControl()->showsQuickInfo());
    QTRY_COMPARE(w.previewControl()->url(), PreviewView::QuickInfoUrl());
    QCOMPARE(w.previewControl()->objectName(), QStringLiteral("DHTMLEdit"));
    // Both folders are created at the first start, even with no content yet.
    QVERIFY(QFileInfo::exists(m_dir->filePath(QStringLiteral("Data"))));
    QVERIFY(QFileInfo::exists(m_dir->filePath(QStringLiteral("DropData"))));
}

void tst_MainWindow::menusActionsAndHints()
{
    MainWindow& w = open();
    // Menus are looked up by object name, including the popup menus that are not in the menu bar.
    auto menu = [&](const char* name) { return w.findChild<QMenu*>(QString::fromLatin1(name)); };
    QCOMPARE(menuEntries(menu("mnu_File")),
             L({"New HTML Item", "|", "Configure Marlet...", "Edit Publishers...", "Edit Styles...",
                "|", "Exit"}));
    QCOMPARE(menuEntries(menu("mnu_Edit")), L({"&Undo", "|", "&Paste", "New &Link..."}));
    QCOMPARE(menuEntries(menu("mnu_Library")),
             L({"New", "Paste", "|", "Edit...", "Rename", "Delete Selected", "|", "Properties...",
                "|", "Tree", "|", "Show Preview", "Preview Lines"}));
    QCOMPARE(menuEntries(menu("mnu_LibraryNew")),
             L({"New HTML Item", "New Link...", "Add Root Folder", "Add Sub Folder"}));
    QCOMPARE(menuEntries(menu("mnu_LibraryTree")),
             L({"Expand All", "Collapse All", "Expand Branch", "Collapse Branch"}));
    QCOMPARE(
        menuEntries(menu("mnu_WorkPad")),
        L({"New HTML Item", "New Link...", "Paste", "|", "Edit...", "Rename", "Delete Selected",
           "Clear WorkPad", "|", "Properties...", "|", "Show Preview", "Preview Lines"}));
    QCOMPARE(menuEntries(menu("mnu_Publish")),
             L({"Publish...", "Upload File...", "|", "Edit Publishers...", "|", "Content Style",
                "Edit Styles..."}));
    QCOMPARE(menuEntries(menu("mnu_View")), L({"Preview Window"}));
    QCOMPARE(menuEntries(menu("mnu_Help")), L({"About...", "Quick Info"}));
    // The popup menus carry the same entries as their menus.
    QCOMPARE(menuEntries(menu("pop_Library")), menuEntries(menu("mnu_Library")));
    QCOMPARE(menuEntries(menu("pop_WorkPad")), menuEntries(menu("mnu_WorkPad")));

    // The keys: Ctrl+N and Ctrl+Z for the window; paste, open and delete on the panes' views
    // only, so that text fields keep theirs. Every captioned action has a hint.
    WorkPadPane* pad = w.workPadPane();
    LibraryPane* lib = w.libraryPane();
    const QList<QKeySequence> pasteKeys{QKeySequence(Qt::CTRL | Qt::Key_V),
                                        QKeySequence(Qt::SHIFT | Qt::Key_Insert)};
    const QList<QKeySequence> openKeys{QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)};
    const QList<QKeySequence> deleteKeys{QKeySequence(QKeySequence::Delete)};
    const QHash<QAction*, QList<QKeySequence>> keyed{
        {pad->act_WorkPadNewHTML, {QKeySequence(Qt::CTRL | Qt::Key_N)}},
        {w.act_EditUndo, {QKeySequence(Qt::CTRL | Qt::Key_Z)}},
        {w.act_EditPaste, pasteKeys},
        {pad->act_WorkPadPaste, pasteKeys},
        {lib->act_LibraryPaste, pasteKeys},
        {pad->act_WorkPadEdit, openKeys},
        {lib->act_LibraryEdit, openKeys},
        {pad->act_WorkPadDelete, deleteKeys},
        {lib->act_LibraryDelete, deleteKeys}};
    // Every action whose name starts with act_ must carry exactly the shortcuts listed in keyed.
    // QHash::value gives an empty list for any action not listed, so any other action must have no
    // shortcut at all.
    for (QAction* action : w.findChildren<QAction*>()) {
        if (action->objectName().startsWith(QStringLiteral("act_"))) {
            QCOMPARE(action->shortcuts(), keyed.value(action));
            QVERIFY2(!action->property("hint").toString().isEmpty(),
                     qPrintable(action->objectName()));
        }
    }
    // A WidgetShortcut added to the list view fires only while the list has focus. This is why
    // pasteKeysLeaveTextFieldsAlone can paste into a line edit.
    for (QAction* action : {pad->act_WorkPadPaste, pad->act_WorkPadEdit, pad->act_WorkPadDelete})
        QVERIFY(action->shortcutContext() == Qt::WidgetShortcut &&
                w.workPadList()->actions().contains(action));
    QCOMPARE(w.workPadPane()->act_WorkPadNewHTML->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    // The hint strings are compared literally, including their separator.
    QCOMPARE(w.libraryPane()->act_LibraryEdit->property("hint").toString(),
             QStringLiteral("Edit...|Edit..."));
    QCOMPARE(w.workPadPane()->act_WorkPadPublish->property("hint").toString(),
             QStringLiteral("Publish"));

    // The Preview Lines boxes drive the panes at once.
    auto* lines = w.findChild<NumberAction*>(QStringLiteral("cxse_WorkPadPreviewLines"));
    // Setting the box changes the delegate at once, with no apply step.
    lines->setValue(2);
    QCOMPARE(w.workPadList()->paneDelegate()->previewLines(), 2);
    // A value of 42 is clamped, and the delegate takes at most 10 lines.
    lines->setValue(42);
    QCOMPARE(w.workPadList()->paneDelegate()->previewLines(), 10);
}

void tst_MainWindow::libraryFolderCommands()
{
    MainWindow& w = open();
    // The first start creates one top-level folder, and its id is the parent for the rows added
    // here.
    const int root = w.libraryModel()->idOf(w.libraryModel()->index(0, 0));
    const int item = addLibraryItem(root, QStringLiteral("Link"));

    // Sub folder with an item focused: the item's folder receives it.
    w.libraryTree()->setCurrentIndex(libraryIndex(item));
    // With an item current, Add Sub Folder uses the item's folder. The root then holds the link
    // and the new folder, so it has 2 rows.
    w.libraryPane()->act_LibraryAddFolder->trigger();
    QCOMPARE(w.libraryModel()->rowCount(libraryIndex(root)), 2);
    const int sub = w.libraryModel()->idOf(w.libraryTree()->currentIndex());
    QCOMPARE(w.libraryModel()->parentIdOf(libraryIndex(sub)), root);
    // The last command used becomes the New button's default.
    QCOMPARE(w.libraryPane()->newDefault(), w.libraryPane()->act_LibraryAddFolder);
    // Folders sort before items.
    QCOMPARE(w.libraryModel()->index(0, 0, libraryIndex(root)), libraryIndex(sub));

    // Sub folder with nothing focused: a top-level folder.
    w.libraryTree()->setCurrentIndex(QModelIndex());
    w.libraryPane()->act_LibraryAddFolder->trigger();
    // With no current row, Add Sub Folder behaves like a root folder: 1 top-level row becomes 2.
    QCOMPARE(w.libraryModel()->rowCount(), 2);

    w.libraryPane()->act_LibraryAddRootFolder->trigger();
    QCOMPARE(w.libraryModel()->rowCount(), 3);
    QCOMPARE(w.libraryPane()->newDefault(), w.libraryPane()->act_LibraryAddRootFolder);
    // The toolbar button follows the same default as the pane.
    QCOMPARE(w.findChild<QToolButton*>(QStringLiteral("dxBarButton_LibraryNew"))->defaultAction(),
             w.libraryPane()->act_LibraryAddRootFolder);

    // New HTML Item in a folder opens the editor on the new item.
    w.libraryTree()->setCurrentIndex(libraryIndex(sub));
    w.libraryPane()->act_LibraryNewHTML->trigger();
    // The recorder saw one editor open, titled with the new item's default title.
    QCOMPARE(m_edited, L({"New HTML Item"}));
    const auto created = selectedLibraryItem();
    QVERIFY(created);
    QCOMPARE(created->ParentID, sub);
    // The new item starts as an empty HTML document.
    QCOMPARE(created->HTMLContent, QStringLiteral("<HTML><HEAD></HEAD><BODY></BODY></HTML>"));
    QCOMPARE(w.libraryPane()->newDefault(), w.libraryPane()->act_LibraryNewHTML);
}

void tst_MainWindow::libraryNewHTMLNeedsAFolder()
{
    MainWindow& w = open();
    // A top-level item has no folder, so it gives New HTML Item nowhere to go.
    const int topItem = addLibraryItem(-1, QStringLiteral("Top item"));
    const int before = store().LibraryItems().size();
    w.libraryTree()->setCurrentIndex(QModelIndex());
    // First case: nothing current.
    w.libraryPane()->act_LibraryNewHTML->trigger();
    w.libraryTree()->setCurrentIndex(libraryIndex(topItem));
    // Second case: the current row is a top-level item, whose target folder is -1.
    QCOMPARE(w.libraryPane()->TargetFolderOf(libraryIndex(topItem)), -1);
    w.libraryPane()->act_LibraryNewHTML->trigger();
    // Neither case adds a row or opens the editor.
    QCOMPARE(store().LibraryItems().size(), before);
    QVERIFY(m_edited.isEmpty());
}

void tst_MainWindow::libraryDeleteAsks_data()
{
    // withChild adds one item under the root folder before deleting it. rowsLeft counts all
    // Library rows afterwards.
    QTest::addColumn<bool>("withChild");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("rowsLeft");
    // The question names the row.
    const QString item = QStringLiteral("Delete “New Folder”?");
    const QString folder = QStringLiteral("Delete the folder “New Folder” and everything in it?");
    QTest::newRow("empty folder, yes") << false << int(QMessageBox::Yes) << item << 0;
    QTest::newRow("folder with child, yes") << true << int(QMessageBox::Yes) << folder << 0;
    // Answering No keeps the folder and its child, so 2 rows remain. Cancel on an empty folder
    // keeps 1.
    QTest::newRow("folder with child, no") << true << int(QMessageBox::No) << folder << 2;
    QTest::newRow("empty folder, cancel") << false << int(QMessageBox::Cancel) << item << 1;
}

void tst_MainWindow::libraryDeleteAsks()
{
    QFETCH(bool, withChild);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(int, rowsLeft);
    MainWindow& w = open();
    const int root = w.libraryModel()->idOf(w.libraryModel()->index(0, 0));
    if (withChild)
        addLibraryItem(root, QStringLiteral("Child"));
    w.libraryTree()->setCurrentIndex(libraryIndex(root));
    // The next question gets this answer instead of the automatic one.
    QueueMessageAnswer(QMessageBox::StandardButton(answer));
    w.libraryPane()->act_LibraryDelete->trigger();
    // Exactly one question is asked, and it names the row and whether it is a folder with
    // contents.
    QCOMPARE(ShownMessages().size(), 1);
    QCOMPARE(ShownMessages().first().text, question);
    QCOMPARE(ShownMessages().first().kind, MessageKind::Confirmation);
    QCOMPARE(int(store().LibraryItems().size()), rowsLeft);
}

// The question stays open while the program goes on; the answer deletes the row that was
// selected when it was asked, even when the selection moved meanwhile.
void tst_MainWindow::libraryDeleteQuestionDoesNotWait()
{
    // Restores automatic answers on every way out of the test, including an early return from a
    // failed check. Otherwise later tests would wait on real boxes.
    struct AnswersAgain
    {
        ~AnswersAgain() { SetAutoAnswer(true); }
    } answersAgain;
    MainWindow& w = open();
    const int root = w.libraryModel()->idOf(w.libraryModel()->index(0, 0));
    const int doomed = addLibraryItem(root, QStringLiteral("Doomed"));
    const int kept = addLibraryItem(root, QStringLiteral("Kept"));
    w.libraryTree()->setCurrentIndex(libraryIndex(doomed));
    // From here the question is a real, visible message box.
    SetAutoAnswer(false);
    // Triggering returns while the box is still open, so the store still holds the row just after
    // this.
    w.libraryPane()->act_LibraryDelete->trigger();
    QMessageBox* box = nullptr;
    // The box is found among the visible top-level widgets, because the test has no direct handle
    // to it.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* candidate = qobject_cast<QMessageBox*>(top); candidate && top->isVisible())
            box = candidate;
    }
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("Delete “Doomed”?"));
    QVERIFY(store().Item(ItemTable::Library, doomed));
    // The selection moves to another row before the answer. The answer must still apply to the row
    // selected when the question was asked.
    w.libraryTree()->setCurrentIndex(libraryIndex(kept));
    box->button(QMessageBox::Yes)->click();
    // The deletion follows the click through the event loop, hence the wait.
    QTRY_VERIFY(!store().Item(ItemTable::Library, doomed));
    QVERIFY(store().Item(ItemTable::Library, kept));
}

void tst_MainWindow::workPadCommandsAndQuickInfo()
{
    MainWindow& w = open();
    // New HTML Item on the WorkPad adds a row and opens the recorded editor. The preview then
    // leaves the quick information and renders the row.
    w.workPadPane()->act_WorkPadNewHTML->trigger();
    QCOMPARE(m_edited, L({"New HTML Item"}));
    QCOMPARE(w.workPadModel()->rowCount(), 1);
    QTRY_VERIFY(!w.previewControl()->showsQuickInfo());
    QVERIFY(!w.previewControl()->lastHtml().isEmpty());

    addWorkPad(QStringLiteral("second"));
    w.workPadList()->setCurrentIndex(workPadIndex(0));
    // Deleting row 0 leaves only "second".
    w.workPadPane()->act_WorkPadDelete->trigger();
    QCOMPARE(workPadTitles(), L({"second"}));
    // No confirmation for WorkPad deletions.
    QVERIFY(ShownMessages().isEmpty());

    // Clearing empties the WorkPad, and the empty WorkPad brings the quick information back.
    w.workPadPane()->act_WorkPadClear->trigger();
    QCOMPARE(w.workPadModel()->rowCount(), 0);
    QVERIFY(w.previewControl()->showsQuickInfo());
}

void tst_MainWindow::dragLibraryItemOntoWorkPad()
{
    MainWindow& w = open();
    const int root = w.libraryModel()->idOf(w.libraryModel()->index(0, 0));
    const int link = addLibraryItem(root, QStringLiteral("from library"));
    addWorkPad(QStringLiteral("one"));
    addWorkPad(QStringLiteral("two"));
    // Expanded so that every Library row has an index and a place in the tree.
    w.libraryTree()->expandAll();

    // Onto the first row: the copy becomes the second row.
    dragAndDrop(w.workPadList(), w.libraryModel()->mimeData({libraryIndex(link)}),
                centerOf(w.workPadList(), workPadIndex(0)));
    QCOMPARE(workPadTitles(), L({"one", "from library", "two"}));
    // Below the last row: at the end.
    dragAndDrop(w.workPadList(), w.libraryModel()->mimeData({libraryIndex(link)}),
                QPoint(10, w.workPadList()->viewport()->height() - 2));
    QCOMPARE(workPadTitles().last(), QStringLiteral("from library"));
    // The copy keeps the id of the Library row it came from.
    QCOMPARE(store().WorkPadItems().last().LibraryID, link);

    // A folder is refused while dragging.
    bool accepted = true;
    // Folders cannot go onto the WorkPad, and the refusal happens already while dragging.
    dragAndDrop(w.workPadList(), w.libraryModel()->mimeData({libraryIndex(root)}),
                centerOf(w.workPadList(), workPadIndex(0)), &accepted);
    QVERIFY(!accepted);
    // Four rows: "one" and "two" plus the two copies.
    QCOMPARE(w.workPadModel()->rowCount(), 4);
}

void tst_MainWindow::dragWorkPadRows()
{
    MainWindow& w = open();
    for (const char* title : {"a", "b", "c"})
        addWorkPad(QString::fromLatin1(title));
    // The id of "c", to check that the moved row is the one left current.
    const int idC = w.workPadModel()->idAt(2);
    // The last row onto the first row: it becomes the first.
    dragAndDrop(w.workPadList(), w.workPadModel()->mimeData({workPadIndex(2)}),
                centerOf(w.workPadList(), workPadIndex(0)));
    QCOMPARE(workPadTitles(), L({"c", "a", "b"}));
    QCOMPARE(w.workPadModel()->idAt(w.workPadList()->currentIndex().row()), idC);
    // A row dropped below the last row moves to the end.
    dragAndDrop(w.workPadList(), w.workPadModel()->mimeData({workPadIndex(0)}),
                QPoint(10, w.workPadList()->viewport()->height() - 2));
    QCOMPARE(workPadTitles(), L({"a", "b", "c"}));
}

void tst_MainWindow::dragInsideTreeAndToLibrary()
{
    MainWindow& w = open();
    LibraryModel* model = w.libraryModel();
    const int root = model->idOf(model->index(0, 0));
    // A second top-level folder to move into. The tree's first folder stays the source.
    const int target = addLibraryItem(-1, QStringLiteral("Target"), ItemKind::Folder);
    const int item = addLibraryItem(root, QStringLiteral("Moving"));
    const int topItem = addLibraryItem(-1, QStringLiteral("Top item"));
    w.libraryTree()->expandAll();

    // An item onto an item is refused; onto a folder's title it moves there.
    bool accepted = true;
    // Dropping on an item is refused inside the tree.
    dragAndDrop(w.libraryTree(), model->mimeData({libraryIndex(item)}),
                centerOf(w.libraryTree(), libraryIndex(topItem)), &accepted);
    QVERIFY(!accepted);
    dragAndDrop(w.libraryTree(), model->mimeData({libraryIndex(item)}),
                centerOf(w.libraryTree(), libraryIndex(target)), &accepted);
    QVERIFY(accepted);
    QCOMPARE(model->parentIdOf(libraryIndex(item)), target);
    QCOMPARE(store().Item(ItemTable::Library, item)->ParentID, target);
    // A folder cannot go below itself.
    const int inner = addLibraryItem(target, QStringLiteral("Inner"), ItemKind::Folder);
    w.libraryTree()->expandAll();
    // "Inner" lies below "Target", so the move would put the folder inside itself. It is refused,
    // and Target stays at the top level.
    dragAndDrop(w.libraryTree(), model->mimeData({libraryIndex(target)}),
                centerOf(w.libraryTree(), libraryIndex(inner)), &accepted);
    QVERIFY(!accepted);
    QCOMPARE(model->parentIdOf(libraryIndex(target)), -1);

    // WorkPad row onto a folder: copied into it; onto a top-level item: "Unable to copy to root."
    addWorkPad(QStringLiteral("pad row"));
    // A WorkPad row dropped onto a folder is copied into it. "Moving" has already left the root
    // folder, so the copy is its only child.
    dragAndDrop(w.libraryTree(), w.workPadModel()->mimeData({workPadIndex(0)}),
                centerOf(w.libraryTree(), libraryIndex(root)));
    QCOMPARE(model->rowCount(libraryIndex(root)), 1);
    QCOMPARE(model->index(0, 0, libraryIndex(root)).data().toString(), QStringLiteral("pad row"));
    const int before = store().LibraryItems().size();
    // The same drop onto a top-level item has no folder to go into. An error is shown and nothing
    // is stored.
    dragAndDrop(w.libraryTree(), w.workPadModel()->mimeData({workPadIndex(0)}),
                centerOf(w.libraryTree(), libraryIndex(topItem)));
    QCOMPARE(int(store().LibraryItems().size()), before);
    QCOMPARE(ShownMessages().last().text, QStringLiteral("Unable to copy to root."));
    QCOMPARE(ShownMessages().last().kind, MessageKind::Error);
}

void tst_MainWindow::foreignDragDataIsRefused()
{
    MainWindow& w = open();
    addWorkPad(QStringLiteral("a"));
    // Our internal format from somewhere else (no matching token) is neither a row nor content.
    auto* mime = new QMimeData;
    // The payload uses the internal format but carries no matching token, so it is read neither as
    // a row to move nor as content to convert.
    mime->setData(LibraryModel::kMimeType, "W:1:forged");
    bool accepted = true;
    dragAndDrop(w.workPadList(), mime, centerOf(w.workPadList(), workPadIndex(0)), &accepted);
    QVERIFY(!accepted);
    QCOMPARE(w.workPadModel()->rowCount(), 1);
}

void tst_MainWindow::dropsFromOtherPrograms()
{
    MainWindow& w = open();
    LibraryModel* model = w.libraryModel();
    const int root = model->idOf(model->index(0, 0));
    const int sub = addLibraryItem(root, QStringLiteral("Sub"), ItemKind::Folder);
    const int inSub = addLibraryItem(sub, QStringLiteral("In sub"));
    const int topItem = addLibraryItem(-1, QStringLiteral("Top item"));
    for (const char* title : {"one", "two", "three"})
        addWorkPad(QString::fromLatin1(title));

    // Each drop gets its own new mime object, because dragAndDrop deletes what it is given.
    auto linkMime = [](const QString& url) {
        auto* mime = new QMimeData;
        mime->setUrls({QUrl(url)});
        return mime;
    };

    // Hovering over a collapsed folder expands it.
    w.libraryTree()->collapseAll();
    QVERIFY(!w.libraryTree()->isExpanded(libraryIndex(root)));
    {
        QMimeData* mime = linkMime(QStringLiteral("https://example.org/hover"));
        const QPoint pos = centerOf(w.libraryTree(), libraryIndex(root));
        // Only a move event is sent, so the folder must expand from hovering alone.
        QDragMoveEvent move(pos, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        w.libraryTree()->dropHandler()->paneDragMove(w.libraryTree(), &move);
        QVERIFY(move.isAccepted());
        QVERIFY(w.libraryTree()->isExpanded(libraryIndex(root)));
        delete mime;
    }
    w.libraryTree()->expandAll();

    // A link dropped onto an item goes into that item's folder; onto a top-level item, top level.
    dragAndDrop(w.libraryTree(), linkMime(QStringLiteral("https://example.org/a")),
                centerOf(w.libraryTree(), libraryIndex(inSub)));
    QCOMPARE(model->rowCount(libraryIndex(sub)), 2);
    // The pane that took the drop is marked. The first start showed neither pane marked.
    QVERIFY(w.libraryHasShadow());
    const auto added = selectedLibraryItem();
    QVERIFY(added);
    QCOMPARE(added->ParentID, sub);
    QCOMPARE(added->ItemType, ItemKind::Hyperlink);
    QCOMPARE(added->ItemURL, QStringLiteral("https://example.org/a"));
    // A top-level item has no folder, so the link goes to the top level and its ParentID is -1.
    dragAndDrop(w.libraryTree(), linkMime(QStringLiteral("https://example.org/b")),
                centerOf(w.libraryTree(), libraryIndex(topItem)));
    QCOMPARE(selectedLibraryItem()->ParentID, -1);

    // HTML onto the second of three WorkPad rows becomes the third row.
    auto* html = new QMimeData;
    html->setHtml(QStringLiteral("<p>Dropped <b>words</b></p>"));
    html->setText(QStringLiteral("Dropped words"));
    // Dropped onto row 1 ("two"), the new row lands after it at index 2, and "three" moves to
    // index 3.
    dragAndDrop(w.workPadList(), html, centerOf(w.workPadList(), workPadIndex(1)));
    QVERIFY(w.workPadHasShadow());
    const QList<StoredItem> rows = store().WorkPadItems(true);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[2].ItemType, ItemKind::HTML);
    QVERIFY(rows[2].HTMLContent.contains(QStringLiteral("<p>Dropped <b>words</b></p>")));
    // Content from another program has no Library row, and it is stored as modified.
    QCOMPARE(rows[2].LibraryID, -1);
    QCOMPARE(rows[2].IsModified, 1);
    QCOMPARE(rows[3].Title, QStringLiteral("three"));
    // Below the last row: appended.
    dragAndDrop(w.workPadList(), linkMime(QStringLiteral("https://example.org/end")),
                QPoint(10, w.workPadList()->viewport()->height() - 2));
    QCOMPARE(store().WorkPadItems().last().ItemURL, QStringLiteral("https://example.org/end"));
    // The preview is rendered again after the drop and includes the new link.
    QVERIFY(w.previewControl()->lastHtml().contains(QStringLiteral("https://example.org/end")));
}

void tst_MainWindow::dropOnEmptyTreeSpaceIsRefused()
{
    MainWindow& w = open();
    const int before = store().LibraryItems().size();
    auto* mime = new QMimeData;
    mime->setText(QStringLiteral("plain words"));
    bool accepted = true;
    // Empty space in the tree has no folder to receive anything, so even plain text is refused.
    dragAndDrop(w.libraryTree(), mime, QPoint(10, w.libraryTree()->viewport()->height() - 2),
                &accepted);
    QVERIFY(!accepted);
    QCOMPARE(int(store().LibraryItems().size()), before);
}

void tst_MainWindow::dropOfFilesOffersUploads()
{
    MainWindow& w = open();
    // Files that are neither pictures nor pages nor text are offered for upload.
    QFile a(m_dir->filePath(QStringLiteral("a.zip")));
    QFile b(m_dir->filePath(QStringLiteral("b.pdf")));
    QVERIFY(a.open(QIODevice::WriteOnly) && b.open(QIODevice::WriteOnly));
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(a.fileName()), QUrl::fromLocalFile(b.fileName())});
    // The point 10,10 lies in the empty WorkPad.
    dragAndDrop(w.workPadList(), mime, QPoint(10, 10));
    // The drop itself stores nothing and opens no upload (no network call while the other
    // program waits for the drop to end); the uploads are offered right after it returned.
    QVERIFY(m_uploads.isEmpty());
    QCOMPARE(w.workPadModel()->rowCount(), 0);
    // The offers arrive through the event loop after the drop returned, one per file, in the order
    // they were dropped.
    QTRY_COMPARE(m_uploads, QStringList({a.fileName(), b.fileName()}));
    QCOMPARE(w.workPadModel()->rowCount(), 0);
}

void tst_MainWindow::dropOfPictureAndTextFilesMakesItems()
{
    MainWindow& w = open();
    QFile text(m_dir->filePath(QStringLiteral("notes.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("Plain words");
    text.close();
    QImage pixels(4, 3, QImage::Format_RGB32);
    pixels.fill(Qt::red);
    // An accented file name checks that local paths with non-ASCII letters are read.
    const QString picture = m_dir->filePath(QStringLiteral("crème.png"));
    QVERIFY(pixels.save(picture));
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(text.fileName()), QUrl::fromLocalFile(picture)});
    dragAndDrop(w.workPadList(), mime, QPoint(10, 10));
    // Two rows, in the order of the dropped files: the text file as an HTML item and the picture
    // as an image link. No upload is offered for either.
    QTRY_COMPARE(w.workPadModel()->rowCount(), 2);
    QVERIFY(m_uploads.isEmpty());
    const QList<StoredItem> items = store().WorkPadItems(true);
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(0).ItemType, ItemKind::HTML);
    QVERIFY(items.at(0).HTMLContent.contains(QLatin1String("Plain words")));
    QCOMPARE(items.at(1).ItemType, ItemKind::ImageLink);
}

void tst_MainWindow::dropOfImageFollowsOption_data()
{
    QTest::addColumn<int>("response");
    // The option's value is stored in the item. The preview checks below link 0 to an IMG element
    // and 1 to none.
    QTest::newRow("as image") << 0;
    QTest::newRow("as link") << 1;
}

void tst_MainWindow::dropOfImageFollowsOption()
{
    QFETCH(int, response);
    MainWindow& w = open();
    RenderOptions options = store().options();
    // The option is set through the store before the drop, which reads it when converting.
    options.ImgDropResponse = response;
    store().setOptions(options);
    auto* mime = new QMimeData;
    // A picture dragged out of a browser: the bitmap comes with the page's IMG element.
    mime->setImageData(QImage(4, 4, QImage::Format_RGB32));
    // The address comes from the IMG element's src, not from the bitmap.
    mime->setHtml(QStringLiteral("<img src=\"https://example.org/pic.png\" alt=\"A picture\">"));
    dragAndDrop(w.workPadList(), mime, QPoint(10, 10));
    const auto item = selectedWorkPadItem();
    QVERIFY(item);
    QCOMPARE(item->ItemType, ItemKind::ImageLink);
    QCOMPARE(item->ItemURL, QStringLiteral("https://example.org/pic.png"));
    QCOMPARE(item->ShowIMGAsAnchor, response);
    const QString html = w.previewControl()->lastHtml();
    // Only the image form shows the picture in the preview.
    QCOMPARE(html.contains(QStringLiteral("<IMG"), Qt::CaseInsensitive), response == 0);
}

void tst_MainWindow::bitmapWithoutAddressReportsError()
{
    MainWindow& w = open();
    auto* mime = new QMimeData;
    // A bitmap with no HTML gives no address to link to.
    mime->setImageData(QImage(4, 4, QImage::Format_RGB32));
    dragAndDrop(w.workPadList(), mime, QPoint(10, 10));
    // No row is added, and the error names the reason.
    QCOMPARE(w.workPadModel()->rowCount(), 0);
    QCOMPARE(ShownMessages().last().text,
             QStringLiteral("Embedded bitmaps not currently supported."));
}

void tst_MainWindow::renameKeepsSelectionAndScroll()
{
    MainWindow& w = open();
    // Sixty rows, zero-padded to two digits ("row 00" to "row 59"), so the list is long enough to
    // scroll.
    for (int i = 0; i < 60; ++i)
        addWorkPad(QStringLiteral("row %1").arg(i, 2, 10, QLatin1Char('0')));
    PaneView* list = w.workPadList();
    list->setCurrentIndex(workPadIndex(40));
    // Row 40 is placed at the top, which needs a scroll value above 0.
    list->scrollTo(workPadIndex(40), QAbstractItemView::PositionAtTop);
    const int scroll = list->verticalScrollBar()->value();
    QVERIFY(scroll > 0);
    const int current = w.workPadModel()->idAt(40);
    // A model reset would drop the selection and the scroll position, so no reset may happen.
    QSignalSpy resets(w.workPadModel(), &QAbstractItemModel::modelReset);

    // In-place rename of another row: selection and scroll stay, nothing is reset.
    QVERIFY(w.workPadModel()->setData(workPadIndex(3), QStringLiteral("renamed")));
    QCOMPARE(workPadIndex(3).data().toString(), QStringLiteral("renamed"));
    QCOMPARE(w.workPadModel()->idAt(list->currentIndex().row()), current);
    QCOMPARE(list->verticalScrollBar()->value(), scroll);
    // A move above the visible rows keeps the view on them (the moved row becomes current).
    store().MoveWorkPadItem(w.workPadModel()->idAt(0), 2);
    QCOMPARE(w.workPadModel()->idAt(1), store().WorkPadItems().at(1).UniqueID);
    QCOMPARE(resets.count(), 0);

    // The tree keeps its current node across a rename that re-sorts it.
    LibraryModel* model = w.libraryModel();
    const int root = model->idOf(model->index(0, 0));
    const int b = addLibraryItem(root, QStringLiteral("b"));
    addLibraryItem(root, QStringLiteral("c"));
    w.libraryTree()->setCurrentIndex(libraryIndex(b));
    QSignalSpy treeResets(model, &QAbstractItemModel::modelReset);
    // Renaming "b" to "z" sorts it after "c", so it moves from row 0 to row 1. It stays current,
    // and the title reaches the store.
    QVERIFY(model->setData(libraryIndex(b), QStringLiteral("z")));
    QCOMPARE(model->idOf(w.libraryTree()->currentIndex()), b);
    QCOMPARE(libraryIndex(b).row(), 1);
    QCOMPARE(store().Item(ItemTable::Library, b)->Title, QStringLiteral("z"));
    QCOMPARE(treeResets.count(), 0);
}

void tst_MainWindow::publishKeepsDraftInFocusedFolder()
{
    MainWindow& w = open();
    int reviews = 0;
    // Simulates the publish editor closing with "Save as Draft" after the user changed the title
    // and text.
    windows().publish = [&](QString& title, QString& html) {
        ++reviews;
        title = QStringLiteral("Draft post");
        html = QStringLiteral("<HTML><BODY><p>Edited words of the post</p></BODY></HTML>");
        return true; // left with "Save as Draft"
    };
    addWorkPad(QStringLiteral("first"));
    const QList<StoredItem> padBefore = store().WorkPadItems();
    const int root = w.libraryModel()->idOf(w.libraryModel()->index(0, 0));
    const int item = addLibraryItem(root, QStringLiteral("Inside"));

    // With an item focused the draft goes into the item's folder.
    w.libraryTree()->setCurrentIndex(libraryIndex(item));
    // With an item current, the draft goes into that item's folder, the root folder.
    w.workPadPane()->act_WorkPadPublish->trigger();
    QCOMPARE(reviews, 1);
    std::optional<StoredItem> draft;
    // The draft is found by its new title, because publishing gives back no id.
    for (const StoredItem& row : store().LibraryItems())
        if (row.Title == QStringLiteral("Draft post"))
            draft = row;
    QVERIFY(draft);
    QCOMPARE(draft->Title, QStringLiteral("Draft post"));
    QCOMPARE(draft->ParentID, root);
    QCOMPARE(draft->ItemType, ItemKind::HTML);
    // The preview text is taken from the edited HTML, not from the WorkPad row.
    QVERIFY(draft->PreviewText.contains(QStringLiteral("Edited words")));

    // Without a focused node nothing is stored; the WorkPad is never changed.
    const int libraryRows = store().LibraryItems().size();
    // With nothing current, the editor is still shown (reviews becomes 2), but the draft has no
    // folder and is not stored.
    w.libraryTree()->setCurrentIndex(QModelIndex());
    w.workPadPane()->act_WorkPadPublish->trigger();
    QCOMPARE(reviews, 2);
    QCOMPARE(int(store().LibraryItems().size()), libraryRows);
    QCOMPARE(store().WorkPadItems().size(), padBefore.size());
    // The hook captures the local counter by reference, so it is cleared before the counter goes
    // out of scope.
    windows().publish = nullptr;
}

void tst_MainWindow::pageSwitchingHonoursAllowClose()
{
    MainWindow& w = open();
    auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("cxpc_Pages"));
    // The test page takes the Blog Manager tab, which TestWindows leaves without a page.
    auto* page = new TestPage(&w, tabs->widget(MainWindow::PageBlogManager));
    w.setEmbeddedPage(MainWindow::PageBlogManager, page);
    QVERIFY(page->embedded());

    // Switching to the page activates it once.
    QVERIFY(w.SetActivePage(MainWindow::PageBlogManager));
    QCOMPARE(page->activations, 1);
    // While the page refuses to close, leaving it by SetActivePage fails.
    page->setAllowClose(false);
    QVERIFY(!w.SetActivePage(MainWindow::PagePreview));
    // The tab bar cannot leave the page either.
    tabs->setCurrentIndex(MainWindow::PageLibraryExplorer);
    QCOMPARE(tabs->currentIndex(), int(MainWindow::PageBlogManager));
    QCOMPARE(w.activePage(), int(MainWindow::PageBlogManager));
    QCOMPARE(page->deactivations, 0);

    page->setAllowClose(true);
    // A row added while another page is active is only rendered once the Preview page is active
    // again.
    addWorkPad(QStringLiteral("shown"));
    QVERIFY(w.SetActivePage(MainWindow::PagePreview));
    QCOMPARE(page->deactivations, 1);
    // Back on the Preview page the WorkPad is rendered again.
    QVERIFY(w.previewControl()->lastHtml().contains(QStringLiteral("shown")));
}

void tst_MainWindow::previewWindowOffAndOn()
{
    MainWindow& w = open();
    auto* pages = w.findChild<QTabWidget*>(QStringLiteral("cxpc_Pages"));
    const int leftWidth = w.findChild<QSplitter*>(QStringLiteral("spl_Main"))->sizes().value(0);
    // Turning the preview off shrinks the window to the left side's width and hides the pages.
    w.act_ViewPreview->trigger();
    QVERIFY(!w.act_ViewPreview->isChecked());
    QTRY_COMPARE(w.width(), leftWidth);
    QVERIFY(!pages->isVisible());
    // The action's image index changes between its off and on values.
    QCOMPARE(w.act_ViewPreview->property("imageIndex").toInt(), 10);
    // No preview is rendered while the page area is hidden.
    addWorkPad(QStringLiteral("hidden"));
    // Even an explicit refresh renders nothing while the page area is hidden.
    w.previewController()->RefreshWorkPad();
    QVERIFY(!w.previewControl()->lastHtml().contains(QStringLiteral("hidden")));

    w.act_ViewPreview->trigger();
    // Turning the preview on restores the designed width of 775 and renders the row added while it
    // was hidden.
    QTRY_COMPARE(w.width(), 775);
    QVERIFY(pages->isVisible());
    QCOMPARE(w.act_ViewPreview->property("imageIndex").toInt(), 9);
    QVERIFY(w.previewControl()->lastHtml().contains(QStringLiteral("hidden")));
}

void tst_MainWindow::closeSequenceWritesDesktop()
{
    MainWindow& w = open();
    const int leftWidth = w.findChild<QSplitter*>(QStringLiteral("spl_Main"))->sizes().value(0);
    const QRect frame(w.pos(), w.size());
    // Three preview lines for the Library. The WorkPad keeps its default of 5, checked below.
    w.findChild<NumberAction*>(QStringLiteral("cxse_LibraryPreviewLines"))->setValue(3);
    // Triggering the action turns the WorkPad preview off, from its checked default.
    w.workPadPane()->act_WorkPadShowPreview->trigger();
    w.setLibraryCollapsed(true);
    QVERIFY(w.libraryCollapsed());
    // Closing runs the sequence that writes the Desktop section.
    w.close();
    QVERIFY(w.Closing());

    const QString iniPath = m_dir->filePath(QStringLiteral("Marlet.ini"));
    IniFile ini(iniPath);
    const QString desktop = QStringLiteral("Desktop");
    // A collapsed Library box is reopened before its height is saved.
    QCOMPARE(ini.readInteger(desktop, QStringLiteral("LibraryHeight"), -1), 200);
    QCOMPARE(ini.readInteger(desktop, QStringLiteral("LeftWidth"), -1), leftWidth);
    QCOMPARE(ini.readInteger(desktop, QStringLiteral("LibraryPreviewLines"), -1), 3);
    QCOMPARE(ini.readInteger(desktop, QStringLiteral("WorkPadPreviewLines"), -1), 5);
    QCOMPARE(ini.readBool(desktop, QStringLiteral("WorkPadpreview"), true), false);
    QCOMPARE(ini.readBool(desktop, QStringLiteral("Librarypreview"), false), true);
    QCOMPARE(ini.readBool(desktop, QStringLiteral("ViewPreview"), false), true);
    QCOMPARE(ini.readInteger(desktop, QStringLiteral("width"), -1), frame.width());
    QCOMPARE(ini.readInteger(desktop, QStringLiteral("height"), -1), frame.height());
    QCOMPARE(ini.readInteger(desktop, QStringLiteral("left"), -1), frame.x());
    QCOMPARE(ini.readInteger(desktop, QStringLiteral("top"), -1), frame.y());
    // The key names are written exactly as the program reads them.
    QFile file(iniPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Each key must start a line, in exactly this case: at the start of the file or just after a
    // newline.
    for (const char* key : {"LibraryHeight=", "LeftWidth=", "WorkPadPreviewLines=",
                            "LibraryPreviewLines=", "ViewPreview=", "WorkPadpreview=",
                            "Librarypreview=", "width=", "height=", "left=", "top="})
        QVERIFY2(text.contains(QByteArray(QByteArray("\n") + key)) || text.startsWith(key), key);
}

void tst_MainWindow::closeWhileLoadingAndEditing()
{
    // A picture server that takes the request and never answers keeps the preview loading.
    QTcpServer server;
    // Any free port on the local host, so the test needs no fixed port.
    QVERIFY(server.listen(QHostAddress::LocalHost));
    MainWindow& w = open();
    NewItemValues values;
    values.ItemType = ItemKind::ImageLink;
    values.Title = QStringLiteral("picture");
    // An image link to the server, which accepts the connection and never replies.
    values.ItemURL = QStringLiteral("http://127.0.0.1:%1/slow.png").arg(server.serverPort());
    const int id = store().AddWorkPadItem(-1, -1, values);
    w.RefreshPreview();
    // Waits until the preview has actually requested the picture, and only then checks that it is
    // loading.
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 10000);
    // The socket is kept so the test can see the request being dropped later.
    QTcpSocket* request = server.nextPendingConnection();
    QVERIFY(w.previewControl()->isLoading());

    // An in-place rename is open when Exit is chosen: the title typed so far is kept.
    w.workPadList()->setCurrentIndex(workPadIndex(0));
    // Opens the in-place editor on row 0. The editor is found by its object name.
    w.workPadList()->RenameCurrent();
    auto* editor = w.workPadList()->findChild<QLineEdit*>(QStringLiteral("cxte_InPlaceTitle"));
    QVERIFY(editor);
    editor->setText(QStringLiteral("renamed at exit"));
    // Exit with the rename still open stores the typed title before the window hides.
    w.act_FileExit->trigger();
    QVERIFY(w.Closing());
    QVERIFY(!w.isVisible());
    QCOMPARE(store().Item(ItemTable::WorkPad, id)->Title, QStringLiteral("renamed at exit"));

    // The window goes with the load still pending: its page is released before its profile,
    // and the picture request is dropped rather than left to a gone page.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("still not deleted")));
    // Only the window is released. The store stays, so the title can still be read after it.
    m_parts->window.reset();
    m_window = nullptr;
    // The server's end leaves the connected state once the pending request is dropped.
    QTRY_VERIFY_WITH_TIMEOUT(request->state() != QAbstractSocket::ConnectedState, 10000);
    QCOMPARE(store().Item(ItemTable::WorkPad, id)->Title, QStringLiteral("renamed at exit"));
}

void tst_MainWindow::previewOffSurvivesRestart()
{
    open();
    // Preview off before the restart. The width saved is then the left side's width.
    m_window->act_ViewPreview->trigger();
    const int leftWidth = m_window->width();
    // After the restart, the preview is still off, the width is the same and the pages are hidden.
    reopen();
    QVERIFY(!m_window->act_ViewPreview->isChecked());
    QCOMPARE(m_window->width(), leftWidth);
    QVERIFY(!m_window->findChild<QTabWidget*>(QStringLiteral("cxpc_Pages"))->isVisible());
}

void tst_MainWindow::packagesAreTakenInByRefresh()
{
    MainWindow& w = open();
    addWorkPad(QStringLiteral("existing"));
    // The DropData folder already exists from the first start. A package placed there waits for
    // the next refresh.
    QFile package(m_dir->filePath(QStringLiteral("DropData/dropped.mcp")));
    QVERIFY(package.open(QIODevice::WriteOnly));
    package.write(ContentPackage::WritePackage(
        ItemKind::Hyperlink, QStringLiteral("From the drop pad"),
        QStringLiteral("https://example.org/pad"), QString(),
        QStringLiteral("https://example.org/pad"), QString(), QByteArray()));
    package.close();
    // The refresh takes the package in as a WorkPad row at the end, and deletes the file.
    w.RefreshPreview();
    QCOMPARE(workPadTitles(), L({"existing", "From the drop pad"}));
    QVERIFY(!package.exists());
    QVERIFY(w.previewControl()->lastHtml().contains(QStringLiteral("https://example.org/pad")));
}

void tst_MainWindow::writesOfOtherProcessesReachListAndPreview()
{
    MainWindow& w = open();
    addWorkPad(QStringLiteral("existing"));
    w.RefreshPreview();
    QVERIFY(w.previewControl()->lastHtml().contains(QStringLiteral("example.org/existing")));
    // A second writer (as the command-line tool is) on the same database.
    ContentStore other(m_parts->paths);
    other.OpenDatabase();
    NewItemValues values;
    values.ItemType = ItemKind::Hyperlink;
    values.Title = QStringLiteral("written elsewhere");
    values.ItemURL = QStringLiteral("https://example.org/elsewhere");
    // This write happens outside the window. The expected order below puts the new row first.
    other.AddWorkPadItem(-1, 1, values);
    const int root = w.libraryModel()->idOf(w.libraryModel()->index(0, 0));
    // The root folder had no rows before the second writer added one.
    QVERIFY(!w.libraryModel()->hasChildren(libraryIndex(root)));
    values.Title = QStringLiteral("library elsewhere");
    other.AddLibraryItem(root, values);
    // The list and the preview follow without any action in the window, and agree.
    QTRY_COMPARE(workPadTitles(), L({"written elsewhere", "existing"}));
    QTRY_VERIFY(
        w.previewControl()->lastHtml().contains(QStringLiteral("https://example.org/elsewhere")));
    // The Library folder, empty before, now shows that it holds a row.
    QVERIFY(w.libraryModel()->hasChildren(libraryIndex(root)));
}

void tst_MainWindow::libraryFoldersLoadWhenOpened()
{
    open();
    const int root = m_window->libraryModel()->idOf(m_window->libraryModel()->index(0, 0));
    const int sub = addLibraryItem(root, QStringLiteral("Sub"), ItemKind::Folder);
    const int deep = addLibraryItem(sub, QStringLiteral("Deep"));
    addLibraryItem(sub, QStringLiteral("Deeper"));
    // A row whose folder is gone (another program removed it) is shown at the top level.
    const int lost = addLibraryItem(sub, QStringLiteral("Lost"));
    // Raw SQL points the row at a folder id that no row has.
    store().database().exec(
        QStringLiteral("UPDATE Library SET ParentID = 424242 WHERE UniqueID = %1").arg(lost));
    reopen();
    MainWindow& w = *m_window;
    LibraryModel* model = w.libraryModel();
    // After the restart, the row without a folder appears at the top level.
    QTRY_VERIFY(libraryIndex(lost).isValid());
    QVERIFY(!libraryIndex(lost).parent().isValid());
    // At start only the top level is read; the folder says it has rows without reading them.
    const QModelIndex top = model->index(0, 0);
    // The folder reports rows through hasChildren while rowCount is still 0, and canFetchMore
    // tells the view it can read them.
    QVERIFY(model->hasChildren(top));
    QCOMPARE(model->rowCount(top), 0);
    QVERIFY(model->canFetchMore(top));
    // Opening the folder reads its rows (one level).
    w.libraryTree()->expand(top);
    // Expanding reads one level: "Sub" appears, but its own rows are not read yet.
    QTRY_COMPARE(model->rowCount(top), 1);
    const QModelIndex subIndex = model->index(0, 0, top);
    QCOMPARE(model->idOf(subIndex), sub);
    QVERIFY(model->hasChildren(subIndex));
    QCOMPARE(model->rowCount(subIndex), 0);
    // Asking for a row below unopened folders reads the folders on the way.
    QCOMPARE(model->idOf(libraryIndex(deep)), deep);
    QCOMPARE(model->rowCount(subIndex), 2);
    // Changes below an unopened folder only update whether it has rows.
    const int empty = addLibraryItem(root, QStringLiteral("Empty"), ItemKind::Folder);
    QVERIFY(!model->hasChildren(libraryIndex(empty)));
    // A row added inside it flips hasChildren, while rowCount stays 0 until the folder is opened.
    addLibraryItem(empty, QStringLiteral("Inside"));
    QVERIFY(model->hasChildren(libraryIndex(empty)));
    QCOMPARE(model->rowCount(libraryIndex(empty)), 0);
    // The delete question sees the rows of an unopened folder.
    w.libraryTree()->setCurrentIndex(libraryIndex(empty));
    // Answered No, so nothing is deleted. The question's wording still shows the folder counts as
    // not empty.
    QueueMessageAnswer(QMessageBox::No);
    w.libraryPane()->act_LibraryDelete->trigger();
    QCOMPARE(ShownMessages().last().text,
             QStringLiteral("Delete the folder “Empty” and everything in it?"));
}

void tst_MainWindow::previewRunsNoContentScript()
{
    // A preview view on its own, without the main window.
    PreviewView view;
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    // Larger than setHtml could take: the document goes through the preview's own scheme.
    const QString filler(3 * 1024 * 1024, QLatin1Char('x'));
    view.ShowHTML(QStringLiteral("<html><head><title>before</title></head><body><p>") + filler +
                  QStringLiteral("</p><script>document.title = 'ran';</script></body></html>"));
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 20000);
    QVERIFY(loaded.first().first().toBool());
    // The title is unchanged, which shows the script in the content did not run.
    QCOMPARE(view.title(), QStringLiteral("before"));
    QVERIFY(view.url().scheme() == QString::fromLatin1(PreviewView::kScheme));
}

void tst_MainWindow::previewLinkClickDoesNotNavigate()
{
    // Where a followed link would lead: a server that would see the request.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    PreviewView view;
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    // The link points at the test's server. Zero margin and a 40 px font make the link large and
    // easy to hit.
    view.ShowHTML(QStringLiteral("<html><body style=\"margin:0\"><p><a id=\"go\" href=\"http://"
                                 "127.0.0.1:%1/away\" style=\"font-size:40px\">a link of the "
                                 "content</a></p></body></html>")
                      .arg(server.serverPort()));
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 20000);
    QVERIFY(loaded.first().first().toBool());
    const QUrl before = view.url();

    // The link's middle, read in the application's script world (the content's own scripts are
    // off); a listener there tells when a click reached the link.
    std::optional<QVariant> answer;
    // Runs in the application's script world, which stays available while the content's scripts
    // are off. It returns the link's center in CSS pixels.
    view.page()->runJavaScript(
        QStringLiteral("(function(){var a=document.getElementById('go');"
                       "a.addEventListener('click',function(){document.title='clicked';});"
                       "var r=a.getBoundingClientRect();"
                       "return [r.left+r.width/2,r.top+r.height/2];})()"),
        QWebEngineScript::ApplicationWorld, [&answer](const QVariant& v) { answer = v; });
    QTRY_VERIFY(answer.has_value());
    const QVariantList middle = answer->toList();
    QCOMPARE(middle.size(), 2);
    // CSS pixels are multiplied by the zoom factor to get widget pixels. A center of 100,20 at
    // zoom 1.25 gives 125,25.
    const QPoint pos(qRound(middle.at(0).toDouble() * view.zoomFactor()),
                     qRound(middle.at(1).toDouble() * view.zoomFactor()));
    QVERIFY(view.rect().contains(pos));

    // A real click on the link, through the widget that takes the view's input.
    QSignalSpy urls(&view, &QWebEngineView::urlChanged);
    // QWebEngineView takes its input through its focus proxy, so the click is sent there.
    QWidget* input = view.focusProxy();
    QVERIFY(input);
    QTest::mouseClick(input, Qt::LeftButton, {}, pos);
    // The listener renames the page, which proves the click reached the link.
    QTRY_COMPARE(view.title(), QStringLiteral("clicked"));
    // A followed link would change the address and reach the server (the refused request may
    // still announce a load start): neither may come.
    QVERIFY(
        !QTest::qWaitFor([&] { return server.hasPendingConnections() || !urls.isEmpty(); }, 3000));
    QCOMPARE(view.url(), before);
}

void tst_MainWindow::unusableDataFolderFailsCreation()
{
    // A file where the data folder belongs: the database cannot be opened, and the error
    // reaches the program's entry, which shows it and ends.
    QFile blocker(m_dir->filePath(QStringLiteral("Data")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    bool failed = false;
    // The parts are built on the stack. If the constructor throws, the parts already built are
    // destroyed before the catch.
    try {
        ShellParts parts(AppFolders::AppPathsForFolder(m_dir->path()),
                         std::make_unique<AppWindows>(m_dir->path()));
        parts.openWindow();
    } catch (const MarletError& e) {
        // An error with an empty message would not count as the failure the entry point can show.
        failed = !e.message().isEmpty();
    }
    QVERIFY(failed);
}

namespace {
QString recording(const QString& name)
{
    // Recorded drags and clipboards live under the test data folder fixed at build time.
    return QStringLiteral(MARLET_TEST_DATA_DIR "/drop/") + name;
}

// The page address the recorded clipboard names.
const QString kTodaysPage = QStringLiteral("http://127.0.0.1:8762/blog/2024/tarts.html");

// Only the values the conversion produces are compared. Ids, parents and dates come from the store
// and are left out.
void compareItem(const StoredItem& stored, const NewItemValues& expected)
{
    QCOMPARE(stored.ItemType, expected.ItemType);
    QCOMPARE(stored.Title, expected.Title);
    QCOMPARE(stored.ItemURL, expected.ItemURL);
    QCOMPARE(stored.SourceURL, expected.SourceURL);
    QCOMPARE(stored.PreviewText, expected.PreviewText);
    QCOMPARE(stored.HTMLContent, expected.HTMLContent);
}
} // namespace

// Paste takes the clipboard through the drop's conversion: a Chromium copy of a whole page
// (recorded) becomes the item the same drop gives, and the page only the clipboard names is its
// source address.
void tst_MainWindow::pasteIsTheDropOfTheClipboard_data()
{
    QTest::addColumn<bool>("library");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Both paste keys on the WorkPad, plus Ctrl+V on the Library.
    QTest::newRow("WorkPad, Ctrl+V") << false << int(Qt::Key_V) << int(Qt::ControlModifier);
    QTest::newRow("WorkPad, Shift+Insert")
        << false << int(Qt::Key_Insert) << int(Qt::ShiftModifier);
    QTest::newRow("Library, Ctrl+V") << true << int(Qt::Key_V) << int(Qt::ControlModifier);
}

void tst_MainWindow::pasteIsTheDropOfTheClipboard()
{
    QFETCH(bool, library);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    const QString clip = recording(QStringLiteral("today/chromium/clipboard"));
    // The expected item comes from the same conversion a drop uses, run on the recording without
    // any window.
    const DropConversion::DropResult dropped =
        DropConversion::ConvertDropItems(DropMime::FromMimeData(*DropRecording::Load(clip)));
    const QList<NewItemValues>& expected = dropped.Items;
    QCOMPARE(expected.size(), 1);
    QCOMPARE(expected.first().SourceURL, kTodaysPage);

    MainWindow& w = open();
    const int root = w.libraryModel()->idOf(w.libraryModel()->index(0, 0));
    addLibraryItem(root, QStringLiteral("kept"));
    addWorkPad(QStringLiteral("one"));
    addWorkPad(QStringLiteral("two"));
    // The recording is loaded a second time for the clipboard. QClipboard::setMimeData takes
    // ownership, so the pointer is released to it.
    QGuiApplication::clipboard()->setMimeData(DropRecording::Load(clip).release());
    PaneView* view = library ? w.libraryTree() : w.workPadList();
    view->setCurrentIndex(library ? libraryIndex(root) : workPadIndex(0));
    // The paste keys work only while their view has focus.
    focus(view);
    QTest::keyClick(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    if (library) {
        // Into the focused folder.
        const auto pasted = selectedLibraryItem();
        QVERIFY(pasted);
        QCOMPARE(pasted->ParentID, root);
        compareItem(*pasted, expected.first());
        // Pasting into the Library leaves the WorkPad's two rows alone.
        QCOMPARE(w.workPadModel()->rowCount(), 2);
    } else {
        // After the current row, and current.
        QCOMPARE(workPadTitles(), QStringList({QStringLiteral("one"), expected.first().Title,
                                               QStringLiteral("two")}));
        const auto pasted = selectedWorkPadItem();
        QVERIFY(pasted);
        compareItem(*pasted, expected.first());
    }
    // What the conversion changed (the page's video frame) is said, as for a drop.
    QVERIFY(!dropped.Notices.isEmpty());
    QCOMPARE(ShownMessages().size(), 1);
    // All notices are shown in one message, one per line, exactly as after a drop.
    QCOMPARE(ShownMessages().first().text, dropped.Notices.join(QLatin1Char('\n')));
}

// While the in-place rename edits a title the keys paste into it; an empty clipboard is said and
// adds nothing.
void tst_MainWindow::pasteKeysLeaveTextFieldsAlone()
{
    MainWindow& w = open();
    addWorkPad(QStringLiteral("one"));
    w.workPadList()->setCurrentIndex(workPadIndex(0));
    focus(w.workPadList());
    // Text that a pane's paste would have tried to turn into an item.
    QGuiApplication::clipboard()->setText(QStringLiteral(" and more"));
    // The in-place editor opens and takes focus, so focusWidget is the line edit.
    w.workPadList()->RenameCurrent();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    // The cursor moves to the end without selecting, so the paste appends.
    editor->end(false);
    // Ctrl+V goes to the line edit. The pane's paste action has widget context on the list and
    // does not fire.
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor->text(), QStringLiteral("one and more"));
    // Return commits the rename, and no row is added.
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(store().WorkPadItems().value(0).Title, QStringLiteral("one and more"));
    QCOMPARE(w.workPadModel()->rowCount(), 1);

    // With an empty clipboard, paste on the list shows one message and adds nothing.
    QGuiApplication::clipboard()->clear();
    focus(w.workPadList());
    QTest::keyClick(w.workPadList(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.workPadModel()->rowCount(), 1);
    QCOMPARE(ShownMessages().size(), 1);
    QCOMPARE(ShownMessages().first().text,
             QStringLiteral("The clipboard holds nothing that can become an item."));
}

void tst_MainWindow::newLinkAsksAddressAndTitle_data()
{
    QTest::addColumn<bool>("library");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("itemURL");
    QTest::addColumn<QString>("itemTitle");
    // Without a title the link is named as a dropped link is: by its readable file name.
    QTest::newRow("WorkPad, typed as in an address bar, no title")
        << false << QStringLiteral(" example.org/café menu ") << QString()
        << QStringLiteral("http://example.org/caf%C3%A9%20menu")
        << QStringLiteral("caf\u00e9 menu");
    // The address is kept as typed, and the title's spaces are trimmed and collapsed to one.
    QTest::newRow("Library, with a title")
        << true << QStringLiteral("https://example.org/a?b=c#d")
        << QStringLiteral("  The   recipe ") << QStringLiteral("https://example.org/a?b=c#d")
        << QStringLiteral("The recipe");
    // A mail address keeps its mailto scheme unchanged.
    QTest::newRow("WorkPad, mail address")
        << false << QStringLiteral("mailto:ana@example.org") << QStringLiteral("Ana")
        << QStringLiteral("mailto:ana@example.org") << QStringLiteral("Ana");
}

void tst_MainWindow::newLinkAsksAddressAndTitle()
{
    QFETCH(bool, library);
    QFETCH(QString, address);
    QFETCH(QString, title);
    MainWindow& w = open();
    const int root = w.libraryModel()->idOf(w.libraryModel()->index(0, 0));
    addWorkPad(QStringLiteral("one"));
    addWorkPad(QStringLiteral("two"));
    PaneView* view = library ? w.libraryTree() : w.workPadList();
    view->setCurrentIndex(library ? libraryIndex(root) : workPadIndex(0));
    focus(view);
    // Edit > New Link goes to the pane whose view has focus.
    w.act_EditNewLink->trigger();
    // The question does not wait: the window goes on while it is open.
    auto* dialog = w.findChild<NewLinkDialog*>();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    QPushButton* ok = dialog->buttons()->button(QDialogButtonBox::Ok);
    QVERIFY(!ok->isEnabled());
    dialog->addressEdit()->setText(QStringLiteral("http://"));
    QVERIFY(!ok->isEnabled());
    dialog->addressEdit()->setText(address);
    dialog->titleEdit()->setText(title);
    QVERIFY(ok->isEnabled());
    ok->click();
    // The dialog is deleted once OK is pressed, so it can no longer be found.
    QTRY_VERIFY(!w.findChild<NewLinkDialog*>());

    const auto item = library ? selectedLibraryItem() : selectedWorkPadItem();
    QVERIFY(item);
    QCOMPARE(item->ItemType, ItemKind::Hyperlink);
    // QTEST compares against the current data row's column of that name.
    QTEST(item->ItemURL, "itemURL");
    QTEST(item->Title, "itemTitle");
    if (library)
        QCOMPARE(item->ParentID, root);
    else
        QCOMPARE(workPadTitles().value(1), item->Title);
}

// Enter opens the current row, Delete deletes it, Ctrl+Z puts it back as it was; a move is
// undone too.
void tst_MainWindow::workPadKeysAndUndo()
{
    MainWindow& w = open();
    for (const char* title : {"a", "b", "c"})
        addWorkPad(QString::fromLatin1(title));
    const int idB = w.workPadModel()->idAt(1);
    // Row "b" is turned into an HTML item with comments and keywords, so the restore check covers
    // every field.
    StoredItem b = *store().Item(ItemTable::WorkPad, idB);
    // An HTML item, so that opening it shows the editor.
    b.ItemType = ItemKind::HTML;
    b.HTMLContent = QStringLiteral("<HTML><HEAD></HEAD><BODY><p>b</p></BODY></HTML>");
    b.Comments = QStringLiteral("kept comment");
    b.KeyWords = QStringLiteral("kept, words");
    store().UpdateItem(ItemTable::WorkPad, b);
    // Read back so that b holds the values as stored, including the dates the update wrote.
    b = *store().Item(ItemTable::WorkPad, idB);
    // Nothing has happened yet, so there is nothing to undo.
    QVERIFY(!w.act_EditUndo->isEnabled());

    w.workPadList()->setCurrentIndex(workPadIndex(1));
    focus(w.workPadList());
    // Enter opens the current row in the recorded editor.
    QTest::keyClick(w.workPadList(), Qt::Key_Return);
    QCOMPARE(m_edited, L({"b"}));
    // Delete needs no confirmation on the WorkPad. The undo action then names the change.
    QTest::keyClick(w.workPadList(), Qt::Key_Delete);
    QCOMPARE(workPadTitles(), L({"a", "c"}));
    QVERIFY(w.act_EditUndo->isEnabled());
    QCOMPARE(w.act_EditUndo->text(), QStringLiteral("&Undo Delete “b”"));

    // The restore brings back the same id, all stored values and the row's position, and makes it
    // current.
    QTest::keyClick(w.workPadList(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(workPadTitles(), L({"a", "b", "c"}));
    const auto restored = store().Item(ItemTable::WorkPad, idB);
    QVERIFY(restored);
    QCOMPARE(restored->ModifiedDate, b.ModifiedDate);
    QCOMPARE(restored->CreationDate, b.CreationDate);
    QCOMPARE(restored->Comments, b.Comments);
    QCOMPARE(restored->KeyWords, b.KeyWords);
    QCOMPARE(restored->IsModified, b.IsModified);
    QCOMPARE(restored->HTMLContent, b.HTMLContent);
    QCOMPARE(w.workPadModel()->idAt(w.workPadList()->currentIndex().row()), idB);
    // After the undo there is no change left to undo, and the caption returns to plain "&Undo".
    QVERIFY(!w.act_EditUndo->isEnabled());
    QCOMPARE(w.act_EditUndo->text(), QStringLiteral("&Undo"));

    // A move; the last change is the one undone.
    dragAndDrop(w.workPadList(), w.workPadModel()->mimeData({workPadIndex(2)}),
                centerOf(w.workPadList(), workPadIndex(0)));
    QCOMPARE(workPadTitles(), L({"c", "a", "b"}));
    QCOMPARE(w.act_EditUndo->text(), QStringLiteral("&Undo Move “c”"));
    w.act_EditUndo->trigger();
    QCOMPARE(workPadTitles(), L({"a", "b", "c"}));

    // A row whose id is in use is never restored over it: refused, nothing changed.
    const StoredItem c = *store().Item(ItemTable::WorkPad, w.workPadModel()->idAt(2));
    // "c" still exists, so restoring it under its own id throws and changes nothing.
    QVERIFY_THROWS_EXCEPTION(MarletError, store().restoreItems(ItemTable::WorkPad, {c}));
    QCOMPARE(workPadTitles(), L({"a", "b", "c"}));
}

// Deleting a folder keeps its rows for undo, which puts the whole branch back under the same
// ids; a move in the tree is undone to the old folder.
void tst_MainWindow::libraryDeleteAndMoveUndo()
{
    MainWindow& w = open();
    LibraryModel* model = w.libraryModel();
    const int root = model->idOf(model->index(0, 0));
    const int sub = addLibraryItem(root, QStringLiteral("Sub"), ItemKind::Folder);
    const int inside = addLibraryItem(sub, QStringLiteral("Inside"));
    const int deeper = addLibraryItem(sub, QStringLiteral("Deeper"), ItemKind::Folder);
    const int deepest = addLibraryItem(deeper, QStringLiteral("Deepest"));
    const StoredItem insideBefore = *store().Item(ItemTable::Library, inside);
    w.libraryTree()->expandAll();
    w.libraryTree()->setCurrentIndex(libraryIndex(sub));
    focus(w.libraryTree());
    // Yes confirms the folder's deletion.
    QueueMessageAnswer(QMessageBox::Yes);
    QTest::keyClick(w.libraryTree(), Qt::Key_Delete);
    QCOMPARE(ShownMessages().last().text,
             QStringLiteral("Delete the folder “Sub” and everything in it?"));
    // The folder and every row below it, at any depth, are removed.
    for (int id : {sub, inside, deeper, deepest})
        QVERIFY(!store().Item(ItemTable::Library, id));
    QCOMPARE(w.act_EditUndo->text(), QStringLiteral("&Undo Delete “Sub”"));

    // The undo brings back the whole branch, with the same ids and parents, and "Sub" is current
    // again.
    QTest::keyClick(w.libraryTree(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(store().ParentOf(sub), root);
    QCOMPARE(store().ParentOf(inside), sub);
    QCOMPARE(store().ParentOf(deeper), sub);
    QCOMPARE(store().ParentOf(deepest), deeper);
    const auto insideAfter = store().Item(ItemTable::Library, inside);
    // The restored rows keep their old values and dates.
    QCOMPARE(insideAfter->ItemURL, insideBefore.ItemURL);
    QCOMPARE(insideAfter->ModifiedDate, insideBefore.ModifiedDate);
    QCOMPARE(model->idOf(w.libraryTree()->currentIndex()), sub);

    // A move into another folder, undone.
    const int other = addLibraryItem(-1, QStringLiteral("Other"), ItemKind::Folder);
    w.libraryTree()->expandAll();
    // "Inside" dropped onto the folder title of "Other" moves it there. Undo returns it to "Sub"
    // in both the store and the model.
    dragAndDrop(w.libraryTree(), model->mimeData({libraryIndex(inside)}),
                centerOf(w.libraryTree(), libraryIndex(other)));
    QCOMPARE(store().ParentOf(inside), other);
    QCOMPARE(w.act_EditUndo->text(), QStringLiteral("&Undo Move “Inside”"));
    w.act_EditUndo->trigger();
    QCOMPARE(store().ParentOf(inside), sub);
    QCOMPARE(model->parentIdOf(libraryIndex(inside)), sub);
}

// A Markdown file dropped onto the WorkPad becomes the HTML item of its rendered text: titled by
// its front matter, pictures beside the file found, no script.
void tst_MainWindow::markdownFileBecomesHtmlItem()
{
    MainWindow& w = open();
    // A file in a subfolder, with a space in its name, so that relative picture paths and encoding
    // are both checked.
    const QString file = m_dir->filePath(QStringLiteral("notes/winter tarts.md"));
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The front matter carries the title and tags. The body has emphasis, a relative picture and a
    // script.
    f.write("---\ntitle: Tartes d\xE2\x80\x99hiver\ntags: [pie, winter]\n---\n"
            "# Heading\n\nSome *pear* and ![fig](img/fig.png).\n\n"
            "<script>alert(1)</script>\n");
    f.close();
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(file)});
    dragAndDrop(w.workPadList(), mime, QPoint(10, 10));
    const auto item = selectedWorkPadItem();
    QVERIFY(item);
    QCOMPARE(item->ItemType, ItemKind::HTML);
    // The title comes from the front matter, and the tags become comma-separated keywords.
    QCOMPARE(item->Title, QStringLiteral("Tartes d’hiver"));
    QCOMPARE(item->KeyWords, QStringLiteral("pie, winter"));
    // The source is the file's fully encoded URL.
    QCOMPARE(item->SourceURL, QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded));
    QVERIFY2(item->HTMLContent.contains(QStringLiteral("<em>pear</em>")),
             qPrintable(item->HTMLContent));
    // The relative path img/fig.png is resolved against the file's folder, notes.
    QVERIFY2(item->HTMLContent.contains(
                 QUrl::fromLocalFile(m_dir->filePath(QStringLiteral("notes/img/fig.png")))
                     .toString(QUrl::FullyEncoded)),
             qPrintable(item->HTMLContent));
    // The script is removed entirely.
    QVERIFY(!item->HTMLContent.contains(QStringLiteral("alert"), Qt::CaseInsensitive));
    QVERIFY(item->PreviewText.contains(QStringLiteral("pear")));
}

// The command line's drop gives what a drop onto the WorkPad stores, for recorded drags of each
// browser; and its fix-links makes a page's addresses absolute as a dropped page file has them.
void tst_MainWindow::recordedDropsMatchTheCommandLine_data()
{
    QTest::addColumn<QString>("folder");
    // Ten recordings, each a folder of mime data saved from a browser drag or copy.
    for (const char* name :
         {"today/chromium/clipboard", "today/chromium/article", "today/firefox/article",
          "today/chromium/responsive", "today/firefox/responsive", "today/chromium/picture",
          "today/firefox/lazy", "today/chromium/linked", "today/firefox/accented",
          "firefox/selection"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_MainWindow::recordedDropsMatchTheCommandLine()
{
    QFETCH(QString, folder);
    // The command-line tool gets its own app folder, so it does not share the test's store.
    QTemporaryDir app;
    const CliResult r =
        RunMarletCli({QStringLiteral("--app-folder"), app.path(), QStringLiteral("drop"),
                      QStringLiteral("--mime-dir"), recording(folder)});
    // The tool must succeed. Its output is read as one JSON object describing the item.
    QCOMPARE(r.exitCode, 0);
    const QJsonObject cli = r.json();

    MainWindow& w = open();
    // The same recording is dropped below the rows of the empty WorkPad.
    dragAndDrop(w.workPadList(), DropRecording::Load(recording(folder)).release(),
                QPoint(10, w.workPadList()->viewport()->height() - 2));
    const auto item = selectedWorkPadItem();
    QVERIFY(item);
    // The item type is compared as a number, because the JSON holds it that way.
    QCOMPARE(ItemTypeNumber(item->ItemType), cli.value(QStringLiteral("ItemType")).toInt());
    QCOMPARE(item->Title, cli.value(QStringLiteral("Title")).toString());
    QCOMPARE(item->PreviewText, cli.value(QStringLiteral("PreviewText")).toString());
    QCOMPARE(item->ItemURL, cli.value(QStringLiteral("ItemURL")).toString());
    QCOMPARE(item->SourceURL, cli.value(QStringLiteral("SourceURL")).toString());
    QCOMPARE(item->HTMLContent, cli.value(QStringLiteral("Content")).toString());
}

void tst_MainWindow::fixLinksMatchesADroppedPage()
{
    // The page covers a relative link with a fragment, a fragment alone, a mail link, a
    // parent-folder link, a percent-encoded picture and a srcset with two candidates.
    const QByteArray page =
        "<html><head><title>Page</title></head><body><p><a href=\"next.html#s2\">next</a> "
        "<a href=\"#s2\">here</a> <a href=\"mailto:ana@example.org\">mail</a> "
        "<a href=\"../up/tel.html\">up</a> <img src=\"img/cr%C3%A8me.png\" alt=\"c\" "
        "srcset=\"img/a-2x.png 2x, img/a-3x.png 3x\"></p></body></html>";
    MainWindow& w = open();
    // The file lies in site/blog, so the parent-folder link resolves into site.
    const QString file = m_dir->filePath(QStringLiteral("site/blog/page.html"));
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(page);
    f.close();
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(file)});
    dragAndDrop(w.workPadList(), mime, QPoint(10, 10));
    const auto item = selectedWorkPadItem();
    QVERIFY(item);

    // fix-links gets the file's URL as the base and the page bytes as input.
    const CliResult r = RunMarletCli({QStringLiteral("html"), QStringLiteral("fix-links"),
                                      QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)},
                                     page);
    QCOMPARE(r.exitCode, 0);
    const QString fixed = QString::fromUtf8(r.out);
    // Captures the value of every href, src and srcset attribute, in any case.
    const QRegularExpression address(QStringLiteral("\\b(?:href|src|srcset)=\"([^\"]*)\""),
                                     QRegularExpression::CaseInsensitiveOption);
    QStringList stored;
    for (const auto& m : address.globalMatch(item->HTMLContent))
        stored << m.captured(1);
    QStringList fromCli;
    for (const auto& m : address.globalMatch(fixed))
        fromCli << m.captured(1);
    // The clean-up may leave an attribute out; every address kept is the one fix-links writes.
    QVERIFY2(stored.size() >= 5, qPrintable(item->HTMLContent));
    // Every address kept in the stored HTML must appear in the tool's output.
    for (const QString& a : stored)
        QVERIFY2(fromCli.contains(a), qPrintable(a + QStringLiteral(" not in ") + fixed));
}

// Uses the web-engine main, because the main window contains a web view.
MARLET_WEBENGINE_TEST_MAIN(tst_MainWindow)
#include "tst_MainWindow.moc"
