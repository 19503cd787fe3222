#pragma once

#include "SQLiteDatabase.h"
#include "TMarletItem.h"
#include "TMarletUserInterface.h"
#include "UnitFunc_nvAppPath.h"
#include "uclass_nvSQLite.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class TMarletPasswordKeeper;

// The rendered WorkPad: the post's title and its HTML document.
struct TRenderedPost
{
    QString Title;
    QString HTML;
};

// The content store: the database, the current rows of "Library", "WorkPad", "Publishers" and
// "PublishStyles", the item operations, the content style renderers and the four options.
// The main program's data module owns one (created in its fixed start-up order: display formats,
// package reader, OpenDatabase, blog client, LoadSettings); marlet-cli and tests own their own.
// Every change is written to the database before the call returns; operations that touch
// several rows run in one transaction.
class TMarletStore : public QObject
{
    Q_OBJECT

public:
    explicit TMarletStore(const UnitFunc_nvAppPath::TAppPaths& paths,
                          TMarletUserInterface* ui = nullptr, QObject* parent = nullptr);
    ~TMarletStore() override;

    const UnitFunc_nvAppPath::TAppPaths& paths() const { return m_paths; }
    TMarletUserInterface* ui() const { return m_ui; }
    void setUserInterface(TMarletUserInterface* ui) { m_ui = ui; }
    TSQLiteDatabase& database() { return m_db; }
    TnvSQLiteAutoNum& autoNum() { return m_autoNum; }
    int NextUniqueID() { return m_autoNum.NextUniqueID(); }

    // ---- Start-up and settings --------------------------------------------------------------
    // Creates the data folder, creates or upgrades the schema, opens the tables and adds the
    // first folder "New Folder" to an empty Library. Errors reach the caller.
    void OpenDatabase();
    void CloseDatabase();
    bool isOpen() const { return m_db.isOpen(); }
    // Table name -> version ("1.1"), for the six tables.
    QList<QPair<QString, QString>> TableVersions();

    // Reads the current style id and the four options from AppIniFile.
    void LoadSettings();
    // Writes the four options (after the configuration dialog ended with OK).
    void SaveOptions();
    // Writes the current style id.
    void SaveCurrentStyle();
    // Opens the configuration dialog on the options; saves and returns true on OK.
    bool ConfigureOptions();
    const TMarletOptions& options() const { return m_options; }
    void setOptions(const TMarletOptions& options) { m_options = options; }

    // ---- Item rows ----------------------------------------------------------------------------
    // withContent false leaves HTMLContent, Comments, BlobContent and ThumbNail empty.
    QList<TMarletItem> LibraryItems(bool withContent = false);
    QList<TMarletItem> WorkPadItems(bool withContent = false); // in RecordOrder order
    std::optional<TMarletItem> Item(TItemTable table, int uniqueID);
    bool IsEmpty(TItemTable table);

    // The current row of each collection (0 when there is none).
    int CurrentItemID(TItemTable table) const;
    void SetCurrentItemID(TItemTable table, int uniqueID);
    std::optional<TMarletItem> CurrentItem(TItemTable table);

    // Saves an edited row (the before-post rules: ModifiedDate := now; a WorkPad row becomes
    // IsModified 1). Every column of the record is written.
    void UpdateItem(TItemTable table, const TMarletItem& item);
    // Renames a row in place (tree and list editing).
    void SetItemTitle(TItemTable table, int uniqueID, const QString& title);

    // ---- Library --------------------------------------------------------------------------------
    // Return the new row's UniqueID.
    int AddFolder(int parentID, const QString& title);
    // A type-2 item offers each file of its content for upload and adds nothing (returns 0).
    int AddLibraryItem(int folderID, const TNewItemValues& values);
    // Deletes a row and, for a folder, every row below it; one transaction.
    void DeleteLibraryItem(int uniqueID);
    // Moves a row under another folder (-1: top level); refuses to move a folder into itself or
    // below itself.
    void MoveLibraryItem(int uniqueID, int newParentID);
    // The ParentID of a Library row (-1 also when there is no such row).
    int ParentOf(int uniqueID);

    // ---- WorkPad --------------------------------------------------------------------------------
    // position below 1 or beyond the end appends. Returns the new row's UniqueID (0 for type 2).
    int AddWorkPadItem(int libraryID, int position, const TNewItemValues& values);
    void MoveWorkPadItem(int uniqueID, int position);
    // Deletes the current WorkPad row and closes the gap; the row now at its position (or the
    // last row) becomes current.
    void DeleteWorkPadItem();
    void ClearWorkPad();
    int LastRecordOrder();
    // 0 when no WorkPad row has that id; the row found becomes current.
    int RecordOrderOf(int uniqueID);

    // ---- Copies and editing ---------------------------------------------------------------------
    // Copy the current row of source; return the new UniqueID (0 when nothing was copied).
    int CopyToWorkPad(TItemTable source, int position);
    int CopyToLibrary(TItemTable source, int folderID);
    bool EditItem(TItemTable table);
    bool EditItemProperties(TItemTable table);

    // ---- Content styles ----------------------------------------------------------------------
    QList<TContentStyle> Styles(); // UniqueID order
    std::optional<TContentStyle> Style(int uniqueID);
    TContentStyle CurrentStyle();
    int CurrentStyleID() const { return m_currentStyleID; }
    // Makes a style current; an unknown id leaves the first style current.
    void SetCurrentStyleID(int uniqueID);
    // A new style with its defaults and a fresh UniqueID, inserted; returns it.
    TContentStyle AddStyle();
    void UpdateStyle(const TContentStyle& style);
    void DeleteStyle(int uniqueID);
    bool EditStyles();

    TRenderedPost RenderWorkPad();
    // HTMLPrvHead + the preview row of the current Library item + HTMLPrvFoot.
    QString RenderLibraryPreview();
    QString RenderLibraryPreviewOf(int uniqueID);

    // ---- Publishers ---------------------------------------------------------------------------
    QList<TPublisherRecord> Publishers(); // UniqueID order
    std::optional<TPublisherRecord> Publisher(int uniqueID);
    // Inserts with a fresh UniqueID (the record's is ignored); returns it.
    int InsertPublisher(const TPublisherRecord& publisher);
    void UpdatePublisher(const TPublisherRecord& publisher);
    void DeletePublisher(int uniqueID);
    // Publisher passwords kept outside the table (not owned); nullptr: the PWD column only.
    void SetPasswordKeeper(TMarletPasswordKeeper* keeper) { m_passwordKeeper = keeper; }
    TMarletPasswordKeeper* passwordKeeper() const { return m_passwordKeeper; }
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
    QList<int> SearchItems(TItemTable table, const QString& text, const QStringList& fields);

Q_SIGNALS:
    // Emitted after rows of a table changed (panes re-read).
    void libraryChanged();
    void workPadChanged();
    void stylesChanged();
    void publishersChanged();
    void currentItemChanged(TItemTable table, int uniqueID);

private:
    void notify(TItemTable table);
    int insertItem(TItemTable table, const TMarletItem& item);
    void openGap(int position);
    int insertWorkPadRow(TMarletItem& row, int position);
    void ensureCurrentStyle();
    QString renderItem(TItemTable table, const TMarletItem& item, const TContentStyle& style,
                       const QString& templateText, bool preview);
    static QString columnText(const TMarletItem& item, TItemTable table, const QString& name,
                              bool* found);
    void uploadFileList(const QByteArray& content);
    TMarletItem newItemRow(const TNewItemValues& values);

    UnitFunc_nvAppPath::TAppPaths m_paths;
    TMarletUserInterface* m_ui;
    TSQLiteDatabase m_db;
    TnvSQLiteAutoNum m_autoNum;
    TMarletOptions m_options;
    int m_currentLibraryID = 0;
    int m_currentWorkPadID = 0;
    int m_currentStyleID = 0;
    int m_currentPublisherID = 0;
    TMarletPasswordKeeper* m_passwordKeeper = nullptr;
};
