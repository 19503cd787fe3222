/*
 * A Qt tree model of the Library, filled lazily from ContentStore. Connect resets it and reads the
 * top level, and fetchMore reads a folder when a view opens it. Reload runs on libraryChanged and
 * once queued after Connect; it compares the loaded folders with the store in four passes:
 * removals, insertions, moves and value changes, sorting. m_nodes owns every node, keyed by unique
 * ID, and each children vector holds raw pointers into it. After any change to a children list,
 * renumber must run, since indexOf and rowOf read the stored row.
 */
#include "LibraryModel.h"

#include "ContentStore.h"
#include "PaneDelegate.h"

#include <QMimeData>
#include <QRandomGenerator>

#include <algorithm>
#include <unordered_set>

const QString LibraryModel::kMimeType = QStringLiteral("application/x-marlet-pane-item");

QByteArray LibraryModel::DragToken()
{
    // Made once per process, in base 36, so every drag from this process carries the same token.
    static const QByteArray token =
        QByteArray::number(QRandomGenerator::system()->generate64(), 36);
    return token;
}

QByteArray LibraryModel::DragData(char pane, int uniqueID)
{
    // Pane 'L' and id 42 give "L:42:" followed by the token.
    return QByteArray(1, pane) + ':' + QByteArray::number(uniqueID) + ':' + DragToken();
}

LibraryModel::LibraryModel(QObject* parent) : QAbstractItemModel(parent) {}

LibraryModel::~LibraryModel() = default;

void LibraryModel::Connect(ContentStore* store)
{
    // Breaks the connection to any previous store before the new one is set.
    Disconnect();
    m_store = store;
    if (!m_store)
        return;
    // The first fill is a reset: nothing is selected or expanded yet. Only the top level is
    // read; each folder follows when it is opened.
    beginResetModel();
    m_root.children.clear();
    m_nodes.clear();
    // The root is marked unread and with children, so that fetch reads it.
    m_root.fetched = false;
    m_root.hasChildren = true;
    fetch(&m_root);
    endResetModel();
    m_connection = connect(m_store, &ContentStore::libraryChanged, this, &LibraryModel::Reload);
    // Rows whose folder is gone join the top level once the window is up: finding them reads the
    // row of every folder in use, which the first paint of a large Library need not wait for.
    QMetaObject::invokeMethod(this, &LibraryModel::Reload, Qt::QueuedConnection);
}

void LibraryModel::Disconnect()
{
    if (m_connection)
        disconnect(m_connection);
    m_store = nullptr;
}

QList<LibraryModel::Row> LibraryModel::readRows(const QList<int>& parentIds,
                                                LibraryOrphans orphans) const
{
    QList<Row> rows;
    // One store call covers every parent in parentIds; orphans chooses whether rows with a missing
    // parent are left out or returned for the top level.
    const QList<LibraryTreeRow> found = m_store->LibraryRowsBelow(parentIds, orphans);
    rows.reserve(found.size());
    for (const LibraryTreeRow& row : found) {
        const StoredItem& item = row.Item;
        rows.append({item.UniqueID, item.ParentID, item.ItemType, item.Title, item.PreviewText,
                     row.HasChildren});
    }
    return rows;
}

QList<int> LibraryModel::fetchedIds() const
{
    // -1 stands for the top level, whose root node is never in m_nodes; it is always included.
    QList<int> ids{-1};
    for (const auto& [id, node] : m_nodes)
        if (node->fetched)
            ids.append(id);
    return ids;
}

std::unique_ptr<LibraryModel::Node> LibraryModel::makeNode(const Row& row, Node* parent) const
{
    auto node = std::make_unique<Node>();
    node->id = row.id;
    node->parentId = row.parentId;
    node->type = row.type;
    node->title = row.title;
    node->preview = row.preview;
    node->hasChildren = row.hasChildren;
    node->parent = parent;
    return node;
}

void LibraryModel::fetch(Node* node)
{
    if (!m_store || node->fetched)
        return;
    node->fetched = true;
    // Orphans are left out here; Reload places them at the top level.
    const QList<Row> rows = readRows({node == &m_root ? -1 : node->id}, LibraryOrphans::LeftOut);
    std::vector<Node*> added;
    for (const Row& row : rows)
        if (!m_nodes.count(row.id))
            added.push_back(m_nodes.emplace(row.id, makeNode(row, node)).first->second.get());
    if (added.empty()) {
        // Nothing new: the flag follows the real list, so an empty folder loses its expand arrow.
        node->hasChildren = !node->children.empty();
        return;
    }
    // Only the new rows are sorted; they are appended after any existing children, and sortAll
    // restores full order later.
    std::sort(added.begin(), added.end(), [](const Node* a, const Node* b) {
        return lessThan(a->type, a->title, a->id, b->type, b->title, b->id);
    });
    // The top level is read inside the model reset.
    const bool announce = node != &m_root;
    // With 2 existing children and 3 added, rows 2 to 4 are announced.
    const int first = int(node->children.size());
    if (announce)
        beginInsertRows(indexOf(node), first, first + int(added.size()) - 1);
    node->children.insert(node->children.end(), added.begin(), added.end());
    renumber(node);
    if (announce)
        endInsertRows();
    node->hasChildren = true;
}

bool LibraryModel::hasChildren(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return false;
    const Node* node = parent.isValid() ? nodeOf(parent) : &m_root;
    if (!node)
        return false;
    // Before reading, the store's flag decides the arrow; after reading, the loaded children do.
    return node->fetched ? !node->children.empty() : node->hasChildren;
}

bool LibraryModel::canFetchMore(const QModelIndex& parent) const
{
    const Node* node = nodeOf(parent);
    // An invalid index gives null here, so the root is never read through fetchMore; Connect and
    // indexOfId read it.
    return node && !node->fetched && node->hasChildren;
}

void LibraryModel::fetchMore(const QModelIndex& parent)
{
    if (Node* node = nodeOf(parent))
        fetch(node);
}

void LibraryModel::Reload()
{
    if (!m_store)
        return;
    // Only the loaded part of the tree is compared: the rows below the opened folders.
    const QList<Row> rows = readRows(fetchedIds(), LibraryOrphans::AtTopLevel);
    // The map points into rows, which lives until Reload returns.
    std::unordered_map<int, const Row*> wanted;
    wanted.reserve(rows.size());
    for (const Row& row : rows)
        wanted[row.id] = &row;
    // A row whose parent is missing is shown at the top level rather than lost.
    auto parentWanted = [&](const Row& row) {
        // A row that is its own parent, or whose parent is not among the loaded rows, goes to the
        // top level. For example, row 12 with parent 9, where 9 is gone, gives -1.
        return row.parentId != row.id && wanted.count(row.parentId) ? row.parentId : -1;
    };

    // 1. Rows that are gone, outermost first (a removed folder takes its subtree along).
    {
        // Collected first, since erasing from m_nodes while iterating over it would invalidate the
        // loop.
        std::vector<Node*> gone;
        for (auto& [id, node] : m_nodes)
            if (!wanted.count(id))
                gone.push_back(node.get());
        for (Node* node : gone) {
            if (!m_nodes.count(node->id))
                continue; // already removed with an ancestor
            bool ancestorGone = false;
            // A node with a gone ancestor is skipped: removing the outermost one erases its whole
            // subtree, and erasing a node twice would touch freed memory.
            for (Node* p = node->parent; p && p != &m_root; p = p->parent)
                if (!wanted.count(p->id))
                    ancestorGone = true;
            if (ancestorGone)
                continue;
            const int row = rowOf(node);
            // removeSubtree frees the nodes between begin and end, so no index to them is used
            // after endRemoveRows.
            beginRemoveRows(indexOf(node->parent), row, row);
            auto& siblings = node->parent->children;
            siblings.erase(siblings.begin() + row);
            renumber(node->parent);
            removeSubtree(node);
            endRemoveRows();
        }
    }
    // Nodes left over from a removed ancestor that still exist will come back as new rows.

    // 2. New rows, parents before their children.
    std::vector<const Row*> pending;
    for (const Row& row : rows)
        if (!m_nodes.count(row.id))
            pending.push_back(&row);
    // Each round adds the rows whose parent node exists. For example, a new item 8 in a new folder
    // 5 waits one round if 8 comes first.
    while (!pending.empty()) {
        std::vector<const Row*> later;
        for (const Row* row : pending) {
            const int parentId = parentWanted(*row);
            Node* parent = &m_root;
            if (parentId != -1) {
                auto it = m_nodes.find(parentId);
                if (it == m_nodes.end()) {
                    later.push_back(row);
                    continue;
                }
                parent = it->second.get();
            }
            auto node = makeNode(*row, parent);
            const int at = int(parent->children.size());
            beginInsertRows(indexOf(parent), at, at);
            node->row = at;
            parent->children.push_back(node.get());
            m_nodes[row->id] = std::move(node);
            endInsertRows();
        }
        // A round with no progress means the parents form a cycle (4 under 7, 7 under 4); those
        // rows go to the top level with parentId -1.
        if (later.size() == pending.size()) {
            // Parents that form a cycle: show those rows at the top level.
            for (const Row* row : later) {
                auto node = makeNode(*row, &m_root);
                node->parentId = -1;
                const int at = int(m_root.children.size());
                beginInsertRows(QModelIndex(), at, at);
                node->row = at;
                m_root.children.push_back(node.get());
                m_nodes[row->id] = std::move(node);
                endInsertRows();
            }
            break;
        }
        pending.swap(later);
    }

    // 3. Moved rows and changed values.
    for (const Row& row : rows) {
        // Every row has a node after pass 2, so at() does not throw.
        Node* node = m_nodes.at(row.id).get();
        const int parentId = parentWanted(row);
        Node* newParent = parentId == -1 ? &m_root : m_nodes.at(parentId).get();
        if (newParent != node->parent) {
            bool intoOwnSubtree = false;
            // Moving a node below itself would make a cycle; the node then stays where it is.
            for (Node* p = newParent; p && p != &m_root; p = p->parent)
                if (p == node)
                    intoOwnSubtree = true;
            if (!intoOwnSubtree) {
                const int from = rowOf(node);
                const int to = int(newParent->children.size());
                // Qt refuses invalid moves, and then nothing changes. The node goes last under its
                // new parent, and sortAll reorders it.
                if (beginMoveRows(indexOf(node->parent), from, from, indexOf(newParent), to)) {
                    auto& siblings = node->parent->children;
                    siblings.erase(siblings.begin() + from);
                    renumber(node->parent);
                    newParent->children.push_back(node);
                    node->parent = newParent;
                    node->row = to;
                    endMoveRows();
                }
            }
        }
        // Keeps the store's parent even for a row shown at the top level.
        node->parentId = row.parentId;
        // Read before and after the update, so a change of expandability alone also sends
        // dataChanged.
        const bool hadChildren = hasChildren(indexOf(node));
        // A folder whose children are loaded keeps its arrow even when the store reports none.
        node->hasChildren = row.hasChildren || !node->children.empty();
        if (node->type != row.type || node->title != row.title || node->preview != row.preview ||
            hadChildren != hasChildren(indexOf(node))) {
            node->type = row.type;
            node->title = row.title;
            node->preview = row.preview;
            const QModelIndex index = indexOf(node);
            Q_EMIT dataChanged(index, index);
        }
    }

    // 4. Keep every level in order.
    sortAll();
}

void LibraryModel::removeSubtree(Node* node)
{
    for (Node* child : node->children)
        removeSubtree(child);
    m_nodes.erase(node->id);
}

bool LibraryModel::lessThan(ItemKind typeA, const QString& titleA, int idA, ItemKind typeB,
                            const QString& titleB, int idB)
{
    // A folder "b" comes before an item "A". Items "notes" and "Notes" compare equal by title, so
    // the lower id goes first.
    const bool folderA = typeA == ItemKind::Folder;
    const bool folderB = typeB == ItemKind::Folder;
    // A folder comes before an item; rows without a type compare by title only.
    if (typeA != ItemKind::None && typeB != ItemKind::None && folderA != folderB)
        return folderA;
    const int byTitle = titleA.compare(titleB, Qt::CaseInsensitive);
    if (byTitle != 0)
        return byTitle < 0;
    return idA < idB;
}

void LibraryModel::sortAll()
{
    // Only announce a layout change when some level is out of order.
    bool sorted = true;
    std::vector<Node*> stack{&m_root};
    auto cmp = [](const Node* a, const Node* b) {
        return lessThan(a->type, a->title, a->id, b->type, b->title, b->id);
    };
    // The scan stops at the first level out of order.
    while (!stack.empty() && sorted) {
        Node* node = stack.back();
        stack.pop_back();
        if (!std::is_sorted(node->children.begin(), node->children.end(), cmp))
            sorted = false;
        for (Node* child : node->children)
            stack.push_back(child);
    }
    if (sorted)
        return;
    Q_EMIT layoutAboutToBeChanged();
    // Persistent indexes are mapped to their nodes before sorting and rebuilt from the new rows
    // after, which layoutChanged requires of the model.
    const QModelIndexList before = persistentIndexList();
    QList<Node*> nodes;
    nodes.reserve(before.size());
    for (const QModelIndex& index : before)
        nodes.append(nodeOf(index));
    sortChildren(&m_root);
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        after.append(nodes[i]
                         ? index(rowOf(nodes[i]), before[i].column(), indexOf(nodes[i]->parent))
                         : QModelIndex());
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged();
}

void LibraryModel::sortChildren(Node* node)
{
    std::sort(node->children.begin(), node->children.end(), [](const Node* a, const Node* b) {
        return lessThan(a->type, a->title, a->id, b->type, b->title, b->id);
    });
    renumber(node);
    for (Node* child : node->children)
        sortChildren(child);
}

void LibraryModel::renumber(Node* parent)
{
    int row = 0;
    for (Node* child : parent->children)
        child->row = row++;
}

int LibraryModel::rowOf(const Node* node) const
{
    // The root has no parent and gives -1.
    if (!node || !node->parent)
        return -1;
    return node->row;
}

QModelIndex LibraryModel::indexOf(Node* node) const
{
    if (!node || node == &m_root)
        return QModelIndex();
    return createIndex(rowOf(node), 0, node);
}

LibraryModel::Node* LibraryModel::nodeOf(const QModelIndex& index) const
{
    // An index from another model, or an invalid one, gives null.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<Node*>(index.internalPointer());
}

QModelIndex LibraryModel::indexOfId(int uniqueID) const
{
    auto it = m_nodes.find(uniqueID);
    if (it != m_nodes.end())
        return indexOf(it->second.get());
    if (!m_store || uniqueID <= 0)
        return QModelIndex();
    // Not loaded: find the nearest loaded folder above it and open the folders down from there.
    // Loading is not a change of the rows themselves, so it is fine from a const look-up.
    auto* self = const_cast<LibraryModel*>(this);
    // Item 30 in folder 20 in folder 10, with only 10 loaded, gives chain [20]. Folder 10 is then
    // read, which loads 20, and 20 is read, which loads 30.
    QList<int> chain;
    int id = m_store->ParentOf(uniqueID);
    // The walk stops after 10000 steps, so parents that loop cannot keep it going.
    for (int guard = 0; id > 0 && !m_nodes.count(id) && guard < 10000; ++guard) {
        chain.prepend(id);
        id = m_store->ParentOf(id);
    }
    // Reaching id 0 or less means the top level was hit, and reading starts at the root.
    Node* node = id > 0 && m_nodes.count(id) ? m_nodes.at(id).get() : &self->m_root;
    self->fetch(node);
    for (int below : std::as_const(chain)) {
        auto found = m_nodes.find(below);
        if (found == m_nodes.end())
            return QModelIndex();
        self->fetch(found->second.get());
    }
    it = m_nodes.find(uniqueID);
    return it == m_nodes.end() ? QModelIndex() : indexOf(it->second.get());
}

int LibraryModel::idOf(const QModelIndex& index) const
{
    const Node* node = nodeOf(index);
    return node ? node->id : 0;
}

ItemKind LibraryModel::typeOf(const QModelIndex& index) const
{
    const Node* node = nodeOf(index);
    return node ? node->type : ItemKind::None;
}

int LibraryModel::parentIdOf(const QModelIndex& index) const
{
    const Node* node = nodeOf(index);
    return node ? node->parentId : -1;
}

QModelIndex LibraryModel::index(int row, int column, const QModelIndex& parent) const
{
    // The model has one column; any other column, or a negative row, gives an invalid index.
    if (column != 0 || row < 0)
        return QModelIndex();
    const Node* p = parent.isValid() ? nodeOf(parent) : &m_root;
    if (!p || row >= int(p->children.size()))
        return QModelIndex();
    return createIndex(row, column, p->children[size_t(row)]);
}

QModelIndex LibraryModel::parent(const QModelIndex& child) const
{
    const Node* node = nodeOf(child);
    if (!node || !node->parent || node->parent == &m_root)
        return QModelIndex();
    return indexOf(node->parent);
}

int LibraryModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    const Node* p = parent.isValid() ? nodeOf(parent) : &m_root;
    return p ? int(p->children.size()) : 0;
}

int LibraryModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant LibraryModel::data(const QModelIndex& index, int role) const
{
    const Node* node = nodeOf(index);
    if (!node)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return node->title;
    case Qt::DecorationRole:
        return PaneDelegate::TypeIcon(node->type);
    case UniqueIDRole:
        return node->id;
    case ItemTypeRole:
        return ItemTypeNumber(node->type);
    case PreviewTextRole:
        return node->preview;
    case ParentIDRole:
        return node->parentId;
    default:
        return QVariant();
    }
}

bool LibraryModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    Node* node = nodeOf(index);
    if (!node || role != Qt::EditRole || !m_store)
        return false;
    const QString title = value.toString();
    // An unchanged title sends nothing to the store and still reports success.
    if (title == node->title)
        return true;
    // Posted at once; the store's change notice re-sorts the level.
    m_store->SetItemTitle(ItemTable::Library, node->id, title);
    return true;
}

Qt::ItemFlags LibraryModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
           Qt::ItemIsDropEnabled;
}

QStringList LibraryModel::mimeTypes() const
{
    return {kMimeType};
}

QMimeData* LibraryModel::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    auto* mime = new QMimeData;
    // Only the first selected index is dragged.
    mime->setData(kMimeType, DragData('L', idOf(indexes.first())));
    return mime;
}

Qt::DropActions LibraryModel::supportedDragActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

Qt::DropActions LibraryModel::supportedDropActions() const
{
    // Drops accept a link as well, while drags offer only move and copy.
    return Qt::MoveAction | Qt::CopyAction | Qt::LinkAction;
}
