#include "TMRTBlogManager.h"
#include "TMRTBlogUserInterface.h"
#include "TMRTCheckComboBox.h"
#include "TMRTColorComboBox.h"
#include "TMRTHTMLEdit.h"
#include "TMRTSpellCheckDialog.h"
#include "TMRTSpellChecker.h"
#include "TMarletStore.h"
#include "TTestBlogServer.h"
#include "Tdlg_HTMLTable.h"
#include "Tdlg_MRTHTMLEditor.h"
#include "UnitFunc_nvAppPath.h"
#include "ufunc_MRTMessages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontComboBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <QWebEnginePage>
#include <QWebEngineScript>
#include <functional>

using namespace ufunc_MRTMessages;

namespace {

// The document's body markup without line breaks, for compact comparisons.
QString bodyOf(TMRTHTMLEdit* e)
{
    QString html = e->documentHTML();
    const qsizetype a = html.indexOf(QLatin1String("<body>"));
    const qsizetype b = html.lastIndexOf(QLatin1String("</body>"));
    if (a >= 0 && b > a)
        html = html.mid(a + 6, b - a - 6);
    return html.remove(QLatin1Char('\n'));
}

void selectAll(TMRTHTMLEdit* e)
{
    e->call(QStringLiteral("exec"), {{QStringLiteral("name"), QStringLiteral("selectAll")}});
}

// Runs fn on the modal dialog of type T as soon as it is shown.
template <typename T> void whenModal(QObject* context, std::function<void(T*)> fn)
{
    QTimer::singleShot(10, context, [context, fn] {
        if (auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget());
            dlg && dlg->isVisible())
            fn(dlg);
        else
            whenModal<T>(context, fn);
    });
}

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
    void escapeDoesNotCloseEditor();

    void publish();

private:
    std::unique_ptr<Tdlg_MRTHTMLEditor> m_editor;
    TMRTHTMLEdit* edit() const { return m_editor->DHTMLEdit(); }
    void load(const QString& html);
    QTemporaryDir m_dir;
};

void tst_editor::initTestCase()
{
    SetAutoAnswer(true);
    m_editor = std::make_unique<Tdlg_MRTHTMLEditor>(nullptr, m_dir.path() + QLatin1Char('/'));
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
}

void tst_editor::init()
{
    ClearShownMessages();
    m_editor->findChild<QTabWidget*>(QStringLiteral("cxPageControl1"))->setCurrentIndex(0);
}

void tst_editor::load(const QString& html)
{
    edit()->setDocumentHTML(html);
    QVERIFY(edit()->waitUntilReady());
    QTRY_VERIFY(edit()->queryEnabled(TEditCommand::Bold));
}

void tst_editor::typingEditsDocument()
{
    // Real key presses reach the page: the text goes in at the caret, the document counts as
    // modified, and Undo becomes available on the toolbar.
    load(QStringLiteral("<p>end</p>"));
    QVERIFY(!edit()->isModified());
    edit()->setFocus();
    QWidget* target = edit()->focusProxy() ? edit()->focusProxy() : edit();
    QTest::keyClicks(target, QStringLiteral("Hi "));
    QTRY_COMPARE(bodyOf(edit()), QStringLiteral("<p>Hi end</p>"));
    QVERIFY(edit()->isModified());
    QTRY_VERIFY(m_editor->action(QStringLiteral("act_EditUndo"))->isEnabled());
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
    QCOMPARE(bodyOf(edit()), QStringLiteral("<p><%1>hello world</%1></p>").arg(tag));
    // The button follows the selection.
    QTRY_VERIFY(m_editor->action(action)->isChecked());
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
    QVERIFY2(bodyOf(edit()).contains(list + QStringLiteral("<li>one")), qPrintable(bodyOf(edit())));
    QTRY_VERIFY(m_editor->action(action)->isChecked());
    QVERIFY(!m_editor->action(QStringLiteral("act_Paragraph_Bullets_None"))->isChecked());
    m_editor->action(QStringLiteral("act_Paragraph_Bullets_None"))->trigger();
    const QString body = bodyOf(edit());
    QVERIFY2(!body.contains(QLatin1String("<li>")), qPrintable(body));
    QVERIFY(body.contains(QLatin1String("one")));
    QTRY_VERIFY(m_editor->action(QStringLiteral("act_Paragraph_Bullets_None"))->isChecked());
}

void tst_editor::alignmentTogglesOff()
{
    load(QStringLiteral("<p>centre me</p>"));
    selectAll(edit());
    QAction* center = m_editor->action(QStringLiteral("act_Paragraph_Align_Center"));
    QTRY_VERIFY(center->isEnabled());
    center->trigger();
    QVERIFY(bodyOf(edit()).contains(QLatin1String("center")));
    QTRY_VERIFY(center->isChecked());
    QVERIFY(!m_editor->action(QStringLiteral("act_Paragraph_Align_None"))->isChecked());
    center->trigger();
    const QString body = bodyOf(edit());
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
    size->setEditText(QStringLiteral("abc"));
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
    auto run = [this](std::function<void(QDialog*)> change) {
        whenModal<QDialog>(this, [change](QDialog* dlg) {
            change(dlg);
            dlg->accept();
        });
        edit()->execCommand(TEditCommand::Font);
    };
    // OK on the unchanged dialog leaves the document alone.
    run([](QDialog*) {});
    QCOMPARE(bodyOf(edit()), QStringLiteral("<p>some text</p>"));
    // A new size is applied, and nothing else.
    run([](QDialog* dlg) {
        dlg->findChild<QComboBox*>(QStringLiteral("cxcb_FontSize"))
            ->setCurrentText(QStringLiteral("24"));
    });
    QCOMPARE(bodyOf(edit()), QStringLiteral("<p><font size=\"6\">some text</font></p>"));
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
    QCOMPARE(entries.size(), 5);
    for (int i = 0; i < 3; ++i)
        QVERIFY(qobject_cast<QWidgetAction*>(entries[i]));
    QVERIFY(entries[3]->isSeparator());
    QCOMPARE(entries[4], m_editor->action(QStringLiteral("act_FontSelect")));
    Q_EMIT fontMenu->aboutToShow();
    auto* size = m_editor->findChild<QComboBox*>(QStringLiteral("mnuFontSizeCombo"));
    QCOMPARE(size->currentText(),
             m_editor->findChild<QComboBox*>(QStringLiteral("dxBarFontSizeCombo"))->currentText());
    QVERIFY(size->isEnabled());
    size->setCurrentText(QStringLiteral("24"));
    Q_EMIT size->activated(size->currentIndex());
    QCOMPARE(bodyOf(edit()), QStringLiteral("<p><font size=\"6\">some text</font></p>"));
}

void tst_editor::linkAndImageDialogs()
{
    // The dialogs keep the selection they were opened on, and whatever is typed stays an
    // attribute value.
    load(QStringLiteral("<p>go here now</p>"));
    QVERIFY(edit()->find(QStringLiteral("here"), true, false, false));
    whenModal<QDialog>(this, [](QDialog* dlg) {
        QCOMPARE(dlg->findChild<QLineEdit*>(QStringLiteral("cxte_LinkText"))->text(),
                 QStringLiteral("here"));
        dlg->findChild<QLineEdit*>(QStringLiteral("cxte_LinkURL"))
            ->setText(QStringLiteral("http://e.com/?a=1&b=\"x\""));
        dlg->accept();
    });
    edit()->execCommand(TEditCommand::Hyperlink);
    QCOMPARE(
        bodyOf(edit()),
        QStringLiteral("<p>go <a href=\"http://e.com/?a=1&amp;b=&quot;x&quot;\">here</a> now</p>"));

    QVERIFY(edit()->find(QStringLiteral("now"), true, false, false));
    whenModal<QDialog>(this, [](QDialog* dlg) {
        dlg->findChild<QLineEdit*>(QStringLiteral("cxte_ImageSource"))
            ->setText(QStringLiteral("pic\" onerror=\"x.png"));
        dlg->findChild<QLineEdit*>(QStringLiteral("cxte_ImageAlt"))
            ->setText(QStringLiteral("a <b> & c"));
        dlg->accept();
    });
    edit()->execCommand(TEditCommand::Image);
    const QString body = bodyOf(edit());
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
    edit()->setShowBorders(true);
    const QString html = edit()->documentHTML();
    QVERIFY(html.startsWith(QLatin1String("<!DOCTYPE html>")));
    QVERIFY(html.contains(QLatin1String("<title>T</title>")));
    for (const char* leftover : {"data-marlet", "contenteditable", "<style", "marletEditor"})
        QVERIFY2(!html.contains(QLatin1String(leftover)), leftover);
    edit()->setShowBorders(false);
}

void tst_editor::contentScriptsDoNotRun()
{
    // A script of the content would rewrite the body; links stay links and do not navigate.
    load(QStringLiteral(
        "<p id=\"x\">kept</p><script>document.getElementById('x').textContent='ran';</script>"
        "<a href=\"http://127.0.0.1:9/\">link</a>"));
    QVERIFY(bodyOf(edit()).contains(QLatin1String(">kept</p>")));
    const QUrl before = edit()->url();
    QVERIFY(edit()->find(QStringLiteral("link"), false, false, false));
    QTest::mouseClick(edit()->focusProxy(), Qt::LeftButton, {}, edit()->rect().center());
    QCOMPARE(edit()->url(), before);
}

void tst_editor::pendingPictureDoesNotHoldEditor()
{
    // A picture server that takes the request and never answers: the text is there to edit all
    // the same, and the document comes out whole.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString src = QStringLiteral("http://127.0.0.1:%1/slow.png").arg(server.serverPort());
    edit()->setDocumentHTML(QStringLiteral("<p>text <img src=\"%1\"></p>").arg(src));
    QVERIFY(edit()->waitUntilReady(5000));
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 5000);
    QTRY_VERIFY(edit()->queryEnabled(TEditCommand::Bold));
    QVERIFY(bodyOf(edit()).contains(QStringLiteral("<p>text <img src=\"%1\"></p>").arg(src)));
    load(QStringLiteral("<p>next</p>"));
    QCOMPARE(bodyOf(edit()), QStringLiteral("<p>next</p>"));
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
    Tdlg_HTMLTable dlg(m_editor.get());
    dlg.EditRows->setText(rows);
    dlg.EditCols->setText(QStringLiteral("2"));
    dlg.EditCaption->setText(QStringLiteral("Cap <&>"));
    dlg.CheckBoxPercent->setChecked(percent);
    dlg.cxColor_CellBG->setColor(QColor(QStringLiteral("#ff0000")));
    dlg.ApplyTableDialog(edit(), Tdlg_HTMLTable::TApplyMode::Insert);
    QVERIFY(edit()->insertTable(dlg.Rows(), dlg.Columns(), dlg.Caption()));
    const QString body = bodyOf(edit());
    QVERIFY2(body.contains(width), qPrintable(body));
    QVERIFY(body.contains(QLatin1String("border=\"1\" cellspacing=\"1\" cellpadding=\"1\"")));
    QVERIFY(body.contains(QLatin1String("<caption>Cap &lt;&amp;&gt;</caption>")));
    QCOMPARE(countOf(body, QStringLiteral("<tr>")), rowCount);
    QCOMPARE(countOf(body, QStringLiteral("<td")), rowCount * 2);
    // The caret was outside any cell, so the cell values stayed the defaults.
    QVERIFY(!body.contains(QLatin1String("bgcolor")));
}

void tst_editor::insertTableCommand()
{
    load(QStringLiteral("<p>before</p>"));
    QString okText;
    whenModal<Tdlg_HTMLTable>(this, [&](Tdlg_HTMLTable* dlg) {
        okText = dlg->cxbtn_OK()->text();
        dlg->cxbtn_OK()->click();
    });
    m_editor->action(QStringLiteral("act_Table_Insert_Table"))->trigger();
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
    QVERIFY(edit()->find(QStringLiteral("a2"), true, false, false));
    QTRY_VERIFY(m_editor->action(QStringLiteral("act_Table_Insert_Row"))->isEnabled());
    QTRY_VERIFY(m_editor->action(QStringLiteral("act_Table_Delete_Row"))->isEnabled());
    m_editor->action(QStringLiteral("act_Table_Insert_Row"))->trigger();
    QCOMPARE(countOf(bodyOf(edit()), QStringLiteral("<tr>")), 3);
    QTRY_COMPARE(edit()->tableRows(), 3);
    m_editor->action(QStringLiteral("act_EditUndo"))->trigger();
    QCOMPARE(countOf(bodyOf(edit()), QStringLiteral("<tr>")), 2);

    QVERIFY(edit()->find(QStringLiteral("a2"), true, false, false));
    QTRY_VERIFY(edit()->inTableCell());
    QTRY_VERIFY(m_editor->action(QStringLiteral("act_Table_Delete_Row"))->isEnabled());
    m_editor->action(QStringLiteral("act_Table_Delete_Row"))->trigger();
    QString body = bodyOf(edit());
    QVERIFY2(countOf(body, QStringLiteral("<tr>")) == 1, qPrintable(body));
    QVERIFY(body.contains(QLatin1String("a1")) && !body.contains(QLatin1String("a2")));
    // One row left: deleting rows is no longer offered.
    QTRY_VERIFY(!m_editor->action(QStringLiteral("act_Table_Delete_Row"))->isEnabled());

    QVERIFY(edit()->find(QStringLiteral("a1"), true, false, false));
    QTRY_VERIFY(m_editor->action(QStringLiteral("act_Table_Insert_Column"))->isEnabled());
    m_editor->action(QStringLiteral("act_Table_Insert_Column"))->trigger();
    body = bodyOf(edit());
    QCOMPARE(countOf(body, QStringLiteral("<td")), 3);
}

void tst_editor::tablePropertiesReadAndCancel()
{
    load(QStringLiteral("<table width=\"50\" border=\"2\" cellspacing=\"3\" cellpadding=\"4\" "
                        "align=\"center\" bgcolor=\"#00ff00\">"
                        "<caption>cap</caption><tbody><tr><td valign=\"top\" "
                        "nowrap=\"\">x</td></tr></tbody></table>"));
    const QString before = bodyOf(edit());
    QVERIFY(edit()->find(QStringLiteral("cap"), true, false, false));
    QTRY_VERIFY(m_editor->action(QStringLiteral("act_Table_Properties"))->isEnabled());
    int rows = 0, cols = 0;
    QString caption;
    QVERIFY(edit()->getTableInfo(&rows, &cols, &caption));
    QCOMPARE(rows, 1);
    QCOMPARE(cols, 1);
    QCOMPARE(caption, QStringLiteral("cap"));
    const TTableAttrs& t = edit()->tableAttrs();
    QCOMPARE(t.Width, 50);
    QVERIFY(!t.WidthInPercent);
    QCOMPARE(t.BorderSize, 2);
    QCOMPARE(t.CellSpacing, 3);
    QCOMPARE(t.CellPadding, 4);
    QCOMPARE(t.Align, THAlign::haCenter);
    QCOMPARE(t.BgColor, QColor(0, 255, 0));
    // The caret in the caption is not in a cell.
    QVERIFY(!edit()->getCellInfo());

    // "Properties" cancelled: the document stays as it was.
    bool cellGroupEnabled = true;
    QString widthShown;
    whenModal<Tdlg_HTMLTable>(this, [&](Tdlg_HTMLTable* dlg) {
        cellGroupEnabled = dlg->cxgb_Cell->isEnabled();
        widthShown = dlg->EditWidth->text() +
                     (dlg->CheckBoxPercent->isChecked() ? QStringLiteral("%") : QString());
        dlg->reject();
    });
    m_editor->action(QStringLiteral("act_Table_Properties"))->trigger();
    QVERIFY(!cellGroupEnabled);
    QCOMPARE(widthShown, QStringLiteral("50"));
    QCOMPARE(bodyOf(edit()), before);

    // In a cell, OK writes the dialog's values back.
    QVERIFY(edit()->find(QStringLiteral("x"), true, false, false));
    QVERIFY(edit()->getCellInfo());
    QCOMPARE(edit()->tableCellAttrs().VAlign, TVAlign::haTop);
    QVERIFY(edit()->tableCellAttrs().NoWrap);
    whenModal<Tdlg_HTMLTable>(this, [](Tdlg_HTMLTable* dlg) {
        dlg->EditRows->setText(QStringLiteral("2"));
        dlg->EditWidth->setText(QStringLiteral("80"));
        dlg->CheckBoxPercent->setChecked(true);
        dlg->accept();
    });
    m_editor->action(QStringLiteral("act_Table_Properties"))->trigger();
    const QString after = bodyOf(edit());
    QVERIFY2(after.contains(QLatin1String("width=\"80%\"")), qPrintable(after));
    QCOMPARE(countOf(after, QStringLiteral("<tr>")), 2);
    QVERIFY(after.contains(QLatin1String("valign=\"top\"")));
}

void tst_editor::colorBoxEmptyShowsNoColor()
{
    TMRTColorComboBox box;
    box.setColor(QColor(QStringLiteral("#123456")));
    QCOMPARE(box.currentText(), QStringLiteral("#123456"));
    box.setEditText(QString());
    Q_EMIT box.lineEdit()->editingFinished();
    QVERIFY(!box.color().isValid());
    QCOMPARE(box.currentText(), QStringLiteral("Color not selected"));
    QVERIFY(box.findText(QStringLiteral("aliceblue")) > 0);
    // The last entry picks any colour; cancelling the chooser keeps the value.
    QColor answer(QStringLiteral("#0a0b0c"));
    TMRTColorComboBox::setColorPicker([&answer](QWidget*, const QColor&) { return answer; });
    const int custom = box.count() - 1;
    QCOMPARE(box.itemText(custom), QStringLiteral("Custom Color..."));
    Q_EMIT box.activated(custom);
    QCOMPARE(box.color(), QColor(QStringLiteral("#0a0b0c")));
    QCOMPARE(box.currentText(), QStringLiteral("#0A0B0C"));
    answer = QColor();
    Q_EMIT box.activated(custom);
    QCOMPARE(box.color(), QColor(QStringLiteral("#0a0b0c")));
    TMRTColorComboBox::setColorPicker({});
}

void tst_editor::loadRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("create");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << QStringLiteral("missing.htm") << false
                             << QStringLiteral("File Not found.");
    QTest::newRow("txt") << QStringLiteral("page.txt") << true
                         << QStringLiteral("Only supporting HTML documents currently.");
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
    const QString path = m_dir.filePath(name);
    if (create) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<html><body><p>from file \xe9</p></body></html>");
    }
    m_editor->LoadDocument(path);
    const auto shown = ShownMessages();
    if (message.isEmpty()) {
        QVERIFY(shown.isEmpty());
        QVERIFY(bodyOf(edit()).contains(QStringLiteral("from file \u00e9")));
        QCOMPARE(m_editor->DocumentFile(), QFileInfo(path).absoluteFilePath());
    } else {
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
    m_editor->setLoadTimeout(0);
    m_editor->LoadDocument(path);
    m_editor->setLoadTimeout(5000);
    QCOMPARE(ShownMessages().size(), 1);
    QVERIFY2(ShownMessages().first().text.startsWith(
                 QLatin1String("The document did not finish loading within")),
             qPrintable(ShownMessages().first().text));
    QCOMPARE(m_editor->DocumentFile(), QFileInfo(path).absoluteFilePath());
    QVERIFY(edit()->waitUntilReady());
    QVERIFY(bodyOf(edit()).contains(QLatin1String("from the slow file")));
}

void tst_editor::saveToFileAndRtf()
{
    load(QStringLiteral("<p>caf\u00e9 <b>bold</b> \u4e2d</p>"));
    const QString htm = m_dir.filePath(QStringLiteral("out.htm"));
    m_editor->SaveDocument(htm);
    QCOMPARE(m_editor->DocumentFile(), QFileInfo(htm).absoluteFilePath());
    QFile f(htm);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    // A character outside the 8-bit code page: UTF-8, marked as such, nothing lost.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(QString::fromUtf8(bytes).contains(QStringLiteral("caf\u00e9 <b>bold</b> \u4e2d")));

    // Loading it back gives the same text.
    m_editor->LoadDocument(htm);
    QVERIFY(bodyOf(edit()).contains(QStringLiteral("caf\u00e9 <b>bold</b> \u4e2d")));

    const QString rtf = m_dir.filePath(QStringLiteral("out.rtf"));
    m_editor->SaveRTF(rtf);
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
    QVERIFY(edit()->printTo(&printer));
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
    pages->setCurrentIndex(1);
    for (const char* name :
         {"act_Bold", "act_Cut", "act_Paragraph_Align_Center", "act_Table_Insert_Table",
          "act_HTMLAddHR", "act_Paragraph_Bullets_Bullets"})
        QVERIFY2(!m_editor->action(QString::fromLatin1(name))->isEnabled(), name);
    QVERIFY(m_editor->action(QStringLiteral("act_Paragraph_Bullets_None"))->isChecked());
    QVERIFY(m_editor->action(QStringLiteral("act_Table_ShowGridlines"))->isEnabled());
    QVERIFY(!fontName->isEnabled());
    QVERIFY(!m_editor->action(QStringLiteral("act_FontSelect"))->isEnabled());
    // The source page shows the document and is read-only.
    auto* memo = m_editor->findChild<QPlainTextEdit*>(QStringLiteral("cxMemo_HTMLSource"));
    QVERIFY(memo->isReadOnly());
    QVERIFY(memo->toPlainText().contains(QLatin1String("<p>text</p>")));
    pages->setCurrentIndex(0);
    QTRY_VERIFY(m_editor->action(QStringLiteral("act_Bold"))->isEnabled());
    QVERIFY(fontName->isEnabled());
}

void tst_editor::toolbarsFitTheirRows()
{
    // At the window's first size no command hides behind a toolbar's overflow button.
    const QSize before = m_editor->size();
    m_editor->resize(785, 585);
    QCoreApplication::processEvents();
    const auto bars = m_editor->findChildren<QToolBar*>();
    QCOMPARE(bars.size(), 7);
    for (QToolBar* bar : bars) {
        auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        QVERIFY2(!more || !more->isVisible(), qPrintable(bar->windowTitle()));
    }
    m_editor->resize(before);
}

void tst_editor::toolbarFollowsSelection()
{
    load(QStringLiteral("<p><b>strong</b> plain</p>"));
    QAction* bold = m_editor->action(QStringLiteral("act_Bold"));
    QVERIFY(edit()->find(QStringLiteral("strong"), true, false, false));
    QTRY_VERIFY(bold->isChecked());
    QVERIFY(edit()->find(QStringLiteral("plain"), true, false, false));
    QTRY_VERIFY(!bold->isChecked());
}

void tst_editor::spellCheckChangesWord()
{
    load(QStringLiteral("<p>This is a mispelt word.</p>"));
    TMRTSpellChecker checker(m_dir.path() + QLatin1Char('/'), QStringLiteral("tester"));
    QVERIFY(checker.isReady());
    TMRTSpellCheckDialog dlg(edit(), &checker, m_editor.get());
    QVERIFY(dlg.start());
    QCOMPARE(dlg.currentWord(), QStringLiteral("mispelt"));
    QCOMPARE(edit()->selectedText(), QStringLiteral("mispelt"));
    dlg.findChild<QLineEdit*>(QStringLiteral("cxte_ChangeTo"))->setText(QStringLiteral("misspelt"));
    dlg.change();
    QVERIFY(dlg.finished());
    QCOMPARE(bodyOf(edit()), QStringLiteral("<p>This is a misspelt word.</p>"));
    // The change is one undoable step.
    m_editor->action(QStringLiteral("act_EditUndo"))->trigger();
    QCOMPARE(bodyOf(edit()), QStringLiteral("<p>This is a mispelt word.</p>"));
}

void tst_editor::thesaurusReplacesSelectedWord()
{
    load(QStringLiteral("<p>a small house</p>"));
    QVERIFY(edit()->find(QStringLiteral("small"), true, false, false));
    whenModal<QDialog>(this, [](QDialog* dlg) {
        auto* synonyms = dlg->findChild<QListWidget*>(QStringLiteral("cxlb_Synonyms"));
        // A synonym carrying the thesaurus' note goes into the text without it.
        const auto noted = synonyms->findItems(QStringLiteral("(similar term)"), Qt::MatchContains);
        QVERIFY(!noted.isEmpty());
        synonyms->setCurrentItem(noted.first());
        QVERIFY(!dlg->findChild<QLineEdit*>(QStringLiteral("cxte_ReplaceWith"))
                     ->text()
                     .contains(QLatin1Char('(')));
        dlg->findChild<QLineEdit*>(QStringLiteral("cxte_ReplaceWith"))
            ->setText(QStringLiteral("little"));
        dlg->accept();
    });
    m_editor->act_ThesaurusExecute();
    QCOMPARE(bodyOf(edit()), QStringLiteral("<p>a little house</p>"));
}

void tst_editor::editItemContentSaveAndCancel()
{
    m_editor->hide();
    QString title = QStringLiteral("Item");
    QString html = QStringLiteral("<p>body</p>");
    QString caption, saveCaption;
    whenModal<Tdlg_MRTHTMLEditor>(this, [&](Tdlg_MRTHTMLEditor* ed) {
        caption = ed->windowTitle();
        saveCaption = ed->action(QStringLiteral("act_FileSaveAndClose"))->text();
        ed->findChild<QLineEdit*>(QStringLiteral("cxte_ItemTitle"))
            ->setText(QStringLiteral("Renamed"));
        ed->close();
    });
    QVERIFY(!m_editor->EditItemContent(title, html));
    QCOMPARE(caption, QStringLiteral("HTML Editor - Item"));
    QCOMPARE(saveCaption, QStringLiteral("Save and Close"));
    QCOMPARE(title, QStringLiteral("Item"));
    QCOMPARE(html, QStringLiteral("<p>body</p>"));

    whenModal<Tdlg_MRTHTMLEditor>(this, [&](Tdlg_MRTHTMLEditor* ed) {
        saveCaption = ed->action(QStringLiteral("act_FileSaveAndClose"))->text();
        ed->findChild<QLineEdit*>(QStringLiteral("cxte_ItemTitle"))
            ->setText(QStringLiteral("Renamed"));
        selectAll(ed->DHTMLEdit());
        ed->DHTMLEdit()->execCommand(TEditCommand::Bold);
        ed->action(QStringLiteral("act_FileSaveAndClose"))->trigger();
    });
    QVERIFY(m_editor->EditPublishContent(title, html));
    QCOMPARE(saveCaption, QStringLiteral("Save as Draft"));
    QCOMPARE(title, QStringLiteral("Renamed"));
    QVERIFY2(
        html.contains(QLatin1String("<html><head></head><body><p><b>body</b></p></body></html>")),
        qPrintable(html));
    // Nothing stays in the hidden window.
    QVERIFY(!bodyOf(edit()).contains(QLatin1String("body</")));
    m_editor->show();
}

void tst_editor::escapeDoesNotCloseEditor()
{
    m_editor->hide();
    QString title = QStringLiteral("Item");
    QString html = QStringLiteral("<p>body</p>");
    bool stillOpen = false;
    whenModal<Tdlg_MRTHTMLEditor>(this, [&](Tdlg_MRTHTMLEditor* ed) {
        auto* titleBox = ed->findChild<QLineEdit*>(QStringLiteral("cxte_ItemTitle"));
        titleBox->setText(QStringLiteral("Changed"));
        QTest::keyClick(titleBox, Qt::Key_Escape);
        QTest::keyClick(ed, Qt::Key_Escape);
        QCoreApplication::processEvents();
        stillOpen = ed->isVisible();
        ed->action(QStringLiteral("act_FileSaveAndClose"))->trigger();
    });
    QVERIFY(m_editor->EditItemContent(title, html));
    QVERIFY(stillOpen);
    QCOMPARE(title, QStringLiteral("Changed"));
    m_editor->show();
}

void tst_editor::publish()
{
    TTestBlogServer server;
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    // The blog client reads its publishers from a real store and shows its messages through
    // the same wrappers as the program.
    class TMessagesOnly : public TMRTBlogUserInterface
    {
    public:
        void showMessage(TMessageKind kind, const QString& text) override
        {
            if (kind == TMessageKind::Error)
                MessageError(nullptr, text);
            else
                MessageInfo(nullptr, text);
        }
        void beginBusy() override {}
        void endBusy() override {}
        bool showPublisherList() override { return false; }
        void uploadFileDialog(const QString&, QString&) override {}
        void uploadFileList(QStringList&) override {}
    } ui;
    QTemporaryDir storeDir;
    TMarletStore store(UnitFunc_nvAppPath::AppPathsForFolder(storeDir.path()));
    store.OpenDatabase();
    TMRTBlogManager blog(&store, &ui);
    TPublisherRecord p;
    p.Host = QStringLiteral("127.0.0.1");
    p.EndPoint = QStringLiteral("/xmlrpc");
    p.Port = int(server.port());
    p.UName = QStringLiteral("alice");
    p.PWD = QStringLiteral("secret");
    p.BlogID = QStringLiteral("1");
    p.SupportedAPI = 2;
    p.DisplayName = QStringLiteral("Local blog");
    store.InsertPublisher(p);
    Tdlg_MRTHTMLEditor editor(&blog, m_dir.path() + QLatin1Char('/'));
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    auto* title = editor.findChild<QLineEdit*>(QStringLiteral("cxte_ItemTitle"));

    // Only an image: refused before anything is sent.
    editor.DHTMLEdit()->setDocumentHTML(QStringLiteral("<p><img src=\"x.png\"></p>"));
    QVERIFY(editor.DHTMLEdit()->waitUntilReady());
    ClearShownMessages();
    editor.act_BlogPostExecute();
    QCOMPARE(ShownMessages().value(0).text,
             QStringLiteral("Content is Empty.  Nothing to Publish."));
    QCOMPARE(server.state().value(QStringLiteral("posts")).toArray().size(), 0);

    // "New HTML Item" asks for a title; the answer goes into the title box.
    editor.DHTMLEdit()->setDocumentHTML(QStringLiteral("<p>Post text</p>"));
    QVERIFY(editor.DHTMLEdit()->waitUntilReady());
    title->setEnabled(true);
    title->setText(QStringLiteral("new html ITEM"));
    QString asked;
    Tdlg_MRTHTMLEditor::setTitlePrompt(
        [&asked](QWidget*, const QString& caption, const QString& prompt, QString& value) {
            asked = caption + QLatin1Char('|') + prompt + QLatin1Char('|') + value;
            value = QStringLiteral("My Post");
            return true;
        });
    ClearShownMessages();
    editor.act_BlogPostExecute();
    QCOMPARE(asked,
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
    QVERIFY(!post.value(QStringLiteral("content")).toString().contains(QLatin1String("<body")));
    QVERIFY(ShownMessages().last().text.startsWith(QLatin1String("Content Published to PostID ")));
    Tdlg_MRTHTMLEditor::setTitlePrompt({});

    // Categories: fetched on opening, sorted, "Main Page" first; only ticked ones are sent.
    auto* categories = editor.findChild<TMRTCheckComboBox*>(QStringLiteral("cxccb_Categories"));
    editor.cxCheckComboBox1PropertiesInitPopup();
    QVERIFY(categories->entryCount() > 0);
    QCOMPARE(categories->caption(0), QStringLiteral("Main Page"));
    for (int i = 2; i < categories->entryCount(); ++i)
        QVERIFY(categories->caption(i - 1).compare(categories->caption(i), Qt::CaseInsensitive) <=
                0);
    categories->setTicked(0, true);
    editor.act_BlogPostExecute();
    QTRY_COMPARE(server.state().value(QStringLiteral("posts")).toArray().size(), 2);
    const QJsonObject second =
        server.state().value(QStringLiteral("posts")).toArray().at(1).toObject();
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
    QVERIFY(!categories->isEnabled());
    QVERIFY(title->isEnabled());
    choose(QStringLiteral("Local blog"));
    QVERIFY(categories->isEnabled());
    QCOMPARE(categories->entryCount(), 0);
}

QTEST_MAIN(tst_editor)
#include "tst_editor.moc"
