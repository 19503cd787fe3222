/*
 * Implements the store's start-up, settings, content styles, publishers, categories and search on
 * one SQLite connection. OpenDatabase must run first: it opens the file, decides from the table
 * versions whether the database and the Publishers table may be changed, and records that as two
 * notes. Every changing method checks those notes through requireWritable or
 * requirePublishersWritable before it writes. It then runs a prepared statement and emits the
 * signal of the table it changed. The helpers at the top map rows and parameters by fixed
 * positions, so each column list must match its read and bind helpers.
 */
#include "ContentStore.h"

#include "AppSettings.h"
#include "DatabaseSchema.h"
#include "IniFile.h"
#include "PasswordKeeper.h"
#include "PasswordScramble.h"
#include "PrivateFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Any value other than Library gives "WorkPad".
QString tableName(ItemTable table)
{
    return table == ItemTable::Library ? QStringLiteral("Library") : QStringLiteral("WorkPad");
}

// The order here fixes the positions used by readStyle (0-based columns) and bindStyle (1-based
// parameters), so HTMLHeader is column 2 and parameter ?3; adding a column means changing all
// three and the SQL texts that use ?n.
const char* const kStyleColumns =
    "UniqueID, DisplayName, HTMLHeader, HTMLFooter, HTMLItemSep, HTMLItemTemplate, "
    "HTMLItemTplSrcURL, HTMLItemTplItemURL, HTMLPrvHead, HTMLPrvFoot, HTMLPrvRow, "
    "HTMLPrvSourceURL, HTMLPrvItemURL";

// Expects a statement whose SELECT list is kStyleColumns in that order.
ContentStyle readStyle(SqliteStatement& st)
{
    ContentStyle s;
    s.UniqueID = int(st.columnInt(0));
    s.DisplayName = st.columnText(1);
    s.HTMLHeader = st.columnText(2);
    s.HTMLFooter = st.columnText(3);
    s.HTMLItemSep = st.columnText(4);
    s.HTMLItemTemplate = st.columnText(5);
    s.HTMLItemTplSrcURL = st.columnText(6);
    s.HTMLItemTplItemURL = st.columnText(7);
    s.HTMLPrvHead = st.columnText(8);
    s.HTMLPrvFoot = st.columnText(9);
    s.HTMLPrvRow = st.columnText(10);
    s.HTMLPrvSourceURL = st.columnText(11);
    s.HTMLPrvItemURL = st.columnText(12);
    return s;
}

// Used by both the INSERT and the UPDATE; the UPDATE uses ?1 only in its WHERE clause, so UniqueID
// picks the row and is never changed.
void bindStyle(SqliteStatement& st, const ContentStyle& s)
{
    st.bind(1, s.UniqueID)
        .bind(2, s.DisplayName)
        .bind(3, s.HTMLHeader)
        .bind(4, s.HTMLFooter)
        .bind(5, s.HTMLItemSep)
        .bind(6, s.HTMLItemTemplate)
        .bind(7, s.HTMLItemTplSrcURL)
        .bind(8, s.HTMLItemTplItemURL)
        .bind(9, s.HTMLPrvHead)
        .bind(10, s.HTMLPrvFoot)
        .bind(11, s.HTMLPrvRow)
        .bind(12, s.HTMLPrvSourceURL)
        .bind(13, s.HTMLPrvItemURL);
}

// Twelve columns; PWD is column 8 when read and parameter ?9 when bound.
const char* const kPublisherColumns = "UniqueID, PublisherType, DisplayName, Host, Port, EndPoint, "
                                      "BlogID, UName, PWD, URL, SupportedAPI, BlogAdminURL";

PublisherRecord readPublisher(SqliteStatement& st, const PasswordKeeper* keeper)
{
    PublisherRecord p;
    p.UniqueID = int(st.columnInt(0));
    p.PublisherType = int(st.columnInt(1));
    p.DisplayName = st.columnText(2);
    p.Host = st.columnText(3);
    p.Port = int(st.columnInt(4));
    p.EndPoint = st.columnText(5);
    p.BlogID = st.columnText(6);
    p.UName = st.columnText(7);
    // With a keeper set, the keeper gets the id and the raw stored column text and decides the
    // password; without one, the column is unscrambled here.
    p.PWD = keeper ? keeper->PasswordFor(p.UniqueID, st.columnText(8))
                   : PasswordScramble::Unscramble(st.columnText(8));
    p.URL = st.columnText(9);
    p.SupportedAPI = int(st.columnInt(10));
    p.BlogAdminURL = st.columnText(11);
    return p;
}

void bindPublisher(SqliteStatement& st, const PublisherRecord& p)
{
    // The password is scrambled before binding. ClearStoredPassword finds a row again only if
    // Scramble gives this same text for the same password.
    st.bind(1, p.UniqueID)
        .bind(2, p.PublisherType)
        .bind(3, p.DisplayName)
        .bind(4, p.Host)
        .bind(5, p.Port)
        .bind(6, p.EndPoint)
        .bind(7, p.BlogID)
        .bind(8, p.UName)
        .bind(9, PasswordScramble::Scramble(p.PWD))
        .bind(10, p.URL)
        .bind(11, p.SupportedAPI)
        .bind(12, p.BlogAdminURL);
}

} // namespace

// Opens nothing; OpenDatabase must be called before any method that touches m_db.
ContentStore::ContentStore(const AppFolders::DataPaths& paths, UserInterface* ui, QObject* parent)
    : QObject(parent), m_paths(paths), m_ui(ui)
{
}

ContentStore::~ContentStore()
{
    CloseDatabase();
}

// ---- Start-up and settings ----------------------------------------------------------------------

void ContentStore::OpenDatabase()
{
    // The folder must exist before the database file can be prepared in it. CloseDatabase then
    // drops a previous connection and its notes, so calling this on an open store reopens it.
    if (!PrivateFiles::MakePrivateFolder(m_paths.DataFolder))
        throw MarletError(
            QStringLiteral("Cannot create the data folder %1.").arg(m_paths.DataFolder));
    CloseDatabase();
    const QString databaseFile = m_paths.DataFolder + DatabaseSchema::DatabaseFileName();
    PrivateFiles::PrepareDatabaseFile(databaseFile);
    m_db.open(databaseFile);
    m_autoNum.setDatabase(&m_db);
    // The schema is not created or upgraded when any table version is unknown, so those tables
    // stay as the newer program wrote them.
    const QStringList unknownTables = DatabaseSchema::UnknownTableVersions(m_autoNum);
    if (!unknownTables.isEmpty()) {
        m_readOnlyNote =
            QStringLiteral("The database %1 holds tables of a version this version of Marlet "
                           "does not know (%2; a newer version wrote them). It is opened "
                           "read-only: nothing in it can be added or changed here.")
                .arg(QDir::toNativeSeparators(databaseFile),
                     unknownTables.join(QStringLiteral(", ")));
        // Nothing written by mistake either: the connection itself refuses writes.
        m_db.exec(QStringLiteral("PRAGMA query_only = ON"));
        // m_ui may be null, as for a store without a user interface; the note is kept in any case,
        // and requireWritable reports it.
        if (m_ui)
            m_ui->showMessage(NoticeKind::Error, m_readOnlyNote);
    } else {
        // Runs only when every table version is known.
        DatabaseSchema::CreateOrUpgradeSchema(m_autoNum);
    }
    // A separate note: an unknown Publishers version makes only the publisher methods refuse
    // changes, while the rest of the database may stay writable. Equal version strings leave the
    // note empty.
    const QString publishersVersion = m_autoNum.TableVersion(QStringLiteral("Publishers"));
    m_publishersNote =
        publishersVersion == DatabaseSchema::PublishersVersion()
            ? QString()
            : QStringLiteral("The Publishers table has version %1, which this version of Marlet "
                             "does not know (a newer version wrote it); its publishers cannot be "
                             "changed here.")
                  .arg(publishersVersion);
    // Checked in both modes, so a read-only database missing one of these tables still fails to
    // open with SqliteError.
    for (const QString& table : {QStringLiteral("Publishers"), QStringLiteral("PublishStyles"),
                                 QStringLiteral("WorkPad"), QStringLiteral("Library")}) {
        if (!m_db.tableExists(table))
            throw SqliteError(QStringLiteral("The table %1 is missing.").arg(table));
    }
    // Seeds only a writable, empty Library. NextUniqueID would throw on a read-only database
    // anyway. ParentID -1 places the folder at the top level.
    if (Writable() && IsEmpty(ItemTable::Library)) {
        StoredItem folder;
        folder.UniqueID = NextUniqueID();
        folder.ParentID = -1;
        folder.ItemType = ItemKind::Folder;
        folder.Title = QStringLiteral("New Folder");
        folder.CreationDate = folder.ModifiedDate = QDateTime::currentDateTime();
        // The options are not loaded yet at this point.
        folder.AutoGeneratePreview = 0;
        folder.ShowIMGAsAnchor = 0;
        insertItem(ItemTable::Library, folder);
    }
    // Makes the current style id name an existing style, falling back to the lowest UniqueID.
    ensureCurrentStyle();
    // CloseDatabase set m_dataVersion to -1, so this call only records the version as a baseline
    // and emits nothing.
    FollowOtherWriters(); // the version to compare with from now on
}

// Static: works on the file alone and needs no open store.
QString ContentStore::MoveDatabaseAside(const AppFolders::DataPaths& paths)
{
    const QString file = paths.DataFolder + DatabaseSchema::DatabaseFileName();
    const QString stamp = QStringLiteral(".damaged-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString suffix = stamp;
    // When a file with that name already exists, tries stamp-2, stamp-3 and so on until a free
    // name is found.
    for (int n = 2; QFileInfo::exists(file + suffix); ++n)
        suffix = stamp + QStringLiteral("-%1").arg(n);
    // Only a failure to move the database itself throws.
    if (!QFile::rename(file, file + suffix))
        throw MarletError(
            QStringLiteral("Cannot move the database %1 aside to %2.")
                .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(file + suffix)));
    // Its journals belong to it, not to the fresh database.
    for (const char* journal : {"-wal", "-shm", "-journal"}) {
        const QString name = file + QLatin1StringView(journal);
        if (QFileInfo::exists(name))
            QFile::rename(name, file + suffix + QLatin1StringView(journal));
    }
    return file + suffix;
}

bool ContentStore::FollowOtherWriters()
{
    if (!isOpen())
        return false;
    // data_version changes only for commits of other connections, never for this one's own.
    auto st = m_db.prepare(QStringLiteral("PRAGMA data_version"));
    const qint64 version = st.step() ? st.columnInt(0) : 0;
    // Example: stored version 5 and read 6 give changed true; a stored -1 (the first call after
    // opening) gives false whatever is read.
    const bool changed = m_dataVersion != -1 && version != m_dataVersion;
    m_dataVersion = version;
    if (!changed)
        return false;
    // Another writer may have deleted the current style, so it is checked again before the views
    // re-read.
    ensureCurrentStyle();
    Q_EMIT libraryChanged();
    Q_EMIT workPadChanged();
    Q_EMIT stylesChanged();
    Q_EMIT publishersChanged();
    return true;
}

// Resetting both notes makes a later OpenDatabase decide writability afresh; the id sequence is
// detached before the connection closes.
void ContentStore::CloseDatabase()
{
    m_dataVersion = -1;
    m_publishersNote.clear();
    m_readOnlyNote.clear();
    m_autoNum.setDatabase(nullptr);
    m_db.close();
}

QList<QPair<QString, QString>> ContentStore::TableVersions()
{
    QList<QPair<QString, QString>> result;
    // Always six entries in this fixed order, each version read through m_autoNum.
    for (const QString& table : {QStringLiteral("AutoNum"), QStringLiteral("ItemCategories"),
                                 QStringLiteral("PublishStyles"), QStringLiteral("Publishers"),
                                 QStringLiteral("Library"), QStringLiteral("WorkPad")})
        result.append({table, m_autoNum.TableVersion(table)});
    return result;
}

// Needs the database open, because SetCurrentStyleID checks the stored id against the
// PublishStyles rows.
void ContentStore::LoadSettings()
{
    const AppSettings settings(m_paths.AppIniFile);
    SetCurrentStyleID(settings.currentStyleID());
    m_options = settings.options();
}

void ContentStore::SaveOptions()
{
    // Each save builds AppSettings from the ini file, sets one part and writes it.
    AppSettings settings(m_paths.AppIniFile);
    settings.setOptions(m_options);
    settings.save();
}

void ContentStore::SaveCurrentStyle()
{
    AppSettings settings(m_paths.AppIniFile);
    settings.setCurrentStyleID(m_currentStyleID);
    settings.save();
}

// ---- Content styles -----------------------------------------------------------------------------

QList<ContentStyle> ContentStore::Styles()
{
    QList<ContentStyle> result;
    auto st = m_db.prepare(QStringLiteral("SELECT %1 FROM PublishStyles ORDER BY UniqueID")
                               .arg(QLatin1String(kStyleColumns)));
    while (st.step())
        result.append(readStyle(st));
    return result;
}

std::optional<ContentStyle> ContentStore::Style(int uniqueID)
{
    auto st = m_db.prepare(QStringLiteral("SELECT %1 FROM PublishStyles WHERE UniqueID = ?1")
                               .arg(QLatin1String(kStyleColumns)));
    st.bind(1, uniqueID);
    if (!st.step())
        return std::nullopt;
    return readStyle(st);
}

void ContentStore::ensureCurrentStyle()
{
    // Keeps a non-zero id that still names a style. Otherwise it takes the lowest UniqueID, or 0
    // when there are no styles. Example: current 7 was deleted and styles 3 and 9 remain, so 3
    // becomes current.
    if (m_currentStyleID != 0 && Style(m_currentStyleID))
        return;
    auto st = m_db.prepare(
        QStringLiteral("SELECT UniqueID FROM PublishStyles ORDER BY UniqueID LIMIT 1"));
    m_currentStyleID = st.step() ? int(st.columnInt(0)) : 0;
}

ContentStyle ContentStore::CurrentStyle()
{
    ensureCurrentStyle();
    if (auto style = Style(m_currentStyleID))
        return *style;
    // A default ContentStyle is returned only when the table holds no style at all.
    return ContentStyle();
}

void ContentStore::SetCurrentStyleID(int uniqueID)
{
    // An id that names no style (a deleted one) leaves the first style current.
    m_currentStyleID = Style(uniqueID) ? uniqueID : 0;
    ensureCurrentStyle();
}

ContentStyle ContentStore::AddStyle()
{
    // Checked before NextUniqueID draws a number, so a read-only database is refused with its
    // note.
    requireWritable();
    ContentStyle style = DatabaseSchema::NewContentStyle();
    style.UniqueID = NextUniqueID();
    auto st =
        m_db.prepare(QStringLiteral("INSERT INTO PublishStyles (%1) VALUES "
                                    "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)")
                         .arg(QLatin1String(kStyleColumns)));
    bindStyle(st, style);
    st.exec();
    Q_EMIT stylesChanged();
    return style;
}

void ContentStore::UpdateStyle(const ContentStyle& style)
{
    requireWritable();
    auto st = m_db.prepare(QStringLiteral(
        "UPDATE PublishStyles SET DisplayName = ?2, HTMLHeader = ?3, HTMLFooter = ?4, "
        "HTMLItemSep = ?5, HTMLItemTemplate = ?6, HTMLItemTplSrcURL = ?7, HTMLItemTplItemURL = ?8, "
        "HTMLPrvHead = ?9, HTMLPrvFoot = ?10, HTMLPrvRow = ?11, HTMLPrvSourceURL = ?12, "
        "HTMLPrvItemURL = ?13 WHERE UniqueID = ?1"));
    bindStyle(st, style);
    st.exec();
    // No changed row means no style had that id; the signal is sent only when a row was updated.
    if (m_db.changes() == 0)
        throw MarletError(QStringLiteral("There is no content style %1.").arg(style.UniqueID));
    Q_EMIT stylesChanged();
}

void ContentStore::DeleteStyle(int uniqueID)
{
    requireWritable();
    auto st = m_db.prepare(QStringLiteral("DELETE FROM PublishStyles WHERE UniqueID = ?1"));
    // An unknown id deletes nothing, but the current style is still checked and the signal still
    // sent.
    st.bind(1, uniqueID).exec();
    ensureCurrentStyle();
    Q_EMIT stylesChanged();
}

// ---- Publishers ---------------------------------------------------------------------------------

void ContentStore::requirePublishersWritable() const
{
    // The whole-database check comes first, so a read-only database reports its own note rather
    // than the publishers note.
    requireWritable();
    if (!PublishersWritable())
        throw MarletError(m_publishersNote);
}

void ContentStore::requireWritable() const
{
    if (!Writable())
        throw MarletError(m_readOnlyNote);
}

// Reads from the Publishers table; a table of an unknown version that lacks a column known here
// gives the reason instead of the engine's bare message.
template <typename F> auto ContentStore::readPublishers(F read) -> decltype(read())
{
    // With a known table version, errors pass through unchanged; otherwise a SqliteError is
    // rethrown as MarletError prefixed with the publishers note.
    if (PublishersWritable())
        return read();
    try {
        return read();
    } catch (const SqliteError& e) {
        throw MarletError(m_publishersNote + QLatin1Char(' ') + e.message());
    }
}

QList<PublisherRecord> ContentStore::Publishers()
{
    return readPublishers([this] {
        QList<PublisherRecord> result;
        auto st = m_db.prepare(QStringLiteral("SELECT %1 FROM Publishers ORDER BY UniqueID")
                                   .arg(QLatin1String(kPublisherColumns)));
        while (st.step())
            result.append(readPublisher(st, m_passwordKeeper));
        return result;
    });
}

std::optional<PublisherRecord> ContentStore::Publisher(int uniqueID)
{
    return readPublishers([this, uniqueID]() -> std::optional<PublisherRecord> {
        auto st = m_db.prepare(QStringLiteral("SELECT %1 FROM Publishers WHERE UniqueID = ?1")
                                   .arg(QLatin1String(kPublisherColumns)));
        st.bind(1, uniqueID);
        if (!st.step())
            return std::nullopt;
        return readPublisher(st, m_passwordKeeper);
    });
}

int ContentStore::InsertPublisher(const PublisherRecord& publisher)
{
    requirePublishersWritable();
    PublisherRecord p = publisher;
    // The caller's UniqueID is ignored; the id returned is the one drawn here.
    p.UniqueID = NextUniqueID();
    auto st = m_db.prepare(QStringLiteral("INSERT INTO Publishers (%1) VALUES "
                                          "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)")
                               .arg(QLatin1String(kPublisherColumns)));
    bindPublisher(st, p);
    st.exec();
    // The keeper is told only after the row is written, and it gets the unscrambled password.
    if (m_passwordKeeper)
        m_passwordKeeper->PasswordSaved(p.UniqueID, p.PWD);
    Q_EMIT publishersChanged();
    return p.UniqueID;
}

void ContentStore::UpdatePublisher(const PublisherRecord& publisher)
{
    requirePublishersWritable();
    auto st = m_db.prepare(QStringLiteral(
        "UPDATE Publishers SET PublisherType = ?2, DisplayName = ?3, Host = ?4, Port = ?5, "
        "EndPoint = ?6, BlogID = ?7, UName = ?8, PWD = ?9, URL = ?10, SupportedAPI = ?11, "
        "BlogAdminURL = ?12 WHERE UniqueID = ?1"));
    bindPublisher(st, publisher);
    st.exec();
    // No changed row means no such publisher; the keeper and the views are not told then.
    if (m_db.changes() == 0)
        throw MarletError(QStringLiteral("There is no publisher %1.").arg(publisher.UniqueID));
    if (m_passwordKeeper)
        m_passwordKeeper->PasswordSaved(publisher.UniqueID, publisher.PWD);
    Q_EMIT publishersChanged();
}

void ContentStore::DeletePublisher(int uniqueID)
{
    requirePublishersWritable();
    auto st = m_db.prepare(QStringLiteral("DELETE FROM Publishers WHERE UniqueID = ?1"));
    st.bind(1, uniqueID).exec();
    // Removes the publisher's service rows too, so none are left under a missing publisher.
    m_db.prepare(QStringLiteral("DELETE FROM PublisherServices WHERE PublisherID = ?1"))
        .bind(1, uniqueID)
        .exec();
    // Keeps the current publisher from naming a deleted row.
    if (m_currentPublisherID == uniqueID)
        m_currentPublisherID = 0;
    if (m_passwordKeeper)
        m_passwordKeeper->PublisherDeleted(uniqueID);
    Q_EMIT publishersChanged();
}

bool ContentStore::ClearStoredPassword(int uniqueID, const QString& password)
{
    // Unlike the other publisher changes this returns false instead of throwing.
    if (!PublishersWritable())
        return false; // the password stays in the column as well; nothing is lost
    // Only the value that was moved: a newer password saved meanwhile stays.
    auto st = m_db.prepare(
        QStringLiteral("UPDATE Publishers SET PWD = '' WHERE UniqueID = ?1 AND PWD = ?2"));
    // Example: the column holds the scrambled "a" and the call passes "a", so it is emptied and
    // true is returned. If the column was meanwhile set to a scrambled "b", nothing matches and
    // false is returned.
    st.bind(1, uniqueID).bind(2, PasswordScramble::Scramble(password)).exec();
    return m_db.changes() > 0;
}

// ---- Categories ---------------------------------------------------------------------------------

QStringList ContentStore::ItemCategories()
{
    QStringList result;
    // rowid order is the order in which the titles are listed.
    auto st = m_db.prepare(QStringLiteral("SELECT Title FROM ItemCategories ORDER BY rowid"));
    while (st.step())
        result.append(st.columnText(0));
    return result;
}

void ContentStore::AddItemCategory(const QString& title)
{
    requireWritable();
    auto st = m_db.prepare(QStringLiteral("INSERT INTO ItemCategories (Title) VALUES (?1)"));
    st.bind(1, title).exec();
}

void ContentStore::DeleteItemCategory(const QString& title)
{
    requireWritable();
    // Deletes every row with this title.
    auto st = m_db.prepare(QStringLiteral("DELETE FROM ItemCategories WHERE Title = ?1"));
    st.bind(1, title).exec();
}

void ContentStore::SetItemCategories(const QStringList& titles)
{
    requireWritable();
    SqliteTransaction transaction(m_db);
    // The given list replaces all rows; each AddItemCategory checks writability again inside the
    // transaction.
    m_db.exec(QStringLiteral("DELETE FROM ItemCategories"));
    for (const QString& title : titles)
        AddItemCategory(title);
    transaction.commit();
}

// ---- Search -------------------------------------------------------------------------------------

QList<int> ContentStore::SearchItems(ItemTable table, const QString& text,
                                     const QStringList& fields)
{
    bool matchesNothing = false;
    const QString expression = DatabaseSchema::BuildSearchExpression(text, fields, &matchesNothing);
    QList<int> result;
    // When the expression can match nothing, an empty list is returned without any query.
    if (matchesNothing)
        return result;
    const QString name = tableName(table);
    const QString order = table == ItemTable::Library ? QStringLiteral("t.UniqueID")
                                                      : QStringLiteral("t.RecordOrder, t.UniqueID");
    QString sql;
    // An empty expression, from an empty text or no fields, lists every row of the table.
    if (expression.isEmpty()) {
        sql = QStringLiteral("SELECT t.UniqueID FROM %1 t ORDER BY %2").arg(name, order);
    } else {
        // Joins the table's full-text companion (LibrarySearch or WorkPadSearch) on rowid =
        // UniqueID; the expression is bound as a parameter, never pasted into the SQL.
        sql = QStringLiteral("SELECT t.UniqueID FROM %1Search s JOIN %1 t ON t.UniqueID = s.rowid "
                             "WHERE %1Search MATCH ?1 ORDER BY %2")
                  .arg(name, order);
    }
    auto st = m_db.prepare(sql);
    if (!expression.isEmpty())
        st.bind(1, expression);
    while (st.step())
        result.append(int(st.columnInt(0)));
    return result;
}

// Sends one signal: libraryChanged for the Library, workPadChanged for anything else.
void ContentStore::notify(ItemTable table)
{
    if (table == ItemTable::Library)
        Q_EMIT libraryChanged();
    else
        Q_EMIT workPadChanged();
}
