#pragma once

#include "AppFolders.h"
#include "IdSequence.h"
#include "SqliteDatabase.h"
#include "StoredItem.h"
#include "UserInterface.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// One row of the Library tree: the row without its content, and whether rows lie below it.
struct LibraryTreeRow
{
    StoredItem Item;
    bool HasChildren = false;
};

// Whether the top level of the Library tree takes the rows whose folder does not exist. Finding
// them reads the row of every folder in use, which costs a large Library some milliseconds.
enum class LibraryOrphans
{
    AtTopLevel,
    LeftOut
};

class PasswordKeeper;

// The rendered WorkPad: the post's title and its HTML document.
struct RenderedPost
{
    QString Title;
    QString HTML;
};

// The content store: the database, the item operations on ids and values, the content style
// renderers, the current content style and the four options. It opens no window and keeps no
// current row: the views' selections are the program's current rows. main() creates one (in the
// order store, package intake, OpenDatabase, blog client, LoadSettings); marlet-cli and tests
// own their own. Every change is written to the database before the call returns; operations
// that touch several rows run in one transaction.
class ContentStore : public QObject
{
    Q_OBJECT

public:
    explicit ContentStore(const AppFolders::DataPaths& paths, UserInterface* ui = nullptr,
                          QObject* parent = nullptr);
    ~ContentStore() override;

    const AppFolders::DataPaths& paths() const { return m_paths; }
    UserInterface* ui() const { return m_ui; }
    void setUserInterface(UserInterface* ui) { m_ui = ui; }
    SqliteDatabase& database() { return m_db; }
    IdSequence& autoNum() { return m_autoNum; }
    int NextUniqueID()
    {
        requireWritable();
        return m_autoNum.NextUniqueID();
    }

    // ---- Start-up and settings --------------------------------------------------------------
    // Creates the data folder, creates or upgrades the schema, opens the tables and adds the
    // first folder "New Folder" to an empty Library. Errors reach the caller.
    void OpenDatabase();
    void CloseDatabase();
    // Moves a database that cannot be opened (and its journal files) aside, beside it under a
    // name with ".damaged-" and the time, so that a fresh one can be made; nothing is deleted.
    // Returns the new path of the database file; throws MarletError when it cannot be moved.
    static QString MoveDatabaseAside(const AppFolders::DataPaths& paths);
    bool isOpen() const { return m_db.isOpen(); }
    // Follows writes of other processes (the CLI, a second writer): when another connection
    // committed since the last call, announces every table as changed so that the views
    // re-read, and returns true. Cheap enough for a timer (one pragma read).
    bool FollowOtherWriters();
    // A database with an item, style or numbering table of a version this program does not know
    // (a newer one wrote it) is opened read-only: it is read where its columns allow, nothing in
    // it is created or changed, every change is refused with the reason (ReadOnlyNote, also
    // given as a notice when it is opened).
    bool Writable() const { return m_readOnlyNote.isEmpty(); }
    QString ReadOnlyNote() const { return m_readOnlyNote; }
    // Table name -> version ("1.1"), for the six tables.
    QList<QPair<QString, QString>> TableVersions();

    // Reads the current style id and the four options from AppIniFile.
    void LoadSettings();
    // Writes the four options (after the configuration dialog ended with OK).
    void SaveOptions();
    // Writes the current style id.
    void SaveCurrentStyle();
    const RenderOptions& options() const { return m_options; }
    void setOptions(const RenderOptions& options) { m_options = options; }

    // ---- Item rows ----------------------------------------------------------------------------
    // withContent false leaves HTMLContent, Comments, BlobContent and ThumbNail empty.
    QList<StoredItem> LibraryItems(bool withContent = false);
    QList<StoredItem> WorkPadItems(bool withContent = false); // in RecordOrder order
    // The Library rows directly below the given folders, for a tree that loads a folder when it
    // is opened. -1 stands for the top level, which also takes every row whose parent does not
    // exist, so such a row is not lost, unless they are left out. UniqueID order.
    QList<LibraryTreeRow> LibraryRowsBelow(const QList<int>& parentIDs,
                                           LibraryOrphans orphans = LibraryOrphans::AtTopLevel);
    // A row whose item type this version does not know (written by a newer one) is listed by
    // the reads above with type None; reading it alone throws an error that says so.
    std::optional<StoredItem> Item(ItemTable table, int uniqueID);
    bool IsEmpty(ItemTable table);

    // Saves an edited row (the before-post rules: ModifiedDate := now; a WorkPad row becomes
    // IsModified 1). Every column of the record is written.
    void UpdateItem(ItemTable table, const StoredItem& item);
    // Renames a row in place (tree and list editing).
    void SetItemTitle(ItemTable table, int uniqueID, const QString& title);
    // Saves what the HTML editor returned for a row: title and content, and the preview text
    // again when the row generates it. False when the row no longer exists.
    bool SaveEditedContent(ItemTable table, int uniqueID, const QString& title,
                           const QString& html);

    // ---- Library --------------------------------------------------------------------------------
    // Return the new row's UniqueID.
    int AddFolder(int parentID, const QString& title);
    // A type-2 item stores nothing (returns 0): each file of its content is offered for upload
    // through the user interface, which does so after this call returned.
    int AddLibraryItem(int folderID, const NewItemValues& values);
    // Deletes a row and, for a folder, every row below it; one transaction.
    void DeleteLibraryItem(int uniqueID);
    // Moves a row under another folder (-1: top level); refuses to move a folder into itself or
    // below itself.
    void MoveLibraryItem(int uniqueID, int newParentID);
    // The ParentID of a Library row (-1 also when there is no such row).
    int ParentOf(int uniqueID);

    // ---- WorkPad --------------------------------------------------------------------------------
    // Positions are 1-based and without gaps (RecordOrder as the store hands it out).
    // position below 1 or beyond the end appends. Returns the new row's UniqueID (0 for type 2).
    int AddWorkPadItem(int libraryID, int position, const NewItemValues& values);
    // New rows (LibraryID -1) at the end of the WorkPad in the given order, in one transaction
    // and far faster than one AddWorkPadItem each; the UniqueIDs in the same order (0 for a
    // type-2 value, whose files are offered for upload as AddWorkPadItem does).
    QList<int> AppendWorkPadItems(const QList<NewItemValues>& values);
    // The row ends at the position (below 1 or past the end: the last position); an id that
    // names no WorkPad row changes nothing.
    void MoveWorkPadItem(int uniqueID, int position);
    // Deletes a WorkPad row and closes the gap. Returns the row now at its position (or the
    // last row), 0 when the WorkPad is empty or there was no such row.
    int DeleteWorkPadItem(int uniqueID);
    void ClearWorkPad();
    // The number of WorkPad rows: the last position.
    int LastRecordOrder();
    // The position of a row; 0 when no WorkPad row has that id.
    int RecordOrderOf(int uniqueID);

    // ---- Copies and editing ---------------------------------------------------------------------
    // Copy one row of source; return the new UniqueID (0 when there is no such row). A folder
    // is refused with an error.
    int CopyToWorkPad(ItemTable source, int uniqueID, int position);
    int CopyToLibrary(ItemTable source, int uniqueID, int folderID);
    // Puts deleted rows back as they were read (UniqueID, dates, every column), for undo:
    // Library rows in the order given (parents first), WorkPad rows each at its RecordOrder
    // position (appended past the end). One transaction; a row whose UniqueID is in use again
    // is refused with an error and nothing is restored.
    void restoreItems(ItemTable table, const QList<StoredItem>& rows);

    // ---- Content styles ----------------------------------------------------------------------
    QList<ContentStyle> Styles(); // UniqueID order
    std::optional<ContentStyle> Style(int uniqueID);
    ContentStyle CurrentStyle();
    int CurrentStyleID() const { return m_currentStyleID; }
    // Makes a style current; an unknown id leaves the first style current.
    void SetCurrentStyleID(int uniqueID);
    // A new style with its defaults and a fresh UniqueID, inserted; returns it.
    ContentStyle AddStyle();
    void UpdateStyle(const ContentStyle& style);
    void DeleteStyle(int uniqueID);
    // Keeps the current style valid after styles were edited (a deleted current style leaves
    // the first one current).
    void EnsureCurrentStyle() { ensureCurrentStyle(); }

    RenderedPost RenderWorkPad();
    // HTMLPrvHead + the preview row of a Library item + HTMLPrvFoot.
    QString RenderLibraryPreviewOf(int uniqueID);

    // ---- Publishers ---------------------------------------------------------------------------
    // A Publishers table of a version this program does not know (written by a newer one) is
    // used as it is and never changed: its rows can be read while it has the columns known
    // here, and every change is refused with an error that says why.
    bool PublishersWritable() const { return m_publishersNote.isEmpty() && Writable(); }
    QList<PublisherRecord> Publishers(); // UniqueID order
    std::optional<PublisherRecord> Publisher(int uniqueID);
    // Inserts with a fresh UniqueID (the record's is ignored); returns it.
    int InsertPublisher(const PublisherRecord& publisher);
    void UpdatePublisher(const PublisherRecord& publisher);
    void DeletePublisher(int uniqueID);
    // How a publisher is reached (table PublisherServices, ContentStorePublishers.cpp): none
    // stored means XML-RPC through the row's own columns. Never holds a secret.
    std::optional<PublisherService> PublisherServiceOf(int uniqueID);
    void SetPublisherService(const PublisherService& service);
    // Publisher passwords kept outside the table (not owned); nullptr: the PWD column only.
    void SetPasswordKeeper(PasswordKeeper* keeper) { m_passwordKeeper = keeper; }
    PasswordKeeper* passwordKeeper() const { return m_passwordKeeper; }
    // Empties a publisher's PWD column while it still holds `password`; true when it did.
    bool ClearStoredPassword(int uniqueID, const QString& password);
    int CurrentPublisherID() const { return m_currentPublisherID; }
    void SetCurrentPublisherID(int uniqueID) { m_currentPublisherID = uniqueID; }

    // ---- Categories -----------------------------------------------------------------------------
    QStringList ItemCategories(); // in stored order
    void AddItemCategory(const QString& title);
    void DeleteItemCategory(const QString& title);
    void SetItemCategories(const QStringList& titles);

    // ---- Search ------------------------------------------------------------------------------
    // UniqueIDs of the rows whose chosen fields hold the words (the search page's rule); an empty
    // text or no field gives every row. Library rows in UniqueID order, WorkPad in RecordOrder.
    QList<int> SearchItems(ItemTable table, const QString& text, const QStringList& fields);

Q_SIGNALS:
    // Emitted after rows of a table changed (panes re-read).
    void libraryChanged();
    void workPadChanged();
    void stylesChanged();
    void publishersChanged();

private:
    void notify(ItemTable table);
    // recordOrder: the RecordOrder of a WorkPad row.
    int insertItem(ItemTable table, const StoredItem& item, qint64 recordOrder = 0);
    void openGap(int position);
    int insertWorkPadRow(const StoredItem& row, int position);
    void ensureCurrentStyle();
    // The stored text of a row's two dates, for a row read without turning them into times.
    struct StoredDates
    {
        QString Created;
        QString Modified;
    };
    QString renderItem(ItemTable table, const StoredItem& item, const ContentStyle& style,
                       const QString& templateText, bool preview,
                       const StoredDates* storedDates = nullptr);
    static QString columnText(const StoredItem& item, ItemTable table, const QString& name,
                              bool* found);
    void uploadFileList(const QStringList& fileNames);
    void requirePublishersWritable() const;
    void requireWritable() const;
    template <typename F> auto readPublishers(F read) -> decltype(read());
    // uniqueID 0: a number is drawn.
    StoredItem newItemRow(const NewItemValues& values, int uniqueID = 0);

    AppFolders::DataPaths m_paths;
    UserInterface* m_ui;
    SqliteDatabase m_db;
    IdSequence m_autoNum;
    RenderOptions m_options;
    int m_currentStyleID = 0;
    qint64 m_dataVersion = -1;
    int m_currentPublisherID = 0;
    // Why the Publishers table is read-only; empty when it is of the version known here.
    QString m_publishersNote;
    // Why the whole database is read-only; empty when it is not.
    QString m_readOnlyNote;
    PasswordKeeper* m_passwordKeeper = nullptr;
};
