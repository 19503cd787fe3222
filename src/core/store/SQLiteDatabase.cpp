/*
 * Wraps one SQLite connection in Qt strings and exceptions. TSQLiteDatabase opens and sets up the
 * connection; TSQLiteStatement prepares, binds, steps and reads one statement on it;
 * TSQLiteTransaction scopes a transaction that rolls back unless committed. Engine failures
 * surface as ESQLiteError with the engine's message. A statement keeps a pointer to its database,
 * so the database object must outlive it, and a transaction begun while another is open becomes a
 * savepoint.
 */
#include "SQLiteDatabase.h"

#include "ufunc_MRTDatabase.h"

#include <sqlite3.h>

#include <atomic>

TSQLiteDatabase::~TSQLiteDatabase()
{
    close();
}

void TSQLiteDatabase::open(const QString& fileName)
{
    // Any earlier connection is closed first, so one object holds at most one connection.
    close();
    sqlite3* db = nullptr;
    const QByteArray name = fileName.toUtf8();
    const int rc =
        sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // The engine can hand back a handle even when opening fails; its message is more specific,
        // and the handle must still be closed.
        const QString message =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        throw ESQLiteError(
            QStringLiteral("Cannot open the database %1: %2").arg(fileName, message));
    }
    m_db = db;
    m_fileName = fileName;
    // The handle is stored before setup so exec works; if any step throws EMarletError, the
    // connection is closed before rethrowing, so a failed open leaves the object closed.
    try {
        // Waits up to 5000 ms for another connection's lock before a step reports busy.
        sqlite3_busy_timeout(m_db, 5000);
        exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        // An in-memory database keeps its default journal; only file databases switch to WAL.
        if (fileName != QLatin1String(":memory:"))
            exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
        ufunc_MRTDatabase::RegisterSearchFunctions(*this);
    } catch (const EMarletError&) {
        close();
        throw;
    }
}

void TSQLiteDatabase::close()
{
    if (m_db) {
        // The _v2 close lets statements that are still alive finish first; the engine ends the
        // connection after the last one is finalized.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void TSQLiteDatabase::raise(const QString& context) const
{
    const QString message =
        m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("the database is not open");
    // Always throws: with a context the message reads "context: engine message", without one it is
    // the engine message alone.
    throw ESQLiteError(context.isEmpty() ? message : context + QStringLiteral(": ") + message);
}

void TSQLiteDatabase::exec(const QString& sql)
{
    if (!m_db)
        raise(QString());
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message =
            error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
        // The engine allocates the error text, so it is freed with sqlite3_free after being copied
        // into the QString.
        sqlite3_free(error);
        throw ESQLiteError(message);
    }
}

TSQLiteStatement TSQLiteDatabase::prepare(const QString& sql)
{
    return TSQLiteStatement(*this, sql);
}

bool TSQLiteDatabase::tableExists(const QString& name)
{
    auto st = prepare(QStringLiteral(
        "SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE"));
    st.bind(1, name);
    return st.step();
}

qint64 TSQLiteDatabase::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int TSQLiteDatabase::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

bool TSQLiteDatabase::inTransaction() const
{
    // Autocommit is off only between BEGIN and its COMMIT or ROLLBACK.
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

// ---- TSQLiteStatement -------------------------------------------------------------------------

TSQLiteStatement::TSQLiteStatement(TSQLiteDatabase& db, const QString& sql) : m_db(&db)
{
    if (!db.handle())
        db.raise(QString());
    const QByteArray text = sql.toUtf8();
    // Only the first statement of the text is compiled. On failure raise throws from the
    // constructor, so the destructor does not run.
    if (sqlite3_prepare_v2(db.handle(), text.constData(), int(text.size()), &m_stmt, nullptr) !=
        SQLITE_OK)
        db.raise(QString());
}

TSQLiteStatement::~TSQLiteStatement()
{
    // Finalizing a null statement does nothing, so a moved-from object is destroyed without
    // effect.
    sqlite3_finalize(m_stmt);
}

TSQLiteStatement::TSQLiteStatement(TSQLiteStatement&& other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt)
{
    other.m_stmt = nullptr;
}

TSQLiteStatement& TSQLiteStatement::bind(int index, const QString& value)
{
    // A null QString binds SQL NULL, while an empty non-null one binds ''. The QByteArray overload
    // below follows the same rule.
    if (value.isNull())
        return bindNull(index);
    const QByteArray text = value.toUtf8();
    // SQLITE_TRANSIENT makes the engine copy the bytes, because the local UTF-8 buffer goes away
    // when the method returns.
    if (sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        m_db->raise(QString());
    return *this;
}

TSQLiteStatement& TSQLiteStatement::bind(int index, const QByteArray& value)
{
    if (value.isNull())
        return bindNull(index);
    if (sqlite3_bind_blob(m_stmt, index, value.constData(), int(value.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        m_db->raise(QString());
    return *this;
}

TSQLiteStatement& TSQLiteStatement::bind(int index, qint64 value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        m_db->raise(QString());
    return *this;
}

TSQLiteStatement& TSQLiteStatement::bindNull(int index)
{
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        m_db->raise(QString());
    return *this;
}

TSQLiteStatement& TSQLiteStatement::bindPointer(int index, void* pointer, const char* type)
{
    // No destructor is passed, so the caller must keep the pointed-to object alive while the
    // statement can read it.
    if (sqlite3_bind_pointer(m_stmt, index, pointer, type, nullptr) != SQLITE_OK)
        m_db->raise(QString());
    return *this;
}

bool TSQLiteStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The message is taken before the reset, so it reports the failed step; the reset leaves the
    // statement ready to run again.
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db->handle()));
    sqlite3_reset(m_stmt);
    throw ESQLiteError(message);
}

void TSQLiteStatement::exec()
{
    // Runs the statement to completion and discards any rows.
    while (step()) {
    }
}

void TSQLiteStatement::reset()
{
    sqlite3_reset(m_stmt);
    // Clearing the bindings turns every parameter back to NULL, so no value from the previous run
    // leaks into the next.
    sqlite3_clear_bindings(m_stmt);
}

int TSQLiteStatement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString TSQLiteStatement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

bool TSQLiteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 TSQLiteStatement::columnInt(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

QString TSQLiteStatement::columnText(int column) const
{
    if (isNull(column))
        return QString();
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    const int size = sqlite3_column_bytes(m_stmt, column);
    QString result = QString::fromUtf8(text, size);
    // Gives empty text a non-null empty string, so callers can tell '' from NULL, which returns a
    // null QString above.
    if (result.isNull())
        result = QLatin1String(""); // empty but not NULL
    return result;
}

QByteArray TSQLiteStatement::columnBlob(int column) const
{
    if (isNull(column))
        return QByteArray();
    const void* data = sqlite3_column_blob(m_stmt, column);
    const int size = sqlite3_column_bytes(m_stmt, column);
    // A zero-length blob is returned as an empty non-null array, matching columnText's rule for
    // empty text.
    if (size == 0)
        return QByteArray("");
    return QByteArray(static_cast<const char*>(data), size);
}

QVariant TSQLiteStatement::columnValue(int column) const
{
    // Chosen by the value's storage type; NULL and any other type give an invalid QVariant.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(columnInt(column));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT:
        return QVariant(columnText(column));
    case SQLITE_BLOB:
        return QVariant(columnBlob(column));
    default:
        return QVariant();
    }
}

// ---- TSQLiteTransaction -----------------------------------------------------------------------

TSQLiteTransaction::TSQLiteTransaction(TSQLiteDatabase& db) : m_db(db)
{
    // Inside an open transaction, a savepoint gets a new name from a process-wide counter ("sp1",
    // "sp2", and so on). Otherwise BEGIN IMMEDIATE takes the write lock at once, so later writes
    // in the transaction do not meet a busy error partway through.
    if (db.inTransaction()) {
        static std::atomic<int> counter{0};
        m_savepoint = QStringLiteral("sp%1").arg(++counter);
        db.exec(QStringLiteral("SAVEPOINT ") + m_savepoint);
    } else {
        db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
}

TSQLiteTransaction::~TSQLiteTransaction()
{
    if (m_done)
        return;
    try {
        if (m_savepoint.isEmpty()) {
            m_db.exec(QStringLiteral("ROLLBACK"));
        } else {
            // ROLLBACK TO undoes the work but leaves the savepoint open, so RELEASE is needed to
            // remove it.
            m_db.exec(QStringLiteral("ROLLBACK TO ") + m_savepoint);
            m_db.exec(QStringLiteral("RELEASE ") + m_savepoint);
        }
    } catch (const EMarletError&) {
        // Nothing more can be done while unwinding; the engine rolls back on close.
    }
}

void TSQLiteTransaction::commit()
{
    if (m_savepoint.isEmpty())
        m_db.exec(QStringLiteral("COMMIT"));
    else
        m_db.exec(QStringLiteral("RELEASE ") + m_savepoint);
    // Set only after the statement succeeds; if the commit throws, the destructor still rolls
    // back.
    m_done = true;
}
