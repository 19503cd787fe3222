#pragma once

#include "ItemKind.h"

#include <QAbstractTableModel>

class ContentStore;

// The WorkPad list over the store's "WorkPad" rows in RecordOrder: column 0 shows the type's
// icon, column 1 the title (editable in place). Store changes are applied as row moves, inserts
// and removals, never as a reset, so the current row and scroll position survive.
class WorkPadModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role
    {
        UniqueIDRole = Qt::UserRole + 1,
        ItemTypeRole,
        PreviewTextRole,
        RecordOrderRole,
    };
    enum Column
    {
        IconColumn = 0,
        TitleColumn = 1
    };

    explicit WorkPadModel(QObject* parent = nullptr);
    ~WorkPadModel() override;

    void Connect(ContentStore* store);
    void Disconnect();
    bool isConnected() const { return m_store != nullptr; }
    void Reload();

    int rowOfId(int uniqueID) const;
    int idAt(int row) const;
    int recordOrderAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;

private:
    struct Row
    {
        int id = 0;
        ItemKind type = ItemKind::None;
        int recordOrder = 0;
        QString title;
        QString preview;
    };
    QList<Row> readRows() const;

    ContentStore* m_store = nullptr;
    QMetaObject::Connection m_connection;
    QList<Row> m_rows;
};
