/*
 * Builds the Library Explorer page. Radio buttons choose the table, a word box and a field list
 * define a search, and a grid shows the matching items through a SearchResultModel that reads rows
 * in batches. The buttons only set the filter state (m_filtered, m_filterWords, m_filterFields)
 * and call reread, which asks the store for the matching unique IDs and hands them to the model.
 * Nothing is read until activation or a button sets m_opened. A double-click opens the row's item
 * through ItemCommands::EditItem; if it changed, only that row is refreshed and itemChanged is
 * emitted.
 */
#include "SearchPage.h"

#include "CheckComboBox.h"
#include "ContentStore.h"
#include "DatabaseSchema.h"
#include "ItemWindows.h"
#include "MarletError.h"
#include "Messages.h"
#include "SearchResultModel.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

// The two constructors differ only in how BasePage is set up; both build the same controls.
SearchPage::SearchPage(ContentStore& store, ItemWindows& itemWindows, QWidget* owner)
    : BasePage(owner), m_store(store), m_itemWindows(itemWindows)
{
    build();
}

SearchPage::SearchPage(ContentStore& store, ItemWindows& itemWindows, QWidget* mainWindow,
                       QWidget* tabPage)
    : BasePage(mainWindow, tabPage), m_store(store), m_itemWindows(itemWindows)
{
    build();
}

// The field list takes its captions from here, in this order. The ticked captions are passed to
// the store as the fields to search.
QStringList SearchPage::SearchFieldNames()
{
    return {QStringLiteral("Title"),       QStringLiteral("ItemURL"),
            QStringLiteral("SourceURL"),   QStringLiteral("HTMLContent"),
            QStringLiteral("PreviewText"), QStringLiteral("KeyWords"),
            QStringLiteral("Categories"),  QStringLiteral("Comments")};
}

QStringList SearchPage::InitialSearchFields()
{
    return {QStringLiteral("Title"), QStringLiteral("HTMLContent"), QStringLiteral("KeyWords"),
            QStringLiteral("Categories")};
}

// Example: "it's" over Title and KeyWords gives TEXTSEARCH('it''s' IN Title) OR TEXTSEARCH('it''s'
// IN KeyWords). With no fields the empty list joins to an empty string, which cxBtn_SearchClick
// treats as no filter.
QString SearchPage::BuildFilterText(const QString& searchText, const QStringList& fields)
{
    QString quoted = searchText;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    quoted = QLatin1Char('\'') + quoted + QLatin1Char('\'');
    QStringList terms;
    for (const QString& field : fields)
        terms << QStringLiteral("TEXTSEARCH(") + quoted + QStringLiteral(" IN ") + field +
                     QLatin1Char(')');
    return terms.join(QStringLiteral(" OR "));
}

void SearchPage::build()
{
    setObjectName(QStringLiteral("frm_MRTSearch"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    auto* strip = new QHBoxLayout();
    m_rbLibrary = new QRadioButton(tr("Library"), this);
    m_rbLibrary->setObjectName(QStringLiteral("cxrb_Library"));
    m_rbWorkPad = new QRadioButton(tr("WorkPad"), this);
    m_rbWorkPad->setObjectName(QStringLiteral("cxrb_WorkPad"));
    auto* tables = new QButtonGroup(this);
    tables->addButton(m_rbLibrary);
    tables->addButton(m_rbWorkPad);
    // Library is checked at start, so currentTable() begins as Library.
    m_rbLibrary->setChecked(true);

    auto* searchLabel = new QLabel(tr("Search"), this);
    m_searchText = new QLineEdit(this);
    m_searchText->setObjectName(QStringLiteral("cxte_SearchText"));
    searchLabel->setBuddy(m_searchText);

    auto* fieldsLabel = new QLabel(tr("Fields"), this);
    m_fields = new CheckComboBox(this);
    m_fields->setObjectName(QStringLiteral("cxccb_Fields"));
    m_fields->setEmptyText(tr("None selected"));
    const QStringList names = SearchFieldNames();
    m_fields->setCaptions(names);
    const QStringList initial = InitialSearchFields();
    // Each tick is set by looking up the caption's name, so the order of InitialSearchFields does
    // not matter.
    for (int i = 0; i < names.size(); ++i)
        m_fields->setTicked(i, initial.contains(names.at(i)));
    // Room for the first fields of the list; the whole list shows when it opens. Wider would
    // push the buttons out of the page at the window's first-start width.
    m_fields->setMinimumContentsLength(20);
    m_fields->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fieldsLabel->setBuddy(m_fields);

    m_btnSearch = new QPushButton(tr("Search"), this);
    m_btnSearch->setObjectName(QStringLiteral("cxBtn_Search"));
    m_btnClear = new QPushButton(tr("Show All"), this);
    m_btnClear->setObjectName(QStringLiteral("cxbtn_Clear"));

    // Two rows, so that every control keeps its full size in the page area of the window's
    // first-start width: the table and the words, then the fields and the buttons.
    strip->addWidget(m_rbLibrary);
    strip->addWidget(m_rbWorkPad);
    strip->addSpacing(12);
    strip->addWidget(searchLabel);
    strip->addWidget(m_searchText, 1);
    layout->addLayout(strip);
    auto* fieldsRow = new QHBoxLayout();
    fieldsRow->addWidget(fieldsLabel);
    fieldsRow->addWidget(m_fields, 1);
    fieldsRow->addWidget(m_btnSearch);
    fieldsRow->addWidget(m_btnClear);
    layout->addLayout(fieldsRow);
    // Labels and radio buttons are never squeezed below their text.
    for (QWidget* fixed : std::initializer_list<QWidget*>{m_rbLibrary, m_rbWorkPad, searchLabel,
                                                          fieldsLabel, m_btnSearch, m_btnClear})
        fixed->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // The search box keeps room for at least 16 'x' characters, so the expanding field list cannot
    // squeeze it away.
    m_searchText->setMinimumWidth(m_searchText->fontMetrics().horizontalAdvance(QLatin1Char('x')) *
                                  16);

    // Said when a search text holds more words than a search takes.
    m_wordsNote = new QLabel(this);
    m_wordsNote->setObjectName(QStringLiteral("lWordsNote"));
    m_wordsNote->setWordWrap(true);
    m_wordsNote->hide();
    layout->addWidget(m_wordsNote);

    m_model = new SearchResultModel(m_store, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSortingEnabled(false);
    m_grid->setAlternatingRowColors(true);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->hide();
    // Fixed row heights keep scrolling over many rows cheap (no per-row measuring).
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is the font's height plus 6 pixels.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The type column holds only an icon, so it stays fixed at 28 pixels.
    m_grid->horizontalHeader()->setSectionResizeMode(SearchResultModel::ColItemType,
                                                     QHeaderView::Fixed);
    m_grid->setColumnWidth(SearchResultModel::ColItemType, 28);
    m_grid->setColumnWidth(SearchResultModel::ColTitle, 200);
    m_grid->setColumnWidth(SearchResultModel::ColSourceURL, 180);
    m_grid->setColumnWidth(SearchResultModel::ColItemURL, 180);
    m_grid->setColumnWidth(SearchResultModel::ColPreviewText, 220);
    // The tick-box columns are as wide as their captions.
    for (const int column : {int(SearchResultModel::ColAutoGeneratePreview),
                             int(SearchResultModel::ColShowIMGAsAnchor)})
        m_grid->setColumnWidth(column, m_grid->horizontalHeader()->fontMetrics().horizontalAdvance(
                                           SearchResultModel::columnField(column)) +
                                           16);
    m_grid->setColumnWidth(SearchResultModel::ColCreationDate, 140);
    m_grid->setColumnWidth(SearchResultModel::ColModifiedDate, 140);
    layout->addWidget(m_grid, 1);

    // Connected to clicked, so a programmatic setChecked does not re-read. Clicking the button
    // that is already checked still re-reads.
    connect(m_rbLibrary, &QRadioButton::clicked, this, &SearchPage::ChangeTable);
    connect(m_rbWorkPad, &QRadioButton::clicked, this, &SearchPage::ChangeTable);
    connect(m_btnSearch, &QPushButton::clicked, this, &SearchPage::cxBtn_SearchClick);
    // Return in the word box runs the same search as the button.
    connect(m_searchText, &QLineEdit::returnPressed, this, &SearchPage::cxBtn_SearchClick);
    connect(m_btnClear, &QPushButton::clicked, this, &SearchPage::cxbtn_ClearClick);
    // Only cells report double-clicks; a double-click on a column header opens nothing.
    connect(m_grid, &QTableView::doubleClicked, this, &SearchPage::cxGrid1DBTableView1DblClick);
}

ItemTable SearchPage::currentTable() const
{
    // The two buttons are in one exclusive group, so "not Library" means WorkPad.
    return m_rbLibrary->isChecked() ? ItemTable::Library : ItemTable::WorkPad;
}

void SearchPage::Activate()
{
    BasePage::Activate();
    // ChangeTable sets m_opened, so the first activation is what first reads a table.
    ChangeTable();
}

void SearchPage::ChangeTable()
{
    m_opened = true;
    reread();
}

void SearchPage::reread()
{
    // Until the page is activated or searched, a re-read does nothing.
    if (!m_opened)
        return;
    const ItemTable table = currentTable();
    QList<int> ids;
    // Unfiltered reads use the same call with empty words and no fields.
    try {
        if (m_filtered)
            ids = m_store.SearchItems(table, m_filterWords, m_filterFields);
        else
            ids = m_store.SearchItems(table, QString(), QStringList());
    } catch (const MarletError& e) {
        // On a store error the grid is emptied before the message, so it does not keep showing
        // rows from the previous table or filter.
        m_model->setRows(table, {});
        Messages::MessageError(this, e.message());
        return;
    }
    // setRows takes only IDs; the rows themselves are read when they are fetched.
    m_model->setRows(table, ids);
    // Show the first rows now; the view fetches more as it scrolls.
    if (m_model->canFetchMore(QModelIndex()))
        m_model->fetchMore(QModelIndex());
}

void SearchPage::cxBtn_SearchClick()
{
    const QString words = m_searchText->text();
    // An empty search box shows the unfiltered list and keeps the stored words and fields.
    if (words.isEmpty()) {
        m_filtered = false;
        reread();
        return;
    }
    const QStringList fields = m_fields->tickedCaptions();
    m_filterText = BuildFilterText(words, fields);
    // The expression is kept for display and tests; the store receives the words and fields
    // themselves and quotes them for its index, so no user text reaches SQL.
    m_filterWords = words;
    m_filterFields = fields;
    // With no field ticked the filter text is empty, so the search shows the unfiltered list
    // rather than no rows.
    m_filtered = !m_filterText.isEmpty();
    // When words were left out, the note shows MaxSearchWords and the number dropped; otherwise it
    // is emptied and hidden.
    const qsizetype dropped = DatabaseSchema::DroppedSearchWords(words);
    m_wordsNote->setText(dropped > 0 ? tr("Only the first %1 words were searched; %2 "
                                          "more were left out.")
                                           .arg(DatabaseSchema::MaxSearchWords)
                                           .arg(dropped)
                                     : QString());
    m_wordsNote->setVisible(dropped > 0);
    // A search can be the page's first read, so it opens the page as well.
    m_opened = true;
    reread();
}

void SearchPage::cxbtn_ClearClick()
{
    // The words and fields are kept and only the applied flag is cleared, so later re-reads,
    // including a table change, are unfiltered.
    m_filtered = false;
    m_wordsNote->hide();
    reread();
}

void SearchPage::cxGrid1DBTableView1DblClick(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // uniqueIDAt gives 0 for a row that is out of range, and 0 is ignored.
    const int id = m_model->uniqueIDAt(index.row());
    if (id == 0)
        return;
    // Uses the table the grid's rows were read from.
    const ItemTable table = m_model->table();
    // self becomes null if the page is deleted before the callback runs, and the callback then
    // does nothing.
    QPointer<SearchPage> self(this);
    try {
        ItemCommands::EditItem(this, m_store, table, id, m_itemWindows,
                               [this, self, table, id](bool changed) {
                                   if (!self || !changed)
                                       return;
                                   // Only that row is re-read, so the grid keeps its fetched rows
                                   // and its scroll position.
                                   m_model->refreshRow(id);
                                   Q_EMIT itemChanged(table, id);
                               });
    } catch (const MarletError& e) {
        Messages::MessageError(this, e.message());
    }
}
