/*
 * Serves the search grid from a list of unique IDs. setRows stores the IDs and empties the rows
 * read so far; the view then pulls rows in batches of kBatchSize through canFetchMore and
 * fetchMore. Each batch is read with one prepared statement that selects only the grid's columns.
 * m_rows is always a prefix of m_ids in the same order, and rowCount counts only those rows. data
 * maps each column to a StoredItem field, with tick boxes for the two flag columns and an icon for
 * the type column. refreshRow re-reads one row after an edit.
 */
#include "SearchResultModel.h"

#include "Gui.h"

#include "ContentStore.h"
#include "SqliteDatabase.h"
#include "TemplateRenderer.h"

#include <QApplication>
#include <QStyle>

namespace {

// A memo in a grid cell: its first line.
QString firstLine(const QString& text)
{
    // Example: "a\r\nb" is cut to "a\r", then the trailing '\r' is chopped, giving "a".
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    QString line = end < 0 ? text : text.left(end);
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

// The grid's columns only: no HTML content, blobs or whole memos are read for a list row.
QString gridRowQuery(ItemTable table)
{
    // ?1 is bound to the ID, and the table name is one of two fixed literals. Comments are cut to
    // 2000 characters, matching the tooltip limit in data.
    return QStringLiteral("SELECT UniqueID, ItemType, Title, SourceURL, ItemURL, PreviewText, "
                          "KeyWords, Categories, AutoGeneratePreview, ShowIMGAsAnchor, "
                          "CreationDate, ModifiedDate, substr(Comments, 1, 2000) FROM %1 "
                          "WHERE UniqueID = ?1")
        .arg(table == ItemTable::Library ? QStringLiteral("Library") : QStringLiteral("WorkPad"));
}

} // namespace

SearchResultModel::SearchResultModel(ContentStore& store, QObject* parent)
    : QAbstractTableModel(parent), m_store(store)
{
}

void SearchResultModel::setRows(ItemTable table, const QList<int>& uniqueIDs)
{
    // A full reset, since both the table and every row change.
    beginResetModel();
    m_table = table;
    m_ids = uniqueIDs;
    m_rows.clear();
    endResetModel();
}

int SearchResultModel::uniqueIDAt(int row) const
{
    // Gives 0 for a row that is negative, out of range or not yet read; callers treat 0 as no
    // item.
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).UniqueID : 0;
}

StoredItem SearchResultModel::readRow(int uniqueID) const
{
    QList<StoredItem> rows;
    readRows({uniqueID}, rows);
    // readRows appends exactly one item per ID, so first() always has an element.
    return rows.first();
}

void SearchResultModel::readRows(const QList<int>& uniqueIDs, QList<StoredItem>& into) const
{
    // The statement is prepared once per call and only reset and rebound for each ID, so a whole
    // batch costs one prepare.
    SqliteStatement st = m_store.database().prepare(gridRowQuery(m_table));
    for (const int id : uniqueIDs) {
        StoredItem item;
        item.UniqueID = id;
        st.reset();
        st.bind(1, id);
        // A row deleted meanwhile stays as an empty line until the next re-read.
        if (st.step()) {
            // A type number that is not known becomes ItemKind::None.
            item.ItemType = ItemTypeOfNumber(st.columnInt(1)).value_or(ItemKind::None);
            item.Title = st.columnText(2);
            item.SourceURL = st.columnText(3);
            item.ItemURL = st.columnText(4);
            item.PreviewText = st.columnText(5);
            item.KeyWords = st.columnText(6);
            item.Categories = st.columnText(7);
            // The flags are kept as ints; data shows a tick only for the value 1.
            item.AutoGeneratePreview = int(st.columnInt(8));
            item.ShowIMGAsAnchor = int(st.columnInt(9));
            item.CreationDate = StoredFormats::parseStoredDateTime(st.columnText(10));
            item.ModifiedDate = StoredFormats::parseStoredDateTime(st.columnText(11));
            item.Comments = st.columnText(12);
        }
        into.append(item);
    }
}

void SearchResultModel::refreshRow(int uniqueID)
{
    // If the ID is not among the rows read so far, nothing happens; that row is read fresh when it
    // is fetched.
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).UniqueID == uniqueID) {
            m_rows[i] = readRow(uniqueID);
            Q_EMIT dataChanged(index(i, 0), index(i, ColumnCount - 1));
            return;
        }
    }
}

QString SearchResultModel::columnField(int column)
{
    // The entries follow the column numbers, since the column is the index. They are the header
    // captions, and SearchPage uses them to size the tick-box columns.
    static const char* const names[ColumnCount] = {
        "ItemType",        "Title",        "SourceURL",    "ItemURL",
        "PreviewText",     "KeyWords",     "Categories",   "AutoGeneratePreview",
        "ShowIMGAsAnchor", "CreationDate", "ModifiedDate", "Comments"};
    // A column out of range gives an empty string.
    return column >= 0 && column < ColumnCount ? QLatin1String(names[column]) : QString();
}

QIcon SearchResultModel::itemTypeIcon(ItemKind itemType)
{
    // The same icons as the Library tree and the WorkPad list.
    return Gui::ItemTypeIcon(itemType);
}

int SearchResultModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SearchResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SearchResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const StoredItem& item = m_rows.at(index.row());
    // The unique ID is answered for every column.
    if (role == UniqueIDRole)
        return item.UniqueID;
    const int column = index.column();
    if (column == ColAutoGeneratePreview || column == ColShowIMGAsAnchor) {
        // The tick-box columns give only a check state, with no text or tooltip.
        if (role != Qt::CheckStateRole)
            return QVariant();
        const int value =
            column == ColAutoGeneratePreview ? item.AutoGeneratePreview : item.ShowIMGAsAnchor;
        return value == 1 ? Qt::Checked : Qt::Unchecked;
    }
    if (column == ColItemType) {
        if (role == Qt::DecorationRole)
            return itemTypeIcon(item.ItemType);
        if (role == Qt::ToolTipRole)
            return ItemTypeName(item.ItemType);
        return QVariant();
    }
    // Tooltips show the same text as the cell, except for Comments.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QVariant();
    switch (column) {
    case ColTitle:
        return item.Title;
    case ColSourceURL:
        return item.SourceURL;
    case ColItemURL:
        return item.ItemURL;
    case ColPreviewText:
        return item.PreviewText;
    case ColKeyWords:
        return item.KeyWords;
    case ColCategories:
        return item.Categories;
    case ColCreationDate:
        return StoredFormats::formatDateTime(item.CreationDate);
    case ColModifiedDate:
        return StoredFormats::formatDateTime(item.ModifiedDate);
    case ColComments:
        // The cell shows the first line; the tooltip shows up to 2000 characters with their line
        // breaks.
        return role == Qt::DisplayRole ? firstLine(item.Comments) : item.Comments.left(2000);
    default:
        return QVariant();
    }
}

QVariant SearchResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QVariant();
    if (section == ColItemType) {
        // The type column shows icons only; its caption would only widen it.
        return role == Qt::ToolTipRole ? columnField(section) : QVariant();
    }
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return columnField(section);
    return QVariant();
}

Qt::ItemFlags SearchResultModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Read-only: the tick boxes show the values but cannot be changed here.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool SearchResultModel::canFetchMore(const QModelIndex& parent) const
{
    // There is more to fetch while fewer rows have been read than there are IDs.
    return !parent.isValid() && m_rows.size() < m_ids.size();
}

void SearchResultModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid())
        return;
    const int first = int(m_rows.size());
    // Example: with 250 IDs, 200 rows read and kBatchSize 100, first is 200 and last is min(250,
    // 300) - 1 = 249, so 50 rows are read.
    const int last = qMin(int(m_ids.size()), first + kBatchSize) - 1;
    // Nothing is left to read.
    if (last < first)
        return;
    QList<StoredItem> batch;
    batch.reserve(last - first + 1);
    // The rows are read before beginInsertRows, so if the read throws, the model is left unchanged
    // and the view never sees a count with no data behind it.
    readRows(m_ids.mid(first, last - first + 1), batch);
    beginInsertRows(QModelIndex(), first, last);
    m_rows.append(batch);
    endInsertRows();
}
