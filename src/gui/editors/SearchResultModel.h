#pragma once

#include "StoredItem.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>

class ContentStore;

// Rows of the search page's grid. The model is given the identifiers of the matching rows and
// reads the rows themselves in batches as the view asks for them (canFetchMore/fetchMore), so a
// result of any size shows at once and scrolls without reading the whole table.
class SearchResultModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        ColItemType,
        ColTitle,
        ColSourceURL,
        ColItemURL,
        ColPreviewText,
        ColKeyWords,
        ColCategories,
        ColAutoGeneratePreview,
        ColShowIMGAsAnchor,
        ColCreationDate,
        ColModifiedDate,
        ColComments,
        ColumnCount
    };
    // Data role of every cell that gives the row's UniqueID (the hidden key).
    static constexpr int UniqueIDRole = Qt::UserRole + 1;
    static constexpr int kBatchSize = 100;

    explicit SearchResultModel(ContentStore& store, QObject* parent = nullptr);

    void setRows(ItemTable table, const QList<int>& uniqueIDs);
    ItemTable table() const { return m_table; }
    // Every matching row (the grid shows those fetched so far).
    int matchCount() const { return int(m_ids.size()); }
    int uniqueIDAt(int row) const;
    // Reads one fetched row again (after it was edited elsewhere).
    void refreshRow(int uniqueID);

    // The field name shown in each column.
    static QString columnField(int column);
    static QIcon itemTypeIcon(ItemKind itemType);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    StoredItem readRow(int uniqueID) const;
    void readRows(const QList<int>& uniqueIDs, QList<StoredItem>& into) const;

    ContentStore& m_store;
    ItemTable m_table = ItemTable::Library;
    QList<int> m_ids;
    QList<StoredItem> m_rows;
};
