#pragma once

#include "ItemKind.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <memory>
#include <unordered_map>

class ContentStore;
enum class LibraryOrphans;

// The Library tree over the store's "Library" rows: one node per row, children of their
// ParentID, folders first and then titles without regard to case. A folder's rows are read when
// the folder is first opened (or a row inside it is asked for), so start-up does not grow with
// the Library. It re-reads the loaded rows when the store reports a change and applies the
// difference as row moves, inserts, removals and a final re-sort, so that selection, expansion
// and scroll position survive.
class LibraryModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role
    {
        UniqueIDRole = Qt::UserRole + 1,
        ItemTypeRole,
        PreviewTextRole,
        ParentIDRole,
    };
    // Internal drags carry "L:<UniqueID>:<token>" (Library) or "W:<UniqueID>:<token>" (WorkPad);
    // the token is drawn once per process, so data dragged in from elsewhere never passes for
    // one of our own rows.
    static const QString kMimeType;
    static QByteArray DragToken();
    static QByteArray DragData(char pane, int uniqueID);

    explicit LibraryModel(QObject* parent = nullptr);
    ~LibraryModel() override;

    // Binds the model to a store (nullptr: disconnected; rows stay shown but follow nothing).
    void Connect(ContentStore* store);
    void Disconnect();
    bool isConnected() const { return m_store != nullptr; }
    // Re-reads the rows and applies the difference.
    void Reload();

    // Loads the folders above the row when they are not loaded yet.
    QModelIndex indexOfId(int uniqueID) const;
    int idOf(const QModelIndex& index) const;
    ItemKind typeOf(const QModelIndex& index) const;
    int parentIdOf(const QModelIndex& index) const;

    // Ordering of two nodes: folders before items, then title without case.
    static bool lessThan(ItemKind typeA, const QString& titleA, int idA, ItemKind typeB,
                         const QString& titleB, int idB);

    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;

private:
    struct Node
    {
        int id = 0;
        int parentId = -1;
        ItemKind type = ItemKind::None;
        QString title;
        QString preview;
        Node* parent = nullptr;
        int row = 0;              // position among its siblings, kept current by renumber()
        bool hasChildren = false; // rows lie below it in the store
        bool fetched = false;     // its rows are loaded
        std::vector<Node*> children;
    };
    struct Row
    {
        int id;
        int parentId;
        ItemKind type;
        QString title;
        QString preview;
        bool hasChildren;
    };

    QModelIndex indexOf(Node* node) const;
    int rowOf(const Node* node) const;
    Node* nodeOf(const QModelIndex& index) const;
    void removeSubtree(Node* node);
    std::unique_ptr<Node> makeNode(const Row& row, Node* parent) const;
    static void renumber(Node* parent);
    void sortAll();
    void sortChildren(Node* node);
    void fetch(Node* node);
    QList<Row> readRows(const QList<int>& parentIds, LibraryOrphans orphans) const;
    QList<int> fetchedIds() const;

    ContentStore* m_store = nullptr;
    QMetaObject::Connection m_connection;
    Node m_root;
    std::unordered_map<int, std::unique_ptr<Node>> m_nodes;
};
