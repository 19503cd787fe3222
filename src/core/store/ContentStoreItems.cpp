// Item rows and operations of the content store, and the rendering through content styles.
#include "ContentStore.h"

#include "DatabaseSchema.h"
#include "DropText.h"
#include "Html.h"
#include "SafeHtml.h"
#include "TemplateRenderer.h"

#include <algorithm>
#include <optional>

namespace {

QString tableName(ItemTable table)
{
    return table == ItemTable::Library ? QStringLiteral("Library") : QStringLiteral("WorkPad");
}

// Column order of every item query: the shared columns, then those of the table.
QString itemColumns(ItemTable table, bool withContent)
{
    QString cols = QStringLiteral("UniqueID, ItemType, CreationDate, ModifiedDate, Title, ItemURL, "
                                  "SourceURL, %1, PreviewText, KeyWords, Categories, %2, "
                                  "AutoGeneratePreview, ShowIMGAsAnchor, ")
                       .arg(withContent ? QStringLiteral("HTMLContent, BlobContent")
                                        : QStringLiteral("NULL, NULL"),
                            withContent ? QStringLiteral("Comments, ThumbNail")
                                        : QStringLiteral("NULL, NULL"));
    cols += table == ItemTable::Library ? QStringLiteral("ParentID")
                                        : QStringLiteral("RecordOrder, LibraryID, IsModified");
    return cols;
}

// How a row whose ItemType this version does not know (a newer version wrote it) is read.
enum class UnknownType
{
    Refuse, // the read throws the error that names the row and the number
    List    // the row is listed with type None, so it can be seen and deleted; the log says why
};

ItemKind storedItemType(SqliteStatement& st, ItemTable table, int uniqueID, UnknownType unknown)
{
    if (st.isNull(1))
        return ItemKind::None;
    const qint64 number = st.columnInt(1);
    if (const std::optional<ItemKind> type = ItemTypeOfNumber(number))
        return *type;
    const QString source = QStringLiteral("%1 row %2").arg(tableName(table)).arg(uniqueID);
    if (unknown == UnknownType::Refuse)
        throw MarletError(UnknownItemTypeText(number, source));
    qWarning("%s", qUtf8Printable(UnknownItemTypeText(number, source)));
    return ItemKind::None;
}

// parseDates false leaves the two dates invalid: turning their text into local times costs more
// than the rest of the row, and a rendering needs them only where a template names them.
StoredItem readItem(SqliteStatement& st, ItemTable table, bool parseDates = true,
                    UnknownType unknown = UnknownType::List)
{
    StoredItem item;
    item.UniqueID = int(st.columnInt(0));
    item.ItemType = storedItemType(st, table, item.UniqueID, unknown);
    if (parseDates) {
        item.CreationDate = StoredFormats::parseStoredDateTime(st.columnText(2));
        item.ModifiedDate = StoredFormats::parseStoredDateTime(st.columnText(3));
    }
    item.Title = st.columnText(4);
    item.ItemURL = st.columnText(5);
    item.SourceURL = st.columnText(6);
    item.HTMLContent = st.columnText(7);
    item.BlobContent = st.columnBlob(8);
    item.PreviewText = st.columnText(9);
    item.KeyWords = st.columnText(10);
    item.Categories = st.columnText(11);
    item.Comments = st.columnText(12);
    item.ThumbNail = st.columnBlob(13);
    item.AutoGeneratePreview = int(st.columnInt(14));
    item.ShowIMGAsAnchor = int(st.columnInt(15));
    if (table == ItemTable::Library) {
        item.ParentID = st.isNull(16) ? -1 : int(st.columnInt(16));
    } else {
        item.RecordOrder = int(st.columnInt(16));
        item.LibraryID = st.isNull(17) ? -1 : int(st.columnInt(17));
        item.IsModified = int(st.columnInt(18));
    }
    return item;
}

// Binds the shared columns as ?1..?16 (after `offset` parameters) in the order of itemColumns().
// Every row written goes through here, so whatever door HTML comes in by (a drop, a paste, a
// package, a file, the command line, the editor) it is stored without active content.
void bindItem(SqliteStatement& st, const StoredItem& item, int offset = 0)
{
    st.bind(offset + 1, item.UniqueID)
        .bind(offset + 2, ItemTypeNumber(item.ItemType))
        .bind(offset + 3, StoredFormats::storedDateTime(item.CreationDate))
        .bind(offset + 4, StoredFormats::storedDateTime(item.ModifiedDate))
        .bind(offset + 5, item.Title)
        .bind(offset + 6, item.ItemURL)
        .bind(offset + 7, item.SourceURL)
        .bind(offset + 8, SafeHtml::RemoveActiveContent(item.HTMLContent))
        .bind(offset + 9, item.BlobContent)
        .bind(offset + 10, item.PreviewText)
        .bind(offset + 11, item.KeyWords)
        .bind(offset + 12, item.Categories)
        .bind(offset + 13, item.Comments)
        .bind(offset + 14, item.ThumbNail)
        .bind(offset + 15, item.AutoGeneratePreview)
        .bind(offset + 16, item.ShowIMGAsAnchor);
}

// Parameters of one WorkPad row: the shared columns, then RecordOrder, LibraryID, IsModified.
constexpr int kWorkPadParameters = 19;

const QString kEmptyPost = QStringLiteral("<DIV>&nbsp;</DIV>");

// True when a character that the plain text keeps is certainly visible: a character above the
// blank outside tags, other than the start of "&nbsp;". Tags are cut the way the plain-text
// conversion cuts them. A post of any length usually answers within its first few characters,
// so the full conversion runs only for posts that may be empty.
bool hasVisibleText(QStringView html)
{
    qsizetype pos = 0;
    const qsizetype n = html.size();
    while (pos < n) {
        const qsizetype gt = html.indexOf(QLatin1Char('>'), pos);
        const qsizetype lt = gt < 0 ? -1 : html.indexOf(QLatin1Char('<'), pos);
        const qsizetype keptEnd = (lt < 0 || lt > gt) ? n : lt;
        for (qsizetype i = pos; i < keptEnd; ++i) {
            const QChar c = html.at(i);
            if (c.unicode() <= 32)
                continue;
            if (c == QLatin1Char('&') && QStringView(html).mid(i, 6).compare(
                                             QLatin1String("&nbsp;"), Qt::CaseInsensitive) == 0) {
                i += 5;
                continue;
            }
            if (c == QLatin1Char('&'))
                return false; // an entity: leave the decision to the full conversion
            return true;
        }
        if (keptEnd == n)
            break;
        pos = gt + 1;
    }
    return false;
}

} // namespace

// ---- Rows ---------------------------------------------------------------------------------------

QList<StoredItem> ContentStore::LibraryItems(bool withContent)
{
    QList<StoredItem> result;
    auto st = m_db.prepare(QStringLiteral("SELECT %1 FROM Library ORDER BY UniqueID")
                               .arg(itemColumns(ItemTable::Library, withContent)));
    while (st.step())
        result.append(readItem(st, ItemTable::Library));
    return result;
}

QList<StoredItem> ContentStore::WorkPadItems(bool withContent)
{
    QList<StoredItem> result;
    auto st = m_db.prepare(QStringLiteral("SELECT %1 FROM WorkPad ORDER BY RecordOrder, UniqueID")
                               .arg(itemColumns(ItemTable::WorkPad, withContent)));
    while (st.step())
        result.append(readItem(st, ItemTable::WorkPad));
    return result;
}

QList<LibraryTreeRow> ContentStore::LibraryRowsBelow(const QList<int>& parentIDs,
                                                     LibraryOrphans orphans)
{
    QList<LibraryTreeRow> result;
    if (parentIDs.isEmpty())
        return result;
    const QString select =
        QStringLiteral(
            "SELECT %1, EXISTS(SELECT 1 FROM Library c WHERE c.ParentID = l.UniqueID AND "
            "c.UniqueID <> l.UniqueID) FROM Library l WHERE ")
            .arg(itemColumns(ItemTable::Library, false));
    auto readAll = [&](SqliteStatement& st) {
        while (st.step()) {
            LibraryTreeRow row;
            row.Item = readItem(st, ItemTable::Library);
            row.HasChildren = st.columnInt(17) != 0;
            result.append(std::move(row));
        }
    };
    // The folder list goes in bound as a JSON array, so the statement text never changes; both
    // statements are answered from the ParentID index, not by reading every row.
    QStringList ids;
    for (int id : parentIDs)
        ids << QString::number(id);
    auto below =
        m_db.prepare(select + QStringLiteral("l.ParentID IN (SELECT value FROM "
                                             "json_each(?1)) AND l.ParentID <> l.UniqueID"));
    below.bind(1, QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']'));
    readAll(below);
    if (orphans == LibraryOrphans::AtTopLevel && parentIDs.contains(-1)) {
        // Rows whose parent does not exist, and rows that are their own parent, are shown at
        // the top level rather than lost. The parents in use are found by jumping through the
        // ParentID index from one value to the next, so the cost follows the number of folders,
        // not of items; each is then looked up once.
        auto lost = m_db.prepare(
            QStringLiteral(
                "WITH RECURSIVE parents(id) AS (SELECT MIN(ParentID) FROM Library UNION ALL "
                "SELECT (SELECT MIN(ParentID) FROM Library WHERE ParentID > parents.id) FROM "
                "parents WHERE parents.id IS NOT NULL), cut(id, own) AS (SELECT parents.id, "
                "p.ParentID FROM parents LEFT JOIN Library p ON p.UniqueID = parents.id WHERE "
                "parents.id IS NOT NULL AND parents.id <> -1 AND (p.UniqueID IS NULL OR "
                "p.ParentID = p.UniqueID)) ") +
            select +
            QStringLiteral("l.ParentID IS NULL OR l.ParentID IN (SELECT id FROM cut WHERE own IS "
                           "NULL) OR l.UniqueID IN (SELECT id FROM cut WHERE own IS NOT NULL)"));
        readAll(lost);
    }
    std::sort(result.begin(), result.end(), [](const LibraryTreeRow& a, const LibraryTreeRow& b) {
        return a.Item.UniqueID < b.Item.UniqueID;
    });
    return result;
}

std::optional<StoredItem> ContentStore::Item(ItemTable table, int uniqueID)
{
    auto st = m_db.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE UniqueID = ?1")
                               .arg(itemColumns(table, true), tableName(table)));
    st.bind(1, uniqueID);
    if (!st.step())
        return std::nullopt;
    return readItem(st, table, true, UnknownType::Refuse);
}

bool ContentStore::IsEmpty(ItemTable table)
{
    auto st = m_db.prepare(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(tableName(table)));
    return !st.step();
}

int ContentStore::insertItem(ItemTable table, const StoredItem& item, qint64 recordOrder)
{
    const QString sql =
        table == ItemTable::Library
            ? QStringLiteral("INSERT INTO Library (%1) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
                             "?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)")
            : QStringLiteral("INSERT INTO WorkPad (%1) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
                             "?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19)");
    auto st = m_db.prepare(sql.arg(itemColumns(table, true)));
    bindItem(st, item);
    if (table == ItemTable::Library) {
        st.bind(17, item.ParentID);
    } else {
        st.bind(17, recordOrder).bind(18, item.LibraryID).bind(19, item.IsModified);
    }
    st.exec();
    return item.UniqueID;
}

StoredItem ContentStore::newItemRow(const NewItemValues& values, int uniqueID)
{
    StoredItem item;
    // The identifier is drawn (and committed) before the row's own transaction, so a cancelled
    // row leaves a gap and the number is never handed out again.
    item.UniqueID = uniqueID != 0 ? uniqueID : NextUniqueID();
    const QDateTime now = QDateTime::currentDateTime();
    item.CreationDate = values.CreationDate.isValid() ? values.CreationDate : now;
    item.ModifiedDate = now;
    item.ShowIMGAsAnchor = m_options.ImgDropResponse == 1 ? 1 : 0;
    item.AutoGeneratePreview = m_options.RegeneratePreviewOnEdit ? 1 : 0;
    item.ItemType = values.ItemType;
    item.Title = values.Title;
    item.ItemURL = values.ItemURL;
    item.SourceURL = values.SourceURL;
    item.PreviewText = values.PreviewText;
    item.HTMLContent = values.HTMLContent;
    item.KeyWords = values.KeyWords;
    item.Categories = values.Categories;
    item.Comments = values.Comments;
    return item;
}

void ContentStore::UpdateItem(ItemTable table, const StoredItem& item)
{
    requireWritable();
    StoredItem row = item;
    row.ModifiedDate = QDateTime::currentDateTime();
    QString sql =
        QStringLiteral(
            "UPDATE %1 SET ItemType = ?2, CreationDate = ?3, ModifiedDate = ?4, Title = ?5, "
            "ItemURL = ?6, SourceURL = ?7, HTMLContent = ?8, BlobContent = ?9, PreviewText = ?10, "
            "KeyWords = ?11, Categories = ?12, Comments = ?13, ThumbNail = ?14, "
            "AutoGeneratePreview = ?15, ShowIMGAsAnchor = ?16%2 WHERE UniqueID = ?1")
            .arg(tableName(table),
                 table == ItemTable::WorkPad ? QStringLiteral(", IsModified = 1") : QString());
    auto st = m_db.prepare(sql);
    bindItem(st, row);
    st.exec();
    if (m_db.changes() == 0)
        throw MarletError(
            QStringLiteral("There is no %1 item %2.").arg(tableName(table)).arg(item.UniqueID));
    notify(table);
}

void ContentStore::SetItemTitle(ItemTable table, int uniqueID, const QString& title)
{
    requireWritable();
    auto st = m_db.prepare(
        QStringLiteral("UPDATE %1 SET Title = ?2, ModifiedDate = ?3%2 WHERE UniqueID = ?1")
            .arg(tableName(table),
                 table == ItemTable::WorkPad ? QStringLiteral(", IsModified = 1") : QString()));
    st.bind(1, uniqueID)
        .bind(2, title)
        .bind(3, StoredFormats::storedDateTime(QDateTime::currentDateTime()));
    st.exec();
    if (m_db.changes() == 0)
        throw MarletError(
            QStringLiteral("There is no %1 item %2.").arg(tableName(table)).arg(uniqueID));
    notify(table);
}

// ---- Library ------------------------------------------------------------------------------------

int ContentStore::ParentOf(int uniqueID)
{
    auto st = m_db.prepare(QStringLiteral("SELECT ParentID FROM Library WHERE UniqueID = ?1"));
    st.bind(1, uniqueID);
    return st.step() && !st.isNull(0) ? int(st.columnInt(0)) : -1;
}

namespace {
void requireFolder(ContentStore& store, int folderID)
{
    if (folderID == -1)
        return;
    if (!store.Item(ItemTable::Library, folderID))
        throw MarletError(QStringLiteral("There is no Library item %1.").arg(folderID));
}
} // namespace

int ContentStore::AddFolder(int parentID, const QString& title)
{
    requireWritable();
    requireFolder(*this, parentID);
    NewItemValues values;
    values.ItemType = ItemKind::Folder;
    values.Title = title;
    StoredItem row = newItemRow(values);
    row.ParentID = parentID;
    insertItem(ItemTable::Library, row);
    Q_EMIT libraryChanged();
    return row.UniqueID;
}

void ContentStore::uploadFileList(const QStringList& fileNames)
{
    if (!m_ui)
        return;
    for (const QString& name : fileNames)
        m_ui->uploadFile(name);
}

int ContentStore::AddLibraryItem(int folderID, const NewItemValues& values)
{
    requireWritable();
    if (values.ItemType == ItemKind::EmbeddedFile) {
        uploadFileList(values.FileNames);
        return 0;
    }
    requireFolder(*this, folderID);
    StoredItem row = newItemRow(values);
    row.ParentID = folderID;
    insertItem(ItemTable::Library, row);
    Q_EMIT libraryChanged();
    return row.UniqueID;
}

void ContentStore::DeleteLibraryItem(int uniqueID)
{
    requireWritable();
    {
        SqliteTransaction transaction(m_db);
        auto st = m_db.prepare(QStringLiteral(
            "WITH RECURSIVE below(id) AS (SELECT ?1 UNION SELECT l.UniqueID FROM Library l "
            "JOIN below ON l.ParentID = below.id) "
            "DELETE FROM Library WHERE UniqueID IN (SELECT id FROM below)"));
        st.bind(1, uniqueID).exec();
        transaction.commit();
    }
    Q_EMIT libraryChanged();
}

void ContentStore::MoveLibraryItem(int uniqueID, int newParentID)
{
    requireWritable();
    if (!Item(ItemTable::Library, uniqueID))
        throw MarletError(QStringLiteral("There is no Library item %1.").arg(uniqueID));
    requireFolder(*this, newParentID);
    if (newParentID != -1) {
        // Walk up from the new parent: reaching the moved row would make a cycle.
        int id = newParentID;
        for (int guard = 0; id != -1 && guard < 100000; ++guard) {
            if (id == uniqueID)
                throw MarletError(QStringLiteral("A folder cannot be moved into itself."));
            id = ParentOf(id);
        }
    }
    auto st = m_db.prepare(
        QStringLiteral("UPDATE Library SET ParentID = ?2, ModifiedDate = ?3 WHERE UniqueID = ?1"));
    st.bind(1, uniqueID)
        .bind(2, newParentID)
        .bind(3, StoredFormats::storedDateTime(QDateTime::currentDateTime()))
        .exec();
    Q_EMIT libraryChanged();
}

// ---- WorkPad ------------------------------------------------------------------------------------
//
// RecordOrder is the row's position, 1 = first, without gaps after every operation: other
// programs reading the file rely on it. Moves, inserts and deletes renumber the rows between the
// old and the new place with one statement each.

int ContentStore::LastRecordOrder()
{
    auto st = m_db.prepare(QStringLiteral("SELECT COALESCE(MAX(RecordOrder), 0) FROM WorkPad"));
    st.step();
    return int(st.columnInt(0));
}

int ContentStore::RecordOrderOf(int uniqueID)
{
    auto st = m_db.prepare(QStringLiteral("SELECT RecordOrder FROM WorkPad WHERE UniqueID = ?1"));
    st.bind(1, uniqueID);
    return st.step() ? int(st.columnInt(0)) : 0;
}

void ContentStore::openGap(int position)
{
    auto st = m_db.prepare(
        QStringLiteral("UPDATE WorkPad SET RecordOrder = RecordOrder + 1 WHERE RecordOrder >= ?1"));
    st.bind(1, position).exec();
}

void ContentStore::MoveWorkPadItem(int uniqueID, int position)
{
    requireWritable();
    {
        SqliteTransaction transaction(m_db);
        const int c = uniqueID == -1 ? 0 : RecordOrderOf(uniqueID);
        const int last = LastRecordOrder();
        if (position < 1 || position > last)
            position = c == 0 ? last + 1 : last;
        // Renumbering moves positions only: the rows are not edited, so their ModifiedDate and
        // IsModified stay as they are. Closing the old place and opening the new one are folded
        // into one statement over the rows between the two places; the result is the same as
        // shifting everything after the old place down and everything from the new place up.
        if (c == 0) {
            openGap(position);
        } else if (c != position) {
            // A shift over most of the list reads the table in storage order: walking the
            // RecordOrder index while the statement rewrites it costs a quarter more.
            const bool wide = std::abs(c - position) > last / 4;
            auto st = m_db.prepare(
                QStringLiteral("UPDATE WorkPad%1 SET RecordOrder = RecordOrder %2 1 WHERE %3")
                    .arg(wide ? QStringLiteral(" NOT INDEXED") : QString(),
                         c < position ? QStringLiteral("-") : QStringLiteral("+"),
                         c < position ? QStringLiteral("RecordOrder > ?1 AND RecordOrder <= ?2")
                                      : QStringLiteral("RecordOrder >= ?2 AND RecordOrder < ?1")));
            st.bind(1, c).bind(2, position).exec();
            auto place = m_db.prepare(
                QStringLiteral("UPDATE WorkPad SET RecordOrder = ?2 WHERE UniqueID = ?1"));
            place.bind(1, uniqueID).bind(2, position).exec();
        }
        transaction.commit();
    }
    Q_EMIT workPadChanged();
}

// Stores a new WorkPad row at a 1-based position (appended when the position is 0 or past
// the end) and announces the change.
int ContentStore::insertWorkPadRow(const StoredItem& row, int position)
{
    {
        SqliteTransaction transaction(m_db);
        int order = LastRecordOrder() + 1;
        if (position > 0 && order >= position) {
            openGap(position);
            order = position;
        }
        insertItem(ItemTable::WorkPad, row, order);
        transaction.commit();
    }
    Q_EMIT workPadChanged();
    return row.UniqueID;
}

int ContentStore::AddWorkPadItem(int libraryID, int position, const NewItemValues& values)
{
    requireWritable();
    if (values.ItemType == ItemKind::EmbeddedFile) {
        uploadFileList(values.FileNames);
        return 0;
    }
    StoredItem row = newItemRow(values);
    row.LibraryID = libraryID;
    row.IsModified = libraryID == -1 ? 1 : 0;
    return insertWorkPadRow(row, position);
}

QList<int> ContentStore::AppendWorkPadItems(const QList<NewItemValues>& values)
{
    requireWritable();
    QList<int> ids;
    QList<StoredItem> rows;
    const auto stored = std::count_if(values.cbegin(), values.cend(), [](const NewItemValues& v) {
        return v.ItemType != ItemKind::EmbeddedFile;
    });
    int nextID = stored > 0 ? m_autoNum.NextUniqueIDs(int(stored)) : 0;
    for (const NewItemValues& v : values) {
        if (v.ItemType == ItemKind::EmbeddedFile) {
            uploadFileList(v.FileNames);
            ids.append(0);
            continue;
        }
        StoredItem row = newItemRow(v, nextID++);
        row.LibraryID = -1;
        row.IsModified = 1;
        ids.append(row.UniqueID);
        rows.append(std::move(row));
    }
    if (rows.isEmpty())
        return ids;
    {
        SqliteTransaction transaction(m_db);
        qint64 key = LastRecordOrder() + 1;
        // Many rows per statement: the search index's triggers then run inside one statement,
        // and the index writes its new words once per statement instead of once per row.
        constexpr qsizetype kRowsPerStatement = 200;
        const QString columns = itemColumns(ItemTable::WorkPad, true);
        for (qsizetype start = 0; start < rows.size(); start += kRowsPerStatement) {
            const qsizetype n = std::min(kRowsPerStatement, rows.size() - start);
            QString sql = QStringLiteral("INSERT INTO WorkPad (%1) VALUES ").arg(columns);
            const QString tuple =
                QStringLiteral("(?%1)").arg(QStringLiteral(", ?").repeated(kWorkPadParameters - 1));
            for (qsizetype k = 0; k < n; ++k)
                sql += (k == 0 ? QString() : QStringLiteral(", ")) + tuple;
            auto st = m_db.prepare(sql);
            for (qsizetype k = 0; k < n; ++k) {
                const StoredItem& row = rows.at(start + k);
                const int offset = int(k) * kWorkPadParameters;
                bindItem(st, row, offset);
                st.bind(offset + 17, key)
                    .bind(offset + 18, row.LibraryID)
                    .bind(offset + 19, row.IsModified);
                ++key;
            }
            st.exec();
        }
        transaction.commit();
    }
    Q_EMIT workPadChanged();
    return ids;
}

int ContentStore::DeleteWorkPadItem(int uniqueID)
{
    requireWritable();
    int nextID = 0;
    {
        SqliteTransaction transaction(m_db);
        const int n = RecordOrderOf(uniqueID);
        if (n == 0)
            return 0;
        auto del = m_db.prepare(QStringLiteral("DELETE FROM WorkPad WHERE UniqueID = ?1"));
        del.bind(1, uniqueID).exec();
        auto close = m_db.prepare(QStringLiteral(
            "UPDATE WorkPad SET RecordOrder = RecordOrder - 1 WHERE RecordOrder > ?1"));
        close.bind(1, n).exec();
        // The row now at the n-th position, or the last row when fewer remain.
        auto next =
            m_db.prepare(QStringLiteral("SELECT UniqueID FROM WorkPad ORDER BY "
                                        "(RecordOrder = ?1) DESC, RecordOrder DESC LIMIT 1"));
        next.bind(1, n);
        nextID = next.step() ? int(next.columnInt(0)) : 0;
        transaction.commit();
    }
    Q_EMIT workPadChanged();
    return nextID;
}

void ContentStore::ClearWorkPad()
{
    requireWritable();
    m_db.exec(QStringLiteral("DELETE FROM WorkPad"));
    Q_EMIT workPadChanged();
}

// ---- Copies and editing -------------------------------------------------------------------------

namespace {
void copyItemFields(const StoredItem& source, StoredItem& target)
{
    target.CreationDate = source.CreationDate;
    target.ModifiedDate = QDateTime::currentDateTime();
    target.ItemType = source.ItemType;
    target.Title = source.Title;
    target.ItemURL = source.ItemURL;
    target.SourceURL = source.SourceURL;
    target.HTMLContent = source.HTMLContent;
    target.BlobContent = source.BlobContent;
    target.PreviewText = source.PreviewText;
    target.KeyWords = source.KeyWords;
    target.Categories = source.Categories;
    target.Comments = source.Comments;
    target.ThumbNail = source.ThumbNail;
    target.AutoGeneratePreview = source.AutoGeneratePreview;
    target.ShowIMGAsAnchor = source.ShowIMGAsAnchor;
}
} // namespace

int ContentStore::CopyToWorkPad(ItemTable source, int uniqueID, int position)
{
    if (source == ItemTable::WorkPad)
        throw MarletError(QStringLiteral("Source and Dest Dataset are the same."));
    const auto item = Item(source, uniqueID);
    if (!item)
        return 0;
    if (item->ItemType == ItemKind::Folder)
        throw MarletError(QStringLiteral("Copying Folders not yet supported."));
    StoredItem row;
    row.UniqueID = NextUniqueID();
    copyItemFields(*item, row);
    row.LibraryID = source == ItemTable::Library ? item->UniqueID : item->LibraryID;
    row.IsModified = row.LibraryID == -1 ? 1 : 0;
    return insertWorkPadRow(row, position);
}

int ContentStore::CopyToLibrary(ItemTable source, int uniqueID, int folderID)
{
    if (source == ItemTable::Library)
        throw MarletError(QStringLiteral("Source and Dest Dataset are the same."));
    if (folderID == -1)
        throw MarletError(QStringLiteral("Unable to copy to root."));
    const auto item = Item(source, uniqueID);
    if (!item)
        return 0;
    if (item->ItemType == ItemKind::Folder)
        throw MarletError(QStringLiteral("Copying Folders not yet supported."));
    requireFolder(*this, folderID);
    StoredItem row;
    row.UniqueID = NextUniqueID();
    copyItemFields(*item, row);
    row.ParentID = folderID;
    insertItem(ItemTable::Library, row);
    Q_EMIT libraryChanged();
    return row.UniqueID;
}

bool ContentStore::SaveEditedContent(ItemTable table, int uniqueID, const QString& title,
                                     const QString& html)
{
    // Re-read: the editor may have run for a while, and only these columns change.
    auto row = Item(table, uniqueID);
    if (!row)
        return false;
    row->Title = title;
    row->HTMLContent = SafeHtml::RemoveActiveContent(html);
    if (row->AutoGeneratePreview == 1)
        // Read as characters: a pasted "&amp;" is shown as "&".
        row->PreviewText = DropText::PreviewOfHTML(row->HTMLContent, false).Preview;
    UpdateItem(table, *row);
    return true;
}

// ---- Rendering ----------------------------------------------------------------------------------

QString ContentStore::columnText(const StoredItem& item, ItemTable table, const QString& name,
                                 bool* found)
{
    *found = true;
    auto is = [&](const char* column) {
        return name.compare(QLatin1String(column), Qt::CaseInsensitive) == 0;
    };
    if (is("UniqueID"))
        return QString::number(item.UniqueID);
    if (is("ItemType"))
        return QString::number(ItemTypeNumber(item.ItemType));
    if (is("CreationDate"))
        return StoredFormats::formatDateTime(item.CreationDate);
    if (is("ModifiedDate"))
        return StoredFormats::formatDateTime(item.ModifiedDate);
    if (is("Title"))
        return item.Title;
    if (is("ItemURL"))
        return item.ItemURL;
    if (is("SourceURL"))
        return item.SourceURL;
    if (is("HTMLContent"))
        return item.HTMLContent;
    if (is("PreviewText"))
        return item.PreviewText;
    if (is("KeyWords"))
        return item.KeyWords;
    if (is("Categories"))
        return item.Categories;
    if (is("Comments"))
        return item.Comments;
    if (is("BlobContent") || is("ThumbNail"))
        return QString(); // binary columns have no text
    if (is("AutoGeneratePreview"))
        return QString::number(item.AutoGeneratePreview);
    if (is("ShowIMGAsAnchor"))
        return QString::number(item.ShowIMGAsAnchor);
    if (table == ItemTable::Library && is("ParentID"))
        return QString::number(item.ParentID);
    if (table == ItemTable::WorkPad) {
        if (is("RecordOrder"))
            return QString::number(item.RecordOrder);
        if (is("LibraryID"))
            return QString::number(item.LibraryID);
        if (is("IsModified"))
            return QString::number(item.IsModified);
    }
    *found = false;
    return QString();
}

QString ContentStore::renderItem(ItemTable table, const StoredItem& item, const ContentStyle& style,
                                 const QString& templateText, bool preview,
                                 const StoredDates* storedDates)
{
    auto value = [&](const QString& name) {
        if (storedDates) {
            const bool created =
                name.compare(QLatin1String("CreationDate"), Qt::CaseInsensitive) == 0;
            if (created || name.compare(QLatin1String("ModifiedDate"), Qt::CaseInsensitive) == 0)
                return StoredFormats::formatDateTime(StoredFormats::parseStoredDateTime(
                    created ? storedDates->Created : storedDates->Modified));
        }
        bool found = false;
        return columnText(item, table, name, &found);
    };
    auto plain = [&](const QString& text) {
        return TemplateRenderer::render(text, [&](const QString& name, bool hasParams) {
            return hasParams ? QString() : value(name);
        });
    };
    return TemplateRenderer::render(templateText, [&](const QString& name, bool hasParams) {
        auto is = [&](const char* tag) {
            return name.compare(QLatin1String(tag), Qt::CaseInsensitive) == 0;
        };
        if (is("HTMLContent")) {
            switch (item.ItemType) {
            case ItemKind::Hyperlink:
                return Html::FormatTitleLink(item.Title, item.ItemURL, true);
            case ItemKind::EmbeddedFile:
                return QStringLiteral("Embedded File");
            case ItemKind::ImageLink:
                if (item.ShowIMGAsAnchor == 1)
                    return Html::FormatTitleLink(item.Title, item.ItemURL, true);
                return Html::FormatImage(item.Title, item.ItemURL, false, true);
            default:
                return Html::ExtractBody(item.HTMLContent);
            }
        }
        if (is("SourceURL")) {
            if (item.SourceURL.isEmpty())
                return QString();
            return plain(preview ? style.HTMLPrvSourceURL : style.HTMLItemTplSrcURL);
        }
        if (is("ItemURL")) {
            if (item.ItemURL.isEmpty())
                return QString();
            return plain(preview ? style.HTMLPrvItemURL : style.HTMLItemTplItemURL);
        }
        if (is("Comments"))
            return Html::TextToHTML(Html::ExtractBody(item.Comments));
        if (is("ItemType"))
            return ItemTypeName(item.ItemType);
        if (is("ThumbNail"))
            return QStringLiteral("Thumbnail not yet supported.");
        if (hasParams)
            return QString();
        return value(name);
    });
}

RenderedPost ContentStore::RenderWorkPad()
{
    // Reads only. Each row is rendered as it is read and its content dropped, and the post is
    // put together once its size is known, so that a large WorkPad is neither held twice nor
    // copied again and again while it grows.
    RenderedPost post;
    const ContentStyle style = CurrentStyle();
    const QString& separator = style.HTMLItemSep;
    QList<QString> parts;
    qsizetype size = 0;
    bool first = true;
    auto st = m_db.prepare(QStringLiteral("SELECT %1 FROM WorkPad ORDER BY RecordOrder, UniqueID")
                               .arg(itemColumns(ItemTable::WorkPad, true)));
    while (st.step()) {
        StoredItem item = readItem(st, ItemTable::WorkPad, false);
        if (first)
            post.Title = item.Title;
        first = false;
        if (item.ItemType == ItemKind::None || item.ItemType == ItemKind::Folder)
            continue;
        const StoredDates dates{st.columnText(2), st.columnText(3)};
        QString rendered =
            renderItem(ItemTable::WorkPad, item, style, style.HTMLItemTemplate, false, &dates);
        if (rendered.isEmpty())
            continue;
        size += rendered.size() + separator.size();
        parts.append(std::move(rendered));
    }
    QString& html = post.HTML;
    html.reserve(style.HTMLHeader.size() + size + style.HTMLFooter.size());
    html += style.HTMLHeader;
    const qsizetype bodyStart = html.size();
    for (const QString& part : std::as_const(parts)) {
        if (html.size() > bodyStart)
            html += separator;
        html += part;
    }
    parts.clear();
    const QStringView body = QStringView(html).mid(bodyStart);
    if (!hasVisibleText(body)) {
        const QString bodyText = body.toString();
        if (Html::HTMLToText(bodyText).isEmpty() &&
            !bodyText.toUpper().contains(QLatin1String("<IMG"))) {
            html.truncate(bodyStart);
            html += kEmptyPost;
        }
    }
    html += DatabaseSchema::RenderFooter(style);
    return post;
}

QString ContentStore::RenderLibraryPreviewOf(int uniqueID)
{
    const auto item = Item(ItemTable::Library, uniqueID);
    if (!item)
        return QString();
    const ContentStyle style = CurrentStyle();
    return style.HTMLPrvHead +
           renderItem(ItemTable::Library, *item, style, style.HTMLPrvRow, true) + style.HTMLPrvFoot;
}

void ContentStore::restoreItems(ItemTable table, const QList<StoredItem>& rows)
{
    requireWritable();
    if (rows.isEmpty())
        return;
    {
        SqliteTransaction transaction(m_db);
        for (const StoredItem& row : rows) {
            if (Item(table, row.UniqueID))
                throw MarletError(QStringLiteral("The %1 item %2 exists already.")
                                      .arg(tableName(table))
                                      .arg(row.UniqueID));
            if (table == ItemTable::Library) {
                insertItem(table, row);
                continue;
            }
            int order = LastRecordOrder() + 1;
            if (row.RecordOrder > 0 && row.RecordOrder < order) {
                openGap(row.RecordOrder);
                order = row.RecordOrder;
            }
            insertItem(table, row, order);
        }
        transaction.commit();
    }
    notify(table);
}
