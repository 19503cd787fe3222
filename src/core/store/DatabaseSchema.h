#pragma once

#include "StoredItem.h"

#include <QList>
#include <QString>
#include <QStringList>

class SqliteDatabase;
class IdSequence;

// The database schema: creation of missing tables with their default rows, the upgrade of old
// tables, and the full-text search index over the item tables.
namespace DatabaseSchema {

// File name of the database inside the data folder.
QString DatabaseFileName();

// Creates every missing table with its defaults and upgrades old ones ("Publishers" 1.0 to 1.1).
// A "Publishers" table of an unknown version is left as it is (logged).
void CreateOrUpgradeSchema(IdSequence& autoNum);

// The version of the Publishers table this program reads and writes ("1.1").
QString PublishersVersion();

// The item, style and numbering tables whose version this program does not know (a newer one
// wrote them), as "Library 9.0"; the store then opens the database read-only. Publishers has
// its own guard.
QStringList UnknownTableVersions(IdSequence& autoNum);

// Product web site named in the powered-by line of the styles.
QString ProductWebSite();
// The powered-by line is a style's own choice, off in every style a new database or the user
// creates: a footer holding PoweredByTag() ends the post with PoweredByLine(), which links
// nowhere. Styles stored before keep the text they hold.
QString PoweredByTag();
QString PoweredByLine();
bool HasPoweredByLine(const ContentStyle& style);
void SetPoweredByLine(ContentStyle& style, bool on);
// The footer as it ends a post.
QString RenderFooter(const ContentStyle& style);
// The six styles a new database starts with (UniqueID left 0), and the values of a new style.
QList<ContentStyle> DefaultContentStyles();
ContentStyle NewContentStyle();
QStringList DefaultItemCategories();

// The eight indexed columns, in index order.
QStringList SearchColumns();
// Default fields of the search page.
QStringList DefaultSearchFields();

// The word rules of the search index, exposed for the query side and for tests.
bool IsStopWord(const QString& upperWord);
// The words of a text as the index stores them (upper case, stop words removed).
QStringList SearchWords(const QString& text);

// The FTS5 match expression for words in the given fields (each field one term, terms joined
// by OR, all words of the text required within a field). Empty when nothing is to be filtered
// (empty text or no field); "" with *matchesNothing set when the text holds only stop words.
// Only the first MaxSearchWords distinct words are taken; DroppedSearchWords tells how many
// were left out, so that the search page can say so.
inline constexpr qsizetype MaxSearchWords = 64;
QString BuildSearchExpression(const QString& text, const QStringList& fields, bool* matchesNothing);
qsizetype DroppedSearchWords(const QString& text);

// Builds again, from their rows, the search indexes made by older word rules.
void UpdateSearchIndexes(IdSequence& autoNum);

// Registers the tokenizer "marlet" and the function marlet_html_text() on a connection.
void RegisterSearchFunctions(SqliteDatabase& db);

} // namespace DatabaseSchema
