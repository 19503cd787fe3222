/*
 * Drives the whole program shell under Qt Test to check how its windows behave. Covered: embedded
 * pages and when they are released, layout fit at first start, non-modal HTML editors that run
 * alongside timers and other database writers, several editors open at once, crash recovery
 * copies, and how the preview renders local pictures and fonts. Each shell test builds ShellParts
 * over a QTemporaryDir, so settings, store and recovery files start empty. It then opens and shows
 * the main window and waits for exposure before triggering actions. The recovery test runs two
 * shells one after the other over the same paths and writes extra copies between them. The preview
 * test uses a PreviewView alone.
 */
#include "BasePage.h"
#include "HtmlEditView.h"
#include "HtmlEditorDialog.h"
#include "IniFile.h"
#include "ItemWindows.h"
#include "LibraryPane.h"
#include "MainWindow.h"
#include "Messages.h"
#include "PreviewView.h"
#include "RecoveryStore.h"
#include "ShellTestSupport.h"
#include "WindowPlacement.h"
#include "WorkPadModel.h"
#include "WorkPadPane.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <QToolBar>
#include <QToolButton>
#include <memory>
#include <optional>

// Each private slot is a separate test case that QTest finds and runs in declaration order.
class tst_ProgramWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pagesAreEmbeddedAndReleasedAtClose();
    void controlsFitAtFirstStartSize();
    void programRunsWhileEditorIsOpen();
    void editorsOpenSideBySide();
    void editRecoveredAfterCrash();
    void previewShowsLocalPicturesInDocumentFont();
};

void tst_ProgramWindows::pagesAreEmbeddedAndReleasedAtClose()
{
    Messages::SetAutoAnswer(true);
    // QTemporaryDir deletes its folder when it goes out of scope, so nothing written by one test
    // is seen by the next.
    QTemporaryDir dir;
    ShellParts parts(AppFolders::AppPathsForFolder(dir.path()),
                     std::make_unique<AppWindows>(dir.path()));
    MainWindow& window = parts.openWindow();
    window.show();
    // Visibility and size checks below only mean something once the window is actually exposed on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("cxpc_Pages"));
    // Both enumerators are cast to int so the braced list has a single element type; the same page
    // value is also used as the tab index below.
    for (int page : {int(MainWindow::PageLibraryExplorer), int(MainWindow::PageBlogManager)}) {
        BasePage* form = window.embeddedPage(page);
        QVERIFY(form);
        QVERIFY(form->embedded());
        // The form must sit inside the tab widget page with the same index, not in a separate
        // window.
        QVERIFY(tabs->widget(page)->isAncestorOf(form));
        QVERIFY(window.SetActivePage(page));
        QVERIFY(form->isVisible());
    }
    // The window is closed with the Preview page active, not one of the embedded pages.
    QVERIFY(window.SetActivePage(MainWindow::PagePreview));
    // close() returns true only if the window accepted closing; after that both embedded pages
    // must have been released.
    QVERIFY(window.close());
    QVERIFY(!window.embeddedPage(MainWindow::PageLibraryExplorer));
    QVERIFY(!window.embeddedPage(MainWindow::PageBlogManager));
    // Closing must have written the library height to Marlet.ini in the temporary folder.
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
        // Polled because the bar may lay out again after the focus change.
        QTRY_VERIFY2(button->isVisible(), lastButton);
        // qt_toolbar_ext_button is Qt's toolbar overflow button; when it is absent or hidden,
        // every button fits on the bar.
        auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        QVERIFY2(!more || !more->isVisible(), barName);
    };
    // The focus signal is emitted directly instead of moving real focus; the shadow check confirms
    // the work pad became the active pane.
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
    // Each control must be at least as wide as its size hint, so its label is not cut, and its
    // rectangle mapped into page coordinates must lie inside the page.
    for (const char* name : {"cxrb_Library", "cxrb_WorkPad", "cxBtn_Search", "cxbtn_Clear"}) {
        auto* control = page->findChild<QWidget*>(QLatin1String(name));
        QVERIFY2(control, name);
        QVERIFY2(control->width() >= control->sizeHint().width(), name);
        QVERIFY2(page->rect().contains(QRect(control->mapTo(page, QPoint()), control->size())),
                 name);
    }
    auto* search = page->findChild<QLineEdit*>(QStringLiteral("cxte_SearchText"));
    // A search box narrower than 120 pixels counts as unusable.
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
    // The stack's first page is selected explicitly, whatever page the fresh setup would show.
    stack->setCurrentIndex(0);
    for (const char* name : {"dxBar_BlogManager", "dxBar_BlogPages"}) {
        auto* bar = blog->findChild<QToolBar*>(QLatin1String(name));
        QVERIFY2(bar, name);
        QTRY_VERIFY2(bar->isVisible(), name);
        auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        QVERIFY2(!more || !more->isVisible(), name);
    }
    // The configure button and the item count spin box must both be visible and lie wholly inside
    // the page.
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
    // The editor is not modal and the command that opened it has returned: timers keep firing
    // and the main window follows the writes of other processes meanwhile.
    Messages::SetAutoAnswer(true);
    QTemporaryDir dir;
    ShellParts parts(AppFolders::AppPathsForFolder(dir.path()),
                     std::make_unique<AppWindows>(dir.path()));
    MainWindow& window = parts.openWindow();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Starts a new HTML item; the store was empty, so the editor's row is the first and only work
    // pad item read below.
    window.workPadPane()->act_WorkPadNewHTML->trigger();
    HtmlEditorDialog* editor = parts.windows->htmlEditor();
    QVERIFY(editor);
    QVERIFY(editor->isEditing());
    // No modal widget means the editor did not open as a blocking dialog.
    QVERIFY(!QApplication::activeModalWidget());
    const int edited = parts.store->WorkPadItems().first().UniqueID;

    int ticks = 0;
    QTimer timer;
    // The counters are captured by reference; they and the timer live until the test function
    // returns.
    connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
    timer.start(10);
    int checks = 0;
    // The main window's follow timer is found by object name and must already be running before
    // the outside write.
    auto* follow = window.findChild<QTimer*>(QStringLiteral("tmr_FollowOtherWriters"));
    QVERIFY(follow && follow->isActive());
    connect(follow, &QTimer::timeout, this, [&checks] { ++checks; });
    // A second ContentStore on the same paths acts as another process writing to the same
    // database.
    ContentStore other(parts.paths);
    other.OpenDatabase();
    NewItemValues values;
    values.ItemType = ItemKind::Hyperlink;
    values.Title = QStringLiteral("written elsewhere");
    values.ItemURL = QStringLiteral("https://example.org/elsewhere");
    other.AddWorkPadItem(-1, 1, values);
    // Two rows means the editor's new item plus the one added elsewhere, picked up while the
    // editor stays open.
    QTRY_COMPARE_WITH_TIMEOUT(window.workPadModel()->rowCount(), 2, 10000);
    // Counted by waiting, not by time: on a loaded machine the row can arrive before the timer
    // had its turn.
    QTRY_VERIFY_WITH_TIMEOUT(checks >= 1, 10000);
    // At least three ticks of the 10 ms timer show the event loop kept running during the edit.
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 3, 10000);
    QVERIFY(editor->isEditing());
    QVERIFY(!QApplication::activeModalWidget());

    // Saving ends the session and writes the row through the store.
    QTRY_VERIFY(editor->DHTMLEdit()->hasState());
    editor->findChild<QLineEdit*>(QStringLiteral("cxte_ItemTitle"))
        ->setText(QStringLiteral("Edited meanwhile"));
    editor->action(QStringLiteral("act_FileSaveAndClose"))->trigger();
    QTRY_VERIFY(!editor->isEditing());
    // The title typed into the dialog must reach the stored row through the store.
    QCOMPARE(parts.store->Item(ItemTable::WorkPad, edited)->Title,
             QStringLiteral("Edited meanwhile"));
    QVERIFY(!QApplication::activeModalWidget());
    window.close();
}

void tst_ProgramWindows::editorsOpenSideBySide()
{
    // Each document gets a window of its own; asking for an open one again brings its window to
    // the front and neither replaces nor ends its session.
    Messages::SetAutoAnswer(true);
    QTemporaryDir dir;
    ShellParts parts(AppFolders::AppPathsForFolder(dir.path()),
                     std::make_unique<AppWindows>(dir.path()));
    MainWindow& window = parts.openWindow();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.workPadPane()->act_WorkPadNewHTML->trigger();
    HtmlEditorDialog* first = parts.windows->htmlEditor();
    QVERIFY(first && first->isEditing());
    // Only one item exists yet, so the first work pad item is the first editor's row.
    const int firstId = parts.store->WorkPadItems().first().UniqueID;
    auto* firstTitle = first->findChild<QLineEdit*>(QStringLiteral("cxte_ItemTitle"));
    firstTitle->setText(QStringLiteral("Typed in the first"));

    // The main window takes the next command while the first editor is open.
    window.workPadPane()->act_WorkPadNewHTML->trigger();
    HtmlEditorDialog* second = parts.windows->htmlEditor();
    QVERIFY(second && second != first && second->isEditing());
    // Two editors at once show the second command opened a new window and did not reuse the first.
    QCOMPARE(parts.windows->htmlEditors().size(), 2);
    int secondId = 0;
    // With exactly two rows, the one whose id differs from the first is the second editor's row.
    for (const StoredItem& item : parts.store->WorkPadItems())
        if (item.UniqueID != firstId)
            secondId = item.UniqueID;
    // The document key built from table and id must map to the second editor.
    QCOMPARE(parts.windows->htmlEditorOf(ItemCommands::documentKey(ItemTable::WorkPad, secondId)),
             second);

    bool againEnded = false;
    // Asking again for an open document returns false: no third editor, and neither the typed
    // title nor the window title becomes "Other".
    QVERIFY(!parts.windows->editHTMLItem(
        &window, ItemCommands::documentKey(ItemTable::WorkPad, firstId), QStringLiteral("Other"),
        QString(), [&](bool, const QString&, const QString&) { againEnded = true; }));
    QCOMPARE(parts.windows->htmlEditors().size(), 2);
    QCOMPARE(firstTitle->text(), QStringLiteral("Typed in the first"));
    QCOMPARE(first->windowTitle(), QStringLiteral("HTML Editor - New HTML Item"));

    // Each saves its own row.
    second->findChild<QLineEdit*>(QStringLiteral("cxte_ItemTitle"))
        ->setText(QStringLiteral("Typed in the second"));
    QTRY_VERIFY(second->DHTMLEdit()->hasState());
    second->action(QStringLiteral("act_FileSaveAndClose"))->trigger();
    // Closing happens asynchronously, so the editor count is polled down to one and then to none.
    QTRY_COMPARE(parts.windows->htmlEditors().size(), 1);
    QTRY_VERIFY(first->DHTMLEdit()->hasState());
    first->action(QStringLiteral("act_FileSaveAndClose"))->trigger();
    QTRY_VERIFY(parts.windows->htmlEditors().isEmpty());
    QCOMPARE(parts.store->Item(ItemTable::WorkPad, firstId)->Title,
             QStringLiteral("Typed in the first"));
    QCOMPARE(parts.store->Item(ItemTable::WorkPad, secondId)->Title,
             QStringLiteral("Typed in the second"));
    // The refused request never ran its continuation.
    QVERIFY(!againEnded);
    window.close();
}

namespace {

// Answers the open recovery question with the button of that object name.
void answerRecovery(const char* button)
{
    // Looks for a visible top-level widget named dlg_RecoverDocument; it returns null if there is
    // none or the widget is not a QMessageBox. The cast makes both return statements share one
    // type.
    const auto open = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("dlg_RecoverDocument") && w->isVisible())
                return qobject_cast<QMessageBox*>(w);
        return static_cast<QMessageBox*>(nullptr);
    };
    QTRY_VERIFY(open());
    // open() is called again to get the box, because the QTRY_VERIFY above only waits for it to
    // appear.
    QMessageBox* box = open();
    // The question does not block the main window.
    QVERIFY(!box->isModal());
    box->findChild<QPushButton*>(QLatin1String(button))->click();
    // Waiting until open() no longer returns this box lets consecutive calls answer a queue of
    // questions one at a time.
    QTRY_VERIFY(open() != box);
}

} // namespace

void tst_ProgramWindows::editRecoveredAfterCrash()
{
    // Typed text reaches a private recovery copy once typing pauses; after a crash the next
    // start offers it, Restore opens it, saving keeps it and removes the copy.
    Messages::SetAutoAnswer(true);
    QTemporaryDir dir;
    // The paths are kept outside the blocks so both shell runs and the extra RecoveryStore use the
    // same folders.
    const AppFolders::DataPaths paths = AppFolders::AppPathsForFolder(dir.path());
    int id = 0;
    QString copyFile;
    {
        // This first shell lives only in this block; it is destroyed with the editor still open,
        // which stands for the crash.
        ShellParts parts(paths, std::make_unique<AppWindows>(paths.AppFolder));
        MainWindow& window = parts.openWindow();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.workPadPane()->act_WorkPadNewHTML->trigger();
        HtmlEditorDialog* editor = parts.windows->htmlEditor();
        QVERIFY(editor && editor->isEditing());
        // A short recovery delay makes the copy get written soon after typing stops.
        editor->setRecoveryDelay(50);
        id = parts.store->WorkPadItems().first().UniqueID;
        // The copy's file path is kept so it can be checked after this shell is gone.
        copyFile =
            parts.windows->recovery().fileOf(ItemCommands::documentKey(ItemTable::WorkPad, id));
        QTRY_VERIFY(editor->DHTMLEdit()->hasState());
        // The document is focused first so the key clicks sent to the focus proxy reach the web
        // content.
        editor->DHTMLEdit()->focusDocument();
        QTest::keyClicks(editor->DHTMLEdit()->focusProxy(), QStringLiteral("kept after a crash"));
        // QList::value(0) yields an empty copy while no copy exists yet, so this polls safely for
        // up to 15 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(parts.windows->recovery().copies().value(0).html.contains(
                                     QLatin1String("kept after a crash")),
                                 15000);
        // Once the user bits are masked out, only owner read and write may remain: no group, other
        // or execute permission on the copy.
        QCOMPARE(QFile::permissions(copyFile) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        // The program ends without the editor closing: its copy stays.
    }
    // The copy outlived the shell that wrote it.
    QVERIFY(QFile::exists(copyFile));
    {
        // Two more copies: one of a row that is gone comes back as a new item, one is discarded.
        RecoveryStore extra(QDir(paths.DataFolder).filePath(QStringLiteral("Recovery")));
        // The timestamps are later than the first copy and one second apart, which matches the
        // order the questions are answered below: work pad copy, orphan, then the publish copy.
        const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(60);
        // The fresh store has no library row 999, so restoring this copy must add it as a new work
        // pad item.
        QVERIFY(extra.save({QStringLiteral("library/999"),
                            QStringLiteral("Orphan"),
                            QStringLiteral("<p>orphan text</p>"),
                            later,
                            {}}));
        QVERIFY(extra.save({QStringLiteral("publish"),
                            QStringLiteral("Review"),
                            QStringLiteral("<p>not wanted</p>"),
                            later.addSecs(1),
                            {}}));
    }
    {
        ShellParts parts(paths, std::make_unique<AppWindows>(paths.AppFolder));
        MainWindow& window = parts.openWindow();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Before recovery the typed text exists only in the copy, not in the stored row.
        QVERIFY(parts.store->Item(ItemTable::WorkPad, id)
                    ->HTMLContent.indexOf(QLatin1String("kept after a crash")) < 0);
        parts.windows->offerRecovery(*parts.store);
        answerRecovery("btn_Restore");
        const QString key = ItemCommands::documentKey(ItemTable::WorkPad, id);
        HtmlEditorDialog* editor = nullptr;
        // Double parentheses mark the assignment as intended; restoring opens an editor for the
        // document key.
        QTRY_VERIFY((editor = parts.windows->htmlEditorOf(key)));
        answerRecovery("btn_Restore");
        // The second Restore answer brings the orphan back, giving two work pad rows.
        QTRY_COMPARE(parts.store->WorkPadItems().size(), 2);
        answerRecovery("btn_Discard");
        // After Discard only the copy for the open editor remains.
        QTRY_VERIFY(parts.windows->recovery().copies().size() == 1);

        // Ctrl+S stores the restored text and the window stays open on it.
        QTRY_VERIFY(editor->DHTMLEdit()->hasState());
        // Save becomes enabled once the restored text counts as unsaved.
        QTRY_VERIFY(editor->action(QStringLiteral("act_FileSave"))->isEnabled());
        editor->action(QStringLiteral("act_FileSave"))->trigger();
        QTRY_VERIFY(parts.store->Item(ItemTable::WorkPad, id)
                        ->HTMLContent.contains(QLatin1String("kept after a crash")));
        // A successful save removes the recovery copy file.
        QTRY_VERIFY(!QFile::exists(copyFile));
        QVERIFY(editor->isEditing());
        bool orphanBack = false;
        // Each row's content is read through Item to find the restored orphan by title and text.
        for (const StoredItem& item : parts.store->WorkPadItems())
            orphanBack |= item.Title == QLatin1String("Orphan") &&
                          parts.store->Item(ItemTable::WorkPad, item.UniqueID)
                              ->HTMLContent.contains(QLatin1String("orphan text"));
        QVERIFY(orphanBack);
        // Nothing is left to ask about on closing.
        QTRY_VERIFY(!editor->DHTMLEdit()->isModified());
        editor->close();
        QTRY_VERIFY(!parts.windows->htmlEditorOf(key));
        // Closing the editor leaves no recovery copies behind.
        QVERIFY(parts.windows->recovery().copies().isEmpty());
        window.close();
    }
}

void tst_ProgramWindows::previewShowsLocalPicturesInDocumentFont()
{
    // A picture on disk shows, however its address is spelled; text without a font of its own
    // shows in the family the editor's font box names.
    QTemporaryDir dir;
    // The natural width of 30 checked below proves that this picture actually loaded.
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // The space in the file name makes the fully encoded URL (with %20) differ from the default
    // form.
    const QString file = dir.filePath(QStringLiteral("teal box.png"));
    QVERIFY(picture.save(file));
    // Image a uses the fully encoded address and image b the default one, and both must load.
    const QString html =
        QStringLiteral("<html><body><p>text</p><img id=\"a\" src=\"%1\"><img id=\"b\" src=\"%2\">"
                       "</body></html>")
            .arg(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded),
                 QUrl::fromLocalFile(file).toString());
    PreviewView view;
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The spy is created before ShowHTML so the loadFinished signal cannot be missed.
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    view.ShowHTML(html);
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 15000);
    // The result lands in a shared optional because the callback may run after a timed-out call
    // has returned. On timeout the helper returns an invalid QVariant, which converts to 0 or an
    // empty string.
    const auto js = [&view](const QString& script) {
        auto out = std::make_shared<std::optional<QVariant>>();
        view.page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                   [out](const QVariant& v) { *out = v; });
        static_cast<void>(QTest::qWaitFor([out] { return out->has_value(); }, 15000));
        return out->value_or(QVariant());
    };
    // Retried because an image may finish decoding after loadFinished.
    for (const char* id : {"a", "b"})
        QTRY_COMPARE_WITH_TIMEOUT(
            js(QStringLiteral("document.getElementById('%1').naturalWidth").arg(QLatin1String(id)))
                .toInt(),
            30, 15000);
    // Quotes are removed because the computed font family may come back quoted.
    QCOMPARE(js(QStringLiteral("getComputedStyle(document.querySelector('p')).fontFamily"))
                 .toString()
                 .remove(QLatin1Char('"')),
             HtmlEditView::documentFontFamily());
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
MARLET_WEBENGINE_TEST_MAIN(tst_ProgramWindows)
#include "tst_ProgramWindows.moc"
