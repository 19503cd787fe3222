/*
 * Drives the categories, item-properties, content-style, configuration and search dialogs, plus
 * the HTML document file helper, against a real ContentStore opened in a fresh temporary folder
 * for every test. init builds the folder, a TestUI, the store and a three-entry category table,
 * and records the first library item as the folder that new items go into. cleanup waits until no
 * modal dialog is left, then tears everything down in reverse order. Tests work the dialogs
 * through their exposed controls, read prompts from Messages::ShownMessages, and check results in
 * the store or the ini file. Dialogs that finish later are handled with onModal, shared optionals
 * filled by callbacks, and QTRY_ macros.
 */
#include "AppFolders.h"
#include "AppSettings.h"
#include "CheckComboBox.h"
#include "ConfigureDialog.h"
#include "ContentStore.h"
#include "ContentStyleDialog.h"
#include "DatabaseSchema.h"
#include "HtmlDocumentFile.h"
#include "IniFile.h"
#include "ItemCategoriesDialog.h"
#include "ItemPropertiesDialog.h"
#include "ItemWindows.h"
#include "MemoPopupEdit.h"
#include "Messages.h"
#include "SearchPage.h"
#include "SearchResultModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <optional>

using Messages::MessageKind;

namespace {

// The store's user interface and the windows that open an item, with the item editor and the
// properties dialog replaced by recorders where a test asks for it.
class TestUI : public UserInterface, public ItemWindows
{
public:
    // Set in init right after the store is built and read only by editItemProperties on its
    // non-recording path; it is null until then.
    ContentStore* store = nullptr;
    // When true, editItemProperties records the id and reports success at once instead of opening
    // a dialog, so a double-click test never blocks on a modal window.
    bool recordProperties = false;
    // Unique ids handed to editItemProperties while recording, in call order.
    QList<int> propertiesOpened;
    // Titles of the HTML items passed to editHTMLItem, in call order.
    QList<QString> htmlEdited;

    // Notices and busy state are dropped, so nothing visible is produced while the store works.
    void showMessage(NoticeKind, const QString&) override {}
    void beginBusy() override {}
    void endBusy() override {}
    // Stands in for the HTML editor. It records the title and calls done synchronously with a
    // fixed title and body, so the caller's completion path has already run when this returns
    // true. doubleClickOpensTheRowItem relies on this to find "Edited title" in both the store and
    // the result grid.
    bool editHTMLItem(QWidget*, const QString&, const QString& title, const QString&,
                      EditDone done) override
    {
        htmlEdited << title;
        done(true, QStringLiteral("Edited title"),
             QStringLiteral("<HTML><HEAD></HEAD><BODY>edited</BODY></HTML>"));
        return true;
    }
    bool editItemProperties(QWidget*, ContentStore&, ItemTable table, int uniqueID,
                            DialogDone done) override
    {
        // Recording path: the id is logged and done(true) is called before returning, so the
        // caller sees a finished, successful edit with no dialog.
        if (recordProperties) {
            propertiesOpened << uniqueID;
            done(true);
            return true;
        }
        // Otherwise the real properties dialog opens on the test's store with no parent, and the
        // completion callback is handed on unchanged.
        return ItemPropertiesDialog::EditItemProperties(*store, table, uniqueID, nullptr,
                                                        std::move(done));
    }
    void uploadFile(const QString&) override {}
};

// Runs action on the next modal dialog once it is up.
void onModal(std::function<void(QWidget*)> action)
{
    // The dialog normally comes up only after this returns, inside the click that opens it, so a 5
    // ms poll waits for it. Parenting to qApp keeps the timer alive after the caller's locals are
    // gone. If no modal widget ever appears, the timer keeps polling for the rest of the run.
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        // The first poll that finds an active modal widget acts on it. The timer is stopped before
        // action runs, so action can open another dialog or process events without being called a
        // second time.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start();
}

template <typename T> T* child(QObject* parent, const char* name)
{
    // A missing control ends the whole test run through qFatal, not just the current test, so a
    // renamed control is reported by its object name.
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("missing control %s", name);
    return found;
}

// Returns the captions of checked rows in list order. For example, ticks on Books and Music give
// {"Books", "Music"} whatever order they were ticked in.
QStringList listTicks(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out << list->item(i)->text();
    return out;
}

void setListTick(QListWidget* list, const QString& caption, bool ticked)
{
    // Only an exact, case-sensitive caption match counts. With no match the current test is marked
    // failed; otherwise the first match is set.
    const auto found = list->findItems(caption, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    found.first()->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

int comboIndex(CheckComboBox* box, const QString& caption)
{
    // Gives -1 when the caption is absent, and toggleTick then receives that -1.
    return int(box->captions().indexOf(caption));
}

QStringList modelTitles(SearchResultModel* model)
{
    QStringList titles;
    // The model may hold fewer rows than it matched (see gridFetchesRowsInBatches), so every
    // pending batch is fetched before titles are read.
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    for (int r = 0; r < model->rowCount(); ++r)
        titles << model->index(r, SearchResultModel::ColTitle).data().toString();
    // Sorting makes comparisons independent of result order, so expected lists are written sorted.
    titles.sort();
    return titles;
}

} // namespace

class tst_EditorsDialogs : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared before m_store, so even without cleanup the store, which keeps a pointer to this
    // UI, is destroyed first.
    std::unique_ptr<TestUI> m_ui;
    std::unique_ptr<ContentStore> m_store;
    // Unique id of the first library item of the new database, read in init. Every item added by
    // addLibraryItem goes under it, and doubleClickOpensTheRowItem double-clicks its own row.
    int m_folder = 0;

    // Fills NewItemValues with fixed URLs; the item URL ends in the type's number. Only HTML items
    // get body content, so a search on HTMLContent finds "body text" in those rows alone. Returns
    // the id given by AddLibraryItem.
    int addLibraryItem(ItemKind type, const QString& title, const QString& comments = QString(),
                       const QString& categories = QString())
    {
        NewItemValues v;
        v.ItemType = type;
        v.Title = title;
        v.ItemURL = QStringLiteral("http://example.com/") + QString::number(ItemTypeNumber(type));
        v.SourceURL = QStringLiteral("http://source.example.com/");
        v.Comments = comments;
        v.Categories = categories;
        if (type == ItemKind::HTML)
            v.HTMLContent = QStringLiteral("<HTML><HEAD></HEAD><BODY>body text</BODY></HTML>");
        return m_store->AddLibraryItem(m_folder, v);
    }

    std::unique_ptr<ItemPropertiesDialog> openProperties(int id)
    {
        // The dialog works on a copy of the stored item and is not modal. The id must exist, since
        // the Item result is dereferenced. The caller owns the dialog, which is destroyed when the
        // unique_ptr goes out of scope.
        auto dialog = std::make_unique<ItemPropertiesDialog>(
            *m_store, ItemTable::Library, *m_store->Item(ItemTable::Library, id));
        dialog->show();
        return dialog;
    }

private Q_SLOTS:
    void init()
    {
        // A new temporary folder per test means the database and ini file start empty, so results
        // never carry over between tests.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_ui = std::make_unique<TestUI>();
        m_store = std::make_unique<ContentStore>(AppFolders::AppPathsForFolder(m_dir->path()),
                                                 m_ui.get());
        m_ui->store = m_store.get();
        m_store->OpenDatabase();
        // Replaces the category table with three names in this order. Later tests compare the
        // table against Music, Books, Rock plus what they add.
        m_store->SetItemCategories(
            {QStringLiteral("Music"), QStringLiteral("Books"), QStringLiteral("Rock")});
        // A newly opened database's first library item serves as the parent folder for every item
        // these tests add.
        m_folder = m_store->LibraryItems().first().UniqueID;
        // Prompts answer themselves, and the shown-message record is cleared so each test sees
        // only its own messages.
        Messages::SetAutoAnswer(true);
        Messages::ClearShownMessages();
    }

    void cleanup()
    {
        // QTRY waits up to the default timeout, giving dialogs closed through deleteLater or a
        // late callback time to go away. A modal window still up fails the test here instead of
        // hanging the next one.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // Store first, then the UI it points to, then the folder holding its files.
        m_store.reset();
        m_ui.reset();
        m_dir.reset();
    }

    // ---- Categories ----------------------------------------------------------------------

    void categoriesTextTicksEntries_data()
    {
        // Matching ignores case and strips quotes. A blank after a comma makes the piece fail: in
        // "Books, Music" the second piece is " Music", so only Books is ticked. Unknown names and
        // empty text tick nothing.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("ticked");
        QTest::newRow("other case")
            << QStringLiteral("books,MUSIC")
            << QStringList{QStringLiteral("Books"), QStringLiteral("Music")};
        QTest::newRow("blank after comma")
            << QStringLiteral("Books, Music") << QStringList{QStringLiteral("Books")};
        QTest::newRow("quoted piece")
            << QStringLiteral("\"Rock\",Books")
            << QStringList{QStringLiteral("Books"), QStringLiteral("Rock")};
        QTest::newRow("unknown name") << QStringLiteral("Jazz") << QStringList();
        QTest::newRow("empty") << QString() << QStringList();
    }

    void categoriesTextTicksEntries()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, ticked);
        const int id =
            addLibraryItem(ItemKind::Hyperlink, QStringLiteral("Link"), QString(), stored);
        auto dialog = openProperties(id);
        // Captions come back sorted (Books, Music, Rock) even though the table was set as Music,
        // Books, Rock.
        QCOMPARE(dialog->cxccb_Categories()->captions(),
                 (QStringList{QStringLiteral("Books"), QStringLiteral("Music"),
                              QStringLiteral("Rock")}));
        QCOMPARE(dialog->cxccb_Categories()->tickedCaptions(), ticked);
        // Display text joins the ticks with comma and blank, or reads "None Selected" when nothing
        // is ticked.
        QCOMPARE(dialog->cxccb_Categories()->displayText(),
                 ticked.isEmpty() ? QStringLiteral("None Selected")
                                  : ticked.join(QStringLiteral(", ")));
    }

    void tickingWritesCategoriesText()
    {
        const int id = addLibraryItem(ItemKind::Hyperlink, QStringLiteral("Link"));
        {
            // Each dialog lives in its own block, so it is destroyed before the store is read
            // back.
            auto dialog = openProperties(id);
            CheckComboBox* box = dialog->cxccb_Categories();
            // A toggle writes the dialog's working item at once, in caption order rather than
            // click order. Music then Books gives "Books,Music" without a comma-blank, which
            // differs from the box's display text.
            box->toggleTick(comboIndex(box, QStringLiteral("Music")));
            box->toggleTick(comboIndex(box, QStringLiteral("Books")));
            QCOMPARE(dialog->item().Categories, QStringLiteral("Books,Music"));
            QCOMPARE(box->displayText(), QStringLiteral("Books, Music"));
            dialog->cxbtn_OK()->click();
        }
        QCOMPARE(m_store->Item(ItemTable::Library, id)->Categories, QStringLiteral("Books,Music"));
        {
            auto dialog = openProperties(id);
            CheckComboBox* box = dialog->cxccb_Categories();
            // Toggling both off again leaves Categories null rather than an empty string, and OK
            // stores that null.
            box->toggleTick(comboIndex(box, QStringLiteral("Music")));
            box->toggleTick(comboIndex(box, QStringLiteral("Books")));
            QVERIFY(dialog->item().Categories.isNull());
            dialog->cxbtn_OK()->click();
        }
        QVERIFY(m_store->Item(ItemTable::Library, id)->Categories.isNull());
    }

    void addCategory_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: nothing stored
        QTest::addColumn<QString>("error");
        // Commas and apostrophes each become a blank. "Rock, Pop" becomes "Rock" + blank + blank +
        // "Pop", the comma's blank plus the one already typed.
        QTest::newRow("comma and blank")
            << QStringLiteral("Rock, Pop") << QStringLiteral("Rock  Pop") << QString();
        QTest::newRow("apostrophe")
            << QStringLiteral("Rock'n") << QStringLiteral("Rock n") << QString();
        // Uniqueness ignores case, so ROCK clashes with Rock.
        QTest::newRow("exists in other case")
            << QStringLiteral("ROCK") << QString()
            << QStringLiteral("Please select a unique Category Name.");
        // Names are cut to 25 characters: the 30-character entry keeps a through y.
        QTest::newRow("30 characters cut to 25")
            << QStringLiteral("abcdefghijklmnopqrstuvwxyz1234")
            << QStringLiteral("abcdefghijklmnopqrstuvwxy") << QString();
        // The cut happens before the uniqueness check. The 29 typed characters cut to
        // "Books56789012345678901234", which the test adds to the table first, so the add is
        // refused.
        QTest::newRow("duplicate once cut")
            << QStringLiteral("Books567890123456789012345xyz") << QString()
            << QStringLiteral("Please select a unique Category Name.");
        // An empty entry gets its own message instead of being checked for uniqueness.
        QTest::newRow("empty") << QString() << QString()
                               << QStringLiteral("Please enter a Name for the new Category.");
    }

    void addCategory()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, error);
        // Only this row needs the clashing category, so it is added by data tag before the table
        // is snapshotted.
        if (QLatin1String(QTest::currentDataTag()) == QLatin1String("duplicate once cut"))
            m_store->AddItemCategory(QStringLiteral("Books56789012345678901234"));
        const QStringList before = m_store->ItemCategories();
        ItemCategoriesDialog dialog(*m_store);
        dialog.show();
        dialog.cxte_NewCategory()->setText(typed);
        dialog.cxbtn_Add()->click();
        const auto shown = Messages::ShownMessages();
        // On success no message is shown, exactly the stored form is appended to the end of the
        // table and listed, and the entry box is cleared. On failure exactly one Error message
        // with the row's text appears and the table is unchanged.
        if (error.isEmpty()) {
            QVERIFY(shown.isEmpty());
            QCOMPARE(m_store->ItemCategories(), before + QStringList{stored});
            QVERIFY(!dialog.cxclb_Categories()->findItems(stored, Qt::MatchExactly).isEmpty());
            QVERIFY(dialog.cxte_NewCategory()->text().isEmpty());
        } else {
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown.first().kind, MessageKind::Error);
            QCOMPARE(shown.first().text, error);
            QCOMPARE(m_store->ItemCategories(), before);
        }
        dialog.reject();
    }

    void categoriesDialogKeepsTicksAndReturnsThemOnOK()
    {
        ItemCategoriesDialog dialog(*m_store);
        // "Gone" is no longer in the table: kept until a tick changes.
        dialog.setCategoriesText(QStringLiteral("Music,Gone"));
        dialog.show();
        QListWidget* list = dialog.cxclb_Categories();
        QCOMPARE(listTicks(list), QStringList{QStringLiteral("Music")});
        // While no tick changes, listValue returns the given text unchanged, unknown names
        // included.
        QCOMPARE(dialog.listValue(), QStringLiteral("Music,Gone"));

        setListTick(list, QStringLiteral("Books"), true);
        // The first tick change rebuilds the value from the ticks alone, sorted by caption, so
        // "Gone" drops out: Books plus Music gives "Books,Music".
        QCOMPARE(dialog.listValue(), QStringLiteral("Books,Music"));

        // Adding and deleting refill the list; the ticks survive, nothing is asked.
        dialog.cxte_NewCategory()->setText(QStringLiteral("Jazz"));
        dialog.cxbtn_Add()->click();
        // Deleting acts on the current item, so Rock is made current first.
        list->setCurrentItem(list->findItems(QStringLiteral("Rock"), Qt::MatchExactly).first());
        dialog.cxbtn_DeleteCategory()->click();
        QVERIFY(Messages::ShownMessages().isEmpty());
        // Jazz was appended and Rock removed in the store right away, without a question, and the
        // ticks on the remaining rows survived the refill.
        QCOMPARE(m_store->ItemCategories(),
                 (QStringList{QStringLiteral("Music"), QStringLiteral("Books"),
                              QStringLiteral("Jazz")}));
        QCOMPARE(listTicks(list), (QStringList{QStringLiteral("Books"), QStringLiteral("Music")}));

        // Delete with nothing selected does nothing.
        list->setCurrentItem(nullptr);
        dialog.cxbtn_DeleteCategory()->click();
        QCOMPARE(m_store->ItemCategories().size(), 3);

        dialog.cxbtn_OK()->click();
        // OK accepts the dialog, and CategoriesText then returns the value the ticks produced.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.CategoriesText(), QStringLiteral("Books,Music"));
    }

    void categoriesDialogCancelKeepsTextButNotTableChanges()
    {
        ItemCategoriesDialog dialog(*m_store);
        dialog.setCategoriesText(QStringLiteral("Music"));
        dialog.show();
        setListTick(dialog.cxclb_Categories(), QStringLiteral("Books"), true);
        dialog.cxte_NewCategory()->setText(QStringLiteral("Jazz"));
        dialog.cxbtn_Add()->click();
        dialog.cxbtn_Cancel()->click();
        // Cancel restores the text given by setCategoriesText, dropping the Books tick. Jazz stays
        // in the store because table edits are written as they are made.
        QCOMPARE(dialog.CategoriesText(), QStringLiteral("Music"));
        QVERIFY(m_store->ItemCategories().contains(QStringLiteral("Jazz")));
    }

    void ellipsisButtonEditsCategories()
    {
        const int id = addLibraryItem(ItemKind::ImageLink, QStringLiteral("Picture"), QString(),
                                      QStringLiteral("Music"));
        auto dialog = openProperties(id);
        // The ellipsis button opens the categories dialog modally, so the actions are queued with
        // onModal before the click that opens it.
        onModal([](QWidget* modal) {
            auto* categories = qobject_cast<ItemCategoriesDialog*>(modal);
            QVERIFY(categories);
            setListTick(categories->cxclb_Categories(), QStringLiteral("Books"), true);
            categories->cxte_NewCategory()->setText(QStringLiteral("Jazz"));
            categories->cxbtn_Add()->click();
            categories->cxbtn_OK()->click();
        });
        dialog->cxbtn_EditCategories()->click();
        // The result arrives only after the modal dialog ends, hence QTRY. Ticking Books beside
        // the stored Music gives "Books,Music".
        QTRY_COMPARE(dialog->item().Categories, QStringLiteral("Books,Music"));
        // Taking the result puts the properties dialog into editing, and it refills its box so the
        // newly added Jazz shows up.
        QVERIFY(dialog->isEditing());
        // The box was refilled with the added category.
        QVERIFY(dialog->cxccb_Categories()->captions().contains(QStringLiteral("Jazz")));
        QCOMPARE(dialog->cxccb_Categories()->displayText(), QStringLiteral("Books, Music"));
        dialog->cxbtn_OK()->click();
        QCOMPARE(m_store->Item(ItemTable::Library, id)->Categories, QStringLiteral("Books,Music"));
    }

    // ---- Item properties -----------------------------------------------------------------

    void rowsShownPerItemType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("itemURL");
        QTest::addColumn<bool>("imageCheck");
        // Type numbers 0 to 4 run folder, hyperlink, embedded file, HTML, image link. The item URL
        // row is only for hyperlink and image link, and the image-as-anchor check only for image
        // link.
        QTest::newRow("folder") << 0 << QStringLiteral("Item Properties - Folder") << false
                                << false;
        QTest::newRow("hyperlink")
            << 1 << QStringLiteral("Item Properties - Hyperlink") << true << false;
        QTest::newRow("embedded file")
            << 2 << QStringLiteral("Item Properties - Embedded File") << false << false;
        QTest::newRow("html") << 3 << QStringLiteral("Item Properties - HTML") << false << false;
        QTest::newRow("image link")
            << 4 << QStringLiteral("Item Properties - Image Link") << true << true;
    }

    void rowsShownPerItemType()
    {
        QFETCH(int, type);
        QFETCH(QString, caption);
        QFETCH(bool, itemURL);
        QFETCH(bool, imageCheck);
        // The item is never stored: id 5000 and a type checked through CheckedItemType are enough
        // for the dialog to lay itself out.
        StoredItem item;
        item.UniqueID = 5000;
        item.ItemType = CheckedItemType(type, QStringLiteral("row"));
        ItemPropertiesDialog dialog(*m_store, ItemTable::Library, item);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), caption);
        // The dialog's own row flags and the real visibility of the controls must agree, and the
        // first page is always selected.
        QCOMPARE(dialog.isItemURLRowShown(), itemURL);
        QCOMPARE(dialog.cxte_ItemURL()->isVisible(), itemURL);
        QCOMPARE(dialog.isShowIMGAsAnchorRowShown(), imageCheck);
        QCOMPARE(dialog.cxcb_ShowIMGAsAnchor()->isVisible(), imageCheck);
        QCOMPARE(dialog.cxPageControl1()->currentIndex(), 0);
        dialog.reject();
    }

    void closingPostsOnlyOnOK_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("kept");
        QTest::newRow("close box") << QStringLiteral("close") << false;
        QTest::newRow("cancel") << QStringLiteral("cancel") << false;
        QTest::newRow("ok") << QStringLiteral("ok") << true;
    }

    void closingPostsOnlyOnOK()
    {
        QFETCH(QString, how);
        QFETCH(bool, kept);
        const int id = addLibraryItem(ItemKind::ImageLink, QStringLiteral("Picture"));
        const StoredItem before = *m_store->Item(ItemTable::Library, id);
        auto dialog = openProperties(id);
        // Title, anchor check and comments all change before the dialog is closed in the row's
        // way.
        QTest::keyClicks(dialog->cxte_Title(), QStringLiteral(" of a cat"));
        dialog->cxcb_ShowIMGAsAnchor()->click();
        // Comments gets focus first, the way a user would move into it before typing.
        dialog->cxm_Comments()->setFocus();
        QTest::keyClicks(dialog->cxm_Comments(), QStringLiteral("seen"));
        if (how == QLatin1String("close"))
            dialog->close();
        else if (how == QLatin1String("cancel"))
            dialog->cxbtn_Cancel()->click();
        else
            dialog->cxbtn_OK()->click();
        QVERIFY(!dialog->isVisible());
        const StoredItem after = *m_store->Item(ItemTable::Library, id);
        // Only OK writes back. ShowIMGAsAnchor holds 0 or 1, so 1 - before is the toggled value.
        // ModifiedDate is compared with >= because the write can land on the same clock value.
        if (kept) {
            QCOMPARE(after.Title, QStringLiteral("Picture of a cat"));
            QCOMPARE(after.ShowIMGAsAnchor, 1 - before.ShowIMGAsAnchor);
            QCOMPARE(after.Comments, QStringLiteral("seen"));
            QVERIFY(after.ModifiedDate >= before.ModifiedDate);
        } else {
            QCOMPARE(after.Title, before.Title);
            QCOMPARE(after.ShowIMGAsAnchor, before.ShowIMGAsAnchor);
            QCOMPARE(after.Comments, before.Comments);
            QCOMPARE(after.ModifiedDate, before.ModifiedDate);
        }
        // Content the dialog does not show survives the write.
        QCOMPARE(after.HTMLContent, before.HTMLContent);
    }

    void storeOpensPropertiesOnCurrentRow()
    {
        const int id = addLibraryItem(ItemKind::Hyperlink, QStringLiteral("Link"));
        // The callback fills a shared optional. This lets the test see "not called yet" while the
        // dialog is up, and the value after OK.
        auto changed = std::make_shared<std::optional<bool>>();
        QVERIFY(ItemCommands::EditItem(nullptr, *m_store, ItemTable::Library, id, *m_ui,
                                       [changed](bool c) { *changed = c; }));
        // The command returned with the dialog up; its end comes later.
        auto* dialog = qobject_cast<ItemPropertiesDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Item Properties - Hyperlink"));
        QVERIFY(!changed->has_value());
        QTest::keyClicks(dialog->cxte_KeyWords(), QStringLiteral("typed"));
        dialog->cxbtn_OK()->click();
        // The completion comes after OK is handled, so the test waits for it before checking that
        // true was passed and the keywords were stored.
        QTRY_VERIFY(changed->has_value());
        QVERIFY(**changed);
        QCOMPARE(m_store->Item(ItemTable::Library, id)->KeyWords, QStringLiteral("typed"));
    }

    // ---- Content style editor ------------------------------------------------------------

    void styleEditorLayout()
    {
        ContentStyleDialog editor(*m_store);
        editor.show();
        QCOMPARE(editor.windowTitle(), QStringLiteral("Content Style"));
        // The style editor shows no Cancel button.
        QVERIFY(!editor.cxbtn_Cancel()->isVisible());
        QCOMPARE(editor.cxMemo_Help()->document()->blockCount(), 42);
        const QStringList lines = editor.cxMemo_Help()->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.at(0), QStringLiteral("Header goes before the List - "));
        QCOMPARE(lines.at(21), QStringLiteral("ie: <A HREF=\"<#SourceUrl>\""));
        QCOMPARE(lines.at(22), QStringLiteral("><#Title></A>"));
        QCOMPARE(lines.at(41), QStringLiteral("Thumbnail - Not currently used"));
        // The focused style is the store's current one and fills the property list.
        QCOMPARE(editor.focusedStyle().UniqueID, m_store->CurrentStyleID());
        QCOMPARE(editor.displayNameEdit()->text(), m_store->CurrentStyle().DisplayName);
        QCOMPARE(editor.memoEdit(QStringLiteral("HTMLPrvRow"))->text(),
                 m_store->CurrentStyle().HTMLPrvRow);
        editor.cxbtn_OK()->click();
    }

    void newTwiceStoresTheFirstStyle()
    {
        const int before = int(m_store->Styles().size());
        ContentStyleDialog editor(*m_store);
        editor.show();
        editor.cxbtn_New()->click();
        // New stores a style named "New Style" immediately and focuses it, so its id can be read
        // from the editor.
        const int first = editor.focusedStyle().UniqueID;
        QCOMPARE(m_store->Style(first)->DisplayName, QStringLiteral("New Style"));
        // Focus moves to the name box through the event loop, so the test waits before typing into
        // it.
        QTRY_VERIFY(editor.displayNameEdit()->hasFocus());
        QTest::keyClicks(editor.displayNameEdit(), QStringLiteral("First"));
        // A second New first saves the name typed for the first style, then adds another. Store
        // and grid each grow by two, and the store's current style follows the focused row.
        editor.cxbtn_New()->click();
        QCOMPARE(m_store->Style(first)->DisplayName, QStringLiteral("First"));
        QVERIFY(editor.focusedStyle().UniqueID != first);
        QCOMPARE(int(m_store->Styles().size()), before + 2);
        QCOMPARE(editor.cxGrid1()->model()->rowCount(), before + 2);
        QCOMPARE(m_store->CurrentStyleID(), editor.focusedStyle().UniqueID);
        editor.cxbtn_OK()->click();
    }

    void deleteAsksNothingAndRemovesAtOnce()
    {
        const QList<ContentStyle> styles = m_store->Styles();
        ContentStyleDialog editor(*m_store);
        editor.show();
        // Row 1 is deleted and row 2 checked afterwards, so the new store must start with at least
        // three styles.
        editor.focusRow(1);
        editor.cxbtn_Delete()->click();
        QVERIFY(Messages::ShownMessages().isEmpty());
        QVERIFY(!m_store->Style(styles.at(1).UniqueID));
        QCOMPARE(editor.cxGrid1()->model()->rowCount(), styles.size() - 1);
        // The row that moved into its place is focused.
        QCOMPARE(editor.focusedStyle().UniqueID, styles.at(2).UniqueID);
        editor.close();
    }

    void closeBoxKeepsTemplateChange()
    {
        const int id = m_store->CurrentStyleID();
        auto accepted = std::make_shared<std::optional<bool>>();
        // EditStyles returns with an application-modal editor up and reports the outcome through
        // the callback. QPointer lets the test see when the editor has freed itself.
        QPointer<ContentStyleDialog> editor = ContentStyleDialog::EditStyles(
            *m_store, nullptr, [accepted](bool ok) { *accepted = ok; });
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), editor.data());
        MemoPopupEdit* memo = editor->memoEdit(QStringLiteral("HTMLHeader"));
        // Opens the template's popup through its tool button. OK in the popup copies the text back
        // and closes it.
        memo->findChild<QToolButton*>(QStringLiteral("cxbtn_MemoPopup"))->click();
        QVERIFY(memo->popup());
        memo->popupMemo()->setPlainText(QStringLiteral("<HTML><BODY class=changed>"));
        memo->popup()->findChild<QPushButton*>(QStringLiteral("cxbtn_PopupOK"))->click();
        QTRY_VERIFY(!memo->popup());
        // Closing with the close box reports false, yet the HTMLHeader change is already in the
        // store, because template edits are written as they are made.
        editor->close();
        QTRY_VERIFY(accepted->has_value());
        QVERIFY(!**accepted);
        QCOMPARE(m_store->Style(id)->HTMLHeader, QStringLiteral("<HTML><BODY class=changed>"));
        // The closed editor frees itself.
        QTRY_VERIFY(!editor);
    }

    void memoPopupCancelDropsTheEdit()
    {
        MemoPopupEdit memo;
        memo.setText(QStringLiteral("kept"));
        memo.show();
        // Counts textEdited signals so the test can show that cancelling the popup emits none.
        QSignalSpy edited(&memo, &MemoPopupEdit::textEdited);
        memo.showPopup();
        memo.popupMemo()->setPlainText(QStringLiteral("dropped"));
        // Escape closes the popup without copying "dropped" back, so the text stays "kept".
        QTest::keyClick(memo.popupMemo(), Qt::Key_Escape);
        QTRY_VERIFY(!memo.popup());
        QCOMPARE(memo.text(), QStringLiteral("kept"));
        QCOMPARE(edited.count(), 0);
    }

    // ---- Configuration dialog ------------------------------------------------------------

    void configureStoresOptionsOnlyOnOK_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }

    void configureStoresOptionsOnlyOnOK()
    {
        QFETCH(bool, ok);
        const RenderOptions before = m_store->options();
        auto ended = std::make_shared<std::optional<bool>>();
        ContentStore* store = m_store.get();
        // ConfigureOptions shows a modal dialog and returns it. The callback gets the accepted
        // flag and the edited options, and here it applies and saves them only when accepted.
        ConfigureDialog* dialog = ConfigureDialog::ConfigureOptions(
            m_store->options(), nullptr,
            [ended, store](bool accepted, const RenderOptions& options) {
                *ended = accepted;
                if (accepted) {
                    store->setOptions(options);
                    store->SaveOptions();
                }
            },
            m_store->paths().AppIniFile);
        QVERIFY(dialog);
        QCOMPARE(QApplication::activeModalWidget(), dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Configure"));
        // Options in a new store have the IMG drop choice and preview regeneration checked, and
        // drop formatting unchecked.
        QVERIFY(dialog->cxrb_DropImg_IMG()->isChecked());
        QVERIFY(dialog->cxcb_RecreatePreviewTextOnEdit()->isChecked());
        dialog->cxrb_DropImg_A()->click();
        dialog->cxcb_ClearWorkpadOnExit()->click();
        dialog->cxckb_AutoArchiveOnClear()->click();
        QVERIFY(dialog->cxcb_KeepDropFormatting()->isVisible());
        QVERIFY(!dialog->cxcb_KeepDropFormatting()->isChecked());
        dialog->cxcb_KeepDropFormatting()->click();
        (ok ? dialog->cxbtn_OK() : dialog->cxbtn_Cancel())->click();
        QTRY_VERIFY(ended->has_value());
        QCOMPARE(**ended, ok);
        const QString iniFile = m_store->paths().AppIniFile;
        if (ok) {
            IniFile ini(iniFile);
            // The -1 default tells a missing key apart from a stored 0. Each changed option reads
            // back as 1.
            QCOMPARE(ini.readInteger(QStringLiteral("DragDrop"),
                                     QStringLiteral("ini_DD_ImgDropResponse"), -1),
                     1);
            QCOMPARE(ini.readInteger(QStringLiteral("WorkPad"),
                                     QStringLiteral("ini_Workpad_ClearOnExit"), -1),
                     1);
            QCOMPARE(ini.readInteger(QStringLiteral("WorkPad"),
                                     QStringLiteral("ini_WorkPad_ArchiveOnClear"), -1),
                     1);
            // Preview regeneration was not clicked, so its stored 1 is the checked default carried
            // through the save.
            QCOMPARE(ini.readInteger(QStringLiteral("Item"),
                                     QStringLiteral("ini_Item_RegeneratePreviewOnEdit"), -1),
                     1);
            QCOMPARE(m_store->options().ImgDropResponse, 1);
            QVERIFY(AppSettings(iniFile).keepDropFormatting());
        } else {
            // On Cancel no ini file exists at all, and the store's options keep their earlier
            // values.
            QVERIFY(!QFile::exists(iniFile));
            QCOMPARE(m_store->options().ImgDropResponse, before.ImgDropResponse);
            QCOMPARE(m_store->options().ClearOnExit, before.ClearOnExit);
            QCOMPARE(m_store->options().ArchiveOnClear, before.ArchiveOnClear);
        }
    }

    void configureShowsStoredResponse()
    {
        ConfigureDialog dialog;
        RenderOptions options;
        options.ImgDropResponse = 1;
        options.RegeneratePreviewOnEdit = false;
        // ImgDropResponse 1 selects the A radio, and a false RegeneratePreviewOnEdit unchecks its
        // box.
        dialog.setValues(options);
        QVERIFY(dialog.cxrb_DropImg_A()->isChecked());
        QVERIFY(!dialog.cxcb_RecreatePreviewTextOnEdit()->isChecked());
        // A fresh dialog is used because the first still has A checked. An unknown 7 selects
        // neither radio, so the initial IMG choice stays.
        options.ImgDropResponse = 7; // unknown: the image choice stays the initial one
        ConfigureDialog fresh;
        fresh.setValues(options);
        QVERIFY(fresh.cxrb_DropImg_IMG()->isChecked());
    }

    // ---- Search page ---------------------------------------------------------------------

    void filterText_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("filter");
        // Each field gets its own TEXTSEARCH clause, joined with OR, in field order.
        QTest::newRow("two fields")
            << QStringLiteral("blog")
            << QStringList{QStringLiteral("Title"), QStringLiteral("Comments")}
            << QStringLiteral("TEXTSEARCH('blog' IN Title) OR TEXTSEARCH('blog' IN Comments)");
        // Single quotes are doubled inside the quoted words, so O'Brien appears as O''Brien.
        QTest::newRow("quote doubled")
            << QStringLiteral("O'Brien") << QStringList{QStringLiteral("Title")}
            << QStringLiteral("TEXTSEARCH('O''Brien' IN Title)");
        // With no field there is no filter text at all, not an empty clause.
        QTest::newRow("no field") << QStringLiteral("blog") << QStringList() << QString();
    }

    void filterText()
    {
        QFETCH(QString, words);
        QFETCH(QStringList, fields);
        QFETCH(QString, filter);
        QCOMPARE(SearchPage::BuildFilterText(words, fields), filter);
    }

    void searchPageStartsOnLibraryWithDefaultFields()
    {
        SearchPage page(*m_store, *m_ui);
        // The page starts on the Library table with every search field listed and the default four
        // ticked.
        QVERIFY(page.cxrb_Library()->isChecked());
        QCOMPARE(page.cxccb_Fields()->captions(), SearchPage::SearchFieldNames());
        QCOMPARE(page.cxccb_Fields()->displayText(),
                 QStringLiteral("Title, HTMLContent, KeyWords, Categories"));
        page.cxccb_Fields()->untickAll();
        // An empty selection reads "None selected" here, lowercase s, unlike the categories box.
        QCOMPARE(page.cxccb_Fields()->displayText(), QStringLiteral("None selected"));
        QCOMPARE(page.cxGrid1()->model()->columnCount(), 12);
    }

    void search_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QStringList>("fields");
        // The marker "-" means no row is expected; empty means every row, the folder included.
        QTest::addColumn<QStringList>("titles"); // empty: every row
        const QStringList titleComments{QStringLiteral("Title"), QStringLiteral("Comments")};
        // Blog news matches by title and Notes by its comments "about my blog"; the match ignores
        // case.
        QTest::newRow("title or comments")
            << QStringLiteral("blog") << titleComments
            << QStringList{QStringLiteral("Blog news"), QStringLiteral("Notes")};
        QTest::newRow("apostrophe")
            << QStringLiteral("O'Brien") << SearchPage::InitialSearchFields()
            << QStringList{QStringLiteral("Letter of O'Brien")};
        // The quote is doubled, so the text is searched literally and matches nothing.
        QTest::newRow("quote cannot break out")
            << QStringLiteral("x' OR 1=1 --") << titleComments << QStringList{QStringLiteral("-")};
        QTest::newRow("empty text") << QString() << titleComments << QStringList();
        QTest::newRow("no field ticked")
            << QStringLiteral("blog") << QStringList() << QStringList();
        // More words than a search takes: the page says so.
        QStringList many{QStringLiteral("blog")};
        // Eighty made-up words beside blog exceed what a search takes. No row matches, and the
        // words note must show.
        for (int i = 0; i < 80; ++i)
            many << QStringLiteral("word%1x").arg(i);
        QTest::newRow("too many words")
            << many.join(QLatin1Char(' ')) << titleComments << QStringList{QStringLiteral("-")};
    }

    void search()
    {
        QFETCH(QString, words);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, titles);
        // Four items join the folder, so "every row" means five titles.
        addLibraryItem(ItemKind::Hyperlink, QStringLiteral("Blog news"));
        addLibraryItem(ItemKind::HTML, QStringLiteral("Notes"), QStringLiteral("about my blog"));
        addLibraryItem(ItemKind::HTML, QStringLiteral("Letter of O'Brien"));
        addLibraryItem(ItemKind::ImageLink, QStringLiteral("Cat"), QStringLiteral("nothing"));
        QStringList all;
        for (const StoredItem& item : m_store->LibraryItems())
            all << item.Title;
        all.sort();

        SearchPage page(*m_store, *m_ui);
        page.show();
        page.Activate();
        page.cxte_SearchText()->setText(words);
        for (int i = 0; i < page.cxccb_Fields()->entryCount(); ++i)
            page.cxccb_Fields()->setTicked(i, fields.contains(page.cxccb_Fields()->caption(i)));
        page.cxBtn_Search()->click();
        // Turns the row's marker into the real expected list: "-" becomes nothing, empty becomes
        // all titles.
        if (titles == QStringList{QStringLiteral("-")})
            titles.clear();
        else if (titles.isEmpty())
            titles = all;
        QCOMPARE(modelTitles(page.resultModel()), titles);
        // The page only counts as filtered when both words and at least one field are given;
        // otherwise it lists every row.
        QCOMPARE(page.isFiltered(), !words.isEmpty() && !fields.isEmpty());
        const auto* note = page.findChild<QLabel*>(QStringLiteral("lWordsNote"));
        QVERIFY(note);
        // The note about dropped words shows only when fields are ticked and the schema reports
        // words cut from the text.
        QCOMPARE(note->isVisible(),
                 !fields.isEmpty() && DatabaseSchema::DroppedSearchWords(words) > 0);
    }

    void filterKeptOnTableSwitchAndActivation()
    {
        addLibraryItem(ItemKind::Hyperlink, QStringLiteral("Library blog"));
        addLibraryItem(ItemKind::Hyperlink, QStringLiteral("Library other"));
        NewItemValues v;
        v.ItemType = ItemKind::Hyperlink;
        v.Title = QStringLiteral("WorkPad blog");
        // Two WorkPad items are added: one title has blog, one does not.
        m_store->AddWorkPadItem(-1, 0, v);
        v.Title = QStringLiteral("WorkPad other");
        m_store->AddWorkPadItem(-1, 0, v);

        SearchPage page(*m_store, *m_ui);
        page.show();
        page.Activate();
        page.cxte_SearchText()->setText(QStringLiteral("blog"));
        page.cxBtn_Search()->click();
        // The filter text is kept so the later steps can show it is carried over unchanged.
        const QString filter = page.filterText();
        QCOMPARE(modelTitles(page.resultModel()), QStringList{QStringLiteral("Library blog")});

        // Switching to WorkPad reruns the same filter on the other table.
        page.cxrb_WorkPad()->click();
        QCOMPARE(page.resultModel()->table(), ItemTable::WorkPad);
        QCOMPARE(page.filterText(), filter);
        QCOMPARE(modelTitles(page.resultModel()), QStringList{QStringLiteral("WorkPad blog")});

        // Activation re-reads with the same filter.
        v.Title = QStringLiteral("Another blog");
        m_store->AddWorkPadItem(-1, 0, v);
        // Deactivate then Activate re-reads the table with the kept filter, so the item added
        // meanwhile shows up.
        page.Deactivate();
        page.Activate();
        QCOMPARE(modelTitles(page.resultModel()),
                 (QStringList{QStringLiteral("Another blog"), QStringLiteral("WorkPad blog")}));

        // "Show All" removes the filter but keeps the words and fields.
        page.cxbtn_Clear()->click();
        QVERIFY(!page.isFiltered());
        QCOMPARE(page.resultModel()->matchCount(), 3);
        QCOMPARE(page.cxte_SearchText()->text(), QStringLiteral("blog"));
        QCOMPARE(page.filterText(), filter);
    }

    void doubleClickOpensTheRowItem()
    {
        // Recording keeps the hyperlink double-click from opening a real dialog.
        m_ui->recordProperties = true;
        const int link = addLibraryItem(ItemKind::Hyperlink, QStringLiteral("Link"));
        const int html = addLibraryItem(ItemKind::HTML, QStringLiteral("Page"));

        SearchPage page(*m_store, *m_ui);
        page.resize(900, 400);
        page.show();
        page.Activate();
        QSignalSpy changed(&page, &SearchPage::itemChanged);
        SearchResultModel* model = page.resultModel();
        QTableView* grid = page.cxGrid1();
        // Scans only the rows already loaded and returns -1 when the id is not among them.
        const auto rowOf = [model](int id) {
            for (int r = 0; r < model->rowCount(); ++r)
                if (model->uniqueIDAt(r) == id)
                    return r;
            return -1;
        };
        const auto doubleClickCell = [grid](int row) {
            const QRect cell =
                grid->visualRect(grid->model()->index(row, SearchResultModel::ColTitle));
            // A double-click follows a press on the same cell, as with a real mouse.
            QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        };

        // Column headers open nothing.
        QTest::mouseDClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                           QPoint(grid->columnViewportPosition(1) + 5, 5));
        QVERIFY(m_ui->propertiesOpened.isEmpty());

        doubleClickCell(rowOf(link));
        // A hyperlink row goes to editItemProperties with its own id.
        QCOMPARE(m_ui->propertiesOpened, QList<int>{link});

        // An HTML row goes to the HTML editor instead. Its synchronous result is written to the
        // store and to the grid row.
        doubleClickCell(rowOf(html));
        QCOMPARE(m_ui->htmlEdited, QStringList{QStringLiteral("Page")});
        QCOMPARE(m_store->Item(ItemTable::Library, html)->Title, QStringLiteral("Edited title"));
        QCOMPARE(model->index(rowOf(html), SearchResultModel::ColTitle).data().toString(),
                 QStringLiteral("Edited title"));
        // Each opened item has emitted itemChanged once, and the second argument of the last
        // signal is the HTML item's id.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.last().at(1).toInt(), html);

        // Folders open nothing.
        doubleClickCell(rowOf(m_folder));
        QCOMPARE(changed.count(), 2);
    }

    void gridFetchesRowsInBatches()
    {
        // 450 items plus the folder make 451 matches, more than the first batch loads.
        for (int i = 0; i < 450; ++i)
            addLibraryItem(ItemKind::Hyperlink, QStringLiteral("Item %1").arg(i));
        SearchPage page(*m_store, *m_ui);
        page.resize(900, 400);
        page.show();
        page.Activate();
        SearchResultModel* model = page.resultModel();
        QCOMPARE(model->matchCount(), 451);
        QVERIFY(model->rowCount() < model->matchCount());
        // Scrolling to the end reads the rest.
        QTRY_VERIFY((page.cxGrid1()->scrollToBottom(), model->rowCount() == 451));
        // Rows follow store order with the folder first, so row 450 is the last item added, number
        // 449.
        QCOMPARE(model->index(450, SearchResultModel::ColTitle).data().toString(),
                 QStringLiteral("Item 449"));
    }

    // Pictures of the windows for a visual check; only when a folder is named.
    // ---- The editor's document as a file ----------------------------------------------------

    void documentFileEncoding_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QByteArray>("bytes");
        // Text that fits Windows-1252 is written in it with no byte-order mark. Text outside it is
        // written as UTF-8 with the mark.
        QTest::newRow("Windows-1252 when it fits")
            << QStringLiteral("<p>caf\u00e9 \u20ac</p>") << QByteArray("<p>caf\xE9 \x80</p>");
        QTest::newRow("UTF-8 with its mark beyond the code page")
            << QStringLiteral("<p>\u4e2d</p>") << QByteArray("\xEF\xBB\xBF<p>\xE4\xB8\xAD</p>");
        // A declared UTF-8 charset gives UTF-8 without the mark.
        QTest::newRow("declared UTF-8, unmarked")
            << QStringLiteral("<meta charset=\"utf-8\"><p>caf\u00e9</p>")
            << QByteArray("<meta charset=\"utf-8\"><p>caf\xC3\xA9</p>");
        // A declared code page is used when it can hold every character. When it cannot, the
        // output falls back to marked UTF-8 and the declaration is left as written.
        QTest::newRow("declared code page")
            << QStringLiteral("<meta charset=iso-8859-2><p>\u0142</p>")
            << QByteArray("<meta charset=iso-8859-2><p>\xB3</p>");
        QTest::newRow("declared code page too small")
            << QStringLiteral("<meta charset=iso-8859-2><p>\u4e2d</p>")
            << QByteArray("\xEF\xBB\xBF<meta charset=iso-8859-2><p>\xE4\xB8\xAD</p>");
    }

    void documentFileEncoding()
    {
        QFETCH(QString, html);
        QFETCH(QByteArray, bytes);
        QCOMPARE(HtmlDocumentFile::encode(html), bytes);
    }

    void documentFileWritesWholeOrReports()
    {
        const QString html = QStringLiteral("<p>caf\u00e9</p>");
        const QString path = m_dir->filePath(QStringLiteral("page.htm"));
        // An empty return means success, and the file holds exactly what encode produces.
        QCOMPARE(HtmlDocumentFile::write(path, html), QString());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), HtmlDocumentFile::encode(html));
        // A folder that is not there: a message naming the file, and nothing written.
        const QString missing = m_dir->filePath(QStringLiteral("none/page.htm"));
        // When the folder is missing, write returns a message naming the file in native separators
        // and creates nothing.
        const QString error = HtmlDocumentFile::write(missing, html);
        QVERIFY2(error.contains(QDir::toNativeSeparators(missing)), qPrintable(error));
        QVERIFY(!QFileInfo::exists(missing));

        HtmlDocumentFile file;
        // take stores the absolute path. forget clears the file name, but dialogStart still points
        // at the last file.
        file.take(path);
        QCOMPARE(file.fileName(), QFileInfo(path).absoluteFilePath());
        file.forget();
        QCOMPARE(file.fileName(), QString());
        QCOMPARE(file.dialogStart(), QFileInfo(path).absoluteFilePath());
        // An existing file gets no refusal text; a missing one gets "File Not found."
        QCOMPARE(HtmlDocumentFile::loadRefusal(path), QString());
        QCOMPARE(HtmlDocumentFile::loadRefusal(missing), QStringLiteral("File Not found."));
    }

    void screenshots()
    {
        // Without the screenshot folder variable the test is skipped, so ordinary runs write no
        // images.
        const QString folder = qEnvironmentVariable("MARLET_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("MARLET_SCREENSHOT_DIR not set");
        QDir().mkpath(folder);
        const auto save = [&folder](QWidget* window, const char* name) {
            // Pending events are processed first, so the window is laid out and painted before it
            // is grabbed.
            QApplication::processEvents();
            QVERIFY(window->grab().save(folder + QLatin1Char('/') + QLatin1String(name)));
        };
        const int link =
            addLibraryItem(ItemKind::Hyperlink, QStringLiteral("Marlet news"),
                           QStringLiteral("A link worth keeping"), QStringLiteral("Books,Music"));
        const int image =
            addLibraryItem(ItemKind::ImageLink, QStringLiteral("Sunset picture"),
                           QStringLiteral("Taken on the coast"), QStringLiteral("Rock"));
        addLibraryItem(ItemKind::HTML, QStringLiteral("Notes about my blog"),
                       QStringLiteral("blog draft"));
        addLibraryItem(ItemKind::HTML, QStringLiteral("Letter of O'Brien"));
        {
            // Each window lives in its own block and is rejected or closed before that block ends,
            // so cleanup finds no modal window.
            auto dialog = openProperties(link);
            save(dialog.get(), "properties-hyperlink.png");
            dialog->reject();
        }
        {
            auto dialog = openProperties(image);
            save(dialog.get(), "properties-imagelink.png");
            dialog->reject();
        }
        {
            ItemCategoriesDialog dialog(*m_store);
            dialog.setCategoriesText(QStringLiteral("Books,Music"));
            dialog.show();
            save(&dialog, "categories.png");
            dialog.reject();
        }
        {
            ContentStyleDialog editor(*m_store);
            editor.show();
            save(&editor, "style-editor.png");
            editor.reject();
        }
        {
            ConfigureDialog dialog;
            dialog.setValues(m_store->options());
            dialog.show();
            save(&dialog, "configure.png");
            dialog.reject();
        }
        {
            SearchPage page(*m_store, *m_ui);
            page.resize(1100, 360);
            page.show();
            page.Activate();
            page.cxte_SearchText()->setText(QStringLiteral("blog"));
            // Ticks one more search field by index beside the defaults before searching.
            page.cxccb_Fields()->setTicked(7, true);
            page.cxBtn_Search()->click();
            save(&page, "search-blog.png");
            page.cxbtn_Clear()->click();
            save(&page, "search-all.png");
        }
    }
};

// Creates the QApplication these widget tests need and runs every private slot. The moc include is
// needed because the Q_OBJECT class is defined in this file.
QTEST_MAIN(tst_EditorsDialogs)
#include "tst_EditorsDialogs.moc"
