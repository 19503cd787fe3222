/*
 * Builds and repairs the SQLite schema of the content database. CreateOrUpgradeSchema passes each
 * table to createTable, which skips any table that already has a version and otherwise runs that
 * table's creator inside a transaction; each creator makes its table, records its version in
 * TableVersions and adds any default rows. An existing Publishers table goes through
 * upgradePublishers instead. Library and WorkPad each get an FTS5 index that triggers feed from a
 * text view, and a missing index is rebuilt from the table's rows. The rest supplies the default
 * categories and six publish styles, the powered-by footer helpers and the fixed names and column
 * lists the store uses.
 */
#include "DatabaseSchema.h"

#include "Html.h"
#include "IdSequence.h"
#include "SqliteDatabase.h"

#include <QLoggingCategory>

namespace DatabaseSchema {

namespace {

Q_LOGGING_CATEGORY(lcSchema, "marlet.store.schema")

const QString kPlainHeader = QStringLiteral("<HTML><HEAD></HEAD><BODY>");
const QString kPlainFooter = QStringLiteral("</BODY></HTML>");
const QString kSeparator = QStringLiteral("<DIV>&nbsp;</DIV>");
const QString kContentTemplate = QStringLiteral("<DIV><#HTMLContent></DIV>");
const QString kSourceLine =
    QStringLiteral("<DIV><em><font size=-1>Source URL : <A HREF=\"<#SourceUrl>\" "
                   "target=\"_blank\"><#SourceUrl></A></font></em></DIV>");
const QString kItemURLLine =
    QStringLiteral("<DIV><em><font size=-1>Item URL : <A HREF=\"<#ItemUrl>\" "
                   "target=\"_blank\"><#ItemUrl></A></font></em></DIV>");
const QString kPreviewRow = QStringLiteral(
    "<TABLE WIDTH=100% bgcolor=#ffff99 CELLSPACING=0><TR><TD align=center "
    "colspan=2><strong><#ItemType></strong></TD></TR>"
    "<TR><TD width=100>Title</TD><TD bgcolor=#ffffcc><#Title></TD></TR><#ItemURL><#SourceURL>"
    "<TR><TD width=100>Keywords</TD><TD bgcolor=#ffffcc><#Keywords></TD></TR>"
    "<TR><TD width=100>Categories</TD><TD bgcolor=#ffffcc><#Categories></TD></TR>"
    "<TR><TD width=100>Comments</TD><TD bgcolor=#ffffcc><#Comments></TD></TR></TABLE>"
    "<DIV>&nbsp;</DIV><DIV><#HTMLContent></DIV>");
const QString kPreviewSourceLine =
    QStringLiteral("<TR><TD width=100>Source URL</TD><TD bgcolor=#ffffcc><#SourceURL></TD></TR>");
const QString kPreviewItemURLLine =
    QStringLiteral("<TR><TD width=100>Item URL</TD><TD bgcolor=#ffffcc><#ItemURL></TD></TR>");

// Library and WorkPad both append these columns after their own key and ordering columns, so both
// item tables have the same fields and the same shape of search view.
const char* const kItemColumns =
    "CreationDate TIMESTAMP, ModifiedDate TIMESTAMP, Title VARCHAR(50), ItemURL VARCHAR(256), "
    "SourceURL VARCHAR(256), HTMLContent TEXT, BlobContent BLOB, PreviewText VARCHAR(256), "
    "KeyWords VARCHAR(256), Categories VARCHAR(256), Comments TEXT, ThumbNail BLOB, "
    "AutoGeneratePreview SMALLINT DEFAULT 1, ShowIMGAsAnchor SMALLINT DEFAULT 0";

// The search index of an item table: a view that gives the indexed text of each row (HTML
// columns as their text), an FTS5 table reading its content from that view, and triggers that
// keep the index in step with the table. The update trigger fires only for indexed columns, so
// renumbering the WorkPad does not touch the index.
void createSearchIndex(SqliteDatabase& db, const QString& table)
{
    // cols is the eight SearchColumns() names joined by commas; the view's columns, textOf and the
    // FTS5 column list must keep this one order, because the triggers insert values by position.
    const QString cols = SearchColumns().join(QStringLiteral(", "));
    // textOf gives the indexed value of each column for one row alias, with %1 later replaced by
    // new or old, and passes HTMLContent and Comments through the registered HTML-to-text function
    // so trigger values match what the view gives.
    const QString textOf = QStringLiteral(
        "%1.Title, %1.ItemURL, %1.SourceURL, marlet_html_text(%1.HTMLContent), %1.PreviewText, "
        "%1.KeyWords, %1.Categories, marlet_html_text(%1.Comments)");
    QString sql;
    sql += QStringLiteral("CREATE VIEW %1Text AS SELECT UniqueID, Title, ItemURL, SourceURL, "
                          "marlet_html_text(HTMLContent) AS HTMLContent, PreviewText, KeyWords, "
                          "Categories, marlet_html_text(Comments) AS Comments FROM %1;\n")
               .arg(table);
    // An external-content FTS5 table stores only the index and reads column text from the view,
    // using UniqueID as its rowid, so the triggers below are what keep it current; the named
    // tokenizer must already be registered on the connection when this runs.
    sql += QStringLiteral("CREATE VIRTUAL TABLE %1Search USING fts5(%2, content='%1Text', "
                          "content_rowid='UniqueID', tokenize='marlet');\n")
               .arg(table, cols);
    sql += QStringLiteral("CREATE TRIGGER %1SearchInsert AFTER INSERT ON %1 BEGIN "
                          "INSERT INTO %1Search (rowid, %2) VALUES (new.UniqueID, %3); END;\n")
               .arg(table, cols, textOf.arg(QStringLiteral("new")));
    // An external-content FTS5 table removes a row's words only through the special 'delete'
    // command, given the same values that were indexed, so the trigger passes the old row's text
    // rather than deleting by rowid.
    sql += QStringLiteral("CREATE TRIGGER %1SearchDelete AFTER DELETE ON %1 BEGIN "
                          "INSERT INTO %1Search (%1Search, rowid, %2) VALUES ('delete', "
                          "old.UniqueID, %3); END;\n")
               .arg(table, cols, textOf.arg(QStringLiteral("old")));
    // An update is a delete of the old text followed by an insert of the new; listing UniqueID
    // keeps the index rowid in step when a row's key changes.
    sql +=
        QStringLiteral(
            "CREATE TRIGGER %1SearchUpdate AFTER UPDATE OF UniqueID, %2 ON %1 BEGIN "
            "INSERT INTO %1Search (%1Search, rowid, %2) VALUES ('delete', old.UniqueID, %3); "
            "INSERT INTO %1Search (rowid, %2) VALUES (new.UniqueID, %4); END;\n")
            .arg(table, cols, textOf.arg(QStringLiteral("old")), textOf.arg(QStringLiteral("new")));
    db.exec(sql);
    // The 'rebuild' command fills the index from the view, which matters when the table already
    // holds rows, as on the repair path in CreateOrUpgradeSchema.
    db.exec(QStringLiteral("INSERT INTO %1Search (%1Search) VALUES ('rebuild')").arg(table));
}

void createAutoNum(IdSequence& autoNum)
{
    // AUTOINCREMENT makes SQLite keep the highest number drawn in sqlite_sequence, which is why a
    // row placed there can set where the counter starts.
    SqliteDatabase& db = *autoNum.database();
    db.exec(QStringLiteral(
        "CREATE TABLE AutoNum (dummy INTEGER, auto_num INTEGER PRIMARY KEY AUTOINCREMENT)"));
    // The counter starts after 1000 so that the first number drawn is 1001.
    db.exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('AutoNum', 1000)"));
    autoNum.SetTableVersion(QStringLiteral("AutoNum"), 1, 0);
}

void createItemCategories(IdSequence& autoNum)
{
    autoNum.ExecSQL(QStringLiteral("CREATE TABLE ItemCategories (Title VARCHAR(25))"));
    autoNum.SetTableVersion(QStringLiteral("ItemCategories"), 1, 0);
    // Seeds the four DefaultItemCategories titles, each passed through SQLQuoted so that an
    // apostrophe in a title stays inside the string.
    for (const QString& title : DefaultItemCategories())
        autoNum.ExecSQL(
            QStringLiteral("insert into ItemCategories values(%1)").arg(SQLQuoted(title)));
}

QString literal(const QString& text)
{
    // A null QString becomes SQL NULL while an empty one becomes ''. For example, the item
    // separator that Blue and Elegant set to QString() is stored as NULL.
    return text.isNull() ? QStringLiteral("NULL") : SQLQuoted(text);
}

void createPublishStyles(IdSequence& autoNum)
{
    autoNum.ExecSQL(QStringLiteral(
        "CREATE TABLE PublishStyles (UniqueID INTEGER PRIMARY KEY, DisplayName VARCHAR(30), "
        "HTMLHeader TEXT, HTMLFooter TEXT, HTMLItemSep TEXT, HTMLItemTemplate TEXT, "
        "HTMLItemTplSrcURL TEXT, HTMLItemTplItemURL TEXT, HTMLPrvHead TEXT, HTMLPrvFoot TEXT, "
        "HTMLPrvRow TEXT, HTMLPrvSourceURL TEXT, HTMLPrvItemURL TEXT)"));
    autoNum.SetTableVersion(QStringLiteral("PublishStyles"), 1, 0);
    // Each default style gets a fresh UniqueID from autoNum because DefaultContentStyles leaves it
    // unset. The pairs of column name and SQL literal go to BuildSQLAssignments in insert form.
    for (const ContentStyle& s : DefaultContentStyles()) {
        const QStringList items = {
            QStringLiteral("UniqueID"),           QString::number(autoNum.NextUniqueID()),
            QStringLiteral("DisplayName"),        literal(s.DisplayName),
            QStringLiteral("HTMLHeader"),         literal(s.HTMLHeader),
            QStringLiteral("HTMLFooter"),         literal(s.HTMLFooter),
            QStringLiteral("HTMLItemSep"),        literal(s.HTMLItemSep),
            QStringLiteral("HTMLItemTemplate"),   literal(s.HTMLItemTemplate),
            QStringLiteral("HTMLItemTplSrcURL"),  literal(s.HTMLItemTplSrcURL),
            QStringLiteral("HTMLItemTplItemURL"), literal(s.HTMLItemTplItemURL),
            QStringLiteral("HTMLPrvHead"),        literal(s.HTMLPrvHead),
            QStringLiteral("HTMLPrvFoot"),        literal(s.HTMLPrvFoot),
            QStringLiteral("HTMLPrvRow"),         literal(s.HTMLPrvRow),
            QStringLiteral("HTMLPrvSourceURL"),   literal(s.HTMLPrvSourceURL),
            QStringLiteral("HTMLPrvItemURL"),     literal(s.HTMLPrvItemURL),
        };
        autoNum.ExecSQL(QStringLiteral("INSERT INTO PublishStyles ") +
                        BuildSQLAssignments(true, items));
    }
}

void createPublishers(IdSequence& autoNum)
{
    autoNum.ExecSQL(QStringLiteral(
        "CREATE TABLE Publishers (UniqueID INTEGER PRIMARY KEY, PublisherType INTEGER, "
        "DisplayName VARCHAR(30), Host VARCHAR(50), Port INTEGER, EndPoint VARCHAR(100), "
        "BlogID VARCHAR(20), UName VARCHAR(30), PWD VARCHAR(30), URL VARCHAR(100), "
        "SupportedAPI INTEGER, BlogAdminURL VARCHAR(100))"));
    // A new Publishers table already has the BlogAdminURL column, so it is stamped 1.1 at once and
    // never passes through upgradePublishers.
    autoNum.SetTableVersion(QStringLiteral("Publishers"), 1, 1);
}

void createLibrary(IdSequence& autoNum)
{
    SqliteDatabase& db = *autoNum.database();
    db.exec(QStringLiteral("CREATE TABLE Library (UniqueID INTEGER PRIMARY KEY, ParentID INTEGER, "
                           "ItemType INTEGER, %1);\n"
                           "CREATE INDEX LibraryParent ON Library (ParentID);")
                .arg(QLatin1String(kItemColumns)));
    autoNum.SetTableVersion(QStringLiteral("Library"), 1, 0);
    // The index is built after the table exists, since its view and triggers name the table.
    createSearchIndex(db, QStringLiteral("Library"));
}

void createWorkPad(IdSequence& autoNum)
{
    SqliteDatabase& db = *autoNum.database();
    // RecordOrder is indexed for ordering but is not a search column, so changing it fires no
    // search trigger.
    db.exec(
        QStringLiteral("CREATE TABLE WorkPad (UniqueID INTEGER PRIMARY KEY, RecordOrder INTEGER, "
                       "ItemType INTEGER, LibraryID INTEGER, IsModified SMALLINT DEFAULT 0, %1);\n"
                       "CREATE INDEX RecOrder ON WorkPad (RecordOrder);")
            .arg(QLatin1String(kItemColumns)));
    autoNum.SetTableVersion(QStringLiteral("WorkPad"), 1, 0);
    createSearchIndex(db, QStringLiteral("WorkPad"));
}

// One table created with its defaults in one transaction: a failure leaves no half table.
template <typename F> void createTable(IdSequence& autoNum, const QString& name, F create)
{
    // An empty version means the table does not exist, so an existing table of any version, even
    // an unknown one, is left untouched here.
    if (!autoNum.TableVersion(name).isEmpty())
        return;
    SqliteTransaction transaction(*autoNum.database());
    create(autoNum);
    transaction.commit();
}

void upgradePublishers(IdSequence& autoNum)
{
    // Each pass upgrades one step and then reads the version again, so the loop stops once it
    // reads PublishersVersion(). For example, 1.0 gains BlogAdminURL, is stamped 1.1, reads back
    // 1.1 and the loop ends.
    QString version = autoNum.TableVersion(QStringLiteral("Publishers"));
    while (version != PublishersVersion()) {
        if (version == QLatin1String("1.0")) {
            SqliteTransaction transaction(*autoNum.database());
            autoNum.ExecSQL(QStringLiteral("ALTER TABLE Publishers ADD BlogAdminURL VARCHAR(100)"));
            autoNum.SetTableVersion(QStringLiteral("Publishers"), 1, 1);
            transaction.commit();
            qCInfo(lcSchema, "Upgraded the table Publishers from version 1.0 to 1.1.");
            version = autoNum.TableVersion(QStringLiteral("Publishers"));
        } else {
            // Written by a later version of the program: used as it is, never rewritten; the
            // store refuses to change its rows.
            qCWarning(lcSchema,
                      "The table Publishers has version %s, which this program does not "
                      "know; it is opened unchanged and read-only.",
                      qUtf8Printable(version));
            // A table with no row in TableVersions reads "0.0" and also ends up in this branch.
            break;
        }
    }
}

} // namespace

QString DatabaseFileName()
{
    return QStringLiteral("MRTDB.sqlite");
}

QString PublishersVersion()
{
    return QStringLiteral("1.1");
}

QString ProductWebSite()
{
    return QStringLiteral("https://marlet.example.com/");
}

QString PoweredByTag()
{
    return QStringLiteral("<#PoweredBy>");
}

QString PoweredByLine()
{
    return QStringLiteral("<DIV align=right><FONT FACE=\"VERDANA\" COLOR=\"#000080\" "
                          "size=-1><I>Powered By Marlet</I></FONT></DIV>");
}

bool HasPoweredByLine(const ContentStyle& style)
{
    return style.HTMLFooter.contains(PoweredByTag(), Qt::CaseInsensitive);
}

void SetPoweredByLine(ContentStyle& style, bool on)
{
    // Nothing changes when the style is already in the wanted state, so turning the line on twice
    // does not add a second tag.
    if (on == HasPoweredByLine(style))
        return;
    if (!on) {
        // Removes every occurrence in any letter case, matching the way HasPoweredByLine finds the
        // tag.
        style.HTMLFooter.remove(PoweredByTag(), Qt::CaseInsensitive);
        return;
    }
    // Before the closing body tag when there is one, so that the line stays inside the page.
    const qsizetype body =
        style.HTMLFooter.indexOf(QLatin1String("</BODY"), 0, Qt::CaseInsensitive);
    // Example: in the footer "</TABLE></BODY></HTML>", "</BODY" is found at index 8, so the footer
    // becomes "</TABLE><#PoweredBy></BODY></HTML>". A footer without "</BODY" gets the tag at its
    // end.
    style.HTMLFooter.insert(body < 0 ? style.HTMLFooter.size() : body, PoweredByTag());
}

QString RenderFooter(const ContentStyle& style)
{
    // Works on a copy, so the stored footer keeps the tag and the line can still be turned off
    // later; every tag, in any case, becomes the line.
    QString footer = style.HTMLFooter;
    return footer.replace(PoweredByTag(), PoweredByLine(), Qt::CaseInsensitive);
}

QStringList DefaultItemCategories()
{
    return {QStringLiteral("Personal"), QStringLiteral("Business"), QStringLiteral("Fun"),
            QStringLiteral("Ideas")};
}

QList<ContentStyle> DefaultContentStyles()
{
    const QString standardFooter = kPlainFooter;
    // base fills every field with the plain pieces, and each style below then replaces only the
    // fields that differ.
    auto base = [&](const QString& name) {
        ContentStyle s;
        s.DisplayName = name;
        s.HTMLHeader = kPlainHeader;
        s.HTMLFooter = standardFooter;
        s.HTMLItemSep = kSeparator;
        s.HTMLItemTemplate = kContentTemplate;
        s.HTMLItemTplSrcURL = kSourceLine;
        s.HTMLItemTplItemURL = kItemURLLine;
        s.HTMLPrvHead = kPlainHeader;
        s.HTMLPrvFoot = kPlainFooter;
        s.HTMLPrvRow = kPreviewRow;
        s.HTMLPrvSourceURL = kPreviewSourceLine;
        s.HTMLPrvItemURL = kPreviewItemURLLine;
        return s;
    };
    QList<ContentStyle> styles;
    styles.append(base(QStringLiteral("Simple")));

    ContentStyle source = base(QStringLiteral("Source URL"));
    // Appends the source placeholder after the content, so this style differs from Simple only by
    // showing the source line.
    source.HTMLItemTemplate = kContentTemplate + QStringLiteral("<#SourceURL>");
    styles.append(source);

    ContentStyle reporter = base(QStringLiteral("Reporter"));
    // Comments come first, and the content with its source line follows in smaller italic text
    // inside a blockquote; the source line itself is right-aligned rather than italic.
    reporter.HTMLItemTemplate = QStringLiteral(
        "<DIV><#Comments></DIV><BLOCKQUOTE><font "
        "size=-1><EM><DIV><#HTMLContent></DIV><#SourceURL></EM></font></BLOCKQUOTE>");
    reporter.HTMLItemTplSrcURL =
        QStringLiteral("<DIV align=right>Source : <A HREF=\"<#SourceUrl>\" "
                       "target=\"_blank\"><#SourceUrl></A></DIV>");
    styles.append(reporter);

    ContentStyle detailed = base(QStringLiteral("Detailed"));
    // The content is followed by a table of the title, keywords and categories, and both URL
    // templates are replaced by table rows so that they fit inside that table.
    detailed.HTMLItemTemplate =
        kContentTemplate + QStringLiteral("<TABLE WIDTH=100% CELLSPACING=0>") +
        QStringLiteral("<TR><TD width=30>&nbsp;</TD><TD bgcolor=#ffff99><font size=-1>Title : "
                       "<strong><#Title></strong></font></TD></TR>") +
        QStringLiteral("<#ItemURL><#SourceURL>") +
        QStringLiteral("<TR><TD width=30>&nbsp;</TD><TD bgcolor=#ffff99><font size=-1>Keywords : "
                       "<#Keywords></font></TD></TR>") +
        QStringLiteral("<TR><TD width=30>&nbsp;</TD><TD bgcolor=#ffff99><font size=-1>Categories : "
                       "<#Categories></font></TD></TR></TABLE>");
    detailed.HTMLItemTplSrcURL = QStringLiteral(
        "<TR><TD width=30>&nbsp;</TD><TD bgcolor=#ffff99><font size=-1>Source URL : <A "
        "HREF=\"<#SourceUrl>\" target=\"_blank\"><#SourceUrl></A></font></TD></TR>");
    detailed.HTMLItemTplItemURL =
        QStringLiteral("<TR><TD width=30>&nbsp;</TD><TD bgcolor=#ffff99><font size=-1>Item URL : "
                       "<A HREF=\"<#ItemUrl>\" target=\"_blank\"><#ItemUrl></A></font></TD></TR>");
    styles.append(detailed);

    ContentStyle blue = base(QStringLiteral("Blue"));
    // The header opens one table that the footer closes, so every item template here is table rows
    // and the separator is emptied, which stores it as NULL.
    blue.HTMLHeader = kPlainHeader + QStringLiteral("<TABLE WIDTH=100% bgcolor=#edf5fc>");
    blue.HTMLFooter = QStringLiteral("</TABLE>") + standardFooter;
    blue.HTMLItemSep = QString();
    blue.HTMLItemTemplate = QStringLiteral("<TR><TD bgcolor=#316ac5 align=center><STRONG><FONT "
                                           "COLOR=#edf5fc><#Title></FONT></STRONG></TD></"
                                           "TR><#Sourceurl><TR><TD><#HTMLContent></TD></TR>");
    blue.HTMLItemTplSrcURL =
        QStringLiteral("<TR><TD bgcolor=#a4c4eb>Source URL - <A HREF=\"<#SourceURL>\" "
                       "target=\"_blank\"><#SourceURL></A></TD></TR>");
    blue.HTMLItemTplItemURL =
        QStringLiteral("<TR><TD bgcolor=#a4c4eb>Item URL - <A HREF=\"<#ItemURL>\" "
                       "target=\"_blank\"><#ItemURL></A></TD></TR>");
    styles.append(blue);

    ContentStyle elegant = base(QStringLiteral("Elegant"));
    // Built the same way as Blue, with one wrapping table and row templates, only in other colours
    // and a larger title font.
    elegant.HTMLHeader = kPlainHeader + QStringLiteral("<TABLE WIDTH=100% bgcolor=#c9c9d7>");
    elegant.HTMLFooter = QStringLiteral("</TABLE>") + standardFooter;
    elegant.HTMLItemSep = QString();
    elegant.HTMLItemTemplate = QStringLiteral(
        "<TR><TD bgcolor=#777891 align=center><STRONG><FONT COLOR=#ffffff face=\"Monotype "
        "Corsiva\" "
        "size=+2><#Title></FONT></STRONG></TD></TR><#Sourceurl><TR><TD><#HTMLContent></TD></TR>");
    elegant.HTMLItemTplSrcURL = QStringLiteral("<TR><TD>Source URL - <A HREF=\"<#SourceURL>\" "
                                               "target=\"_blank\"><#SourceURL></A></TD></TR>");
    elegant.HTMLItemTplItemURL = QStringLiteral(
        "<TR><TD>Item URL - <A HREF=\"<#ItemURL>\" target=\"_blank\"><#ItemURL></A></TD></TR>");
    styles.append(elegant);
    return styles;
}

ContentStyle NewContentStyle()
{
    ContentStyle s;
    s.DisplayName = QStringLiteral("New Style");
    s.HTMLHeader = kPlainHeader;
    s.HTMLFooter = kPlainFooter;
    s.HTMLItemSep = kSeparator;
    s.HTMLItemTemplate = kContentTemplate;
    s.HTMLItemTplSrcURL = kSourceLine;
    s.HTMLItemTplItemURL = kItemURLLine;
    // Unlike the default styles, the preview header, preview footer and preview URL rows start
    // empty, and the preview row holds only the content placeholder.
    s.HTMLPrvHead = QLatin1String("");
    s.HTMLPrvFoot = QLatin1String("");
    s.HTMLPrvRow = QStringLiteral("<#HTMLContent>");
    s.HTMLPrvSourceURL = QLatin1String("");
    s.HTMLPrvItemURL = QLatin1String("");
    return s;
}

QStringList SearchColumns()
{
    // This order is the FTS5 column order of every index that createSearchIndex builds.
    return {QStringLiteral("Title"),       QStringLiteral("ItemURL"),
            QStringLiteral("SourceURL"),   QStringLiteral("HTMLContent"),
            QStringLiteral("PreviewText"), QStringLiteral("KeyWords"),
            QStringLiteral("Categories"),  QStringLiteral("Comments")};
}

QStringList DefaultSearchFields()
{
    return {QStringLiteral("Title"), QStringLiteral("HTMLContent"), QStringLiteral("KeyWords"),
            QStringLiteral("Categories")};
}

void CreateOrUpgradeSchema(IdSequence& autoNum)
{
    // createTable skips any table that already exists, so running this on an existing database
    // only fills in what is missing.
    createTable(autoNum, QStringLiteral("AutoNum"), createAutoNum);
    createTable(autoNum, QStringLiteral("ItemCategories"), createItemCategories);
    createTable(autoNum, QStringLiteral("PublishStyles"), createPublishStyles);
    // Publishers is the only table upgraded in place; other tables with an unknown version are
    // left for UnknownTableVersions to report.
    if (autoNum.TableVersion(QStringLiteral("Publishers")).isEmpty())
        createTable(autoNum, QStringLiteral("Publishers"), createPublishers);
    else
        upgradePublishers(autoNum);
    createTable(autoNum, QStringLiteral("Library"), createLibrary);
    createTable(autoNum, QStringLiteral("WorkPad"), createWorkPad);
    // How each publisher is reached, beside its row; no row means XML-RPC (older databases).
    if (!autoNum.database()->tableExists(QStringLiteral("PublisherServices")))
        autoNum.database()->exec(
            QStringLiteral("CREATE TABLE PublisherServices (PublisherID INTEGER PRIMARY KEY, "
                           "Kind TEXT NOT NULL DEFAULT 'xmlrpc', Site TEXT, Options TEXT)"));
    // An item table whose search index went missing gets it back, built from its rows.
    SqliteDatabase& db = *autoNum.database();
    for (const QString& table : {QStringLiteral("Library"), QStringLiteral("WorkPad")}) {
        // A missing FTS table with a leftover view or triggers would make the CREATE statements in
        // createSearchIndex fail, so those are dropped first; IF EXISTS lets the same script run
        // when none remain.
        if (!db.tableExists(table + QStringLiteral("Search"))) {
            SqliteTransaction transaction(db);
            db.exec(
                QStringLiteral(
                    "DROP VIEW IF EXISTS %1Text; DROP TRIGGER IF EXISTS %1SearchInsert; "
                    "DROP TRIGGER IF EXISTS %1SearchDelete; DROP TRIGGER IF EXISTS %1SearchUpdate;")
                    .arg(table));
            createSearchIndex(db, table);
            transaction.commit();
        }
    }
    // Runs last, once both item tables have an index.
    UpdateSearchIndexes(autoNum);
}

QStringList UnknownTableVersions(IdSequence& autoNum)
{
    QStringList unknown;
    for (const QString& table :
         {QStringLiteral("AutoNum"), QStringLiteral("ItemCategories"),
          QStringLiteral("PublishStyles"), QStringLiteral("Library"), QStringLiteral("WorkPad")}) {
        const QString version = autoNum.TableVersion(table);
        // A table that does not exist reads empty and is skipped. Any other version than 1.0 is
        // reported, including 0.0 for a table with no version row, for example "Library 9.0".
        if (!version.isEmpty() && version != QLatin1StringView("1.0"))
            unknown << table + QLatin1Char(' ') + version;
    }
    return unknown;
}

} // namespace DatabaseSchema
