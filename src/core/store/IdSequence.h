#pragma once

#include <QString>
#include <QStringList>

class SqliteDatabase;

// The global identifier sequence and the program's way to run SQL and read table versions.
// The sequence lives in the one-row table "AutoNum" (an AUTOINCREMENT counter that starts after
// 1000), shared by every keyed table; a drawn number is never handed out again, also not after
// deletes or restarts.
class IdSequence
{
public:
    IdSequence() = default;
    explicit IdSequence(SqliteDatabase* database);

    // The database the statements and probes run on (the store binds its "MRTDB" connection).
    void setDatabase(SqliteDatabase* database) { m_db = database; }
    SqliteDatabase* database() const { return m_db; }

    // Draws the next number of the named sequence table ("AutoNum" when empty).
    int NextID(const QString& tableName = QString());
    // `count` (at least 1) consecutive numbers of the sequence "AutoNum", drawn at once; returns
    // the first.
    int NextUniqueIDs(int count);
    // Runs a statement or script that returns no rows (program-written SQL only).
    void ExecSQL(const QString& sql);
    // "major.minor" of a table, or the empty text when the table does not exist.
    QString TableVersion(const QString& tableName);
    // Records the version of a table (part of its creation or upgrade).
    void SetTableVersion(const QString& tableName, int major, int minor);
    int NextUniqueID() { return NextID(QStringLiteral("AutoNum")); }

private:
    SqliteDatabase& db() const;
    SqliteDatabase* m_db = nullptr;
};

// Column-and-value text of an INSERT (insertForm: " (a, b) VALUES (1, 'x') ") or an UPDATE
// ("a = 1, b = 'x'"). Items alternate name, value; values are already SQL literals.
QString BuildSQLAssignments(bool insertForm, const QStringList& items);

// An SQL string literal with apostrophes doubled.
QString SQLQuoted(const QString& text);
