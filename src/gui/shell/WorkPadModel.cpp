/*
 * Presents the store's WorkPad items as a flat table with an icon column and an editable title
 * column, caching one Row per item. Connect reads all rows in a reset and then listens for the
 * store's workPadChanged, on which Reload reconciles the cache through remove, move and insert
 * signals instead of a reset. Title edits go to the store and return through Reload. Drags carry
 * the Library's MIME type, tagged W with the row's id.
 */
#include "WorkPadModel.h"

#include "ContentStore.h"
#include "LibraryModel.h"
#include "PaneDelegate.h"

#include <QMimeData>

#include <unordered_set>

WorkPadModel::WorkPadModel(QObject* parent) : QAbstractTableModel(parent) {}

WorkPadModel::~WorkPadModel() = default;

void WorkPadModel::Connect(ContentStore* store)
{
    // Disconnecting first drops the old store's connection, so a second Connect does not also
    // deliver its changes.
    Disconnect();
    m_store = store;
    if (!m_store)
        return;
    // The first read is a full reset; later changes go through Reload.
    beginResetModel();
    m_rows = readRows();
    endResetModel();
    m_connection = connect(m_store, &ContentStore::workPadChanged, this, &WorkPadModel::Reload);
}

void WorkPadModel::Disconnect()
{
    if (m_connection)
        disconnect(m_connection);
    m_store = nullptr;
}

QList<WorkPadModel::Row> WorkPadModel::readRows() const
{
    QList<Row> rows;
    const QList<StoredItem> items = m_store->WorkPadItems(false);
    rows.reserve(items.size());
    for (const StoredItem& item : items)
        rows.append({item.UniqueID, item.ItemType, item.RecordOrder, item.Title, item.PreviewText});
    return rows;
}

void WorkPadModel::Reload()
{
    if (!m_store)
        return;
    const QList<Row> wanted = readRows();
    std::unordered_set<int> wantedIds;
    for (const Row& row : wanted)
        wantedIds.insert(row.id);

    // Removals, from the bottom up.
    for (int row = int(m_rows.size()) - 1; row >= 0; --row) {
        if (wantedIds.count(m_rows[row].id))
            continue;
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.removeAt(row);
        endRemoveRows();
    }
    // Then walk the wanted order: keep, move up or insert.
    for (int i = 0; i < int(wanted.size()); ++i) {
        const Row& want = wanted[i];
        if (i < int(m_rows.size()) && m_rows[i].id == want.id) {
            Row& have = m_rows[i];
            const bool changed =
                have.type != want.type || have.title != want.title || have.preview != want.preview;
            // The record order is refreshed silently; only a different type, title or preview
            // emits dataChanged.
            have.recordOrder = want.recordOrder;
            if (changed) {
                have = want;
                Q_EMIT dataChanged(index(i, 0), index(i, 1));
            }
            continue;
        }
        int from = -1;
        for (int j = i + 1; j < int(m_rows.size()); ++j)
            if (m_rows[j].id == want.id) {
                from = j;
                break;
            }
        if (from >= 0) {
            beginMoveRows(QModelIndex(), from, from, QModelIndex(), i);
            m_rows.move(from, i);
            endMoveRows();
            // After the move the row takes the fresh values, with dataChanged only if something
            // shown differs.
            const Row old = m_rows[i];
            m_rows[i] = want;
            if (old.type != want.type || old.title != want.title || old.preview != want.preview)
                Q_EMIT dataChanged(index(i, 0), index(i, 1));
        } else {
            beginInsertRows(QModelIndex(), i, i);
            m_rows.insert(i, want);
            endInsertRows();
        }
    }
}

int WorkPadModel::rowOfId(int uniqueID) const
{
    for (int row = 0; row < int(m_rows.size()); ++row)
        if (m_rows[row].id == uniqueID)
            return row;
    return -1;
}

int WorkPadModel::idAt(int row) const
{
    // Out of range, including -1 for no current row, gives 0.
    return row >= 0 && row < int(m_rows.size()) ? m_rows[row].id : 0;
}

int WorkPadModel::recordOrderAt(int row) const
{
    // -1 outside the rows; the drop code adds 1 to this when a row is hovered.
    return row >= 0 && row < int(m_rows.size()) ? m_rows[row].recordOrder : -1;
}

int WorkPadModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int WorkPadModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant WorkPadModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return QVariant();
    const Row& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return index.column() == TitleColumn ? QVariant(row.title) : QVariant();
    case Qt::DecorationRole:
        return index.column() == IconColumn ? QVariant(PaneDelegate::TypeIcon(row.type))
                                            : QVariant();
    case UniqueIDRole:
        return row.id;
    case ItemTypeRole:
        return ItemTypeNumber(row.type);
    case PreviewTextRole:
        return row.preview;
    case RecordOrderRole:
        return row.recordOrder;
    default:
        return QVariant();
    }
}

bool WorkPadModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != TitleColumn || role != Qt::EditRole || !m_store)
        return false;
    const Row& row = m_rows[index.row()];
    // An unchanged title reports success without writing to the store.
    if (value.toString() == row.title)
        return true;
    // m_rows keeps the old title here; the list shows the new one once Reload reads it back.
    m_store->SetItemTitle(ItemTable::WorkPad, row.id, value.toString());
    return true;
}

Qt::ItemFlags WorkPadModel::flags(const QModelIndex& index) const
{
    // The area below the rows accepts drops, so items can be dropped past the last row.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags =
        Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (index.column() == TitleColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QStringList WorkPadModel::mimeTypes() const
{
    return {LibraryModel::kMimeType};
}

QMimeData* WorkPadModel::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    auto* mime = new QMimeData;
    // Only the first index's row is carried, so one item is dragged even when several indexes are
    // given.
    mime->setData(LibraryModel::kMimeType,
                  LibraryModel::DragData('W', idAt(indexes.first().row())));
    return mime;
}

Qt::DropActions WorkPadModel::supportedDragActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

Qt::DropActions WorkPadModel::supportedDropActions() const
{
    return Qt::MoveAction | Qt::CopyAction | Qt::LinkAction;
}
