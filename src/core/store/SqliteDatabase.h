#pragma once

#include "MarletError.h"

#include <QByteArray>
#include <QString>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// An error reported by the database engine, with the engine's own message.
class SqliteError : public MarletError
{
public:
    explicit SqliteError(const QString& message) : MarletError(message) {}
};

class SqliteStatement;

// One connection to one SQLite database file. Every connection is set up the same way: WAL
// journal, foreign keys off (the item tree is checked in code), a busy timeout, and the
// project's full-text tokenizer and SQL functions registered, so any connection can read and
// write the search index.
class SqliteDatabase
{
public:
    SqliteDatabase();
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Opens (creating when missing) the database file; ":memory:" gives a private in-memory one.
    void open(const QString& fileName);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString fileName() const { return m_fileName; }

    // Runs one statement or a script of statements without parameters and without rows.
    // Only for fixed text written by the program; anything from outside goes through prepare().
    void exec(const QString& sql);
    // A statement for the text, prepared once per connection: a statement that went out of use
    // is kept (reset, bindings cleared) and handed out again for the same text. Kept statements
    // survive schema changes (the engine prepares them again when a table they use changed)
    // and are finalized by close().
    SqliteStatement prepare(const QString& sql);

    bool tableExists(const QString& name);
    qint64 lastInsertRowId() const;
    int changes() const;
    bool inTransaction() const;

    sqlite3* handle() const { return m_db; }
    [[noreturn]] void raise(const QString& context) const;

private:
    friend class SqliteStatement;
    class StatementCache;
    class Checkpointer;
    static int walCommitted(void* self, sqlite3* db, const char* name, int pages);

    sqlite3* m_db = nullptr;
    QString m_fileName;
    // Shared with the statements handed out, which give themselves back to it on destruction;
    // once the connection closed they finalize themselves instead.
    std::shared_ptr<StatementCache> m_cache;
    // Copies the journal back into the database file on a thread of its own (see open()).
    std::unique_ptr<Checkpointer> m_checkpointer;
};

// A prepared statement; parameters are bound by 1-based index. step() returns true while a row
// is available; the column accessors read the current row (0-based columns).
class SqliteStatement
{
public:
    SqliteStatement(SqliteDatabase& db, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&&) = delete;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& bind(int index, const QString& value);    // a null QString binds NULL
    SqliteStatement& bind(int index, const QByteArray& value); // a null QByteArray binds NULL
    SqliteStatement& bind(int index, qint64 value);
    SqliteStatement& bind(int index, int value) { return bind(index, qint64(value)); }
    SqliteStatement& bind(int index, const char* value) = delete;
    SqliteStatement& bindNull(int index);
    SqliteStatement& bindPointer(int index, void* pointer, const char* type);

    bool step();
    // Runs a statement that returns no rows (or ignores them) to its end.
    void exec();
    void reset();

    bool isNull(int column) const;
    qint64 columnInt(int column) const;
    QString columnText(int column) const; // a NULL gives a null QString
    QByteArray columnBlob(int column) const;

private:
    SqliteDatabase* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    std::weak_ptr<SqliteDatabase::StatementCache> m_cache;
    QString m_sql;
};

// Runs a block in one transaction: committed by commit(), rolled back when destroyed without it.
// Nested use inside an open transaction becomes a savepoint, so helpers can be combined.
class SqliteTransaction
{
public:
    explicit SqliteTransaction(SqliteDatabase& db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    void commit();

private:
    SqliteDatabase& m_db;
    bool m_nested = false; // a savepoint inside an open transaction
    bool m_done = false;
};
