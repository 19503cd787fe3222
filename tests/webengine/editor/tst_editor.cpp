/*
 * Exercises the HTML editor dialog and its web view end to end with QtTest: one HtmlEditorDialog
 * made in initTestCase serves most tests, and load() puts each test's document into it and waits
 * until the page takes commands. The helpers in the anonymous namespace turn the view's callback
 * calls into waits of up to 15 s (callSync, htmlOf, jsSync, findSync) and judge the resulting
 * markup with bodyOf and structureFaults. Modal dialogs are answered through whenModal, armed
 * before the action that opens them. Session tests hide the dialog, record the session's end in a
 * SessionEnd and show the dialog again; publish builds a dialog of its own against a
 * TestBlogServer.
 */
#include "AppFolders.h"
#include "BlogClient.h"
#include "BlogUserInterface.h"
#include "CheckComboBox.h"
#include "ColorComboBox.h"
#include "ContentStore.h"
#include "EditorActions.h"
#include "EditorCalls.h"
#include "HtmlEditView.h"
#include "HtmlEditorDialog.h"
#include "ImageDialog.h"
#include "Messages.h"
#include "PublishPanel.h"
#include "SpellCheckDialog.h"
#include "SpellChecker.h"
#include "TableDialog.h"
#include "TestBlogServer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontComboBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <functional>
#include <memory>
#include <optional>

using namespace Messages;

namespace {

// Runs a bridge call and waits for its answer: tests may wait, the editor never does.
BridgeReply callSync(HtmlEditView* e, BridgeCall fn, const QJsonObject& args = {})
{
    // The answer lands in a shared slot, so one arriving after the 15 s wait gave up writes into
    // live memory instead of a finished stack frame; a time-out returns ok false with the text "no
    // answer".
    auto out = std::make_shared<std::optional<BridgeReply>>();
    e->call(fn, args, [out](const BridgeReply& r) { *out = r; });
    // A timeout shows as the missing answer below.
    static_cast<void>(QTest::qWaitFor([out] { return out->has_value(); }, 15000));
    return out->value_or(BridgeReply{false, {}, QStringLiteral("no answer")});
}

QString htmlOf(HtmlEditView* e)
{
    auto out = std::make_shared<std::optional<BridgeReply>>();
    e->readDocumentHTML([out](const BridgeReply& r) { *out = r; });
    // A timeout shows as the missing answer below.
    static_cast<void>(QTest::qWaitFor([out] { return out->has_value(); }, 15000));
    return out->value_or(BridgeReply{}).value.toString();
}

// Runs a script in the bridge's world (where the page's DOM is reachable) and waits.
QVariant jsSync(HtmlEditView* e, const QString& script)
{
    // ApplicationWorld is where the bridge lives, apart from the page's own scripts; a time-out
    // gives an invalid QVariant, so toBool() reads false and toInt() reads 0.
    auto out = std::make_shared<std::optional<QVariant>>();
    e->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                             [out](const QVariant& v) { *out = v; });
    // A timeout shows as the missing answer below.
    static_cast<void>(QTest::qWaitFor([out] { return out->has_value(); }, 15000));
    return out->value_or(QVariant());
}

// Walks the body's text nodes to the last one and collapses the selection at its end; when the
// body holds no text the selection is left where it was.
void caretToEnd(HtmlEditView* e)
{
    // At the end of the last text, as a click after it would put it.
    jsSync(e, QStringLiteral("(function(){var w=document.createTreeWalker(document.body,4),n,l;"
                             "while((n=w.nextNode()))l=n;var s=document.getSelection();"
                             "if(l)s.collapse(l,l.data.length);})()"));
}

// The reply's value is read as a bool; the tests treat true as found, with the found text then
// selected, and a time-out reads as not found.
bool findSync(HtmlEditView* e, const QString& text)
{
    auto out = std::make_shared<std::optional<BridgeReply>>();
    e->find(text, true, false, false, [out](const BridgeReply& r) { *out = r; });
    // A timeout shows as the missing answer below.
    static_cast<void>(QTest::qWaitFor([out] { return out->has_value(); }, 15000));
    return out->value_or(BridgeReply{}).value.toBool();
}

// The document's body markup without line breaks, for compact comparisons.
QString bodyOf(HtmlEditView* e)
{
    // Example: "<html><head></head><body><p>x</p>\n</body></html>" gives "<p>x</p>"; 6 is the
    // length of "<body>". A body tag with attributes is not matched, and then the whole document
    // is kept, without its line breaks.
    QString html = htmlOf(e);
    const qsizetype a = html.indexOf(QLatin1String("<body>"));
    const qsizetype b = html.lastIndexOf(QLatin1String("</body>"));
    if (a >= 0 && b > a)
        html = html.mid(a + 6, b - a - 6);
    return html.remove(QLatin1Char('\n'));
}

void selectAll(HtmlEditView* e)
{
    // Selecting everything goes through the same Exec bridge call as the undo and redo of the
    // tests.
    callSync(e, BridgeCall::Exec, {{QStringLiteral("name"), QStringLiteral("selectAll")}});
}

// What a parser that does not repair markup finds wrong in saved HTML: a block element inside a
// paragraph, a caption that is not its table's first child, an empty cell, a tab span.
QStringList structureFaults(const QString& html)
{
    // Scans start and end tags with a regular expression and keeps a stack of open elements, so it
    // judges the markup as written, not as a browser would repair it; comments and text are not
    // parsed.
    static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z][A-Za-z0-9]*)([^>]*)>"));
    static const QStringList blocks = {
        QStringLiteral("p"),   QStringLiteral("div"),   QStringLiteral("ul"),
        QStringLiteral("ol"),  QStringLiteral("table"), QStringLiteral("h1"),
        QStringLiteral("h2"),  QStringLiteral("h3"),    QStringLiteral("blockquote"),
        QStringLiteral("pre"), QStringLiteral("hr"),    QStringLiteral("dl")};
    static const QStringList voids = {QStringLiteral("br"),   QStringLiteral("img"),
                                      QStringLiteral("hr"),   QStringLiteral("meta"),
                                      QStringLiteral("link"), QStringLiteral("input")};
    QStringList faults;
    QStringList stack;
    QString lastStartInTable;
    auto it = tag.globalMatch(html);
    qsizetype cellStart = -1;
    while (it.hasNext()) {
        const auto m = it.next();
        const QString name = m.captured(2).toLower();
        if (m.captured(1).isEmpty()) {
            // Any open p on the stack counts, not only the direct parent: "<p><span><ul>" is a
            // fault, and so is "<p><p>", since p is itself in the blocks list.
            if (blocks.contains(name) && stack.contains(QStringLiteral("p")))
                faults << name + QStringLiteral(" inside p");
            // Example: "<table><tbody></tbody><caption>" is a fault: table is on top of the stack
            // again, but the last start tag was tbody, not table.
            if (name == QLatin1String("caption") &&
                (stack.value(stack.size() - 1) != QLatin1String("table") ||
                 lastStartInTable != QLatin1String("table")))
                faults << QStringLiteral("caption not first in table");
            if (name == QLatin1String("span") &&
                m.captured(3).contains(QLatin1String("white-space:pre")))
                faults << QStringLiteral("tab span");
            // cellStart marks the end of the cell's start tag; at its end tag the text between is
            // trimmed, so "<td> </td>" counts as empty but "<td>&nbsp;</td>" does not.
            if (name == QLatin1String("td") || name == QLatin1String("th"))
                cellStart = m.capturedEnd();
            lastStartInTable = name;
            // Void elements have no end tag, so pushing them would leave them open to the end.
            if (!voids.contains(name))
                stack << name;
        } else {
            if ((name == QLatin1String("td") || name == QLatin1String("th")) && cellStart >= 0 &&
                html.mid(cellStart, m.capturedStart() - cellStart).trimmed().isEmpty())
                faults << QStringLiteral("empty cell");
            // An end tag pops back to its latest match, dropping anything opened inside it and
            // left unclosed; an end tag with no match changes nothing.
            const qsizetype at = stack.lastIndexOf(name);
            if (at >= 0)
                stack.resize(at);
        }
    }
    return faults;
}

void waitReady(HtmlEditView* e)
{
    QTRY_VERIFY_WITH_TIMEOUT(!e->isBusy(), 15000);
}

void typeInto(HtmlEditView* e, const QString& text)
{
    // The focus proxy is the widget that takes key events for the web view; without one the check
    // fails the calling test.
    QWidget* target = e->focusProxy();
    QVERIFY(target);
    QTest::keyClicks(target, text);
}

// Runs fn on the modal dialog of type T as soon as it is shown.
template <typename T> void whenModal(QObject* context, std::function<void(T*)> fn)
{
    // Polls every 10 ms until a visible modal of type T is active, then runs fn once. The timer is
    // armed before the call that opens the dialog, so it fires while that dialog waits for an
    // answer; if none appears it keeps polling as long as `context` lives.
    QTimer::singleShot(10, context, [context, fn] {
        if (auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget());
            dlg && dlg->isVisible()) {
            // A check that fails inside fn returns from fn early, which is why the dialog may
            // still be open after it.
            fn(dlg);
            // A failed check must not leave the test waiting on an open window.
            if (QTest::currentTestFailed() && dlg->isVisible())
                dlg->hide();
        } else
            whenModal<T>(context, fn);
    });
}

// Records how an editing session ended (shared, so that a session outliving a failed check
// writes into live memory).
struct SessionEnd : std::enable_shared_from_this<SessionEnd>
{
    bool ended = false;
    bool saved = false;
    QString title;
    QString html;

    // The callback holds the shared_ptr, so the record lives as long as the dialog keeps the
    // callback, even after the test dropped its own pointer.
    HtmlEditorDialog::EditDone recorder()
    {
        return [self = shared_from_this()](bool s, const QString& t, const QString& h) {
            self->ended = true;
            self->saved = s;
            self->title = t;
            self->html = h;
        };
    }
};

int countOf(const QString& text, const QString& what)
{
    return int(text.count(what));
}

} // namespace

class tst_editor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void typingEditsDocument();
    void bridgeCallsMatchScript();
    void actionsReachableFromMenus();
    void commandsGoByIdNotName();
    void formatting_data();
    void formatting();
    void listsAndNone_data();
    void listsAndNone();
    void alignmentTogglesOff();
    void fontSizeBoxFallsBackToEight();
    void fontDialogAppliesOnlyChanges();
    void fontMenuBoxes();
    void linkAndImageDialogs();
    void documentOutIsClean();
    void contentScriptsDoNotRun();
    void pendingPictureDoesNotHoldEditor();
    void nextDocumentTakesLoadedPage();
    void firstLineTypedIsParagraph_data();
    void firstLineTypedIsParagraph();
    void insertTableWidth_data();
    void insertTableWidth();
    void insertTableCommand();
    void tableRowInsertDeleteAndUndo();
    void tablePropertiesReadAndCancel();
    void colorBoxEmptyShowsNoColor();
    void loadRefusals_data();
    void loadRefusals();
    void loadTimeoutKeepsDocument();
    void saveToFileAndRtf();
    void printsDocument();
    void commandStatesFollowPage();
    void toolbarsFitTheirRows();
    void toolbarFollowsSelection();
    void spellCheckChangesWord();
    void thesaurusReplacesSelectedWord();
    void editItemContentSaveAndCancel();
    void secondOpeningKeepsOpenSession();
    void closeQuestion_data();
    void closeQuestion();
    void timedOutReadStoresNothing();
    void focusAfterEveryOpening();
    void insertTableSavesValidTable();
    void tabMovesBetweenCells();
    void insertTableInEveryContext_data();
    void insertTableInEveryContext();
    void savedStructure_data();
    void savedStructure();
    void listTypedAfterParagraph();
    void pasteCleansOfficeHtml();
    void sourceEditRoundTrip();
    void localPictureInsertedAndSaved();
    void statusShowsCounts();
    void liveSpellingFollowsTheView();
    void liveSpellingUnderlinesAndSuggests();
    void menuShortcuts_data();
    void menuShortcuts();
    void altLetterOpensMenu();
    void spellingContextStartsAtWord_data();
    void spellingContextStartsAtWord();

    void publish();
    void screenshots();

private:
    // One dialog serves every test but publish, which builds its own; tests that open editing
    // sessions hide it first and show it again at their end.
    std::unique_ptr<HtmlEditorDialog> m_editor;
    HtmlEditView* edit() const { return m_editor->DHTMLEdit(); }
    void load(const QString& html);
    // Scratch folder for the files the tests write; its path, with a trailing slash, is also the
    // folder handed to the dialogs.
    QTemporaryDir m_dir;
};

void tst_editor::initTestCase()
{
    // Automatic answers stay on for the whole run, except inside screenshots(), which turns them
    // off and on again at its end.
    SetAutoAnswer(true);
    m_editor = std::make_unique<HtmlEditorDialog>(nullptr, m_dir.path() + QLatin1Char('/'));
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
}

void tst_editor::init()
{
    // Messages from an earlier test would otherwise count in this test's ShownMessages().
    ClearShownMessages();
    // Earlier modal sessions leave no window active; key presses need one.
    if (m_editor->isVisible()) {
        m_editor->activateWindow();
        QTRY_VERIFY(m_editor->isActiveWindow());
    }
    // Index 1 is the HTML source page; a test that switched to it would otherwise leave the next
    // test without the editing page and its commands.
    m_editor->findChild<QTabWidget*>(QStringLiteral("cxPageControl1"))->setCurrentIndex(0);
}

void tst_editor::load(const QString& html)
{
    edit()->setDocumentHTML(html);
    waitReady(edit());
    // Waiting for Bold as well means the commands have taken the new page's state before the test
    // acts on them.
    QTRY_VERIFY(edit()->queryEnabled(EditCommand::Bold));
}

void tst_editor::typingEditsDocument()
{
    // Real key presses reach the page: the text goes in at the caret, the document counts as
    // modified, and Undo becomes available on the toolbar.
    load(QStringLiteral("<p>end</p>"));
    QVERIFY(!edit()->isModified());
    edit()->setFocus();
    // Keys go to the view's focus proxy when it has one, the view itself otherwise.
    QWidget* target = edit()->focusProxy() ? edit()->focusProxy() : edit();
    QTest::keyClicks(target, QStringLiteral("Hi "));
    // After loading, the caret sits before "end", so the typed text lands in front of it.
    QTRY_COMPARE(bodyOf(edit()), QStringLiteral("<p>Hi end</p>"));
    QTRY_VERIFY(edit()->isModified());
    // Undo's enabled state reaches the toolbar action from the page, so it is polled rather than
    // read once.
    QTRY_VERIFY(m_editor->action(QStringLiteral("act_EditUndo"))->isEnabled());
}

void tst_editor::bridgeCallsMatchScript()
{
    // The page accepts exactly the calls of the application's table, and each is a function.
    load(QStringLiteral("<p>x</p>"));
    // Sorted lists are compared rather than sets, so a name missing on either side and a name
    // listed twice both fail.
    QStringList table;
    for (const BridgeCallSpec& entry : EditorCalls::all())
        table << QString::fromLatin1(entry.name);
    QStringList script = jsSync(edit(), QStringLiteral("marletEditor.CALLS")).toStringList();
    QVERIFY(!script.isEmpty());
    table.sort();
    script.sort();
    QCOMPARE(script, table);
    // The filter yields the names whose property is not a function, so an empty list means every
    // listed call can be invoked.
    QCOMPARE(jsSync(edit(), QStringLiteral("marletEditor.CALLS.filter(function (n) {"
                                           " return typeof marletEditor[n] !== 'function'; })"))
                 .toStringList(),
             QStringList());
}

void tst_editor::actionsReachableFromMenus()
{
    // Every action of the table is in the window, carries its id and has a place in the menus.
    QSet<QAction*> inMenus;
    // Recursive, so actions in submenus at any depth count as placed in the menus.
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
        for (QAction* a : actions) {
            inMenus.insert(a);
            if (a->menu())
                walk(a->menu()->actions());
        }
    };
    walk(m_editor->findChild<QMenuBar*>(QStringLiteral("dxBarMainMenu"))->actions());
    for (const EditorActionSpec& entry : EditorActions::actions()) {
        QAction* a = m_editor->action(QString::fromLatin1(entry.name));
        QVERIFY2(a, entry.name);
        // The action found by name and the one found by id must be the same object, and idOf()
        // must read that id back from it.
        QCOMPARE(a, m_editor->action(entry.id));
        QVERIFY(EditorActions::idOf(a) == entry.id);
        QVERIFY2(inMenus.contains(a), entry.name);
    }
}

void tst_editor::commandsGoByIdNotName()
{
    // An action is dispatched by the id it carries: renaming it changes nothing it does.
    load(QStringLiteral("<p>one</p>"));
    // Each action comes with a mark its command adds to the body, so success is a rise in that
    // mark's count rather than an exact body.
    const std::pair<EditorAction, const char*> renamed[] = {{EditorAction::Bold, "<b>"},
                                                            {EditorAction::Numbers, "<ol>"},
                                                            {EditorAction::AlignCenter, "center"},
                                                            {EditorAction::InsertRow, "<tr>"}};
    QList<std::pair<QAction*, QString>> names;
    for (const auto& [id, mark] : renamed) {
        QAction* a = m_editor->action(id);
        names.append({a, a->objectName()});
        a->setObjectName(QStringLiteral("renamed"));
    }
    // The scope guard restores the names even when a check fails and returns early, so later tests
    // still find these actions by name.
    const auto restore = qScopeGuard([&names] {
        for (const auto& [a, name] : names)
            a->setObjectName(name);
    });
    for (const auto& [id, mark] : renamed) {
        // Inserting a row needs the caret inside a cell, so a one-cell table is loaded and the
        // caret set after "a".
        if (id == EditorAction::InsertRow) {
            load(QStringLiteral("<table><tr><td>a</td></tr></table>"));
            jsSync(edit(), QStringLiteral("document.getSelection().collapse("
                                          "document.querySelector('td').firstChild, 1)"));
            QTRY_VERIFY(m_editor->action(id)->isEnabled());
        } else {
            selectAll(edit());
        }
        // Counting before and after: "<p>one</p>" has no "<b>", so Bold takes the count from 0 to
        // 1; InsertRow takes "<tr>" from 1 to 2.
        const int before = countOf(bodyOf(edit()), QLatin1String(mark));
        m_editor->action(id)->trigger();
        QTRY_VERIFY2(countOf(bodyOf(edit()), QLatin1String(mark)) > before,
                     qPrintable(bodyOf(edit())));
    }
}

void tst_editor::formatting_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("tag");
    QTest::newRow("bold") << QStringLiteral("act_Bold") << QStringLiteral("b");
    QTest::newRow("italic") << QStringLiteral("act_Italic") << QStringLiteral("i");
    QTest::newRow("underline") << QStringLiteral("act_Underline") << QStringLiteral("u");
}

void tst_editor::formatting()
{
    QFETCH(QString, action);
    QFETCH(QString, tag);
    load(QStringLiteral("<p>hello world</p>"));
    selectAll(edit());
    m_editor->action(action)->trigger();
    // The tag wraps the paragraph's whole content because everything was selected.
    QCOMPARE(bodyOf(edit()), QStringLiteral("<p><%1>hello world</%1></p>").arg(tag));
    // The button follows the selection.
    QTRY_VERIFY(m_editor->action(action)->isChecked());
    // A second trigger on the same selection takes the format off again, back to the plain
    // paragraph.
    m_editor->action(action)->trigger();
    QCOMPARE(bodyOf(edit()), QStringLiteral("<p>hello world</p>"));
}

void tst_editor::listsAndNone_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("list");
    QTest::newRow("bullets") << QStringLiteral("act_Paragraph_Bullets_Bullets")
                             << QStringLiteral("<ul>");
    QTest::newRow("numbers") << QStringLiteral("act_Paragraph_Bullets_Numbers")
                             << QStringLiteral("<ol>");
}

void tst_editor::listsAndNone()
{
    QFETCH(QString, action);
    QFETCH(QString, list);
    load(QStringLiteral("<p>one</p>"));
    selectAll(edit());
    m_editor->action(action)->trigger();
    // The list is made from the selected paragraph, its text becoming the first item.
    QVERIFY2(bodyOf(edit()).contains(list + QStringLiteral("<li>one")), qPrintable(bodyOf(edit())));
    QTRY_VERIFY(m_editor->action(action)->isChecked());
    // The list buttons work as one group with None: making a list unchecks None, and None checks
    // itself once the list is gone.
    QVERIFY(!m_editor->action(QStringLiteral("act_Paragraph_Bullets_None"))->isChecked());
    m_editor->action(QStringLiteral("act_Paragraph_Bullets_None"))->trigger();
    QTRY_VERIFY2(!bodyOf(edit()).contains(QLatin1String("<li>")), qPrintable(bodyOf(edit())));
    // Removing the list keeps its text.
    QVERIFY(bodyOf(edit()).contains(QLatin1String("one")));
    QTRY_VERIFY(m_editor->action(QStringLiteral("act_Paragraph_Bullets_None"))->isChecked());
}

void tst_editor::alignmentTogglesOff()
{
    load(QStringLiteral("<p>centre me</p>"));
    selectAll(edit());
    QAction* center = m_editor->action(QStringLiteral("act_Paragraph_Align_Center"));
    QTRY_VERIFY(center->isEnabled());
    center->trigger();
    // Centring shows in the body as the word "center", whatever markup carries it.
    QVERIFY(bodyOf(edit()).contains(QLatin1String("center")));
    QTRY_VERIFY(center->isChecked());
    QVERIFY(!m_editor->action(QStringLiteral("act_Paragraph_Align_None"))->isChecked());
    center->trigger();
    const QString body = bodyOf(edit());
    // The second trigger removes the centring completely, with no align attribute left behind.
    QVERIFY2(!body.contains(QLatin1String("center")) && !body.contains(QLatin1String("align")),
             qPrintable(body));
    QTRY_VERIFY(m_editor->action(QStringLiteral("act_Paragraph_Align_None"))->isChecked());
    QVERIFY(!center->isChecked());
}

void tst_editor::fontSizeBoxFallsBackToEight()
{
    load(QStringLiteral("<p>small</p>"));
    selectAll(edit());
    auto* size = m_editor->findChild<QComboBox*>(QStringLiteral("dxBarFontSizeCombo"));
    QTRY_VERIFY(size->isEnabled());
    // Text that is no number falls back to 8 points, which the document writes as size 1; 18
    // points is written as size 5, and fontDialogAppliesOnlyChanges shows 24 as size 6.
    size->setEditText(QStringLiteral("abc"));
    // Emitting returnPressed stands in for pressing Enter in the box's line edit.
    Q_EMIT size->lineEdit()->returnPressed();
    QVERIFY2(bodyOf(edit()).contains(QLatin1String("<font size=\"1\">small</font>")),
             qPrintable(bodyOf(edit())));
    size->setEditText(QStringLiteral("18"));
    Q_EMIT size->lineEdit()->returnPressed();
    QVERIFY(bodyOf(edit()).contains(QLatin1String("<font size=\"5\">small</font>")));
    // The box shows the selection's size as points.
    QTRY_COMPARE(size->currentText(), QStringLiteral("18"));
}

void tst_editor::fontDialogAppliesOnlyChanges()
{
    load(QStringLiteral("<p>some text</p>"));
    selectAll(edit());
    // Each run arms whenModal before execCommand opens the font dialog, so the change and OK
    // happen while the dialog waits.
    auto run = [this](std::function<void(QDialog*)> change) {
        whenModal<QDialog>(this, [change](QDialog* dlg) {
            change(dlg);
            dlg->accept();
        });
        edit()->execCommand(EditCommand::Font);
    };
    // OK on the unchanged dialog leaves the document alone.
    run([](QDialog*) {});
    // The dialog must be gone before the next run arms another whenModal, which would otherwise
    // find the old window.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(bodyOf(edit()), QStringLiteral("<p>some text</p>"));
    // A new size is applied, and nothing else.
    run([](QDialog* dlg) {
        dlg->findChild<QComboBox*>(QStringLiteral("cxcb_FontSize"))
            ->setCurrentText(QStringLiteral("24"));
    });
    // Only a font size comes out, with no face or colour, although the dialog also held those.
    QTRY_COMPARE(bodyOf(edit()), QStringLiteral("<p><font size=\"6\">some text</font></p>"));
}

void tst_editor::fontMenuBoxes()
{
    // Edit > Font holds the name, size and colour boxes, then "Select Font...": the menu's boxes
    // show the toolbar's values and a size chosen there is applied like one chosen on the toolbar.
    load(QStringLiteral("<p>some text</p>"));
    selectAll(edit());
    QTRY_VERIFY(m_editor->findChild<QComboBox*>(QStringLiteral("dxBarFontSizeCombo"))->isEnabled());
    QMenu* fontMenu = nullptr;
    for (QMenu* m : m_editor->findChildren<QMenu*>())
        if (m->title() == QLatin1String("Font"))
            fontMenu = m;
    QVERIFY(fontMenu);
    const auto entries = fontMenu->actions();
    // Five entries: three widget actions holding the name, size and colour boxes, a separator, and
    // Select Font.
    QCOMPARE(entries.size(), 5);
    for (int i = 0; i < 3; ++i)
        QVERIFY(qobject_cast<QWidgetAction*>(entries[i]));
    QVERIFY(entries[3]->isSeparator());
    QCOMPARE(entries[4], m_editor->action(QStringLiteral("act_FontSelect")));
    // The menu's boxes take the toolbar's values when the menu is about to show, so the signal is
    // emitted by hand instead of opening the menu.
    Q_EMIT fontMenu->aboutToShow();
    auto* size = m_editor->findChild<QComboBox*>(QStringLiteral("mnuFontSizeCombo"));
    QCOMPARE(size->currentText(),
             m_editor->findChild<QComboBox*>(QStringLiteral("dxBarFontSizeCombo"))->currentText());
    QVERIFY(size->isEnabled());
    size->setCurrentText(QStringLiteral("24"));
    // Emitting activated stands in for the user picking the entry; 24 points comes out as size 6,
    // as from the toolbar.
    Q_EMIT size->activated(size->currentIndex());
    QCOMPARE(bodyOf(edit()), QStringLiteral("<p><font size=\"6\">some text</font></p>"));
}

void tst_editor::linkAndImageDialogs()
{
    // The dialogs keep the selection they were opened on, and whatever is typed stays an
    // attribute value.
    load(QStringLiteral("<p>go here now</p>"));
    // findSync leaves "here" selected, which the link dialog shows as the link's text.
    QVERIFY(findSync(edit(), QStringLiteral("here")));
    whenModal<QDialog>(this, [](QDialog* dlg) {
        QCOMPARE(dlg->findChild<QLineEdit*>(QStringLiteral("cxte_LinkText"))->text(),
                 QStringLiteral("here"));
        dlg->findChild<QLineEdit*>(QStringLiteral("cxte_LinkURL"))
            ->setText(QStringLiteral("http://e.com/?a=1&b=\"x\""));
        dlg->accept();
    });
    edit()->execCommand(EditCommand::Hyperlink);
    // The address's ampersand and quotes come out as &amp; and &quot;, so the typed text cannot
    // end the href attribute.
    QTRY_COMPARE(
        bodyOf(edit()),
        QStringLiteral("<p>go <a href=\"http://e.com/?a=1&amp;b=&quot;x&quot;\">here</a> now</p>"));

    // "now" is selected next, and the inserted picture replaces it, as the last check shows.
    QVERIFY(findSync(edit(), QStringLiteral("now")));
    whenModal<QDialog>(this, [](QDialog* dlg) {
        dlg->findChild<QLineEdit*>(QStringLiteral("cxte_ImageSource"))
            ->setText(QStringLiteral("pic\" onerror=\"x.png"));
        dlg->findChild<QLineEdit*>(QStringLiteral("cxte_ImageAlt"))
            ->setText(QStringLiteral("a <b> & c"));
        dlg->accept();
    });
    edit()->execCommand(EditCommand::Image);
    QTRY_VERIFY(bodyOf(edit()).contains(QLatin1String("<img")));
    const QString body = bodyOf(edit());
    // The quote typed into the source comes out as &quot; inside src, so onerror never becomes an
    // attribute of its own, and the alternate text keeps its ampersand escaped.
    QVERIFY2(body.contains(
                 QLatin1String("<img src=\"pic&quot; onerror=&quot;x.png\" alt=\"a <b> &amp; c\"")),
             qPrintable(body));
    QVERIFY2(!body.contains(QLatin1String("now")), qPrintable(body));
}

void tst_editor::documentOutIsClean()
{
    load(QStringLiteral("<!DOCTYPE "
                        "html><html><head><title>T</title></head><body><table><tr><td>x</td></tr></"
                        "table></body></html>"));
    // Borders are shown on purpose: they add editor markup that must not reach the document read
    // out.
    edit()->setShowBorders(true);
    const QString html = htmlOf(edit());
    QVERIFY(html.startsWith(QLatin1String("<!DOCTYPE html>")));
    QVERIFY(html.contains(QLatin1String("<title>T</title>")));
    for (const char* leftover : {"data-marlet", "contenteditable", "<style", "marletEditor"})
        QVERIFY2(!html.contains(QLatin1String(leftover)), leftover);
    // Set back so later tests work without the borders' markup.
    edit()->setShowBorders(false);
}

void tst_editor::contentScriptsDoNotRun()
{
    // A script of the content would rewrite the body; links stay links and do not navigate
    // (a followed link would reach this server).
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    load(QStringLiteral(
             "<p id=\"x\">kept</p><script>document.getElementById('x').textContent='ran';</script>"
             "<p><a href=\"http://127.0.0.1:%1/away\" style=\"font-size:40px\">link</a></p>")
             .arg(server.serverPort()));
    // The content's script would have replaced "kept" with "ran".
    QVERIFY(bodyOf(edit()).contains(QLatin1String(">kept</p>")));
    const QUrl before = edit()->url();
    // The link's middle on the page; a listener in the bridge's world tells when a click
    // reached the link.
    const QVariantList middle =
        jsSync(edit(), QStringLiteral("(function(){var a=document.querySelector('a[href]');"
                                      "a.addEventListener('click',function(){"
                                      "window.linkClicked=true;});"
                                      "var r=a.getBoundingClientRect();"
                                      "return [r.left+r.width/2,r.top+r.height/2];})()"))
            .toList();
    QCOMPARE(middle.size(), 2);
    // The page measures in CSS pixels; scaling by the view's zoom factor gives widget pixels for
    // the click, e.g. a middle at 100 under zoom 1.25 is clicked at 125.
    const QPoint pos(qRound(middle.at(0).toDouble() * edit()->zoomFactor()),
                     qRound(middle.at(1).toDouble() * edit()->zoomFactor()));
    QVERIFY(edit()->rect().contains(pos));
    // The spy is set up before the click, so any navigation it starts is seen.
    QSignalSpy urls(edit(), &QWebEngineView::urlChanged);
    QTest::mouseClick(edit()->focusProxy(), Qt::LeftButton, {}, pos);
    // The click is first proven to reach the link, so the missing navigation below is not a missed
    // click.
    QTRY_VERIFY(jsSync(edit(), QStringLiteral("window.linkClicked === true")).toBool());
    // Wait for the navigation that must not come.
    QVERIFY(
        !QTest::qWaitFor([&] { return server.hasPendingConnections() || !urls.isEmpty(); }, 3000));
    // Three seconds with no connection and no urlChanged, and the view's address is still the one
    // before the click.
    QCOMPARE(edit()->url(), before);
}

void tst_editor::pendingPictureDoesNotHoldEditor()
{
    // A picture server that takes the request and never answers: the text is there to edit all
    // the same, and the document comes out whole.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString src = QStringLiteral("http://127.0.0.1:%1/slow.png").arg(server.serverPort());
    // Loaded without load(), so the test can see the picture request arrive before it waits on the
    // commands.
    edit()->setDocumentHTML(QStringLiteral("<p>text <img src=\"%1\"></p>").arg(src));
    waitReady(edit());
    // A pending connection proves the picture was asked for before the editor is judged usable.
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 5000);
    QTRY_VERIFY(edit()->queryEnabled(EditCommand::Bold));
    // The picture's markup stays exactly as written though the picture never arrived.
    QVERIFY(bodyOf(edit()).contains(QStringLiteral("<p>text <img src=\"%1\"></p>").arg(src)));
    // Loading the next document must not wait for the hung request either.
    load(QStringLiteral("<p>next</p>"));
    QCOMPARE(bodyOf(edit()), QStringLiteral("<p>next</p>"));
}

void tst_editor::nextDocumentTakesLoadedPage()
{
    // A later document goes into the page already loaded (a mark left in the bridge's world
    // survives), and is then in every way as if it had been loaded: nothing to undo, not
    // modified, its head, attributes and base address in force, its scripts dead, the caret at
    // its start.
    load(QStringLiteral("<p>one</p>"));
    typeInto(edit(), QStringLiteral("x"));
    QTRY_VERIFY(edit()->isModified());
    QTRY_VERIFY(edit()->queryEnabled(EditCommand::Undo));
    // The mark lives in the bridge's world of the current page; it survives only if the next
    // document goes into that same page.
    jsSync(edit(), QStringLiteral("window.pageMark = 1"));
    load(QStringLiteral("<html lang=\"en\"><head><title>Second</title>"
                        "<base href=\"http://127.0.0.1:1/blog/\">"
                        "<style>p.big{font-size:30px}</style></head>"
                        "<body bgcolor=\"#ffffee\"><p class=\"big\" id=\"p\">two</p>"
                        "<img src=\"pic.png\"><script>document.getElementById('p')"
                        ".textContent='ran';</script></body></html>"));
    QVERIFY(jsSync(edit(), QStringLiteral("window.pageMark === 1")).toBool());
    // A reused page must still start clean: not modified and with nothing to undo or redo.
    QVERIFY(!edit()->isModified());
    QVERIFY(!edit()->queryEnabled(EditCommand::Undo));
    QVERIFY(!edit()->queryEnabled(EditCommand::Redo));
    // The relative "pic.png" resolves against the new document's base element, so its head is in
    // force.
    QCOMPARE(jsSync(edit(), QStringLiteral("document.images[0].src")).toString(),
             QStringLiteral("http://127.0.0.1:1/blog/pic.png"));
    // 30px comes from the document's own style sheet rule for p.big.
    QCOMPARE(jsSync(edit(), QStringLiteral("getComputedStyle(document.getElementById('p'))"
                                           ".fontSize"))
                 .toString(),
             QStringLiteral("30px"));
    const QString html = htmlOf(edit());
    for (const char* part :
         {"<html lang=\"en\">", "<title>Second</title>", "<body bgcolor=\"#ffffee\">", ">two</p>"})
        QVERIFY2(html.contains(QLatin1String(part)), part);
    // The page's editing marks must not show in the HTML read out.
    QVERIFY(!html.contains(QLatin1String("data-marlet")));
    edit()->focusDocument();
    typeInto(edit(), QStringLiteral("my "));
    QTRY_VERIFY2(bodyOf(edit()).contains(QLatin1String(">my two</p>")), qPrintable(bodyOf(edit())));
    QTRY_VERIFY(edit()->isModified());
    // Undo takes back the typing and no more: the earlier document's steps are gone.
    for (int i = 0; i < 5; ++i)
        callSync(edit(), BridgeCall::Exec, {{QStringLiteral("name"), QStringLiteral("undo")}});
    // The five undos outlast the typing, so any step left from the earlier document would have
    // been taken back too and "one" would show.
    QVERIFY2(bodyOf(edit()).contains(QLatin1String(">two</p>")), qPrintable(bodyOf(edit())));
    QVERIFY(!bodyOf(edit()).contains(QLatin1String("one")));
    // Redo brings the typing back, and offers nothing of the earlier document either.
    for (int i = 0; i < 5; ++i)
        callSync(edit(), BridgeCall::Exec, {{QStringLiteral("name"), QStringLiteral("redo")}});
    QVERIFY2(bodyOf(edit()).contains(QLatin1String(">my two</p>")), qPrintable(bodyOf(edit())));
    // Redo runs out after the typing; a step of the earlier document would keep it enabled.
    QTRY_VERIFY(!edit()->queryEnabled(EditCommand::Redo));

    // Another rendering mode (standards, almost standards, quirks) needs a page of its own; the
    // same mode under another declaration takes the loaded page and writes the new declaration.
    const struct
    {
        QString html;
        QString mode;
        QString doctype;
        // Whether the mark set before loading the row survives, that is whether the row's document
        // went into the loaded page.
        bool samePage;
    } steps[] = {
        {QStringLiteral("<!DOCTYPE html><p>s</p>"), QStringLiteral("CSS1Compat"),
         QStringLiteral("<!DOCTYPE html>"), false},
        {QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\"><p>x</p>"),
         QStringLiteral("CSS1Compat"),
         QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">"),
         true},
        {QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\"><p>t</p>"),
         QStringLiteral("CSS1Compat"),
         QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">"),
         false},
        {QStringLiteral("<p>q</p>"), QStringLiteral("BackCompat"), QString(), false},
        {QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">"
                        "<p>r</p>"),
         QStringLiteral("BackCompat"),
         QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">"), true},
    };
    // Each row is judged against the one before: the first leaves the quirks page of "Second" for
    // standards, so a new page; the strict XHTML declaration keeps standards and the page; the
    // transitional one is almost standards, which compatMode also reports as CSS1Compat, so only
    // the lost mark shows its new page; no declaration returns to quirks; the HTML 4.0
    // transitional declaration stays in quirks and keeps the page.
    for (const auto& step : steps) {
        jsSync(edit(), QStringLiteral("window.pageMark = 2"));
        load(step.html);
        QCOMPARE(jsSync(edit(), QStringLiteral("window.pageMark === 2")).toBool(), step.samePage);
        QCOMPARE(jsSync(edit(), QStringLiteral("document.compatMode")).toString(), step.mode);
        const QString out = htmlOf(edit());
        // With a declaration the output starts with it and a line break; without one it starts
        // straight at <html.
        QVERIFY2(step.doctype.isEmpty() ? out.startsWith(QLatin1String("<html"))
                                        : out.startsWith(step.doctype + QLatin1Char('\n')),
                 qPrintable(out));
    }
}

void tst_editor::firstLineTypedIsParagraph_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("body");
    QTest::newRow("empty") << QString() << QStringLiteral("first")
                           << QStringLiteral("<p>first</p>");
    // "\r" in keyClicks is sent as Return, so this row types two lines.
    QTest::newRow("empty, two lines") << QString() << QStringLiteral("first\rsecond")
                                      << QStringLiteral("<p>first</p><p>second</p>");
    QTest::newRow("empty body element")
        << QStringLiteral("<html><head><title>t</title></head><body></body></html>")
        << QStringLiteral("first") << QStringLiteral("<p>first</p>");
    // Text straight in the body is wrapped, together with what is typed, into one paragraph.
    QTest::newRow("text straight in the body")
        << QStringLiteral("<body>loose</body>") << QStringLiteral("my ")
        << QStringLiteral("<p>my loose</p>");
}

void tst_editor::firstLineTypedIsParagraph()
{
    // The first line typed into an empty document is a paragraph like every later one.
    QFETCH(QString, html);
    QFETCH(QString, typed);
    QFETCH(QString, body);
    load(html);
    edit()->focusDocument();
    typeInto(edit(), typed);
    QTRY_COMPARE(bodyOf(edit()), body);
    // The typed paragraph must pass the same structure checks as saved documents.
    QVERIFY(structureFaults(htmlOf(edit())).isEmpty());
    // Undo takes it all back, the paragraph too.
    for (int i = 0;
         i < 20 && jsSync(edit(), QStringLiteral("document.queryCommandEnabled('undo')")).toBool();
         ++i)
        callSync(edit(), BridgeCall::Exec, {{QStringLiteral("name"), QStringLiteral("undo")}});
    // The undo loop stops as soon as the page reports nothing to undo, or after 20 rounds; then
    // not even the first three typed characters may remain.
    QVERIFY(!bodyOf(edit()).contains(typed.left(3)));
    // Only an empty start is checked for a leftover paragraph; the other rows start with content
    // of their own.
    if (html.isEmpty())
        QVERIFY2(!bodyOf(edit()).contains(QLatin1String("<p>")), qPrintable(bodyOf(edit())));
}

void tst_editor::insertTableWidth_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<bool>("percent");
    QTest::addColumn<QString>("width");
    QTest::addColumn<int>("rowCount");
    QTest::newRow("percent") << QStringLiteral("2") << true << QStringLiteral("width=\"100%\"")
                             << 2;
    QTest::newRow("pixels") << QStringLiteral("3") << false << QStringLiteral("width=\"100\"") << 3;
}

void tst_editor::insertTableWidth()
{
    QFETCH(QString, rows);
    QFETCH(bool, percent);
    QFETCH(QString, width);
    QFETCH(int, rowCount);
    load(QStringLiteral("<p>before</p>"));
    // The dialog is never shown: its fields are filled directly, applied to the view in Insert
    // mode, and the table is inserted with the dialog's counts and caption.
    TableDialog dlg(m_editor.get());
    dlg.EditRows->setText(rows);
    dlg.EditCols->setText(QStringLiteral("2"));
    dlg.EditCaption->setText(QStringLiteral("Cap <&>"));
    dlg.CheckBoxPercent->setChecked(percent);
    // A cell colour is set only to show it is not applied while the caret is outside any cell.
    dlg.cxColor_CellBG->setColor(QColor(QStringLiteral("#ff0000")));
    dlg.ApplyTableDialog(edit(), TableDialog::ApplyMode::Insert);
    edit()->insertTable(dlg.Rows(), dlg.Columns(), dlg.Caption());
    const QString body = bodyOf(edit());
    // The width box keeps its initial 100; the percent box decides between width="100%" and
    // width="100".
    QVERIFY2(body.contains(width), qPrintable(body));
    QVERIFY(body.contains(QLatin1String("border=\"1\" cellspacing=\"1\" cellpadding=\"1\"")));
    // The caption's <, & and > are escaped, so typed markup stays text.
    QVERIFY(body.contains(QLatin1String("<caption>Cap &lt;&amp;&gt;</caption>")));
    QCOMPARE(countOf(body, QStringLiteral("<tr>")), rowCount);
    // Two columns each: 2 rows give 4 "<td", 3 rows give 6.
    QCOMPARE(countOf(body, QStringLiteral("<td")), rowCount * 2);
    // The caret was outside any cell, so the cell values stayed the defaults.
    QVERIFY(!body.contains(QLatin1String("bgcolor")));
}

void tst_editor::insertTableCommand()
{
    load(QStringLiteral("<p>before</p>"));
    QString okText;
    // The OK button is read and clicked with every field at its initial value.
    whenModal<TableDialog>(this, [&](TableDialog* dlg) {
        okText = dlg->cxbtn_OK()->text();
        dlg->cxbtn_OK()->click();
    });
    m_editor->action(QStringLiteral("act_Table_Insert_Table"))->trigger();
    // Waits on the row count because the table arrives after the dialog closed.
    QTRY_COMPARE(countOf(bodyOf(edit()), QStringLiteral("<tr>")), 3);
    QCOMPARE(okText, QStringLiteral("Insert Table"));
    // The dialog's initial values: 3 rows of 2 cells, 100 percent wide.
    const QString body = bodyOf(edit());
    QCOMPARE(countOf(body, QStringLiteral("<tr>")), 3);
    QCOMPARE(countOf(body, QStringLiteral("<td")), 6);
    QVERIFY2(body.contains(QLatin1String("width=\"100%\"")), qPrintable(body));
}

void tst_editor::tableRowInsertDeleteAndUndo()
{
    load(QStringLiteral("<table "
                        "border=\"1\"><tbody><tr><td>a1</td><td>b1</td></tr><tr><td>a2</td><td>b2</"
                        "td></tr></tbody></table>"));
    // Selecting "a2" puts the caret in the second row, where the row commands act.
    QVERIFY(findSync(edit(), QStringLiteral("a2")));
    QTRY_VERIFY(m_editor->action(QStringLiteral("act_Table_Insert_Row"))->isEnabled());
    QTRY_VERIFY(m_editor->action(QStringLiteral("act_Table_Delete_Row"))->isEnabled());
    m_editor->action(QStringLiteral("act_Table_Insert_Row"))->trigger();
    QCOMPARE(countOf(bodyOf(edit()), QStringLiteral("<tr>")), 3);
    // tableRows() follows the page's state, so it is polled until the new count arrives.
    QTRY_COMPARE(edit()->tableRows(), 3);
    m_editor->action(QStringLiteral("act_EditUndo"))->trigger();
    // One Undo removes the whole inserted row.
    QCOMPARE(countOf(bodyOf(edit()), QStringLiteral("<tr>")), 2);

    QVERIFY(findSync(edit(), QStringLiteral("a2")));
    QTRY_VERIFY(edit()->inTableCell());
    QTRY_VERIFY(m_editor->action(QStringLiteral("act_Table_Delete_Row"))->isEnabled());
    m_editor->action(QStringLiteral("act_Table_Delete_Row"))->trigger();
    // Deleting the row holding the caret leaves only the a1 row.
    QString body = bodyOf(edit());
    QVERIFY2(countOf(body, QStringLiteral("<tr>")) == 1, qPrintable(body));
    QVERIFY(body.contains(QLatin1String("a1")) && !body.contains(QLatin1String("a2")));
    // One row left: deleting rows is no longer offered.
    QTRY_VERIFY(!m_editor->action(QStringLiteral("act_Table_Delete_Row"))->isEnabled());

    QVERIFY(findSync(edit(), QStringLiteral("a1")));
    QTRY_VERIFY(m_editor->action(QStringLiteral("act_Table_Insert_Column"))->isEnabled());
    m_editor->action(QStringLiteral("act_Table_Insert_Column"))->trigger();
    body = bodyOf(edit());
    // A column inserted into the remaining row of two cells makes three.
    QCOMPARE(countOf(body, QStringLiteral("<td")), 3);
}

void tst_editor::tablePropertiesReadAndCancel()
{
    load(QStringLiteral("<table width=\"50\" border=\"2\" cellspacing=\"3\" cellpadding=\"4\" "
                        "align=\"center\" bgcolor=\"#00ff00\">"
                        "<caption>cap</caption><tbody><tr><td valign=\"top\" "
                        "nowrap=\"\">x</td></tr></tbody></table>"));
    const QString before = bodyOf(edit());
    // The caret goes into the caption, so the table is known but no cell is.
    QVERIFY(findSync(edit(), QStringLiteral("cap")));
    QTRY_VERIFY(m_editor->action(QStringLiteral("act_Table_Properties"))->isEnabled());
    auto tableInfo = [this] {
        auto out = std::make_shared<std::optional<BridgeReply>>();
        edit()->getTableInfo([out](const BridgeReply& r) { *out = r; });
        // A timeout shows as the missing answer below.
        static_cast<void>(QTest::qWaitFor([out] { return out->has_value(); }, 15000));
        return out->value_or(BridgeReply{});
    };
    // The query returns the table's size, caption and whether the caret is in a cell; the
    // attributes come through tableAttrs().
    const BridgeReply info = tableInfo();
    QVERIFY(info.ok);
    QCOMPARE(info.value.toMap().value(QStringLiteral("rows")).toInt(), 1);
    QCOMPARE(info.value.toMap().value(QStringLiteral("cols")).toInt(), 1);
    QCOMPARE(info.value.toMap().value(QStringLiteral("caption")).toString(), QStringLiteral("cap"));
    const TableAttrs& t = edit()->tableAttrs();
    // Width 50 without a percent sign is read as pixels.
    QCOMPARE(t.Width, 50);
    QVERIFY(!t.WidthInPercent);
    QCOMPARE(t.BorderSize, 2);
    QCOMPARE(t.CellSpacing, 3);
    QCOMPARE(t.CellPadding, 4);
    QCOMPARE(t.Align, HorizontalAlign::haCenter);
    QCOMPARE(t.BgColor, QColor(0, 255, 0));
    // The caret in the caption is not in a cell.
    QVERIFY(!info.value.toMap().value(QStringLiteral("inCell")).toBool());

    // "Properties" cancelled: the document stays as it was.
    bool cellGroupEnabled = true;
    QString widthShown;
    whenModal<TableDialog>(this, [&](TableDialog* dlg) {
        // The cell group is disabled because no cell holds the caret.
        cellGroupEnabled = dlg->cxgb_Cell->isEnabled();
        widthShown = dlg->EditWidth->text() +
                     (dlg->CheckBoxPercent->isChecked() ? QStringLiteral("%") : QString());
        dlg->reject();
    });
    m_editor->action(QStringLiteral("act_Table_Properties"))->trigger();
    // widthShown is filled only inside the dialog, so waiting for it proves the dialog opened.
    QTRY_VERIFY(widthShown.size() > 0);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(!cellGroupEnabled);
    QCOMPARE(widthShown, QStringLiteral("50"));
    // Cancel must leave the document exactly as it was.
    QCOMPARE(bodyOf(edit()), before);

    // In a cell, OK writes the dialog's values back.
    QVERIFY(findSync(edit(), QStringLiteral("x")));
    // With the caret in "x" it is in the cell, whose valign and nowrap are read into
    // tableCellAttrs().
    QVERIFY(tableInfo().value.toMap().value(QStringLiteral("inCell")).toBool());
    QCOMPARE(edit()->tableCellAttrs().VAlign, VerticalAlign::haTop);
    QVERIFY(edit()->tableCellAttrs().NoWrap);
    whenModal<TableDialog>(this, [](TableDialog* dlg) {
        dlg->EditRows->setText(QStringLiteral("2"));
        dlg->EditWidth->setText(QStringLiteral("80"));
        dlg->CheckBoxPercent->setChecked(true);
        dlg->accept();
    });
    m_editor->action(QStringLiteral("act_Table_Properties"))->trigger();
    QTRY_VERIFY(bodyOf(edit()).contains(QLatin1String("width=\"80%\"")));
    const QString after = bodyOf(edit());
    QVERIFY2(after.contains(QLatin1String("width=\"80%\"")), qPrintable(after));
    QCOMPARE(countOf(after, QStringLiteral("<tr>")), 2);
    // Rows 2 and 80 % are written, and the cell's valign survives the rewrite.
    QVERIFY(after.contains(QLatin1String("valign=\"top\"")));
}

void tst_editor::colorBoxEmptyShowsNoColor()
{
    ColorComboBox box;
    box.setColor(QColor(QStringLiteral("#123456")));
    QCOMPARE(box.currentText(), QStringLiteral("#123456"));
    // Emptying the text and finishing the edit clears the colour, and the box then shows its
    // placeholder text.
    box.setEditText(QString());
    Q_EMIT box.lineEdit()->editingFinished();
    QVERIFY(!box.color().isValid());
    QCOMPARE(box.currentText(), QStringLiteral("Color not selected"));
    // The named colours follow an entry at index 0, so "aliceblue" is found past it.
    QVERIFY(box.findText(QStringLiteral("aliceblue")) > 0);
    // The last entry picks any colour; cancelling the chooser keeps the value.
    QColor answer(QStringLiteral("#0a0b0c"));
    // The picker is replaced so no real colour dialog opens; an invalid colour from it stands for
    // Cancel.
    box.setColorPicker([&answer](QWidget*, const QColor&) { return answer; });
    const int custom = box.count() - 1;
    QCOMPARE(box.itemText(custom), QStringLiteral("Custom Color..."));
    Q_EMIT box.activated(custom);
    QCOMPARE(box.color(), QColor(QStringLiteral("#0a0b0c")));
    // The chosen colour is shown in upper-case hex.
    QCOMPARE(box.currentText(), QStringLiteral("#0A0B0C"));
    answer = QColor();
    Q_EMIT box.activated(custom);
    // After the cancelled pick the earlier colour stays.
    QCOMPARE(box.color(), QColor(QStringLiteral("#0a0b0c")));
}

void tst_editor::loadRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("create");
    QTest::addColumn<QString>("message");
    // An empty message means the file must load with no message at all.
    QTest::newRow("missing") << QStringLiteral("missing.htm") << false
                             << QStringLiteral("File Not found.");
    QTest::newRow("txt") << QStringLiteral("page.txt") << true
                         << QStringLiteral("Only supporting HTML documents currently.");
    // "page.htm.bak" is refused because only the last extension counts; "page.HTML" shows the case
    // of the extension does not matter.
    QTest::newRow("bak") << QStringLiteral("page.htm.bak") << true
                         << QStringLiteral("Only supporting HTML documents currently.");
    QTest::newRow("upper case HTML") << QStringLiteral("page.HTML") << true << QString();
    QTest::newRow("space and accent in the name")
        << QStringLiteral("my pag\u00e9.htm") << true << QString();
}

void tst_editor::loadRefusals()
{
    QFETCH(QString, name);
    QFETCH(bool, create);
    QFETCH(QString, message);
    load(QStringLiteral("<p>unchanged</p>"));
    // For the "missing" row nothing is written, so the path does not exist.
    const QString path = m_dir.filePath(name);
    if (create) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<html><body><p>from file \xe9</p></body></html>");
    }
    m_editor->LoadDocument(path);
    if (message.isEmpty())
        QTRY_COMPARE(m_editor->DocumentFile(), QFileInfo(path).absoluteFilePath());
    const auto shown = ShownMessages();
    if (message.isEmpty()) {
        QVERIFY(shown.isEmpty());
        QVERIFY(bodyOf(edit()).contains(QStringLiteral("from file \u00e9")));
        QCOMPARE(m_editor->DocumentFile(), QFileInfo(path).absoluteFilePath());
    } else {
        // A refusal shows exactly one message and keeps the document that was loaded.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, message);
        QVERIFY(bodyOf(edit()).contains(QLatin1String("unchanged")));
    }
}

void tst_editor::loadTimeoutKeepsDocument()
{
    // The control's time-out is reported, but the document is not cleared: it goes on loading
    // and the file becomes the document's file.
    load(QStringLiteral("<p>before</p>"));
    const QString path = m_dir.filePath(QStringLiteral("slow.htm"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<html><body><p>from the slow file</p></body></html>");
    f.close();
    // A zero time-out makes this load report at once; the usual 5000 ms is back right after the
    // call, for later loads.
    m_editor->setLoadTimeout(0);
    m_editor->LoadDocument(path);
    m_editor->setLoadTimeout(5000);
    QTRY_COMPARE(ShownMessages().size(), 1);
    QVERIFY2(ShownMessages().first().text.startsWith(
                 QLatin1String("The document did not finish loading within")),
             qPrintable(ShownMessages().first().text));
    // The file is still taken as the document's file, and its text arrives later.
    QCOMPARE(m_editor->DocumentFile(), QFileInfo(path).absoluteFilePath());
    waitReady(edit());
    QTRY_VERIFY(bodyOf(edit()).contains(QLatin1String("from the slow file")));
}

void tst_editor::saveToFileAndRtf()
{
    load(QStringLiteral("<p>caf\u00e9 <b>bold</b> \u4e2d</p>"));
    const QString htm = m_dir.filePath(QStringLiteral("out.htm"));
    // The save completes later, so the document's file becoming the saved path is waited for
    // before the file is read.
    m_editor->SaveDocument(htm);
    QTRY_COMPARE(m_editor->DocumentFile(), QFileInfo(htm).absoluteFilePath());
    QFile f(htm);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    // A character outside the 8-bit code page: UTF-8, marked as such, nothing lost.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(QString::fromUtf8(bytes).contains(QStringLiteral("caf\u00e9 <b>bold</b> \u4e2d")));

    // Loading it back gives the same text.
    load(QStringLiteral("<p>other</p>"));
    // Loading the saved file back must give the same characters, so what was written reads back as
    // meant.
    m_editor->LoadDocument(htm);
    QTRY_VERIFY(bodyOf(edit()).contains(QStringLiteral("caf\u00e9 <b>bold</b> \u4e2d")));

    const QString rtf = m_dir.filePath(QStringLiteral("out.rtf"));
    // The RTF export is checked only for its header and for the bold word's text.
    m_editor->SaveRTF(rtf);
    QTRY_VERIFY(QFileInfo(rtf).size() > 0);
    QFile r(rtf);
    QVERIFY(r.open(QIODevice::ReadOnly));
    const QByteArray rtfBytes = r.readAll();
    QVERIFY(rtfBytes.startsWith("{\\rtf"));
    QVERIFY(rtfBytes.contains("bold"));
}

void tst_editor::printsDocument()
{
    // The document goes to the printer whole; a PDF printer stands in for a real one.
    load(QStringLiteral("<p>printed text</p>"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = m_dir.filePath(QStringLiteral("out.pdf"));
    printer.setOutputFileName(pdf);
    auto done = std::make_shared<std::optional<BridgeReply>>();
    // Printing answers through a callback and is given 30 s, longer than a bridge call.
    edit()->printTo(&printer, [done](const BridgeReply& r) { *done = r; });
    QTRY_VERIFY_WITH_TIMEOUT(done->has_value(), 30000);
    QVERIFY(done->value().ok);
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    QVERIFY(bytes.size() > 1000);
}

void tst_editor::commandStatesFollowPage()
{
    load(QStringLiteral("<p>text</p>"));
    selectAll(edit());
    QTRY_VERIFY(m_editor->action(QStringLiteral("act_Bold"))->isEnabled());
    auto* pages = m_editor->findChild<QTabWidget*>(QStringLiteral("cxPageControl1"));
    auto* fontName = m_editor->findChild<QFontComboBox*>(QStringLiteral("dxBarFontNameCombo"));
    QVERIFY(fontName->isEnabled());
    // On page 1, the source view, the editing commands and the font boxes are disabled, None reads
    // as checked, and only the grid-lines switch stays enabled.
    pages->setCurrentIndex(1);
    for (const char* name :
         {"act_Bold", "act_Cut", "act_Paragraph_Align_Center", "act_Table_Insert_Table",
          "act_HTMLAddHR", "act_Paragraph_Bullets_Bullets"})
        QVERIFY2(!m_editor->action(QString::fromLatin1(name))->isEnabled(), name);
    QVERIFY(m_editor->action(QStringLiteral("act_Paragraph_Bullets_None"))->isChecked());
    QVERIFY(m_editor->action(QStringLiteral("act_Table_ShowGridlines"))->isEnabled());
    QVERIFY(!fontName->isEnabled());
    QVERIFY(!m_editor->action(QStringLiteral("act_FontSelect"))->isEnabled());
    // The source page shows the document, one block per line, and can be edited.
    auto* memo = m_editor->findChild<QPlainTextEdit*>(QStringLiteral("cxMemo_HTMLSource"));
    QVERIFY(!memo->isReadOnly());
    // The source shows one block per line, indented four spaces inside the body.
    QTRY_VERIFY(memo->toPlainText().contains(QLatin1String("\n    <p>text</p>\n")));
    pages->setCurrentIndex(0);
    // Back on the editing page the commands return.
    QTRY_VERIFY(m_editor->action(QStringLiteral("act_Bold"))->isEnabled());
    QVERIFY(fontName->isEnabled());
}

void tst_editor::toolbarsFitTheirRows()
{
    // At the window's first size no command hides behind a toolbar's overflow button.
    const QSize before = m_editor->size();
    // 785 × 585 is the size the check is made at; the earlier size is restored after.
    m_editor->resize(785, 585);
    // processEvents lets the layouts follow the new size before the buttons are inspected.
    QCoreApplication::processEvents();
    const auto bars = m_editor->findChildren<QToolBar*>();
    QCOMPARE(bars.size(), 7);
    for (QToolBar* bar : bars) {
        // The toolbar's extension button appears only when actions overflow; absent or hidden
        // means everything fits.
        auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        QVERIFY2(!more || !more->isVisible(), qPrintable(bar->windowTitle()));
    }
    m_editor->resize(before);
}

void tst_editor::toolbarFollowsSelection()
{
    load(QStringLiteral("<p><b>strong</b> plain</p>"));
    QAction* bold = m_editor->action(QStringLiteral("act_Bold"));
    QVERIFY(findSync(edit(), QStringLiteral("strong")));
    // Selecting text inside <b> checks Bold; selecting plain text unchecks it again.
    QTRY_VERIFY(bold->isChecked());
    QVERIFY(findSync(edit(), QStringLiteral("plain")));
    QTRY_VERIFY(!bold->isChecked());
}

void tst_editor::spellCheckChangesWord()
{
    load(QStringLiteral("<p>This is a mispelt word.</p>"));
    // The checker keeps its files for user "tester" in the scratch folder.
    SpellChecker checker(m_dir.path() + QLatin1Char('/'), QStringLiteral("tester"));
    QVERIFY(checker.isReady());
    SpellCheckDialog dlg(edit(), &checker, m_editor.get());
    std::optional<bool> found;
    dlg.start([&found](bool f) { found = f; });
    // start() reports through its callback whether a misspelt word was found, and the answer comes
    // later.
    QTRY_VERIFY(found.has_value());
    QVERIFY(*found);
    QCOMPARE(dlg.currentWord(), QStringLiteral("mispelt"));
    // The dialog selects the word in the document, so the change replaces exactly that word.
    QTRY_COMPARE(callSync(edit(), BridgeCall::SelectedText).value.toString(),
                 QStringLiteral("mispelt"));
    dlg.findChild<QLineEdit*>(QStringLiteral("cxte_ChangeTo"))->setText(QStringLiteral("misspelt"));
    dlg.change();
    QTRY_VERIFY(dlg.finished());
    QCOMPARE(bodyOf(edit()), QStringLiteral("<p>This is a misspelt word.</p>"));
    // The change is one undoable step.
    m_editor->action(QStringLiteral("act_EditUndo"))->trigger();
    // One Undo restores the misspelt word, so the change was a single step.
    QCOMPARE(bodyOf(edit()), QStringLiteral("<p>This is a mispelt word.</p>"));
}

void tst_editor::thesaurusReplacesSelectedWord()
{
    load(QStringLiteral("<p>a small house</p>"));
    QVERIFY(findSync(edit(), QStringLiteral("small")));
    // The dialog is handled while act_ThesaurusExecute waits for it.
    whenModal<QDialog>(this, [](QDialog* dlg) {
        auto* synonyms = dlg->findChild<QListWidget*>(QStringLiteral("cxlb_Synonyms"));
        // A synonym carrying the thesaurus' note goes into the text without it.
        const auto noted = synonyms->findItems(QStringLiteral("(similar term)"), Qt::MatchContains);
        QVERIFY(!noted.isEmpty());
        synonyms->setCurrentItem(noted.first());
        QVERIFY(!dlg->findChild<QLineEdit*>(QStringLiteral("cxte_ReplaceWith"))
                     ->text()
                     .contains(QLatin1Char('(')));
        // The field is then overwritten, so the document's change shows that the replacement
        // field, not the list choice, is what goes in.
        dlg->findChild<QLineEdit*>(QStringLiteral("cxte_ReplaceWith"))
            ->setText(QStringLiteral("little"));
        dlg->accept();
    });
    m_editor->act_ThesaurusExecute();
    QTRY_COMPARE(bodyOf(edit()), QStringLiteral("<p>a little house</p>"));
}

void tst_editor::editItemContentSaveAndCancel()
{
    // Hidden first, as in the other session tests; the window is shown again at the end for later
    // tests.
    m_editor->hide();
    // The entry returns at once with the window up, not modal; the end comes through done.
    auto end = std::make_shared<SessionEnd>();
    QVERIFY(m_editor->EditItemContent(QStringLiteral("Item"), QStringLiteral("<p>body</p>"),
                                      end->recorder()));
    QVERIFY(m_editor->isEditing());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(m_editor->windowTitle(), QStringLiteral("HTML Editor - Item"));
    QCOMPARE(m_editor->action(QStringLiteral("act_FileSaveAndClose"))->text(),
             QStringLiteral("Save and Close"));
    // Nothing changed: the window closes without a question.
    QTRY_VERIFY(!edit()->isBusy());
    m_editor->close();
    QTRY_VERIFY(end->ended);
    // An unchanged document closes without a question, unsaved, and the title and HTML come back
    // as given.
    QVERIFY(!m_editor->closeQuestion());
    QVERIFY(!end->saved);
    QCOMPARE(end->title, QStringLiteral("Item"));
    QCOMPARE(end->html, QStringLiteral("<p>body</p>"));
    QVERIFY(!m_editor->isEditing());
    QVERIFY(!m_editor->isModal());

    end = std::make_shared<SessionEnd>();
    // The spy records sessionFinished, whose third argument carries the same HTML as the callback.
    QSignalSpy finished(m_editor.get(), &HtmlEditorDialog::sessionFinished);
    QVERIFY(m_editor->EditPublishContent(QStringLiteral("Item"), QStringLiteral("<p>body</p>"),
                                         end->recorder()));
    QCOMPARE(m_editor->action(QStringLiteral("act_FileSaveAndClose"))->text(),
             QStringLiteral("Save as Draft"));
    // The title box feeds the title reported at the end.
    m_editor->findChild<QLineEdit*>(QStringLiteral("cxte_ItemTitle"))
        ->setText(QStringLiteral("Renamed"));
    QTRY_VERIFY(!edit()->isBusy());
    selectAll(edit());
    edit()->execCommand(EditCommand::Bold);
    m_editor->action(QStringLiteral("act_FileSaveAndClose"))->trigger();
    QTRY_VERIFY(end->ended);
    QVERIFY(end->saved);
    QCOMPARE(end->title, QStringLiteral("Renamed"));
    // The saved HTML is the whole document, head and body, not the body alone.
    QVERIFY2(end->html.contains(
                 QLatin1String("<html><head></head><body><p><b>body</b></p></body></html>")),
             qPrintable(end->html));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().at(2).toString(), end->html);
    // Nothing stays in the hidden window.
    QVERIFY(!bodyOf(edit()).contains(QLatin1String("body</")));
    m_editor->show();
}

void tst_editor::secondOpeningKeepsOpenSession()
{
    // A request while a session is open (a timer, an activation, another page) neither replaces
    // the document nor ends the session: the open window comes to the front, the request is
    // refused and its continuation never runs.
    m_editor->hide();
    auto first = std::make_shared<SessionEnd>();
    auto second = std::make_shared<SessionEnd>();
    QVERIFY(m_editor->EditItemContent(QStringLiteral("First"), QStringLiteral("<p>one</p>"),
                                      first->recorder()));
    // hasState marks the page as ready for typing in the new session.
    QTRY_VERIFY(edit()->hasState());
    typeInto(edit(), QStringLiteral("typed "));
    QTRY_VERIFY(bodyOf(edit()).contains(QLatin1String("typed one")));
    // All three entry points refuse while the first session runs, and the open session's document
    // and typing stay.
    QVERIFY(!m_editor->EditItemContent(QStringLiteral("Second"), QStringLiteral("<p>two</p>"),
                                       second->recorder()));
    QVERIFY(!m_editor->EditPublishContent(QStringLiteral("Second"), QStringLiteral("<p>two</p>"),
                                          second->recorder()));
    PostDraft post;
    post.title = QStringLiteral("Second");
    post.content = QStringLiteral("<p>two</p>");
    QVERIFY(!m_editor->EditBlogPost(post, 0, second->recorder()));
    QVERIFY(m_editor->isEditing());
    // Title, title box and the Publish label all still belong to the first session.
    QCOMPARE(m_editor->windowTitle(), QStringLiteral("HTML Editor - First"));
    QCOMPARE(m_editor->findChild<QLineEdit*>(QStringLiteral("cxte_ItemTitle"))->text(),
             QStringLiteral("First"));
    QCOMPARE(m_editor->action(QStringLiteral("act_BlogPost"))->text(), QStringLiteral("Publish"));
    m_editor->action(QStringLiteral("act_FileSaveAndClose"))->trigger();
    QTRY_VERIFY(first->ended);
    QVERIFY(first->saved);
    QVERIFY2(first->html.contains(QLatin1String("<p>typed one</p>")), qPrintable(first->html));
    // The refused requests' callbacks never ran.
    QVERIFY(!second->ended);
    // Once it ended, the next request opens.
    QVERIFY(m_editor->EditItemContent(QStringLiteral("Second"), QStringLiteral("<p>two</p>"),
                                      second->recorder()));
    QCOMPARE(m_editor->windowTitle(), QStringLiteral("HTML Editor - Second"));
    m_editor->close();
    QTRY_VERIFY(second->ended);
    QVERIFY(!second->saved);
    m_editor->show();
}

void tst_editor::closeQuestion_data()
{
    QTest::addColumn<bool>("escape");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saved");
    // answer holds a QMessageBox button as an int; the Cancel row closes a second time and
    // discards.
    QTest::newRow("close box, Save") << false << int(QMessageBox::Save) << true;
    QTest::newRow("Escape, Discard") << true << int(QMessageBox::Discard) << false;
    QTest::newRow("close box, Cancel then Discard") << false << int(QMessageBox::Cancel) << false;
}

void tst_editor::closeQuestion()
{
    // Typed work is never dropped without a word: closing asks, Save is the default and keeps
    // the edits through the item's own save path, Cancel keeps the window open.
    QFETCH(bool, escape);
    QFETCH(int, answer);
    QFETCH(bool, saved);
    m_editor->hide();
    auto end = std::make_shared<SessionEnd>();
    QVERIFY(m_editor->EditItemContent(QStringLiteral("Costs"), QStringLiteral("<p>body</p>"),
                                      end->recorder()));
    QTRY_VERIFY(edit()->hasState());
    typeInto(edit(), QStringLiteral("new "));
    QTRY_VERIFY(edit()->isModified());
    // Escape goes to the focus proxy, where the document's keys arrive.
    if (escape) // pressed while typing: the document has the keyboard
        QTest::keyClick(edit()->focusProxy(), Qt::Key_Escape);
    else
        m_editor->close();
    QTRY_VERIFY(m_editor->closeQuestion());
    QCOMPARE(m_editor->closeQuestion()->text(),
             QStringLiteral("Save changes to \u201CCosts\u201D?"));
    // Save is the default button.
    QCOMPARE(m_editor->closeQuestion()->defaultButton(),
             m_editor->closeQuestion()->button(QMessageBox::Save));
    m_editor->closeQuestion()->button(QMessageBox::StandardButton(answer))->click();
    if (answer == QMessageBox::Cancel) {
        // A short pause lets a delayed close run, if any, before the window is checked to be still
        // open.
        QTest::qWait(50);
        QVERIFY(m_editor->isVisible() && !m_editor->closeQuestion());
        QVERIFY(!end->ended);
        m_editor->close();
        QTRY_VERIFY(m_editor->closeQuestion());
        m_editor->closeQuestion()->button(QMessageBox::Discard)->click();
    }
    // Save ends with the typed "new " in the saved HTML; Discard returns the HTML unsaved without
    // it.
    QTRY_VERIFY(end->ended);
    QCOMPARE(end->saved, saved);
    QCOMPARE(end->html.contains(QLatin1String("new body")), saved);
    m_editor->show();
}

void tst_editor::timedOutReadStoresNothing()
{
    // The page is stuck (a long script in the bridge's world) while the user saves: the read
    // times out, the user is told, the item keeps its text and the window stays open.
    m_editor->hide();
    auto end = std::make_shared<SessionEnd>();
    QVERIFY(m_editor->EditItemContent(QStringLiteral("Item"), QStringLiteral("<p>kept</p>"),
                                      end->recorder()));
    HtmlEditView* e = edit();
    QTRY_VERIFY(e->hasState());
    // 300 ms against the page's 2500 ms busy loop: the save's read cannot be answered in time.
    e->setBridgeTimeout(300);
    // The loop runs in the bridge's world, so it holds up bridge calls the same way a stuck page
    // would.
    e->page()->runJavaScript(
        QStringLiteral("(function(){var t=Date.now();while(Date.now()-t<2500){}})()"),
        QWebEngineScript::ApplicationWorld);
    ClearShownMessages();
    m_editor->action(QStringLiteral("act_FileSaveAndClose"))->trigger();
    QTRY_VERIFY(!ShownMessages().isEmpty());
    // The messages are copied now, since later steps may add more.
    QStringList errors;
    for (const auto& m : ShownMessages())
        errors << m.text;
    QVERIFY(m_editor->isVisible());
    QVERIFY(!end->ended);
    // The wait of 2600 ms outlasts the 2500 ms loop, so the page answers again before the window
    // is closed.
    e->setBridgeTimeout(5000);
    QTest::qWait(2600);
    m_editor->close();
    // Closing may ask or end at once, so both ways are handled.
    QTRY_VERIFY(m_editor->closeQuestion() || end->ended);
    if (m_editor->closeQuestion())
        m_editor->closeQuestion()->button(QMessageBox::Discard)->click();
    QTRY_VERIFY(end->ended);
    QVERIFY(!end->saved);
    // Exactly one message, the read's time-out.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QLatin1String("did not answer in time")),
             qPrintable(errors.first()));
    // The item keeps its original text.
    QCOMPARE(end->html, QStringLiteral("<p>kept</p>"));
    m_editor->show();
}

void tst_editor::focusAfterEveryOpening()
{
    // Each opening of an item (the first and every later one, an empty new one too) and each
    // loaded file puts the caret in the document: key presses sent to whatever has the focus
    // land in the text.
    m_editor->hide();
    // Each row: the document to open and what the body must hold after typing "typed ": an empty
    // item gets "typed", and "<p>end</p>" gets "<p>typed end</p>", so the caret sits at the
    // document's start.
    const QString openings[][2] = {
        {QString(), QStringLiteral("typed")},
        {QStringLiteral("<p>end</p>"), QStringLiteral("<p>typed end</p>")}};
    for (const auto& [html, typed] : openings) {
        auto end = std::make_shared<SessionEnd>();
        QVERIFY(m_editor->EditItemContent(QStringLiteral("Item"), html, end->recorder()));
        QTRY_VERIFY(edit()->hasState());
        // The window manager activates the window once it is shown.
        QApplication::setActiveWindow(m_editor.get());
        QTRY_VERIFY(m_editor->isActiveWindow());
        typeInto(edit(), QStringLiteral("typed "));
        QTRY_VERIFY2(bodyOf(edit()).contains(typed), qPrintable(bodyOf(edit())));
        m_editor->action(QStringLiteral("act_FileSaveAndClose"))->trigger();
        QTRY_VERIFY(end->ended);
        QVERIFY(end->saved);
        QVERIFY2(end->html.contains(typed), qPrintable(end->html));
    }
    m_editor->show();
    // A file loaded into the open window.
    const QString path = m_dir.filePath(QStringLiteral("focus.htm"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<html><body><p>file</p></body></html>");
    f.close();
    // The title box has the focus before loading, so the typing proves loading moved the focus to
    // the document.
    m_editor->findChild<QLineEdit*>(QStringLiteral("cxte_ItemTitle"))->setFocus();
    m_editor->LoadDocument(path);
    QTRY_COMPARE(m_editor->DocumentFile(), QFileInfo(path).absoluteFilePath());
    typeInto(edit(), QStringLiteral("my "));
    QTRY_VERIFY(bodyOf(edit()).contains(QLatin1String("my file")));
}

void tst_editor::insertTableSavesValidTable()
{
    // Insert Table with a caption: caption inside the table, cells that show on a blog, and the
    // caret in the first cell so that typing starts there.
    load(QStringLiteral("<p>before</p>"));
    // Caret after "before", so the table goes after the paragraph.
    caretToEnd(edit());
    whenModal<TableDialog>(this, [](TableDialog* dlg) {
        dlg->EditRows->setText(QStringLiteral("2"));
        dlg->EditCols->setText(QStringLiteral("3"));
        dlg->EditCaption->setText(QStringLiteral("Costs"));
        dlg->cxbtn_OK()->click();
    });
    m_editor->action(QStringLiteral("act_Table_Insert_Table"))->trigger();
    QTRY_VERIFY(bodyOf(edit()).contains(QLatin1String("<table")));
    // The caret lands in the first cell by itself, so typing goes there without a click.
    QTRY_VERIFY(edit()->inTableCell());
    typeInto(edit(), QStringLiteral("first"));
    QTRY_VERIFY(bodyOf(edit()).contains(QLatin1String("first")));
    const QString html = htmlOf(edit());
    QVERIFY2(structureFaults(html).isEmpty(),
             qPrintable(structureFaults(html).join(QLatin1Char(',')) + QLatin1Char('\n') + html));
    const QString body = bodyOf(edit());
    QVERIFY2(
        body.contains(QRegularExpression(QStringLiteral("<table[^>]*><caption>Costs</caption>"))),
        qPrintable(body));
    QVERIFY2(body.contains(QRegularExpression(QStringLiteral("<tr><td[^>]*>first</td>"))),
             qPrintable(body));
    // Six cells less the typed one: the other five hold &nbsp;, so they do not collapse when
    // shown.
    QCOMPARE(countOf(body, QStringLiteral("&nbsp;</td>")), 5);
    // In the editor the empty cells have room for the caret.
    const QVariant height =
        jsSync(edit(),
               QStringLiteral("document.querySelectorAll('td')[1].getBoundingClientRect().height"));
    // An empty cell at least 10 px tall has room for the caret.
    QVERIFY2(height.toDouble() >= 10, qPrintable(height.toString()));
}

// What a validator says about a saved document: tidy's errors (not its warnings), or the
// reason it could not run.
QString tidyErrors(const QString& html)
{
    QProcess tidy;
    // The document is read from standard input; -e limits tidy to diagnostics, and with warnings
    // off standard error holds only the errors.
    tidy.start(QStringLiteral("tidy"),
               {QStringLiteral("-q"), QStringLiteral("-e"), QStringLiteral("-utf8"),
                QStringLiteral("--show-warnings"), QStringLiteral("no")});
    // Fails when tidy is not installed; the text names the script that installs it, and the
    // calling check fails with it.
    if (!tidy.waitForStarted())
        return QStringLiteral("tidy did not start (scripts/install-deps.sh installs it)");
    tidy.write(html.toUtf8());
    tidy.closeWriteChannel();
    if (!tidy.waitForFinished(30000))
        return QStringLiteral("tidy did not finish");
    // 0: clean, 1: warnings only, 2: errors.
    return tidy.exitCode() < 2 ? QString() : QString::fromUtf8(tidy.readAllStandardError());
}

void tst_editor::insertTableInEveryContext_data()
{
    QTest::addColumn<QString>("html");
    // The caret goes at the end of this element's text (empty: the end of the document's
    // text; "body": after the body's last element).
    QTest::addColumn<QString>("caretIn");
    QTest::newRow("empty document") << QString() << QString();
    QTest::newRow("end of a paragraph") << QStringLiteral("<p>before</p>") << QStringLiteral("p");
    // "after a list" keeps an empty paragraph after the list; "directly after a list" has none, so
    // with "body" the caret goes after the list itself.
    QTest::newRow("after a list") << QStringLiteral("<ul><li>one</li><li>two</li></ul><p><br></p>")
                                  << QStringLiteral("p");
    QTest::newRow("directly after a list")
        << QStringLiteral("<ul><li>one</li><li>two</li></ul>") << QStringLiteral("body");
    QTest::newRow("inside a list item")
        << QStringLiteral("<ul><li>one</li><li>two</li></ul>") << QStringLiteral("li");
    QTest::newRow("blockquote") << QStringLiteral("<blockquote><p>quoted</p></blockquote>")
                                << QStringLiteral("blockquote p");
    QTest::newRow("heading") << QStringLiteral("<h2>Heading</h2>") << QStringLiteral("h2");
    QTest::newRow("table cell")
        << QStringLiteral("<table border=\"1\"><tbody><tr><td>cell</td><td>next</td></tr>"
                          "</tbody></table>")
        << QStringLiteral("td");
}

void tst_editor::insertTableInEveryContext()
{
    QFETCH(QString, html);
    QFETCH(QString, caretIn);
    load(html);
    // Counted before, so the reparse can pick out the new table by its index.
    const int tablesBefore =
        jsSync(edit(), QStringLiteral("document.querySelectorAll('table').length")).toInt();
    edit()->focusDocument();
    // The selector's element contents are selected and collapsed to their end; "blockquote p" puts
    // the caret in the quoted paragraph.
    if (caretIn.isEmpty())
        caretToEnd(edit());
    else
        jsSync(edit(), QStringLiteral("(function(){var e=document.querySelector('%1');"
                                      "var r=document.createRange();r.selectNodeContents(e);"
                                      "r.collapse(false);var s=document.getSelection();"
                                      "s.removeAllRanges();s.addRange(r);})()")
                           .arg(caretIn));
    // An empty caption argument inserts a table without caption.
    edit()->insertTable(2, 2, QString());
    QTRY_COMPARE(
        jsSync(edit(), QStringLiteral("document.querySelectorAll('table').length")).toInt(),
        tablesBefore + 1);
    // The caret is in the first cell of the new table: typing goes there, Tab to the next cell.
    QTRY_VERIFY(edit()->inTableCell());
    QWidget* keys = edit()->focusProxy();
    QTest::keyClicks(keys, QStringLiteral("first"));
    QTest::keyClick(keys, Qt::Key_Tab);
    QTest::keyClicks(keys, QStringLiteral("second"));
    QTRY_VERIFY2(bodyOf(edit()).contains(QLatin1String("second")), qPrintable(bodyOf(edit())));
    const QString body = bodyOf(edit());
    // Four &nbsp; in a row would mean Tab was typed as spaces instead of moving to the next cell.
    QVERIFY2(!body.contains(QLatin1String("&nbsp;&nbsp;&nbsp;&nbsp;")), qPrintable(body));
    QVERIFY2(body.contains(QRegularExpression(
                 QStringLiteral("<tr><td[^>]*>first</td><td[^>]*>second</td></tr>"))),
             qPrintable(body));

    // The saved document is what a parser makes of it: every row inside its table, the same
    // tables after parsing it again, and no errors from a validator.
    const QString saved = htmlOf(edit());
    QVERIFY2(structureFaults(saved).isEmpty(),
             qPrintable(structureFaults(saved).join(QLatin1Char(',')) + QLatin1Char('\n') + saved));
    // The saved HTML goes into the script as a string: JSON-encoding a one-element array and
    // cutting its brackets leaves a quoted, escaped literal. The script answers "tables/rows
    // outside a table/rows of the new table".
    const QString reparse =
        QStringLiteral("(function(h){var d=new DOMParser().parseFromString(h,'text/html');"
                       "var bad=0;d.querySelectorAll('tr').forEach(function(r){"
                       "if(!r.closest('table'))++bad;});"
                       "return d.querySelectorAll('table').length+'/'+bad+'/'+"
                       "d.querySelectorAll('table')[%1].rows.length;})(%2)")
            .arg(tablesBefore)
            .arg(QString::fromUtf8(QJsonDocument(QJsonArray{saved}).toJson(QJsonDocument::Compact))
                     .mid(1)
                     .chopped(1));
    // Example: in the "table cell" row one table exists before; the new one nests in a cell and
    // comes second in document order, at index 1, so the answer must be "2/0/2".
    QCOMPARE(jsSync(edit(), reparse).toString(), QStringLiteral("%1/0/2").arg(tablesBefore + 1));
    const QString errors = tidyErrors(saved);
    QVERIFY2(errors.isEmpty(), qPrintable(errors + QLatin1Char('\n') + saved));
}

void tst_editor::tabMovesBetweenCells()
{
    load(QStringLiteral("<table border=\"1\"><tbody><tr><td>a</td><td>b</td></tr><tr><td>c</td>"
                        "<td>d</td></tr></tbody></table>"));
    // Selecting "a" puts the caret in the first cell.
    QVERIFY(findSync(edit(), QStringLiteral("a")));
    edit()->focusDocument();
    QWidget* keys = edit()->focusProxy();
    // Tab selects the next cell's text, so typing replaces it; Shift+Tab goes back.
    QTest::keyClick(keys, Qt::Key_Tab);
    QTest::keyClicks(keys, QStringLiteral("B"));
    QTRY_VERIFY(bodyOf(edit()).contains(QLatin1String("<td>a</td><td>B</td>")));
    QTest::keyClick(keys, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClicks(keys, QStringLiteral("A"));
    QTRY_VERIFY(bodyOf(edit()).contains(QLatin1String("<td>A</td><td>B</td>")));
    // Tab in the last cell adds a row and goes into its first cell.
    QVERIFY(findSync(edit(), QStringLiteral("d")));
    QTest::keyClick(keys, Qt::Key_Tab);
    QTRY_COMPARE(countOf(bodyOf(edit()), QStringLiteral("<tr>")), 3);
    QTest::keyClicks(keys, QStringLiteral("e"));
    // The added row has as many cells as the others, the empty one holding &nbsp;.
    QTRY_VERIFY2(bodyOf(edit()).contains(QLatin1String("<tr><td>e</td><td>&nbsp;</td></tr>")),
                 qPrintable(bodyOf(edit())));
    QVERIFY(structureFaults(htmlOf(edit())).isEmpty());
    // The new row is one undoable step.
    m_editor->action(QStringLiteral("act_EditUndo"))->trigger();
    m_editor->action(QStringLiteral("act_EditUndo"))->trigger();
    // Two undos: one for typing "e", one for the added row.
    QTRY_COMPARE(countOf(bodyOf(edit()), QStringLiteral("<tr>")), 2);
}

void tst_editor::savedStructure_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");
    // Each row gives the saved HTML a structure to repair: a script puts a list inside the
    // paragraph, or a caption in front of its table; the tab row starts from the markup itself.
    QTest::newRow("list nested in a paragraph by the page")
        << QStringLiteral("<p id=\"p\">Intro</p>")
        << QStringLiteral("var ul=document.createElement('ul');ul.innerHTML='<li>one</li>';"
                          "document.getElementById('p').appendChild(ul);")
        << QStringLiteral("<p id=\"p\">Intro</p><ul><li>one</li></ul>");
    QTest::newRow("caption in front of its table")
        << QStringLiteral("<table><tbody><tr><td>x</td></tr></tbody></table>")
        << QStringLiteral("var c=document.createElement('caption');c.textContent='Cap';"
                          "var t=document.querySelector('table');t.parentNode.insertBefore(c,t);")
        << QStringLiteral(
               "<table><caption>Cap</caption><tbody><tr><td>x</td></tr></tbody></table>");
    QTest::newRow("tab span") << QStringLiteral(
                                     "<p>a<span style=\"white-space:pre\">\t</span>b</p>")
                              << QString() << QStringLiteral("<p>a\u00a0\u00a0\u00a0\u00a0b</p>");
}

void tst_editor::savedStructure()
{
    QFETCH(QString, start);
    QFETCH(QString, script);
    QFETCH(QString, expected);
    load(start);
    // The script runs in the bridge's world, which reaches the live DOM, after the document
    // loaded.
    if (!script.isEmpty()) {
        bool ran = false;
        edit()->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                      [&ran](const QVariant&) { ran = true; });
        QTRY_VERIFY(ran);
    }
    const QString html = htmlOf(edit());
    QVERIFY2(structureFaults(html).isEmpty(), qPrintable(html));
    QString body = bodyOf(edit());
    // &nbsp; is turned into U+00A0 so the expected text can hold the character: the tab span comes
    // out as four no-break spaces.
    body.replace(QLatin1String("&nbsp;"), QString(QChar(0xA0)));
    QCOMPARE(body, expected);
}

void tst_editor::listTypedAfterParagraph()
{
    // Typed as a fast typist does, without waiting for anything: a paragraph, Enter, a line
    // made a list with the bullets key, Enter and a second item. The list command goes to the
    // page another way than the keys: the keys must neither overtake it (the list would go to
    // the second line) nor land where the engine leaves the caret (in front of "one").
    load(QStringLiteral("<p>Intro</p>"));
    caretToEnd(edit());
    edit()->focusDocument();
    QWidget* keys = edit()->focusProxy();
    QTest::keyClick(keys, Qt::Key_Return);
    QTest::keyClicks(keys, QStringLiteral("one"));
    // Ctrl+Shift+8 is the bullets shortcut, as menuShortcuts_data lists.
    QTest::keyClick(keys, Qt::Key_8, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(keys, Qt::Key_Return);
    QTest::keyClicks(keys, QStringLiteral("two"));
    QTRY_VERIFY2(bodyOf(edit()).contains(QLatin1String("two")), qPrintable(bodyOf(edit())));
    QVERIFY(m_editor->action(QStringLiteral("act_Paragraph_Bullets_Bullets"))->isChecked());
    const QString html = htmlOf(edit());
    QVERIFY2(structureFaults(html).isEmpty(), qPrintable(html));
    // The list follows the paragraph with both items, and "one" stays whole in the first.
    QCOMPARE(bodyOf(edit()), QStringLiteral("<p>Intro</p><ul><li>one</li><li>two</li></ul>"));
}

void tst_editor::pasteCleansOfficeHtml()
{
    load(QStringLiteral("<p>start</p>"));
    QVERIFY(findSync(edit(), QStringLiteral("start")));
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral(
        "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\"><head><style>p.MsoNormal "
        "{margin:0}</style></head><body><!--StartFragment--><p class=MsoNormal "
        "style='margin:0'><b><span style='font-family:Calibri'>Bold</span></b> words<o:p></o:p>"
        "</p><p class=MsoListParagraphCxSpFirst style='mso-list:l0 level1 lfo1'>"
        "<![if !supportLists]><span>\u00B7<span>&nbsp;</span></span><![endif]>Item<o:p></o:p>"
        "</p><table class=MsoTableGrid border=1><tr><td width=100 onclick=\"x()\">cell</td></tr>"
        "</table><!--EndFragment--></body></html>"));
    // The HTML carries Office classes, styles, o:p elements, conditional comments and an onclick;
    // the plain text stands beside it.
    data->setText(QStringLiteral("Bold words\nItem\ncell"));
    QGuiApplication::clipboard()->setMimeData(data);
    m_editor->action(QStringLiteral("act_Paste"))->trigger();
    QTRY_VERIFY2(bodyOf(edit()).contains(QLatin1String("cell")), qPrintable(bodyOf(edit())));
    const QString html = htmlOf(edit());
    QVERIFY2(structureFaults(html).isEmpty(), qPrintable(html));
    const QString body = bodyOf(edit());
    for (const char* noise : {"class=", "style=", "o:p", "onclick", "Mso", "font-family"})
        QVERIFY2(!body.contains(QLatin1String(noise)), qPrintable(body));
    QVERIFY2(body.contains(QLatin1String("<b>Bold</b> words")), qPrintable(body));
    // The Office list paragraph, bullet span and all, becomes a real list item.
    QVERIFY2(body.contains(QLatin1String("<li>Item</li>")), qPrintable(body));
    QVERIFY2(body.contains(QLatin1String("<td>cell</td>")), qPrintable(body));

    // Paste as plain text: the text only.
    load(QStringLiteral("<p>x</p>"));
    QVERIFY(findSync(edit(), QStringLiteral("x")));
    auto* again = new QMimeData;
    again->setHtml(QStringLiteral("<b>loud</b>"));
    again->setText(QStringLiteral("loud"));
    QGuiApplication::clipboard()->setMimeData(again);
    // Plain paste takes only the text, replacing the selected "x".
    m_editor->action(QStringLiteral("act_PastePlain"))->trigger();
    QTRY_COMPARE(bodyOf(edit()), QStringLiteral("<p>loud</p>"));
}

void tst_editor::sourceEditRoundTrip()
{
    load(QStringLiteral("<p>old text</p>"));
    auto* pages = m_editor->findChild<QTabWidget*>(QStringLiteral("cxPageControl1"));
    auto* memo = m_editor->findChild<QPlainTextEdit*>(QStringLiteral("cxMemo_HTMLSource"));
    pages->setCurrentIndex(1);
    QTRY_VERIFY(memo->toPlainText().contains(QLatin1String("<p>old text</p>")));
    // Highlighted: the tags carry the highlighter's format.
    bool tagColoured = false;
    // A tag counts as highlighted when a format range of its block starts at "<p".
    for (QTextBlock b = memo->document()->firstBlock(); b.isValid(); b = b.next())
        for (const QTextLayout::FormatRange& r : b.layout()->formats())
            if (b.text().mid(r.start, r.length).startsWith(QLatin1String("<p")))
                tagColoured = true;
    QVERIFY(tagColoured);
    QString text = memo->toPlainText();
    // The new source adds an event attribute and a script, and both must be gone once it is
    // applied.
    text.replace(QLatin1String("<p>old text</p>"),
                 QLatin1String("<h2 onclick=\"x()\">new</h2><p>text</p><script>bad()</script>"));
    memo->setPlainText(text);
    pages->setCurrentIndex(0);
    QTRY_VERIFY(bodyOf(edit()).contains(QLatin1String("<h2>new</h2>")));
    QCOMPARE(bodyOf(edit()), QStringLiteral("<h2>new</h2><p>text</p>"));
    QTRY_VERIFY(edit()->isModified());
    // Saved as applied; Undo in the document takes the source edit back.
    QVERIFY(htmlOf(edit()).contains(QLatin1String("<h2>new</h2><p>text</p>")));
    // Undo in the document takes the source edit back as one step.
    m_editor->action(QStringLiteral("act_EditUndo"))->trigger();
    QTRY_COMPARE(bodyOf(edit()), QStringLiteral("<p>old text</p>"));
}

void tst_editor::localPictureInsertedAndSaved()
{
    // The space in the name exercises the encoding of the local address.
    const QString png = m_dir.filePath(QStringLiteral("photo one.png"));
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(png));
    load(QStringLiteral("<p>see</p>"));
    caretToEnd(edit());
    int naturalWidth = 0;
    whenModal<ImageDialog>(this, [&](ImageDialog* dlg) {
        // Queued for the file chooser the Browse button opens, so no real chooser blocks the test.
        QueueFileAnswer({png});
        dlg->findChild<QPushButton*>(QStringLiteral("cxbtn_ImageBrowse"))->click();
        // The alternate text is asked, with the file's name to start from.
        QCOMPARE(dlg->altEdit()->text(), QStringLiteral("photo one"));
        dlg->altEdit()->setText(QStringLiteral("A red box"));
        auto* width = dlg->findChild<QSpinBox*>(QStringLiteral("cxse_ImageWidth"));
        width->setValue(80);
        // With the width set to 80, the height box must read 40: the 40 × 20 picture scaled by
        // two.
        naturalWidth = dlg->findChild<QSpinBox*>(QStringLiteral("cxse_ImageHeight"))->value();
        dlg->findChild<QComboBox*>(QStringLiteral("cxcb_ImageAlign"))
            ->setCurrentText(QStringLiteral("right"));
        dlg->accept();
    });
    m_editor->action(QStringLiteral("act_HTMLAddImage"))->trigger();
    QTRY_VERIFY(bodyOf(edit()).contains(QLatin1String("<img")));
    QCOMPARE(naturalWidth, 40);
    const QString src = QUrl::fromLocalFile(png).toString(QUrl::FullyEncoded);
    const QString body = bodyOf(edit());
    // Either form of the address is accepted: the attributes in the expected order with the
    // address as toString() gives it, or a body holding the fully encoded address, where the space
    // is %20.
    QVERIFY2(body.contains(QStringLiteral("<img src=\"%1\" alt=\"A red box\" align=\"right\" "
                                          "width=\"80\" height=\"40\">")
                               .arg(QUrl::fromLocalFile(png).toString())) ||
                 body.contains(src),
             qPrintable(body));
    // It shows at once, from its local address.
    QTRY_COMPARE(jsSync(edit(), QStringLiteral("document.images[0].naturalWidth")).toInt(), 40);
}

void tst_editor::liveSpellingUnderlinesAndSuggests()
{
    load(QStringLiteral("<p>A smal house and a wrod.</p>"));
    auto spellState = [this] { return callSync(edit(), BridgeCall::SpellState).value.toMap(); };
    // Two words are misspelt, "smal" and "wrod"; underlines come after checking, so the count is
    // polled.
    QTRY_COMPARE(spellState().value(QStringLiteral("underlined")).toInt(), 2);
    const QStringList bad = spellState().value(QStringLiteral("misspelt")).toStringList();
    QVERIFY(bad.contains(QStringLiteral("smal")) && bad.contains(QStringLiteral("wrod")));
    QVERIFY(!bad.contains(QStringLiteral("house")));
    // Nothing of the underlines is saved.
    QVERIFY(!htmlOf(edit()).contains(QLatin1String("data-marlet")));

    // The context menu on the word offers the suggestions, best first; choosing one replaces it.
    const QVariantList box =
        jsSync(edit(), QStringLiteral("(function(){var t=document.querySelector('p').firstChild;"
                                      "var r=document.createRange();r.setStart(t,2);r.setEnd(t,6);"
                                      "var b=r.getBoundingClientRect();"
                                      "return [b.left,b.top,b.width,b.height];})()"))
            .toList();
    QCOMPARE(box.size(), 4);
    const QRect word(int(box[0].toDouble()), int(box[1].toDouble()), int(box[2].toDouble()),
                     int(box[3].toDouble()));
    QVERIFY(word.isValid());
    QTest::mouseClick(edit()->focusProxy(), Qt::RightButton, {}, word.center());
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = m_editor->findChild<QMenu*>(QStringLiteral("mnuSpelling"))) &&
                menu->isVisible());
    // The best suggestion comes first.
    QCOMPARE(menu->actions().value(0)->text(), QStringLiteral("small"));
    menu->actions().value(0)->trigger();
    // Closed by hand in case the menu stays up after its action ran.
    menu->close();
    QTRY_COMPARE(bodyOf(edit()), QStringLiteral("<p>A small house and a wrod.</p>"));
    // One underline remains, on "wrod".
    QTRY_COMPARE(spellState().value(QStringLiteral("underlined")).toInt(), 1);

    // Off by the menu check.
    QAction* check = m_editor->action(QStringLiteral("act_SpellAsYouType"));
    check->setChecked(false);
    // Turning live spelling off removes every underline; turning it on brings the remaining one
    // back.
    QTRY_COMPARE(spellState().value(QStringLiteral("underlined")).toInt(), 0);
    check->setChecked(true);
    QTRY_COMPARE(spellState().value(QStringLiteral("underlined")).toInt(), 1);
}

void tst_editor::statusShowsCounts()
{
    load(QStringLiteral("<p>one two</p><p>three</p>"));
    auto* label = m_editor->findChild<QLabel*>(QStringLiteral("lbl_WordCount"));
    QVERIFY(label);
    // Three words and 12 characters: "one two" has 7 with its space, "three" 5, and the paragraph
    // break is not counted.
    QTRY_COMPARE(label->text(), QStringLiteral("Words: 3   Characters: 12"));
    // Counted again once typing pauses.
    caretToEnd(edit());
    edit()->focusDocument();
    typeInto(edit(), QStringLiteral(" four"));
    // " four" goes after "three": 7 + 10 = 17 characters and 4 words.
    QTRY_COMPARE(label->text(), QStringLiteral("Words: 4   Characters: 17"));
}

void tst_editor::liveSpellingFollowsTheView()
{
    // A long document: the words scrolled into view and the words typed get their underlines.
    QString html;
    // 400 correctly spelt paragraphs make the document long; only "lsat" at the end is wrong.
    for (int i = 0; i < 400; ++i)
        html += QStringLiteral("<p>Paragraph %1 with some plain words.</p>").arg(i);
    html += QStringLiteral("<p>The lsat one.</p>");
    load(html);
    auto underlined = [this] {
        return callSync(edit(), BridgeCall::SpellState)
            .value.toMap()
            .value(QStringLiteral("underlined"))
            .toInt();
    };
    QVERIFY(findSync(edit(), QStringLiteral("lsat")));
    // Finding "lsat" scrolls it into view, where it gets its underline.
    QTRY_COMPARE(underlined(), 1);
    caretToEnd(edit());
    edit()->focusDocument();
    typeInto(edit(), QStringLiteral(" Realy"));
    // " Realy" typed at the end adds the second underline.
    QTRY_COMPARE(underlined(), 2);
}

void tst_editor::menuShortcuts_data()
{
    // Each row pairs an action with the portable text of its shortcut.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("keys");
    QTest::newRow("bold") << QStringLiteral("act_Bold") << QStringLiteral("Ctrl+B");
    QTest::newRow("italic") << QStringLiteral("act_Italic") << QStringLiteral("Ctrl+I");
    QTest::newRow("underline") << QStringLiteral("act_Underline") << QStringLiteral("Ctrl+U");
    QTest::newRow("link") << QStringLiteral("act_HTMLAddHyperlink") << QStringLiteral("Ctrl+K");
    QTest::newRow("save") << QStringLiteral("act_FileSave") << QStringLiteral("Ctrl+S");
    QTest::newRow("save and close")
        << QStringLiteral("act_FileSaveAndClose") << QStringLiteral("Ctrl+Return");
    QTest::newRow("spell check") << QStringLiteral("act_SpellCheck") << QStringLiteral("F7");
    QTest::newRow("find") << QStringLiteral("act_Find") << QStringLiteral("Ctrl+F");
    QTest::newRow("undo") << QStringLiteral("act_EditUndo") << QStringLiteral("Ctrl+Z");
    QTest::newRow("redo") << QStringLiteral("act_EditRedo") << QStringLiteral("Ctrl+Y");
    QTest::newRow("numbers") << QStringLiteral("act_Paragraph_Bullets_Numbers")
                             << QStringLiteral("Ctrl+Shift+7");
    QTest::newRow("bullets") << QStringLiteral("act_Paragraph_Bullets_Bullets")
                             << QStringLiteral("Ctrl+Shift+8");
    QTest::newRow("print") << QStringLiteral("act_FilePrint") << QStringLiteral("Ctrl+P");
    QTest::newRow("plain paste") << QStringLiteral("act_PastePlain")
                                 << QStringLiteral("Ctrl+Shift+V");
}

void tst_editor::altLetterOpensMenu()
{
    // Alt and a menu's first letter open that menu, also while the document has the keyboard;
    // nothing is typed.
    load(QStringLiteral("<p>text</p>"));
    m_editor->activateWindow();
    edit()->focusDocument();
    QTRY_VERIFY(edit()->focusProxy() && edit()->focusProxy()->hasFocus());
    QMenu* file = nullptr;
    for (QMenu* m : m_editor->findChildren<QMenu*>())
        if (m->title() == QLatin1String("&File"))
            file = m;
    QVERIFY(file);
    // Alt+F goes to the focus proxy, as the key would while typing, and must open "&File" without
    // typing anything.
    QTest::keyClick(edit()->focusProxy(), Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(file->isVisible());
    file->close();
    QCOMPARE(bodyOf(edit()), QStringLiteral("<p>text</p>"));
    QVERIFY(!edit()->isModified());
}

void tst_editor::menuShortcuts()
{
    QFETCH(QString, action);
    QFETCH(QString, keys);
    QAction* a = m_editor->action(action);
    QVERIFY(a);
    // toString() gives the portable form, e.g. "Ctrl+Shift+7".
    QCOMPARE(a->shortcut().toString(), keys);
    // Shown in a menu.
    bool inMenu = false;
    // Any menu of the dialog holding the action counts.
    for (QMenu* m : m_editor->findChildren<QMenu*>())
        inMenu = inMenu || m->actions().contains(a);
    QVERIFY(inMenu);
}

void tst_editor::spellingContextStartsAtWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("before");
    QTest::newRow("short text whole")
        << QStringLiteral("a smal house") << QStringLiteral("smal") << QStringLiteral("a ");
    // In the long row the text before "smal" must begin at "was", a word start, not inside a word.
    QTest::newRow("long text from a word start")
        << QStringLiteral("Once upon a time there was a programmer who wrote a very long "
                          "sentence with a smal mistake")
        << QStringLiteral("smal")
        << QStringLiteral("was a programmer who wrote a very long sentence with a ");
}

void tst_editor::spellingContextStartsAtWord()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(QString, before);
    QString b, a;
    const int start = int(text.indexOf(word));
    // Only the text before the word is checked; `a` takes the text after it.
    SpellCheckDialog::contextSnippet(text, start, int(word.size()), &b, &a);
    QCOMPARE(b, before);
}

void tst_editor::publish()
{
    // A blog server of its own, with user alice, password secret and blog "1".
    TestBlogServer server;
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    // The blog client reads its publishers from a real store and shows its messages through
    // the same wrappers as the program.
    class MessagesOnly : public BlogUserInterface
    {
    public:
        // Errors and notices go to the same message wrappers as in the program, so ShownMessages()
        // sees them; busy notices are ignored.
        void showMessage(NoticeKind kind, const QString& text) override
        {
            if (kind == NoticeKind::Error)
                MessageError(nullptr, text);
            else
                MessageInfo(nullptr, text);
        }
        void beginBusy() override {}
        void endBusy() override {}
    } ui;
    QTemporaryDir storeDir;
    // A real store in a temporary folder holds the publisher that the blog client reads.
    ContentStore store(AppFolders::AppPathsForFolder(storeDir.path()));
    store.OpenDatabase();
    BlogClient blog(&store, &ui);
    PublisherRecord p;
    p.Host = QStringLiteral("127.0.0.1");
    p.EndPoint = QStringLiteral("/xmlrpc");
    p.Port = int(server.port());
    p.UName = QStringLiteral("alice");
    p.PWD = QStringLiteral("secret");
    p.BlogID = QStringLiteral("1");
    p.SupportedAPI = 2;
    p.DisplayName = QStringLiteral("Local blog");
    store.InsertPublisher(p);
    // A dialog of its own, bound to this blog client, unlike the shared one.
    HtmlEditorDialog editor(&blog, m_dir.path() + QLatin1Char('/'));
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    auto* title = editor.findChild<QLineEdit*>(QStringLiteral("cxte_ItemTitle"));

    // Only an image: refused before anything is sent.
    editor.DHTMLEdit()->setDocumentHTML(QStringLiteral("<p><img src=\"x.png\"></p>"));
    waitReady(editor.DHTMLEdit());
    ClearShownMessages();
    // A document with only a picture is refused before any request, so the server records no post.
    editor.act_BlogPostExecute();
    QTRY_COMPARE(ShownMessages().value(0).text,
                 QStringLiteral("Content is Empty.  Nothing to Publish."));
    QCOMPARE(server.state().value(QStringLiteral("posts")).toArray().size(), 0);

    // "New HTML Item" asks for a title; the answer goes into the title box.
    editor.DHTMLEdit()->setDocumentHTML(QStringLiteral("<p>Post text</p>"));
    waitReady(editor.DHTMLEdit());
    // The title box is enabled by hand so a title can be set in it.
    title->setEnabled(true);
    title->setText(QStringLiteral("new html ITEM"));
    QString asked;
    // The prompt is replaced: it records caption, prompt and current value and answers "My Post"
    // at once.
    editor.setTitlePrompt([&asked](QWidget*, const QString& caption, const QString& prompt,
                                   const QString& value,
                                   const HtmlEditorDialog::TitleAnswer& done) {
        asked = caption + QLatin1Char('|') + prompt + QLatin1Char('|') + value;
        done(true, QStringLiteral("My Post"));
    });
    ClearShownMessages();
    editor.act_BlogPostExecute();
    // "new html ITEM" still brings the prompt, so case does not hide the default title.
    QTRY_COMPARE(asked,
                 QStringLiteral("Blog Title|Please provide title for this post :|new html ITEM"));
    QCOMPARE(title->text(), QStringLiteral("My Post"));
    // The post goes out as a job; its message comes when the server answered.
    QTRY_COMPARE(ShownMessages().size(), 1);
    QTRY_COMPARE(server.state().value(QStringLiteral("posts")).toArray().size(), 1);
    const QJsonObject post =
        server.state().value(QStringLiteral("posts")).toArray().at(0).toObject();
    QCOMPARE(post.value(QStringLiteral("title")).toString(), QStringLiteral("My Post"));
    QVERIFY(post.value(QStringLiteral("content"))
                .toString()
                .contains(QLatin1String("<p>Post text</p>")));
    // The post carries the body's content, not the whole document.
    QVERIFY(!post.value(QStringLiteral("content")).toString().contains(QLatin1String("<body")));
    QVERIFY(ShownMessages().last().text.startsWith(QLatin1String("Content Published to PostID ")));
    // Reset for the later steps.
    editor.setTitlePrompt({});

    // Categories: fetched on opening (a job), sorted, "Main Page" first; only ticked ones are
    // sent.
    auto* categories = editor.findChild<CheckComboBox*>(QStringLiteral("cxccb_Categories"));
    // Opening the categories popup starts the fetch; entries appear when its job ended.
    editor.cxCheckComboBox1PropertiesInitPopup();
    QTRY_VERIFY(categories->entryCount() > 0);
    QCOMPARE(categories->caption(0), QStringLiteral("Main Page"));
    // From the second entry on, captions are in order regardless of case; "Main Page" stays first.
    for (int i = 2; i < categories->entryCount(); ++i)
        QVERIFY(categories->caption(i - 1).compare(categories->caption(i), Qt::CaseInsensitive) <=
                0);
    categories->setTicked(0, true);
    editor.act_BlogPostExecute();
    QTRY_COMPARE(server.state().value(QStringLiteral("posts")).toArray().size(), 2);
    const QJsonObject second =
        server.state().value(QStringLiteral("posts")).toArray().at(1).toObject();
    // Only the ticked "Main Page" is sent.
    QCOMPARE(second.value(QStringLiteral("categories")).toArray(),
             QJsonArray{QStringLiteral("Main Page")});
    QVERIFY(editor.isVisible());

    // Choosing a publisher in the "Server" menu is a publisher change like one in the box: a
    // Blogger publisher has no categories, and going back empties the list.
    p.DisplayName = QStringLiteral("Other blog");
    p.SupportedAPI = 1;
    store.InsertPublisher(p);
    editor.RefreshPublishers();
    QMenu* serverMenu = nullptr;
    for (QMenu* m : editor.findChildren<QMenu*>())
        if (m->title() == QLatin1String("Server"))
            serverMenu = m;
    QVERIFY(serverMenu);
    // aboutToShow fills the Server menu from the publishers; then the entry with that name is
    // triggered.
    auto choose = [serverMenu](const QString& name) {
        Q_EMIT serverMenu->aboutToShow();
        for (QAction* act : serverMenu->actions())
            if (act->text() == name)
                act->trigger();
    };
    QVERIFY(categories->isEnabled());
    choose(QStringLiteral("Other blog"));
    QCOMPARE(editor.findChild<QComboBox*>(QStringLiteral("dxBarCombo_Server"))->currentText(),
             QStringLiteral("Other blog"));
    // The box follows the menu's choice; categories turn off for that publisher, while the title
    // stays editable.
    QVERIFY(!categories->isEnabled());
    QVERIFY(title->isEnabled());
    choose(QStringLiteral("Local blog"));
    QVERIFY(categories->isEnabled());
    // Back on the first publisher, its category list starts empty again.
    QCOMPARE(categories->entryCount(), 0);
    // A WordPress publisher (posting over MovableType) takes categories too.
    p.DisplayName = QStringLiteral("WordPress blog");
    p.SupportedAPI = 13;
    store.InsertPublisher(p);
    editor.RefreshPublishers();
    choose(QStringLiteral("WordPress blog"));
    QVERIFY(categories->isEnabled());

    // The publishing panel's state reaches the editor: an opened post turns Publish into Update.
    PostDraft opened;
    opened.postid = QStringLiteral("1");
    opened.title = QStringLiteral("My Post");
    // LoadPost with a post id turns Publish into Update; Clear turns it back.
    editor.publishPanel()->LoadPost(opened);
    QCOMPARE(editor.action(QStringLiteral("act_BlogPost"))->text(), QStringLiteral("Update"));
    editor.publishPanel()->Clear();
    QCOMPARE(editor.action(QStringLiteral("act_BlogPost"))->text(), QStringLiteral("Publish"));

    // A post opened from the blog and updated is kept there as it stands: closing asks nothing.
    // What is typed after the update is asked about again.
    const int publisherID =
        editor.findChild<QComboBox*>(QStringLiteral("dxBarCombo_Server"))->currentData().toInt();
    opened.content = QStringLiteral("<p>Post text</p>");
    opened.publish = true;
    // Reads the first post the server recorded, the one the update is checked against.
    const auto postText = [&server] {
        const QJsonArray posts = server.state().value(QStringLiteral("posts")).toArray();
        return posts.first().toObject().value(QStringLiteral("content")).toString();
    };
    // Two runs: publishing the typed text clears the modified state, so closing asks nothing; in
    // the second run more text typed after the update makes closing ask, answered with Discard.
    for (const bool typeAfterUpdate : {false, true}) {
        auto end = std::make_shared<SessionEnd>();
        QVERIFY(editor.EditBlogPost(opened, publisherID, end->recorder()));
        // Each step waits for the state it needs (the bound only ends a hung run): on a loaded
        // machine the page answers late, and a key typed before its bridge answered would
        // wait unseen.
        constexpr int kBound = 60000;
        QTRY_VERIFY_WITH_TIMEOUT(editor.DHTMLEdit()->hasState(), kBound);
        const QString typed =
            typeAfterUpdate ? QStringLiteral("second ") : QStringLiteral("first ");
        typeInto(editor.DHTMLEdit(), typed);
        QTRY_VERIFY_WITH_TIMEOUT(editor.DHTMLEdit()->isModified(), kBound);
        editor.act_BlogPostExecute();
        QTRY_VERIFY2_WITH_TIMEOUT(postText().contains(typed), qPrintable(postText()), kBound);
        QTRY_VERIFY_WITH_TIMEOUT(!editor.DHTMLEdit()->isModified(), kBound);
        if (typeAfterUpdate) {
            typeInto(editor.DHTMLEdit(), QStringLiteral("more "));
            QTRY_VERIFY_WITH_TIMEOUT(editor.DHTMLEdit()->isModified(), kBound);
        }
        editor.close();
        if (typeAfterUpdate) {
            QTRY_VERIFY(editor.closeQuestion());
            editor.closeQuestion()->button(QMessageBox::Discard)->click();
        }
        QTRY_VERIFY(end->ended);
        // Publishing is not saving: the session ends unsaved either way.
        QVERIFY(!end->saved);
        QVERIFY(!editor.closeQuestion());
        editor.show();
    }

    // A review of the WorkPad published as it stands is kept on the blog: closing asks nothing.
    constexpr int kReviewBound = 60000;
    auto review = std::make_shared<SessionEnd>();
    QVERIFY(editor.EditPublishContent(QStringLiteral("Review"), QStringLiteral("<p>Review</p>"),
                                      review->recorder()));
    QTRY_VERIFY_WITH_TIMEOUT(editor.DHTMLEdit()->hasState(), kReviewBound);
    typeInto(editor.DHTMLEdit(), QStringLiteral("fresh "));
    QTRY_VERIFY_WITH_TIMEOUT(editor.DHTMLEdit()->isModified(), kReviewBound);
    // The review goes out as a new post, so the count rises by one.
    const qsizetype postsBefore = server.state().value(QStringLiteral("posts")).toArray().size();
    editor.act_BlogPostExecute();
    QTRY_COMPARE_WITH_TIMEOUT(server.state().value(QStringLiteral("posts")).toArray().size(),
                              postsBefore + 1, kReviewBound);
    QTRY_VERIFY_WITH_TIMEOUT(!editor.DHTMLEdit()->isModified(), kReviewBound);
    editor.close();
    QTRY_VERIFY(review->ended);
    // Published as it stands, the review closes without a question and unsaved.
    QVERIFY(!review->saved);
    QVERIFY(!editor.closeQuestion());
}

QTEST_MAIN(tst_editor)
void tst_editor::screenshots()
{
    // For a person looking at the editor under a real display: each state is held until the
    // screen was taken from outside (the file <name>.ready is removed), or grabbed here when no
    // one takes it.
    const QString folder = qEnvironmentVariable("MARLET_SCREENSHOT_DIR");
    // Skipped unless a folder is given.
    if (folder.isEmpty())
        QSKIP("MARLET_SCREENSHOT_DIR not set");
    QDir().mkpath(folder);
    // With "outside" set, another program takes each picture and removes the marker when done.
    const bool outside = qEnvironmentVariableIsSet("MARLET_SCREENSHOT_OUTSIDE");
    auto shoot = [&](const QString& name) {
        QTest::qWait(700);
        if (!outside) {
            // grabWindow(0) takes the whole screen, not only the dialog.
            QGuiApplication::primaryScreen()->grabWindow(0).save(
                folder + QStringLiteral("/ed-%1.png").arg(name));
            return;
        }
        const QString marker = folder + QStringLiteral("/%1.ready").arg(name);
        QFile f(marker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // Up to 60 s for the outside program to take the picture.
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(marker), 60000);
    };
    // Turned off for the pictures and on again at the end, where the other tests expect it.
    SetAutoAnswer(false);
    m_editor->resize(900, 650);
    m_editor->hide();
    auto end = std::make_shared<SessionEnd>();
    QVERIFY(m_editor->EditItemContent(
        QStringLiteral("Trip to the coast"),
        QStringLiteral("<h2>Trip to the coast</h2><p>We drove down on Friday and came back on "
                       "Sunday evening. Here is what the weekend cost us:</p>"),
        end->recorder()));
    QTRY_VERIFY(edit()->hasState());
    // No user input reached this process yet, so the window manager may not give it the keyboard
    // by itself: a click from outside does.
    if (outside)
        shoot(QStringLiteral("activate"));
    // Three seconds for the window manager's activation; otherwise the program activates itself
    // and warns.
    if (!QTest::qWaitFor([this] { return m_editor->isActiveWindow(); }, 3000)) {
        qWarning("the window manager's activation did not reach the program");
        QApplication::setActiveWindow(m_editor.get());
    }
    QTRY_VERIFY(m_editor->isActiveWindow());
    caretToEnd(edit());

    // A table after Insert Table, typed into.
    whenModal<TableDialog>(this, [](TableDialog* dlg) {
        dlg->EditRows->setText(QStringLiteral("3"));
        dlg->EditCols->setText(QStringLiteral("2"));
        dlg->EditCaption->setText(QStringLiteral("Costs"));
        dlg->cxbtn_OK()->click();
    });
    m_editor->action(QStringLiteral("act_Table_Insert_Table"))->trigger();
    QTRY_VERIFY(edit()->inTableCell());
    // The tabs move between cells: "Fuel", "42 EUR", "Hotel" and "120 EUR" fill the first two rows
    // of the 3 × 2 table.
    typeInto(edit(), QStringLiteral("Fuel\t42 EUR\tHotel\t120 EUR"));
    QTRY_VERIFY(bodyOf(edit()).contains(QLatin1String("120 EUR")));
    shoot(QStringLiteral("table"));

    // The source view, highlighted.
    auto* pages = m_editor->findChild<QTabWidget*>(QStringLiteral("cxPageControl1"));
    pages->setCurrentIndex(1);
    auto* source = m_editor->findChild<QPlainTextEdit*>(QStringLiteral("cxMemo_HTMLSource"));
    QTRY_VERIFY(source && source->toPlainText().contains(QLatin1String("<table")));
    shoot(QStringLiteral("source"));
    pages->setCurrentIndex(0);

    // The picture dialog for a file from disk.
    const QString png = m_dir.filePath(QStringLiteral("beach.png"));
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(QColor(70, 140, 200));
    {
        QPainter painter(&image);
        painter.fillRect(0, 130, 320, 70, QColor(230, 210, 150));
        painter.setBrush(QColor(250, 220, 60));
        painter.drawEllipse(240, 20, 50, 50);
    }
    QVERIFY(image.save(png));
    caretToEnd(edit());
    // Opens the picture dialog for the file; it is cancelled after its picture.
    m_editor->InsertPictureFiles({png});
    QTRY_VERIFY(qobject_cast<ImageDialog*>(QApplication::activeModalWidget()));
    auto* picture = qobject_cast<ImageDialog*>(QApplication::activeModalWidget());
    picture->altEdit()->setText(QStringLiteral("The beach at noon"));
    shoot(QStringLiteral("picture"));
    picture->reject();

    // Live spelling: misspelt words underlined as they are typed.
    caretToEnd(edit());
    edit()->focusDocument();
    typeInto(edit(), QStringLiteral(" The weather was beautful and the sea was lovley. "));
    // At least the two misspelt words typed, "beautful" and "lovley", must be underlined, within
    // 10 s.
    QTRY_VERIFY_WITH_TIMEOUT(callSync(edit(), BridgeCall::SpellState)
                                     .value.toMap()
                                     .value(QStringLiteral("underlined"))
                                     .toInt() >= 2,
                             10000);
    shoot(QStringLiteral("spelling"));

    // Closing with unsaved changes asks.
    m_editor->close();
    QTRY_VERIFY(m_editor->closeQuestion());
    shoot(QStringLiteral("close-question"));
    // Discard ends the session unsaved before automatic answers return.
    m_editor->closeQuestion()->button(QMessageBox::Discard)->click();
    QTRY_VERIFY(end->ended);
    SetAutoAnswer(true);
    m_editor->show();
}

#include "tst_editor.moc"
