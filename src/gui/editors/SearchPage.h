#pragma once

#include "BasePage.h"
#include "StoredItem.h"

#include <QStringList>

class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QRadioButton;
class QTableView;
class CheckComboBox;
class SearchResultModel;
class ItemWindows;
class ContentStore;

// The "Library Explorer" page: the items of the Library or the WorkPad in a read-only grid,
// narrowed by a word search over chosen fields through the store's full-text index. The page
// reads the tables on its own, apart from the main window's selections.
class SearchPage : public BasePage
{
    Q_OBJECT
public:
    // Free-standing page. A double-click opens the row's item through itemWindows.
    SearchPage(ContentStore& store, ItemWindows& itemWindows, QWidget* owner = nullptr);
    // Page embedded in a tab of the main window.
    SearchPage(ContentStore& store, ItemWindows& itemWindows, QWidget* mainWindow,
               QWidget* tabPage);

    // The filter text of a search: one TEXTSEARCH term per field, joined by " OR ", the words
    // quoted with inner quotes doubled. Empty when no field is given.
    static QString BuildFilterText(const QString& searchText, const QStringList& fields);
    // The entries of the field list, in order, and those ticked at start.
    static QStringList SearchFieldNames();
    static QStringList InitialSearchFields();

    // Re-reads the page on entering its tab.
    void Activate() override;

    // Points the page at the table of the chosen radio button and re-reads it; the filter and
    // whether it is applied stay as they are.
    void ChangeTable();
    ItemTable currentTable() const;

    QString filterText() const { return m_filterText; }
    bool isFiltered() const { return m_filtered; }
    SearchResultModel* resultModel() const { return m_model; }

    QRadioButton* cxrb_Library() const { return m_rbLibrary; }
    QRadioButton* cxrb_WorkPad() const { return m_rbWorkPad; }
    QLineEdit* cxte_SearchText() const { return m_searchText; }
    CheckComboBox* cxccb_Fields() const { return m_fields; }
    QPushButton* cxBtn_Search() const { return m_btnSearch; }
    QPushButton* cxbtn_Clear() const { return m_btnClear; }
    QTableView* cxGrid1() const { return m_grid; }

public Q_SLOTS:
    void cxBtn_SearchClick();
    void cxbtn_ClearClick();
    // Opens the item of a grid row (HTML items in the editor, others in the properties dialog).
    void cxGrid1DBTableView1DblClick(const QModelIndex& index);

Q_SIGNALS:
    // An item of this table was edited and saved from the page: the main window re-reads
    // its own pane of that table.
    void itemChanged(ItemTable table, int uniqueID);

private:
    void build();
    void reread();

    ContentStore& m_store;
    ItemWindows& m_itemWindows;
    bool m_opened = false;
    QString m_filterText;
    bool m_filtered = false;
    // What the applied filter searches for; the filter text is derived from these.
    QString m_filterWords;
    QStringList m_filterFields;

    QRadioButton* m_rbLibrary = nullptr;
    QRadioButton* m_rbWorkPad = nullptr;
    QLineEdit* m_searchText = nullptr;
    CheckComboBox* m_fields = nullptr;
    QPushButton* m_btnSearch = nullptr;
    QPushButton* m_btnClear = nullptr;
    QLabel* m_wordsNote = nullptr;
    QTableView* m_grid = nullptr;
    SearchResultModel* m_model = nullptr;
};
