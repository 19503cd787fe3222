#include "BasePage.h"
#include "HtmlEditView.h"
#include "HtmlEditorDialog.h"
#include "IniFile.h"
#include "LibraryPane.h"
#include "MainWindow.h"
#include "Messages.h"
#include "ShellTestSupport.h"
#include "WindowPlacement.h"
#include "WorkPadModel.h"
#include "WorkPadPane.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

class tst_ProgramWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pagesAreEmbeddedAndReleasedAtClose();
    void controlsFitAtFirstStartSize();
    void programRunsWhileEditorIsOpen();
    void secondEditKeepsOpenSession();
};

void tst_ProgramWindows::pagesAreEmbeddedAndReleasedAtClose()
{
    Messages::SetAutoAnswer(true);
    QTemporaryDir dir;
    ShellParts parts(AppFolders::AppPathsForFolder(dir.path()),
                     std::make_unique<AppWindows>(dir.path()));
    MainWindow& window = parts.openWindow();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("cxpc_Pages"));
    for (int page : {int(MainWindow::PageLibraryExplorer), int(MainWindow::PageBlogManager)}) {
        BasePage* form = window.embeddedPage(page);
        QVERIFY(form);
        QVERIFY(form->embedded());
        QVERIFY(tabs->widget(page)->isAncestorOf(form));
        QVERIFY(window.SetActivePage(page));
        QVERIFY(form->isVisible());
    }
    QVERIFY(window.SetActivePage(MainWindow::PagePreview));
    QVERIFY(window.close());
    QVERIFY(!window.embeddedPage(MainWindow::PageLibraryExplorer));
    QVERIFY(!window.embeddedPage(MainWindow::PageBlogManager));
    QVERIFY(IniFile(dir.filePath(QStringLiteral("Marlet.ini")))
                .valueExists(QStringLiteral("Desktop"), QStringLiteral("LibraryHeight")));
}

void tst_ProgramWindows::controlsFitAtFirstStartSize()
{
    Messages::SetAutoAnswer(true);
    QTemporaryDir dir;
    ShellParts parts(AppFolders::AppPathsForFolder(dir.path()),
                     std::make_unique<AppWindows>(dir.path()));
    MainWindow& window = parts.openWindow();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The first window as placed for the screen: the controls fit at that size.
    QCOMPARE(QRect(window.pos(), window.size()),
             WindowPlacement::firstWindow(window.screen()->availableGeometry(), QSize(775, 575)));

    // Each pane's bar keeps all its buttons while its pane is the active one (thicker frame).
    const auto barFits = [&](const char* barName, const char* lastButton) {
        auto* bar = window.findChild<QToolBar*>(QLatin1String(barName));
        auto* button = window.findChild<QToolButton*>(QLatin1String(lastButton));
        QVERIFY(bar && button);
        QTRY_VERIFY2(button->isVisible(), lastButton);
        auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        QVERIFY2(!more || !more->isVisible(), barName);
    };
    Q_EMIT window.workPadList()->focusEntered();
    QVERIFY(window.workPadHasShadow());
    barFits("tb_WorkPadBar", "dxBarButton_WorkPadShowPreview");
    Q_EMIT window.libraryTree()->focusEntered();
    QVERIFY(window.libraryHasShadow());
    barFits("tb_LibraryBar", "dxBarButton_LibraryShowPreview");

    // The Library Explorer page: labels whole, a usable search box and fields box.
    QVERIFY(window.SetActivePage(MainWindow::PageLibraryExplorer));
    QWidget* page = window.embeddedPage(MainWindow::PageLibraryExplorer);
    QVERIFY(page);
    QTRY_VERIFY(page->isVisible());
    for (const char* name : {"cxrb_Library", "cxrb_WorkPad", "cxBtn_Search", "cxbtn_Clear"}) {
        auto* control = page->findChild<QWidget*>(QLatin1String(name));
        QVERIFY2(control, name);
        QVERIFY2(control->width() >= control->sizeHint().width(), name);
        QVERIFY2(page->rect().contains(QRect(control->mapTo(page, QPoint()), control->size())),
                 name);
    }
    auto* search = page->findChild<QLineEdit*>(QStringLiteral("cxte_SearchText"));
    QVERIFY(search->width() >= 120);
    auto* fields = page->findChild<QComboBox*>(QStringLiteral("cxccb_Fields"));
    QVERIFY(fields->width() >= fields->minimumSizeHint().width());
    QVERIFY(page->rect().contains(QRect(fields->mapTo(page, QPoint()), fields->size())));

    // The Blog Manager page: the publisher row whole, no command or paging control behind an
    // overflow button (shown as they are once a publisher is set up).
    QVERIFY(window.SetActivePage(MainWindow::PageBlogManager));
    QWidget* blog = window.embeddedPage(MainWindow::PageBlogManager);
    QVERIFY(blog);
    QTRY_VERIFY(blog->isVisible());
    auto* stack = blog->findChild<QStackedWidget*>();
    QVERIFY(stack);
    stack->setCurrentIndex(0);
    for (const char* name : {"dxBar_BlogManager", "dxBar_BlogPages"}) {
        auto* bar = blog->findChild<QToolBar*>(QLatin1String(name));
        QVERIFY2(bar, name);
        QTRY_VERIFY2(bar->isVisible(), name);
        auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        QVERIFY2(!more || !more->isVisible(), name);
    }
    for (const char* name : {"cxbtn_BlogConfigure", "dxBarSpinEdit_BLogItemCount"}) {
        auto* control = blog->findChild<QWidget*>(QLatin1String(name));
        QVERIFY2(control && control->isVisible(), name);
        QVERIFY2(blog->rect().contains(QRect(control->mapTo(blog, QPoint()), control->size())),
                 name);
    }
    QVERIFY(window.SetActivePage(MainWindow::PagePreview));

    // Checkable menu entries show their tick instead of a framed icon.
    for (QAction* action : {window.act_ViewPreview, window.libraryPane()->act_LibraryShowPreview,
                            window.workPadPane()->act_WorkPadShowPreview})
        QVERIFY(action->isCheckable() && !action->isIconVisibleInMenu());
    window.close();
}

void tst_ProgramWindows::programRunsWhileEditorIsOpen()
{
    // The editor is modal for the user, but the command that opened it has returned: timers
    // keep firing and the main window follows the writes of other processes meanwhile.
    Messages::SetAutoAnswer(true);
    QTemporaryDir dir;
    ShellParts parts(AppFolders::AppPathsForFolder(dir.path()),
                     std::make_unique<AppWindows>(dir.path()));
    MainWindow& window = parts.openWindow();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.workPadPane()->act_WorkPadNewHTML->trigger();
    HtmlEditorDialog* editor = parts.windows->htmlEditor();
    QVERIFY(editor);
    QVERIFY(editor->isEditing());
    QCOMPARE(QApplication::activeModalWidget(), editor);
    const int edited = parts.store->WorkPadItems().first().UniqueID;

    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
    timer.start(10);
    int checks = 0;
    auto* follow = window.findChild<QTimer*>(QStringLiteral("tmr_FollowOtherWriters"));
    QVERIFY(follow && follow->isActive());
    connect(follow, &QTimer::timeout, this, [&checks] { ++checks; });
    ContentStore other(parts.paths);
    other.OpenDatabase();
    NewItemValues values;
    values.ItemType = ItemKind::Hyperlink;
    values.Title = QStringLiteral("written elsewhere");
    values.ItemURL = QStringLiteral("https://example.org/elsewhere");
    other.AddWorkPadItem(-1, 1, values);
    QTRY_COMPARE_WITH_TIMEOUT(window.workPadModel()->rowCount(), 2, 10000);
    // Counted by waiting, not by time: on a loaded machine the row can arrive before the timer
    // had its turn.
    QTRY_VERIFY_WITH_TIMEOUT(checks >= 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 3, 10000);
    QVERIFY(editor->isEditing());
    QCOMPARE(QApplication::activeModalWidget(), editor);

    // Saving ends the session and writes the row through the store.
    QTRY_VERIFY(editor->DHTMLEdit()->hasState());
    editor->findChild<QLineEdit*>(QStringLiteral("cxte_ItemTitle"))
        ->setText(QStringLiteral("Edited meanwhile"));
    editor->action(QStringLiteral("act_FileSaveAndClose"))->trigger();
    QTRY_VERIFY(!editor->isEditing());
    QCOMPARE(parts.store->Item(ItemTable::WorkPad, edited)->Title,
             QStringLiteral("Edited meanwhile"));
    QVERIFY(!QApplication::activeModalWidget());
    window.close();
}

void tst_ProgramWindows::secondEditKeepsOpenSession()
{
    // An edit request while the editor holds an item (an activation, a timer or a page may
    // start one) brings the open editor to the front and neither replaces nor ends its session.
    Messages::SetAutoAnswer(true);
    QTemporaryDir dir;
    ShellParts parts(AppFolders::AppPathsForFolder(dir.path()),
                     std::make_unique<AppWindows>(dir.path()));
    MainWindow& window = parts.openWindow();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.workPadPane()->act_WorkPadNewHTML->trigger();
    HtmlEditorDialog* editor = parts.windows->htmlEditor();
    QVERIFY(editor && editor->isEditing());
    const int edited = parts.store->WorkPadItems().first().UniqueID;
    auto* title = editor->findChild<QLineEdit*>(QStringLiteral("cxte_ItemTitle"));
    title->setText(QStringLiteral("Typed before"));
    const int libraryRows = int(parts.store->LibraryItems().size());

    bool secondEnded = false;
    QVERIFY(!parts.windows->editHTMLItem(
        &window, QStringLiteral("Other"), QString(),
        [&](bool, const QString&, const QString&) { secondEnded = true; }));
    window.workPadPane()->act_WorkPadEdit->trigger();
    window.workPadPane()->act_WorkPadPublish->trigger();
    QVERIFY(editor->isEditing());
    QCOMPARE(title->text(), QStringLiteral("Typed before"));
    QCOMPARE(editor->windowTitle(), QStringLiteral("HTML Editor - New HTML Item"));

    QTRY_VERIFY(editor->DHTMLEdit()->hasState());
    editor->action(QStringLiteral("act_FileSaveAndClose"))->trigger();
    QTRY_VERIFY(!editor->isEditing());
    QCOMPARE(parts.store->Item(ItemTable::WorkPad, edited)->Title, QStringLiteral("Typed before"));
    // The refused requests never ran their continuations: no draft was stored.
    QVERIFY(!secondEnded);
    QCOMPARE(int(parts.store->LibraryItems().size()), libraryRows);
    window.close();
}

MARLET_WEBENGINE_TEST_MAIN(tst_ProgramWindows)
#include "tst_ProgramWindows.moc"
