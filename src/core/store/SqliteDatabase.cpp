#include "SqliteDatabase.h"

#include "DatabaseSchema.h"

#include <sqlite3.h>

#include <QHash>

#include <condition_variable>
#include <mutex>
#include <thread>

// The statements of one connection that are out of use, one per statement text. Bounded: past
// the limit the statement used longest ago is finalized, so programs that build many texts do
// not keep them all.
class SqliteDatabase::StatementCache
{
public:
    explicit StatementCache(sqlite3* db) : m_db(db) {}
    ~StatementCache()
    {
        for (const Entry& entry : std::as_const(m_idle))
            sqlite3_finalize(entry.Stmt);
    }
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    sqlite3* db() const { return m_db; }

    // A kept statement for the text, taken out of the cache; nullptr when there is none.
    sqlite3_stmt* take(const QString& sql)
    {
        const auto it = m_idle.constFind(sql);
        if (it == m_idle.cend())
            return nullptr;
        sqlite3_stmt* stmt = it->Stmt;
        m_idle.erase(it);
        return stmt;
    }

    // A statement going out of use: kept reset and without bindings, or finalized when one for
    // the same text is kept already.
    void giveBack(const QString& sql, sqlite3_stmt* stmt)
    {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (m_idle.contains(sql)) {
            sqlite3_finalize(stmt);
            return;
        }
        if (m_idle.size() >= kMaxKept)
            dropOldest();
        m_idle.insert(sql, Entry{stmt, ++m_clock});
    }

private:
    static constexpr qsizetype kMaxKept = 128;

    struct Entry
    {
        sqlite3_stmt* Stmt = nullptr;
        quint64 LastUse = 0;
    };

    void dropOldest()
    {
        auto oldest = m_idle.begin();
        for (auto it = m_idle.begin(); it != m_idle.end(); ++it) {
            if (it->LastUse < oldest->LastUse)
                oldest = it;
        }
        if (oldest != m_idle.end()) {
            sqlite3_finalize(oldest->Stmt);
            m_idle.erase(oldest);
        }
    }

    sqlite3* m_db;
    QHash<QString, Entry> m_idle;
    quint64 m_clock = 0;
};

// Runs the engine's checkpoints (copying committed pages from the write-ahead journal back into
// the database file, with its two flushes to disk) on a connection and thread of its own, so
// that a commit returns as soon as its pages are in the journal. Durability is the same: a
// commit is as safe as before, only the copy that follows it moves off the caller's thread.
class SqliteDatabase::Checkpointer
{
public:
    explicit Checkpointer(const QByteArray& fileName)
    {
        if (sqlite3_open_v2(fileName.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
            return;
        }
        sqlite3_busy_timeout(m_db, 5000);
        m_thread = std::thread([this] { run(); });
    }
    ~Checkpointer()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable())
            m_thread.join();
        sqlite3_close_v2(m_db);
    }
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    bool isRunning() const { return m_db != nullptr; }

    void request()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_requested = true;
        }
        m_wake.notify_one();
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_requested || m_stop; });
            if (m_stop)
                return;
            m_requested = false;
            lock.unlock();
            // Passive: copies what no reader still needs and never waits for the writers.
            sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            lock.lock();
        }
    }

    sqlite3* m_db = nullptr;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_requested = false;
    bool m_stop = false;
};

// The engine's own rule, a checkpoint once the journal holds 1,000 pages, with the checkpoint
// handed to the checkpointer's thread.
int SqliteDatabase::walCommitted(void* self, sqlite3* db, const char* name, int pages)
{
    constexpr int kCheckpointPages = 1000;
    if (pages < kCheckpointPages)
        return SQLITE_OK;
    auto* database = static_cast<SqliteDatabase*>(self);
    if (database->m_checkpointer && database->m_checkpointer->isRunning())
        database->m_checkpointer->request();
    else
        sqlite3_wal_checkpoint(db, name);
    return SQLITE_OK;
}

SqliteDatabase::SqliteDatabase() = default;

SqliteDatabase::~SqliteDatabase()
{
    close();
}

void SqliteDatabase::open(const QString& fileName)
{
    close();
    sqlite3* db = nullptr;
    const QByteArray name = fileName.toUtf8();
    const int rc =
        sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString message =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        throw SqliteError(QStringLiteral("Cannot open the database %1: %2").arg(fileName, message));
    }
    m_db = db;
    m_fileName = fileName;
    m_cache = std::make_shared<StatementCache>(m_db);
    try {
        sqlite3_busy_timeout(m_db, 5000);
        exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        if (fileName != QLatin1String(":memory:")) {
            exec(QStringLiteral("PRAGMA journal_mode = WAL"));
            m_checkpointer = std::make_unique<Checkpointer>(name);
            sqlite3_wal_hook(m_db, &SqliteDatabase::walCommitted, this);
        }
        exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
        // Room for the pages of a large WorkPad (the engine's default is 2 MB), so rendering it
        // again reads its rows from memory instead of asking the file system for each page.
        exec(QStringLiteral("PRAGMA cache_size = -32768"));
        DatabaseSchema::RegisterSearchFunctions(*this);
    } catch (const MarletError&) {
        close();
        throw;
    }
}

void SqliteDatabase::close()
{
    // Kept statements go first; statements still in use finalize themselves later, and the
    // engine ends the connection after the last of them.
    m_cache.reset();
    // The checkpointer's connection goes first, so that this one is the last and leaves the
    // database file complete.
    m_checkpointer.reset();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void SqliteDatabase::raise(const QString& context) const
{
    const QString message =
        m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("the database is not open");
    throw SqliteError(context.isEmpty() ? message : context + QStringLiteral(": ") + message);
}

void SqliteDatabase::exec(const QString& sql)
{
    if (!m_db)
        raise(QString());
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message =
            error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(error);
        throw SqliteError(message);
    }
}

SqliteStatement SqliteDatabase::prepare(const QString& sql)
{
    return SqliteStatement(*this, sql);
}

bool SqliteDatabase::tableExists(const QString& name)
{
    auto st = prepare(QStringLiteral(
        "SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE"));
    st.bind(1, name);
    return st.step();
}

qint64 SqliteDatabase::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int SqliteDatabase::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

bool SqliteDatabase::inTransaction() const
{
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

// ---- SqliteStatement -------------------------------------------------------------------------

SqliteStatement::SqliteStatement(SqliteDatabase& db, const QString& sql) : m_db(&db)
{
    if (!db.handle())
        db.raise(QString());
    m_stmt = db.m_cache->take(sql);
    if (!m_stmt) {
        const QByteArray text = sql.toUtf8();
        // Kept statements are used many times: let the engine plan for that.
        if (sqlite3_prepare_v3(db.handle(), text.constData(), int(text.size()),
                               SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr) != SQLITE_OK)
            db.raise(QString());
    }
    m_cache = db.m_cache;
    m_sql = sql;
}

SqliteStatement::~SqliteStatement()
{
    if (!m_stmt)
        return;
    if (const auto cache = m_cache.lock())
        cache->giveBack(m_sql, m_stmt);
    else
        sqlite3_finalize(m_stmt);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt), m_cache(std::move(other.m_cache)),
      m_sql(std::move(other.m_sql))
{
    other.m_stmt = nullptr;
}

SqliteStatement& SqliteStatement::bind(int index, const QString& value)
{
    if (value.isNull())
        return bindNull(index);
    const QByteArray text = value.toUtf8();
    if (sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        m_db->raise(QString());
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, const QByteArray& value)
{
    if (value.isNull())
        return bindNull(index);
    if (sqlite3_bind_blob(m_stmt, index, value.constData(), int(value.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        m_db->raise(QString());
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, qint64 value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        m_db->raise(QString());
    return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index)
{
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        m_db->raise(QString());
    return *this;
}

SqliteStatement& SqliteStatement::bindPointer(int index, void* pointer, const char* type)
{
    if (sqlite3_bind_pointer(m_stmt, index, pointer, type, nullptr) != SQLITE_OK)
        m_db->raise(QString());
    return *this;
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db->handle()));
    sqlite3_reset(m_stmt);
    throw SqliteError(message);
}

void SqliteStatement::exec()
{
    while (step()) {
    }
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 SqliteStatement::columnInt(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

QString SqliteStatement::columnText(int column) const
{
    if (isNull(column))
        return QString();
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    const int size = sqlite3_column_bytes(m_stmt, column);
    QString result = QString::fromUtf8(text, size);
    if (result.isNull())
        result = QLatin1String(""); // empty but not NULL
    return result;
}

QByteArray SqliteStatement::columnBlob(int column) const
{
    if (isNull(column))
        return QByteArray();
    const void* data = sqlite3_column_blob(m_stmt, column);
    const int size = sqlite3_column_bytes(m_stmt, column);
    if (size == 0)
        return QByteArray("");
    return QByteArray(static_cast<const char*>(data), size);
}

// ---- SqliteTransaction -----------------------------------------------------------------------

namespace {
// Transactions nest strictly (scopes), so one savepoint name serves every level: RELEASE and
// ROLLBACK TO act on the innermost savepoint of that name. A fixed text also lets the
// statements be kept prepared.
const QString kSavepoint = QStringLiteral("SAVEPOINT marlet_nested");
const QString kRelease = QStringLiteral("RELEASE marlet_nested");
const QString kRollbackTo = QStringLiteral("ROLLBACK TO marlet_nested");
} // namespace

SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : m_db(db)
{
    m_nested = db.inTransaction();
    db.prepare(m_nested ? kSavepoint : QStringLiteral("BEGIN IMMEDIATE")).exec();
}

SqliteTransaction::~SqliteTransaction()
{
    if (m_done)
        return;
    try {
        if (!m_nested) {
            m_db.prepare(QStringLiteral("ROLLBACK")).exec();
        } else {
            m_db.prepare(kRollbackTo).exec();
            m_db.prepare(kRelease).exec();
        }
    } catch (const MarletError&) {
        // Nothing more can be done while unwinding; the engine rolls back on close.
    }
}

void SqliteTransaction::commit()
{
    m_db.prepare(m_nested ? kRelease : QStringLiteral("COMMIT")).exec();
    m_done = true;
}
