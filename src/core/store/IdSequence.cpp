/*
 * Draws unique numbers from SQLite AUTOINCREMENT counter tables and keeps a major.minor version
 * for each table in TableVersions. NextID and NextUniqueIDs insert into a counter table inside a
 * transaction and take the new rowid, while TableVersion and SetTableVersion read and upsert the
 * version pair. Every method goes through db(), which throws when no database is open. The two
 * free functions only assemble SQL text, so values given to BuildSQLAssignments must already be
 * SQL literals, such as the ones SQLQuoted produces.
 */
#include "IdSequence.h"

#include "SqliteDatabase.h"

namespace {

// Table names reach SQL as identifiers; only plain names are accepted so no text can change
// what a statement does.
QString checkedTableName(const QString& name)
{
    // Only ASCII letters, digits and underscores pass. "AutoNum" comes back wrapped in double
    // quotes, while "Auto Num" or an empty name throws.
    bool ok = !name.isEmpty();
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            ok = false;
    }
    if (!ok)
        throw SqliteError(QStringLiteral("Invalid table name \"%1\".").arg(name));
    return QLatin1Char('"') + name + QLatin1Char('"');
}
} // namespace

IdSequence::IdSequence(SqliteDatabase* database) : m_db(database) {}

SqliteDatabase& IdSequence::db() const
{
    if (!m_db || !m_db->isOpen())
        throw SqliteError(QStringLiteral("No database is open."));
    return *m_db;
}

int IdSequence::NextID(const QString& tableName)
{
    const QString table =
        checkedTableName(tableName.isEmpty() ? QStringLiteral("AutoNum") : tableName);
    SqliteDatabase& database = db();
    SqliteTransaction transaction(database);
    // The table holds one row at a time: the number just drawn is the one inserted.
    database.prepare(QStringLiteral("DELETE FROM %1").arg(table)).exec();
    database.prepare(QStringLiteral("INSERT INTO %1 (dummy) VALUES (0)").arg(table)).exec();
    // Because AUTOINCREMENT keeps the highest number drawn in sqlite_sequence, deleting the old
    // row never lets a number be drawn twice.
    const qint64 value = database.lastInsertRowId();
    if (value <= 0)
        throw SqliteError(QStringLiteral("The sequence %1 gave no number.").arg(tableName));
    transaction.commit();
    return int(value);
}

int IdSequence::NextUniqueIDs(int count)
{
    if (count < 1)
        throw SqliteError(QStringLiteral("Cannot draw %1 numbers.").arg(count));
    SqliteDatabase& database = db();
    SqliteTransaction transaction(database);
    // Within one transaction the counter gives each insert the next number, so the numbers are
    // consecutive; only the last row stays, as after NextID.
    database.prepare(QStringLiteral("DELETE FROM \"AutoNum\"")).exec();
    auto insert = database.prepare(QStringLiteral("INSERT INTO \"AutoNum\" (dummy) VALUES (0)"));
    for (int i = 0; i < count; ++i) {
        insert.exec();
        insert.reset();
    }
    const qint64 last = database.lastInsertRowId();
    auto trim = database.prepare(QStringLiteral("DELETE FROM \"AutoNum\" WHERE auto_num < ?1"));
    trim.bind(1, last).exec();
    // Example: with the counter at 1005 and count 3, the inserts get 1006 to 1008, last is 1008,
    // the rows below it are trimmed, and 1006 is returned.
    if (last < count)
        throw SqliteError(QStringLiteral("The sequence AutoNum gave no number."));
    transaction.commit();
    return int(last - count + 1);
}

void IdSequence::ExecSQL(const QString& sql)
{
    db().exec(sql);
}

QString IdSequence::TableVersion(const QString& tableName)
{
    SqliteDatabase& database = db();
    // Empty means the table is missing, and "0.0" means it exists but has no recorded version; a
    // row with Major 1 and Minor 1 gives "1.1".
    if (!database.tableExists(tableName))
        return QString();
    if (!database.tableExists(QStringLiteral("TableVersions")))
        return QStringLiteral("0.0");
    auto query = database.prepare(QStringLiteral(
        "SELECT Major, Minor FROM TableVersions WHERE TableName = ?1 COLLATE NOCASE"));
    query.bind(1, tableName);
    if (!query.step())
        return QStringLiteral("0.0");
    return QStringLiteral("%1.%2").arg(query.columnInt(0)).arg(query.columnInt(1));
}

void IdSequence::SetTableVersion(const QString& tableName, int major, int minor)
{
    SqliteDatabase& database = db();
    database.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS TableVersions "
                       "(TableName TEXT PRIMARY KEY COLLATE NOCASE, Major INTEGER NOT NULL, "
                       "Minor INTEGER NOT NULL)"));
    // The upsert keeps one row per name, and COLLATE NOCASE makes "publishers" and "Publishers"
    // the same row.
    auto st = database.prepare(QStringLiteral(
        "INSERT INTO TableVersions (TableName, Major, Minor) VALUES (?1, ?2, ?3) "
        "ON CONFLICT(TableName) DO UPDATE SET Major = excluded.Major, Minor = excluded.Minor"));
    st.bind(1, tableName).bind(2, major).bind(3, minor);
    st.exec();
}

QString BuildSQLAssignments(bool insertForm, const QStringList& items)
{
    QString names;
    QString values; // the value list, or the assignment list in the update form
    // items alternates column name and value. For example, {"A","1","B","'x'"} gives " (A, B)
    // VALUES (1, 'x') " in insert form and "A = 1, B = 'x'" in the update form.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i % 2 == 0) {
            if (insertForm)
                names += items.at(i) + QStringLiteral(", ");
            else
                values += items.at(i) + QStringLiteral(" = ");
        } else {
            values += items.at(i) + QStringLiteral(", ");
        }
    }
    if (items.size() > 1) {
        names.chop(2);
        values.chop(2);
    }
    if (insertForm)
        return QStringLiteral(" (") + names + QStringLiteral(") VALUES (") + values +
               QStringLiteral(") ");
    return values;
}

QString SQLQuoted(const QString& text)
{
    QString quoted = text;
    // Doubling each single quote keeps it inside the literal, so O'Neil becomes 'O''Neil'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}
