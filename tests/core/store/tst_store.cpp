/*
 * Tests the content store on SQLite files made in a temporary folder: defaults of a new database,
 * unique ids, tables written by newer versions, damaged files, HTML filtering, WorkPad ordering,
 * library trees, search, settings files, recovery copies and small helpers. The fixture keeps one
 * folder that init empties before each test. open() puts a new ContentStore on that folder, so
 * calling it twice in a test reopens the same database the way a second start would. Several tests
 * first build or change the file through SqliteDatabase and IdSequence in a scope of their own,
 * closing it before the store opens it.
 */
#include "AppFolders.h"
#include "ContentStore.h"
#include "DatabaseSchema.h"
#include "FakeStoreUI.h"
#include "IdSequence.h"
#include "IniFile.h"
#include "RecoveryStore.h"
#include "SplitDelimited.h"
#include "SqliteDatabase.h"

#include <QDateTime>
#include <QFile>
#include <QJsonObject>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

using AppFolders::AppPathsForFolder;

class TestStore : public QObject
{
    Q_OBJECT

private:
    // Created once for the whole class; init empties and recreates its folder instead of making a
    // new one.
    QTemporaryDir m_dir;
    // Handed to every store opened by open(); init replaces it so recorded messages and uploads
    // start empty in each test.
    FakeStoreUI m_ui;
    // Reset before a test reads or rewrites the database file itself, so the store's connection is
    // closed first.
    std::unique_ptr<ContentStore> m_store;

    ContentStore& open()
    {
        // make_unique builds the new store before the old one is released by the assignment, so
        // for a moment two stores are open on the same file.
        m_store = std::make_unique<ContentStore>(AppPathsForFolder(m_dir.path()), &m_ui);
        m_store->OpenDatabase();
        return *m_store;
    }

    // A WorkPad of n rows titled "1".."n".
    ContentStore& workPadOf(int n)
    {
        // Position 0 appends (see the "add at 0 appends" row), so the titles "1".."n" end up with
        // RecordOrder 1..n.
        ContentStore& s = open();
        for (int i = 1; i <= n; ++i) {
            NewItemValues v;
            v.ItemType = ItemKind::HTML;
            v.Title = QString::number(i);
            s.AddWorkPadItem(-1, 0, v);
        }
        return s;
    }

    // Returns the titles in the order WorkPadItems gives them, joined by commas. At the first
    // RecordOrder that is not the next number it returns "gap at <title>" instead, so one string
    // comparison checks both order and density.
    QString workPadOrder()
    {
        QStringList titles;
        int expected = 1;
        for (const StoredItem& item : m_store->WorkPadItems()) {
            // The order is always 1..n without gaps.
            if (item.RecordOrder != expected++)
                return QStringLiteral("gap at ") + item.Title;
            titles.append(item.Title);
        }
        return titles.join(QLatin1Char(','));
    }

    // A linear search by title that gives 0 when no row has it; tests keep titles unique so the
    // first match is the only one.
    int idOfTitle(ItemTable table, const QString& title)
    {
        const auto items =
            table == ItemTable::Library ? m_store->LibraryItems() : m_store->WorkPadItems();
        for (const StoredItem& item : items) {
            if (item.Title == title)
                return item.UniqueID;
        }
        return 0;
    }

    int addLibraryItem(int folder, ItemKind type, const QString& title,
                       const QString& html = QString())
    {
        NewItemValues v;
        v.ItemType = type;
        v.Title = title;
        v.HTMLContent = html;
        // Returns the new row's UniqueID; the parent is a library folder id, 1007 being the
        // default folder.
        return m_store->AddLibraryItem(folder, v);
    }

private Q_SLOTS:
    void init()
    {
        // The store must be closed before its folder is deleted below.
        m_store.reset();
        m_ui = FakeStoreUI();
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void cleanup() { m_store.reset(); }

    // The database file lives at Data/MRTDB.sqlite under the folder. A new database gets six
    // styles, four categories and one folder, and reopening adds none of them again.
    void newDatabaseHasDefaults()
    {
        ContentStore& s = open();
        QVERIFY(QFile::exists(m_dir.path() + QStringLiteral("/Data/MRTDB.sqlite")));
        const QList<QPair<QString, QString>> expected = {
            {QStringLiteral("AutoNum"), QStringLiteral("1.0")},
            {QStringLiteral("ItemCategories"), QStringLiteral("1.0")},
            {QStringLiteral("PublishStyles"), QStringLiteral("1.0")},
            {QStringLiteral("Publishers"), QStringLiteral("1.1")},
            {QStringLiteral("Library"), QStringLiteral("1.0")},
            {QStringLiteral("WorkPad"), QStringLiteral("1.0")}};
        // Table versions are listed in this fixed order; Publishers starts at 1.1, every other
        // table at 1.0.
        QCOMPARE(s.TableVersions(), expected);
        QCOMPARE(s.ItemCategories(),
                 QStringList({QStringLiteral("Personal"), QStringLiteral("Business"),
                              QStringLiteral("Fun"), QStringLiteral("Ideas")}));
        const QList<ContentStyle> styles = s.Styles();
        QStringList names;
        QList<int> ids;
        for (const ContentStyle& st : styles) {
            names.append(st.DisplayName);
            ids.append(st.UniqueID);
        }
        QCOMPARE(names, QStringList({QStringLiteral("Simple"), QStringLiteral("Source URL"),
                                     QStringLiteral("Reporter"), QStringLiteral("Detailed"),
                                     QStringLiteral("Blue"), QStringLiteral("Elegant")}));
        // Styles and the default folder draw ids from one sequence. The six styles take 1001..1006
        // and "New Folder" takes 1007, which is why the next id is 1008 after reopening.
        QCOMPARE(ids, QList<int>({1001, 1002, 1003, 1004, 1005, 1006}));
        QCOMPARE(styles.at(0).HTMLItemTemplate, QStringLiteral("<DIV><#HTMLContent></DIV>"));
        QCOMPARE(styles.at(0).HTMLFooter, QStringLiteral("</BODY></HTML>"));
        // isNull, not isEmpty: this separator is stored as NULL, which must stay distinct from an
        // empty string.
        QVERIFY(styles.at(4).HTMLItemSep.isNull()); // Blue: NULL separator
        QCOMPARE(styles.at(4).HTMLFooter.left(8), QStringLiteral("</TABLE>"));
        QCOMPARE(styles.at(1).HTMLItemTemplate,
                 QStringLiteral("<DIV><#HTMLContent></DIV><#SourceURL>"));

        const QList<StoredItem> library = s.LibraryItems();
        QCOMPARE(library.size(), 1);
        QCOMPARE(library.at(0).UniqueID, 1007);
        QCOMPARE(library.at(0).Title, QStringLiteral("New Folder"));
        // ParentID -1 marks the top level of the library.
        QCOMPARE(library.at(0).ParentID, -1);
        QCOMPARE(library.at(0).ItemType, ItemKind::Folder);
        QCOMPARE(library.at(0).AutoGeneratePreview, 0);

        // Opening again adds nothing and keeps counting.
        open();
        QCOMPARE(m_store->LibraryItems().size(), 1);
        QCOMPARE(m_store->Styles().size(), 6);
        QCOMPARE(m_store->ItemCategories().size(), 4);
        // NextUniqueID hands out an id and advances the sequence, so this call uses up 1008.
        QCOMPARE(m_store->NextUniqueID(), 1008);
    }

    // Ids stay used after deletion: removing the two newest items and reopening still continues
    // after b.
    void identifiersAreNeverReused()
    {
        ContentStore& s = open();
        const int a = addLibraryItem(1007, ItemKind::HTML, QStringLiteral("a"));
        const int b = addLibraryItem(1007, ItemKind::HTML, QStringLiteral("b"));
        QCOMPARE(b, a + 1);
        s.DeleteLibraryItem(b);
        s.DeleteLibraryItem(a);
        open();
        QCOMPARE(m_store->NextUniqueID(), b + 1);
        // A block drawn at once is consecutive and continues the sequence.
        QCOMPARE(m_store->autoNum().NextUniqueIDs(3), b + 2);
        // Trace: the call before used b + 1, the block of three took b + 2, b + 3 and b + 4 and
        // returned the first of them, so the next single id is b + 5.
        QCOMPARE(m_store->NextUniqueID(), b + 5);
    }

    void publishersVersions_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("expected");
        // A 1.0 Publishers table is upgraded to 1.1; a version this program does not know is left
        // as recorded.
        QTest::newRow("1.0 is upgraded") << 1 << 0 << QStringLiteral("1.1");
        QTest::newRow("unknown version stays") << 2 << 3 << QStringLiteral("2.3");
    }

    void publishersVersions()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(QString, expected);
        {
            QDir().mkpath(m_dir.path() + QStringLiteral("/Data"));
            SqliteDatabase db;
            db.open(m_dir.path() + QStringLiteral("/Data/") + DatabaseSchema::DatabaseFileName());
            // The table is created with the 1.0 columns only, without BlogAdminURL, and holds one
            // row, which must survive the upgrade.
            db.exec(QStringLiteral(
                "CREATE TABLE Publishers (UniqueID INTEGER PRIMARY KEY, PublisherType INTEGER, "
                "DisplayName VARCHAR(30), Host VARCHAR(50), Port INTEGER, EndPoint VARCHAR(100), "
                "BlogID VARCHAR(20), UName VARCHAR(30), PWD VARCHAR(30), URL VARCHAR(100), "
                "SupportedAPI INTEGER);"
                "INSERT INTO Publishers VALUES (5, 1, 'My blog', 'host', 80, '/x', 'b', 'u', 'p', "
                "'http://h/', 2);"));
            // IdSequence on the raw connection records the table version the store checks when it
            // opens.
            IdSequence autoNum(&db);
            autoNum.SetTableVersion(QStringLiteral("Publishers"), major, minor);
        }
        open();
        QCOMPARE(m_store->autoNum().TableVersion(QStringLiteral("Publishers")), expected);
        if (expected == QLatin1String("1.1")) {
            const QList<PublisherRecord> rows = m_store->Publishers();
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows.at(0).DisplayName, QStringLiteral("My blog"));
            // The upgrade adds BlogAdminURL, and the existing row reads it as empty.
            QVERIFY(rows.at(0).BlogAdminURL.isEmpty());
            // A second start finds 1.1 and changes nothing.
            open();
            QCOMPARE(m_store->Publishers().size(), 1);
        }
        // The other tables were created around it.
        QCOMPARE(m_store->Styles().size(), 6);
    }

    // A Publishers table written by a newer program is opened as it is and never changed: its
    // rows read while it has the columns known here, and every change is refused with the
    // reason, before anything is written.
    void newerPublishersTableIsNeverChanged_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        // Only the declarations after UniqueID vary between rows, so each row can change the
        // column set.
        QTest::addColumn<QString>("columns"); // the columns past UniqueID
        QTest::addColumn<bool>("readable");
        const QString known = QStringLiteral(
            "PublisherType INTEGER, DisplayName VARCHAR(30), Host VARCHAR(50), Port INTEGER, "
            "EndPoint VARCHAR(100), BlogID VARCHAR(20), UName VARCHAR(30), PWD VARCHAR(30), "
            "URL VARCHAR(100), SupportedAPI INTEGER, BlogAdminURL VARCHAR(100)");
        // Rows with every known column, plus an extra one or unchanged, stay readable; renaming
        // UName to Login makes reading fail.
        QTest::newRow("newer minor, a column added")
            << 1 << 2 << known + QStringLiteral(", Nickname TEXT NOT NULL") << true;
        QTest::newRow("newer major, same columns") << 2 << 0 << known << true;
        QTest::newRow("newer major, a column renamed")
            << 3 << 1 << QString(known).replace(QStringLiteral("UName"), QStringLiteral("Login"))
            << false;
    }

    void newerPublishersTableIsNeverChanged()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(QString, columns);
        QFETCH(bool, readable);
        const QString file =
            m_dir.path() + QStringLiteral("/Data/") + DatabaseSchema::DatabaseFileName();
        // Captures the table's schema SQL, each row's quoted id, name and password, and the
        // recorded version. Any write to the table, its rows or its version therefore shows as a
        // difference. quote() keeps NULL distinct from empty text.
        auto snapshot = [&file] {
            SqliteDatabase db;
            db.open(file);
            QStringList out;
            auto schema = db.prepare(QStringLiteral(
                "SELECT sql FROM sqlite_master WHERE tbl_name = 'Publishers' ORDER BY name"));
            while (schema.step())
                out << schema.columnText(0);
            auto rows = db.prepare(QStringLiteral("SELECT quote(UniqueID), quote(DisplayName), "
                                                  "quote(PWD) FROM Publishers ORDER BY UniqueID"));
            while (rows.step())
                out << rows.columnText(0) + rows.columnText(1) + rows.columnText(2);
            out << IdSequence(&db).TableVersion(QStringLiteral("Publishers"));
            return out;
        };
        {
            QDir().mkpath(m_dir.path() + QStringLiteral("/Data"));
            SqliteDatabase db;
            db.open(file);
            db.exec(QStringLiteral("CREATE TABLE Publishers (UniqueID INTEGER PRIMARY KEY, %1)")
                        .arg(columns));
            // Only the table with the NOT NULL Nickname column needs a value for it, or the insert
            // would break that constraint.
            const bool nickname = columns.contains(QLatin1String("Nickname"));
            db.exec(QStringLiteral("INSERT INTO Publishers (UniqueID, DisplayName, PWD%1) VALUES "
                                   "(5, 'My blog', 'p'%2)")
                        .arg(nickname ? QStringLiteral(", Nickname") : QString(),
                             nickname ? QStringLiteral(", 'nick'") : QString()));
            IdSequence(&db).SetTableVersion(QStringLiteral("Publishers"), major, minor);
        }
        const QStringList before = snapshot();

        ContentStore& s = open();
        // For every row of the data, the Publishers table is not writable while the rest of the
        // store still works.
        QVERIFY(!s.PublishersWritable());
        QCOMPARE(s.Styles().size(), 6); // the rest of the store works
        if (readable) {
            QCOMPARE(s.Publishers().size(), 1);
            QCOMPARE(s.Publisher(5)->DisplayName, QStringLiteral("My blog"));
        } else {
            // Reading a table without the known columns throws, and the message names the version
            // as "version major.minor".
            try {
                s.Publishers();
                QFAIL("a table without the known columns was read");
            } catch (const MarletError& e) {
                QVERIFY2(
                    e.message().contains(QStringLiteral("version %1.%2").arg(major).arg(minor)),
                    qPrintable(e.message()));
            }
        }
        PublisherRecord p;
        p.UniqueID = 5;
        p.DisplayName = QStringLiteral("changed");
        p.PWD = QStringLiteral("secret");
        // Each change must throw with "newer version" in its message. The snapshot comparison
        // after closing proves nothing was written first.
        const std::function<void()> changes[] = {
            [&] { s.InsertPublisher(p); },
            [&] { s.UpdatePublisher(p); },
            [&] { s.DeletePublisher(5); },
        };
        for (const auto& change : changes) {
            try {
                change();
                QFAIL("a change of a newer Publishers table was accepted");
            } catch (const MarletError& e) {
                QVERIFY2(e.message().contains(QLatin1String("newer version")),
                         qPrintable(e.message()));
            }
        }
        // Clearing a stored password reports false instead of throwing.
        QVERIFY(!s.ClearStoredPassword(5, QStringLiteral("p")));
        // Closed before the snapshot, which opens its own connection to read the file.
        m_store.reset();
        QCOMPARE(snapshot(), before);
        // A second start finds it the same way.
        QVERIFY(!open().PublishersWritable());
        m_store.reset();
        QCOMPARE(snapshot(), before);
    }

    // Item, style and numbering tables of a version this program does not know: the database
    // is read, said to be read-only, and left exactly as it was.
    void newerItemTablesOpenReadOnly_data()
    {
        // Each row marks one table as version 9.0, which this program does not know.
        QTest::addColumn<QString>("table");
        QTest::newRow("Library") << QStringLiteral("Library");
        QTest::newRow("WorkPad") << QStringLiteral("WorkPad");
        QTest::newRow("PublishStyles") << QStringLiteral("PublishStyles");
    }

    void newerItemTablesOpenReadOnly()
    {
        QFETCH(QString, table);
        // Two WorkPad rows are made by a writable store, which is then closed so the version can
        // be changed directly.
        workPadOf(2);
        m_store.reset();
        const QString file =
            m_dir.path() + QStringLiteral("/Data/") + DatabaseSchema::DatabaseFileName();
        {
            SqliteDatabase db;
            db.open(file);
            IdSequence(&db).SetTableVersion(table, 9, 0);
        }
        auto fileBytes = [&file] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        // The raw file bytes are the comparison, so any write at all, including a version or
        // schema update on open, would be caught.
        const QByteArray before = fileBytes();

        ContentStore& s = open();
        // One unknown table version makes the whole store read-only, and Publishers too.
        QVERIFY(!s.Writable());
        QVERIFY(!s.PublishersWritable());
        // ReadOnlyNote names the table with its version and the file path. It is shown exactly
        // once through the UI on open.
        QVERIFY2(s.ReadOnlyNote().contains(table + QStringLiteral(" 9.0")),
                 qPrintable(s.ReadOnlyNote()));
        QVERIFY(s.ReadOnlyNote().contains(file));
        QCOMPARE(m_ui.messages.size(), 1);
        QCOMPARE(m_ui.messages.first(), s.ReadOnlyNote());
        QCOMPARE(s.WorkPadItems().size(), 2); // still read
        NewItemValues v;
        v.ItemType = ItemKind::HTML;
        v.Title = QStringLiteral("x");
        const int first = s.WorkPadItems().first().UniqueID;
        // One change per kind of write: add, append, new library item, retitle, delete, clear, new
        // style, new category.
        const std::function<void()> changes[] = {
            [&] { s.AddWorkPadItem(-1, 0, v); },
            [&] { s.AppendWorkPadItems({v}); },
            [&] { s.AddLibraryItem(1007, v); },
            [&] { s.SetItemTitle(ItemTable::WorkPad, first, QStringLiteral("y")); },
            [&] { s.DeleteWorkPadItem(first); },
            [&] { s.ClearWorkPad(); },
            [&] { s.AddStyle(); },
            [&] { s.AddItemCategory(QStringLiteral("c")); },
        };
        for (const auto& change : changes) {
            try {
                change();
                QFAIL("a change of a read-only database was accepted");
            } catch (const MarletError& e) {
                // Every refusal carries exactly the ReadOnlyNote text.
                QCOMPARE(e.message(), s.ReadOnlyNote());
            }
        }
        m_store.reset();
        QCOMPARE(fileBytes(), before);
    }

    // A damaged database fails to open with the engine's reason and is not touched; moved
    // aside, it stays whole beside the fresh database that takes its place.
    void damagedDatabaseIsKeptAndMovedAside()
    {
        // Thirty rows make the file larger than 8192 bytes, so halving it cuts off real pages.
        workPadOf(30);
        m_store.reset();
        const QString file =
            m_dir.path() + QStringLiteral("/Data/") + DatabaseSchema::DatabaseFileName();
        QFile db(file);
        QVERIFY(db.open(QIODevice::ReadWrite));
        QVERIFY(db.size() > 8192);
        QVERIFY(db.resize(db.size() / 2));
        // Writing from offset 100 leaves SQLite's 100-byte file header in place and overwrites the
        // next 4096 bytes.
        db.seek(100);
        db.write(QByteArray(4096, '\xEE')); // the schema page too
        db.close();
        auto bytes = [](const QString& name) {
            QFile f(name);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray damaged = bytes(file);
        // The engine's SqliteError comes through, and the damaged bytes stay exactly as they were.
        QVERIFY_THROWS_EXCEPTION(SqliteError, open());
        m_store.reset();
        QCOMPARE(bytes(file), damaged);

        // Static and working on the folder paths, so no store has to open first. It returns the
        // new name: the database file name, then ".damaged-" and a suffix.
        const QString movedTo = ContentStore::MoveDatabaseAside(AppPathsForFolder(m_dir.path()));
        QVERIFY(movedTo.startsWith(file + QStringLiteral(".damaged-")));
        QCOMPARE(bytes(movedTo), damaged);
        QVERIFY(!QFile::exists(file));
        // With no file left under the old name, open creates a fresh, writable and empty database.
        ContentStore& s = open();
        QVERIFY(s.Writable());
        QCOMPARE(s.WorkPadItems().size(), 0);
    }

    // Whatever door an item's HTML comes in by, it is stored without active content.
    void everyDoorStoresWithoutActiveContent()
    {
        ContentStore& s = open();
        // The input carries an onclick attribute, a script element and an iframe.
        const QString hostile =
            QStringLiteral("<p onclick=\"go()\">a<script>alert(1)</script></p><iframe "
                           "src=x></iframe><img src=x onclick=\"\"i= onerror=alert(1)>");
        // Expected stored form: the paragraph keeps its text without the onclick, and the script
        // and iframe are gone together with their content.
        const QString safe = QStringLiteral("<p>a</p><img src=x i= onerror=alert(1)>");
        NewItemValues v;
        v.ItemType = ItemKind::HTML;
        v.Title = QStringLiteral("t");
        v.HTMLContent = hostile;
        // The same input goes through add, workpad add, append, edited save and update, and each
        // stored value is compared with the same expected text.
        const int library = s.AddLibraryItem(1007, v);
        const int workPad = s.AddWorkPadItem(-1, 0, v);
        const int appended = s.AppendWorkPadItems({v}).first();
        QCOMPARE(s.Item(ItemTable::Library, library)->HTMLContent, safe);
        QCOMPARE(s.Item(ItemTable::WorkPad, workPad)->HTMLContent, safe);
        QCOMPARE(s.Item(ItemTable::WorkPad, appended)->HTMLContent, safe);

        QVERIFY(s.SaveEditedContent(ItemTable::WorkPad, workPad, QStringLiteral("e"), hostile));
        QCOMPARE(s.Item(ItemTable::WorkPad, workPad)->HTMLContent, safe);
        StoredItem row = *s.Item(ItemTable::Library, library);
        row.HTMLContent = hostile;
        s.UpdateItem(ItemTable::Library, row);
        QCOMPARE(s.Item(ItemTable::Library, library)->HTMLContent, safe);

        // A row an older version stored unfiltered is filtered when it is copied.
        s.database().exec(
            QStringLiteral("UPDATE Library SET HTMLContent = '%1' WHERE "
                           "UniqueID = %2")
                .arg(QString(hostile).replace(QLatin1Char('\''), QStringLiteral("''")))
                .arg(library));
        // The raw UPDATE above wrote the unfiltered HTML straight into the row, doubling single
        // quotes for the SQL literal. Copying that row must filter it.
        const int copy = s.CopyToWorkPad(ItemTable::Library, library, 0);
        QCOMPARE(s.Item(ItemTable::WorkPad, copy)->HTMLContent, safe);
    }

    void partialDatabaseGetsMissingTables()
    {
        {
            QDir().mkpath(m_dir.path() + QStringLiteral("/Data"));
            SqliteDatabase db;
            db.open(m_dir.path() + QStringLiteral("/Data/") + DatabaseSchema::DatabaseFileName());
            // Only ItemCategories exists, with version 1.0 and its own row "Mine".
            db.exec(QStringLiteral("CREATE TABLE ItemCategories (Title VARCHAR(25)); "
                                   "INSERT INTO ItemCategories VALUES ('Mine');"));
            IdSequence(&db).SetTableVersion(QStringLiteral("ItemCategories"), 1, 0);
        }
        ContentStore& s = open();
        // The existing category table is kept as it is, with no defaults added, while the missing
        // tables are created with their defaults: six styles and the default folder.
        QCOMPARE(s.ItemCategories(), QStringList({QStringLiteral("Mine")}));
        QCOMPARE(s.Styles().size(), 6);
        QCOMPARE(s.LibraryItems().size(), 1);
    }

    // Statements are kept prepared and handed out again for the same text: a kept one starts
    // without the old bindings, two of the same text at once are independent, a schema change
    // in between is followed, and one outliving its connection is harmless.
    void preparedStatementsAreKeptSafely()
    {
        SqliteDatabase db;
        db.open(QStringLiteral(":memory:"));
        db.exec(QStringLiteral("CREATE TABLE t (a INTEGER, b TEXT); "
                               "INSERT INTO t VALUES (1, 'x'), (2, 'y'), (NULL, 'z');"));
        // IS matches NULL as well. An unbound parameter is NULL in SQLite, so without a binding
        // this finds the row whose a is NULL ('z').
        const QString select = QStringLiteral("SELECT b FROM t WHERE a IS ?1 ORDER BY b");
        auto firstOf = [&](std::optional<int> a) {
            auto st = db.prepare(select);
            if (a)
                st.bind(1, *a);
            return st.step() ? st.columnText(0) : QStringLiteral("-");
        };
        QCOMPARE(firstOf(2), QStringLiteral("y"));
        QCOMPARE(firstOf(std::nullopt), QStringLiteral("z")); // no binding left over: NULL
        {
            // outer is in the middle of a step when firstOf asks for the same text, so firstOf
            // must get its own statement and leave outer's row alone.
            auto outer = db.prepare(select);
            outer.bind(1, 1);
            QVERIFY(outer.step());
            QCOMPARE(firstOf(2), QStringLiteral("y")); // same text while the first is in use
            QCOMPARE(outer.columnText(0), QStringLiteral("x"));
        }
        // A kept statement over a table that changed shape, and over one that is gone.
        db.exec(QStringLiteral("ALTER TABLE t ADD c INTEGER; UPDATE t SET b = b || '!';"));
        // After ALTER TABLE and the update, the kept statement returns the changed data, "x!".
        QCOMPARE(firstOf(1), QStringLiteral("x!"));
        db.exec(QStringLiteral("DROP TABLE t"));
        // Once the table is dropped, using the statement throws SqliteError. After the table is
        // recreated with its columns in another order, the same text works again, because it names
        // its columns.
        QVERIFY_THROWS_EXCEPTION(SqliteError, firstOf(1));
        db.exec(
            QStringLiteral("CREATE TABLE t (b TEXT, a INTEGER); INSERT INTO t VALUES ('n', 1);"));
        QCOMPARE(firstOf(1), QStringLiteral("n"));

        // late is destroyed only at the end of the test, after its connection was closed and
        // replaced by a new in-memory database.
        auto late = db.prepare(select);
        db.close();
        db.open(QStringLiteral(":memory:"));
        QVERIFY_THROWS_EXCEPTION(SqliteError, db.prepare(select)); // a new database, no table t
    }

    void buildSQLAssignments()
    {
        // Names and values alternate; values are already SQL literals.
        const QStringList items = {QStringLiteral("UniqueID"), QStringLiteral("1001"),
                                   QStringLiteral("DisplayName"), QStringLiteral("'Simple'")};
        // true gives the column-and-VALUES form for INSERT, with spaces around it; false gives the
        // SET list.
        QCOMPARE(BuildSQLAssignments(true, items),
                 QStringLiteral(" (UniqueID, DisplayName) VALUES (1001, 'Simple') "));
        QCOMPARE(BuildSQLAssignments(false, items),
                 QStringLiteral("UniqueID = 1001, DisplayName = 'Simple'"));
        // The text is wrapped in single quotes, and each quote inside it is doubled.
        QCOMPARE(SQLQuoted(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    }

    void passwordIsStoredScrambled_data()
    {
        QTest::addColumn<QString>("password");
        // Covers the printable ASCII range up to \x7f, characters outside it with a tab, and an
        // empty password.
        QTest::newRow("ascii") << QStringLiteral("secret pass ~\x7f");
        QTest::newRow("non-ascii kept") << QStringLiteral("p\u00e9\u20ac\tx");
        QTest::newRow("empty") << QString();
    }

    void passwordIsStoredScrambled()
    {
        QFETCH(QString, password);
        ContentStore& s = open();
        PublisherRecord p;
        p.PWD = password;
        const int id = s.InsertPublisher(p);
        // The stored form reads back as the original, while the raw column holds something else.
        QCOMPARE(s.Publisher(id)->PWD, password);
        auto st =
            s.database().prepare(QStringLiteral("SELECT PWD FROM Publishers WHERE UniqueID = ?1"));
        st.bind(1, id);
        QVERIFY(st.step());
        const QString stored = st.columnText(0);
        // The stored text keeps the length, and characters below 32 or above 127 keep their place
        // and value, so only the 32..127 range may differ.
        QCOMPARE(stored.size(), password.size());
        for (qsizetype i = 0; i < password.size(); ++i) {
            const ushort c = password.at(i).unicode();
            if (c < 32 || c > 127)
                QCOMPARE(stored.at(i), password.at(i));
        }
        // Only passwords longer than three characters must differ from their stored form; the
        // empty password checks round trip and length only.
        if (password.size() > 3)
            QVERIFY(stored != password);
    }

    void workPadOrders_data()
    {
        QTest::addColumn<int>("rows");
        // For "add", a is the position; for "move" and "delete", a is the title of the row, which
        // equals its starting position. b is the target position of a move. current is the title
        // of the row whose id the operation returns.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("current");
        // Position 0, -1 or any position past the last row appends.
        QTest::newRow("add at 0 appends") << 3 << "add" << 0 << 0 << "1,2,3,new"
                                          << "new";
        QTest::newRow("add at -1 appends") << 3 << "add" << -1 << 0 << "1,2,3,new"
                                           << "new";
        QTest::newRow("add to empty") << 0 << "add" << 0 << 0 << "new"
                                      << "new";
        // Adding at position 2 puts the new row second, and the old rows 2 and 3 move down.
        QTest::newRow("add at 2 of 3") << 3 << "add" << 2 << 0 << "1,new,2,3"
                                       << "new";
        QTest::newRow("add beyond end") << 3 << "add" << 9 << 0 << "1,2,3,new"
                                        << "new";
        QTest::newRow("add at last+1") << 3 << "add" << 4 << 0 << "1,2,3,new"
                                       << "new";
        // The row leaves position 1 and is put at position 3 of the remaining list (2, 3, 4),
        // giving 2, 3, 1, 4.
        QTest::newRow("move 1 onto 3") << 4 << "move" << 1 << 3 << "2,3,1,4"
                                       << "1";
        QTest::newRow("move 4 onto 2") << 4 << "move" << 4 << 2 << "1,4,2,3"
                                       << "4";
        // A target of 0 sends the row to the end, the same as a target past the end.
        QTest::newRow("move onto no row") << 4 << "move" << 2 << 0 << "1,3,4,2"
                                          << "2";
        QTest::newRow("move beyond end") << 4 << "move" << 1 << 99 << "2,3,4,1"
                                         << "1";
        QTest::newRow("move onto itself") << 4 << "move" << 3 << 3 << "1,2,3,4"
                                          << "3";
        // Delete returns the row now at the deleted row's position, or the new last row when the
        // last was deleted. With no row left, it returns an id that Item finds nothing for, shown
        // as an empty title.
        QTest::newRow("delete 2 of 3") << 3 << "delete" << 2 << 0 << "1,3"
                                       << "3";
        QTest::newRow("delete last") << 3 << "delete" << 3 << 0 << "1,2"
                                     << "2";
        QTest::newRow("delete only") << 1 << "delete" << 1 << 0 << ""
                                     << "";
    }

    void workPadOrders()
    {
        QFETCH(int, rows);
        QFETCH(QString, operation);
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(QString, expected);
        QFETCH(QString, current);
        ContentStore& s = workPadOf(rows);
        // "current": the row a view selects after the operation (the one the store names).
        int selected = 0;
        if (operation == QLatin1String("add")) {
            NewItemValues v;
            v.ItemType = ItemKind::Hyperlink;
            v.Title = QStringLiteral("new");
            selected = s.AddWorkPadItem(-1, a, v);
        } else if (operation == QLatin1String("move")) {
            selected = idOfTitle(ItemTable::WorkPad, QString::number(a));
            s.MoveWorkPadItem(selected, b);
        } else {
            // The returned id is what a view would select next.
            selected = s.DeleteWorkPadItem(idOfTitle(ItemTable::WorkPad, QString::number(a)));
        }
        QCOMPARE(workPadOrder(), expected);
        // Item gives something that tests false when no row has the id, which yields the empty
        // title of "delete only".
        const auto cur = s.Item(ItemTable::WorkPad, selected);
        QCOMPARE(cur ? cur->Title : QString(), current);
    }

    void workPadGapAndClear()
    {
        ContentStore& s = workPadOf(3);
        s.MoveWorkPadItem(-1, 2); // only opens a gap
        // After the gap at 2, row "2" sits at 3 and the last order is 4. An unknown id has order
        // 0.
        QCOMPARE(s.RecordOrderOf(idOfTitle(ItemTable::WorkPad, QStringLiteral("2"))), 3);
        QCOMPARE(s.LastRecordOrder(), 4);
        QCOMPARE(s.RecordOrderOf(424242), 0);
        s.ClearWorkPad();
        QCOMPARE(s.LastRecordOrder(), 0);
        // Deleting an unknown id returns 0 and changes nothing.
        QCOMPARE(s.DeleteWorkPadItem(424242), 0); // no such row: nothing happens
        QVERIFY(s.WorkPadItems().isEmpty());
    }

    // Moves, inserts and deletes land where asked, and the stored RecordOrder column stays
    // 1..n without gaps (other programs read the file).
    void workPadStaysDense()
    {
        const QString keys = QStringLiteral("1,2,3,4");
        // keys gives each inserted row's stored RecordOrder, and order gives the expected display
        // order. Here both are already dense.
        const QString order = QStringLiteral("a,b,c,d");
        ContentStore& s = open();
        QStringList model; // what the WorkPad must show, by position
        {
            // Rows are written by plain SQL, with ids from 5001, item type 3 and titles a, b, c,
            // d, bypassing the store's own numbering.
            auto st =
                s.database().prepare(QStringLiteral("INSERT INTO WorkPad (UniqueID, RecordOrder, "
                                                    "ItemType, Title) VALUES (?1, ?2, 3, ?3)"));
            const QStringList parts = keys.split(QLatin1Char(','));
            for (qsizetype k = 0; k < parts.size(); ++k) {
                // bind returns the statement, so calls chain. reset after each exec lets the same
                // statement insert the next row.
                st.bind(1, int(5001 + k)).bind(3, QString(QChar(char16_t(u'a' + k))));
                st.bind(2, parts.at(k).toInt());
                st.exec();
                st.reset();
            }
            model = order.split(QLatin1Char(','));
        }
        // Checks four views against the model: the store's list order, LastRecordOrder equal to
        // the row count, the raw RecordOrder column read by SQL being exactly 1..n, and
        // RecordOrderOf and Item for each row.
        auto check = [&](const char* step) {
            QCOMPARE(workPadOrder(), model.join(QLatin1Char(',')));
            QCOMPARE(s.LastRecordOrder(), int(model.size()));
            auto stored = s.database().prepare(
                QStringLiteral("SELECT Title, RecordOrder FROM WorkPad ORDER BY RecordOrder"));
            QStringList byColumn;
            while (stored.step()) {
                byColumn.append(stored.columnText(0));
                QCOMPARE(stored.columnInt(1), qint64(byColumn.size()));
            }
            QCOMPARE(byColumn, model);
            for (qsizetype k = 0; k < model.size(); ++k) {
                const int id = idOfTitle(ItemTable::WorkPad, model.at(k));
                if (s.RecordOrderOf(id) != k + 1 ||
                    s.Item(ItemTable::WorkPad, id)->RecordOrder != k + 1)
                    QFAIL(qPrintable(QStringLiteral("%1: %2 is not at %3")
                                         .arg(QLatin1String(step), model.at(k))
                                         .arg(k + 1)));
            }
        };
        check("as stored");
        // Mirrors a store move on the model with 1-based positions: remove at from, then insert at
        // to in the shortened list. This matches the "move 1 onto 3" row.
        auto move = [&](int from, int to) {
            const QString title = model.at(from - 1);
            s.MoveWorkPadItem(idOfTitle(ItemTable::WorkPad, title), to);
            model.removeAt(from - 1);
            model.insert(to - 1, title);
        };
        auto insert = [&](int at, const QString& title) {
            NewItemValues v;
            v.ItemType = ItemKind::HTML;
            v.Title = title;
            s.AddWorkPadItem(-1, at, v);
            model.insert(at - 1, title);
        };
        move(1, 3);
        check("first to third");
        move(4, 1);
        check("last to first");
        insert(2, QStringLiteral("n"));
        check("insert at 2");
        // Twenty-four inserts at one place push many rows down each time, which the dense check
        // must survive.
        for (int i = 0; i < 24; ++i)
            insert(3, QStringLiteral("i%1").arg(i));
        check("inserts at one place");
        // Moving the last row to the front twenty-four times shifts every other row each time.
        for (int i = 0; i < 24; ++i)
            move(int(model.size()), 1);
        check("moves to the front");
        // Moves of one place forward and one place back.
        move(10, 11);
        move(12, 10);
        check("short moves");
        const int deleted = idOfTitle(ItemTable::WorkPad, model.at(2));
        // Delete returns the row that moved into the deleted position, checked against the model.
        const int next = s.DeleteWorkPadItem(deleted);
        model.removeAt(2);
        QCOMPARE(next, idOfTitle(ItemTable::WorkPad, model.at(2)));
        check("delete");
    }

    void modifiedFlagAndNewRowOptions()
    {
        ContentStore& s = open();
        RenderOptions options;
        options.ImgDropResponse = 1;
        options.RegeneratePreviewOnEdit = false;
        // The options in force when a row is added set its ShowIMGAsAnchor (from ImgDropResponse)
        // and AutoGeneratePreview (from RegeneratePreviewOnEdit). Later option changes leave
        // existing rows as they are.
        s.setOptions(options);
        const int lib = addLibraryItem(1007, ItemKind::ImageLink, QStringLiteral("img"));
        QCOMPARE(s.Item(ItemTable::Library, lib)->ShowIMGAsAnchor, 1);
        QCOMPARE(s.Item(ItemTable::Library, lib)->AutoGeneratePreview, 0);
        s.setOptions(RenderOptions());
        // Existing items keep their value.
        QCOMPARE(s.Item(ItemTable::Library, lib)->ShowIMGAsAnchor, 1);

        const int copy = s.CopyToWorkPad(ItemTable::Library, lib, 0);
        StoredItem row = *s.Item(ItemTable::WorkPad, copy);
        // A copy from the library starts unmodified and keeps its source in LibraryID.
        QCOMPARE(row.IsModified, 0);
        QCOMPARE(row.LibraryID, lib);
        NewItemValues v;
        v.ItemType = ItemKind::HTML;
        v.Title = QStringLiteral("dropped");
        // Adding at position 1 marks the new row modified and moves the copy to order 2 without
        // marking it; retitling the copy then marks it.
        const int dropped = s.AddWorkPadItem(-1, 1, v);
        QCOMPARE(s.Item(ItemTable::WorkPad, dropped)->IsModified, 1);
        // Renumbering is not an edit.
        QCOMPARE(s.Item(ItemTable::WorkPad, copy)->IsModified, 0);
        QCOMPARE(s.Item(ItemTable::WorkPad, copy)->RecordOrder, 2);
        s.SetItemTitle(ItemTable::WorkPad, copy, QStringLiteral("renamed"));
        QCOMPARE(s.Item(ItemTable::WorkPad, copy)->IsModified, 1);
    }

    void copyRules()
    {
        ContentStore& s = open();
        const int item =
            addLibraryItem(1007, ItemKind::HTML, QStringLiteral("x"), QStringLiteral("<b>x</b>"));
        // Copying a row into the table it came from throws in both directions; so does copying a
        // folder, with its own message.
        QVERIFY_THROWS_EXCEPTION(MarletError, s.CopyToLibrary(ItemTable::Library, item, 1007));
        QVERIFY_THROWS_EXCEPTION(MarletError, s.CopyToWorkPad(ItemTable::WorkPad, item, 0));
        try {
            s.CopyToWorkPad(ItemTable::Library, 1007, 0);
            QFAIL("folder copied");
        } catch (const MarletError& e) {
            QCOMPARE(e.message(), QStringLiteral("Copying Folders not yet supported."));
        }
        QVERIFY(s.WorkPadItems().isEmpty());
        // An unknown source id returns 0 and adds nothing.
        QCOMPARE(s.CopyToWorkPad(ItemTable::Library, 424242, 0), 0);

        const int wp = s.CopyToWorkPad(ItemTable::Library, item, 0);
        try {
            // The top level (-1) is refused as the target of a copy into the library.
            s.CopyToLibrary(ItemTable::WorkPad, wp, -1);
            QFAIL("copy to root accepted");
        } catch (const MarletError& e) {
            QCOMPARE(e.message(), QStringLiteral("Unable to copy to root."));
        }
        const int back = s.CopyToLibrary(ItemTable::WorkPad, wp, 1007);
        const StoredItem copied = *s.Item(ItemTable::Library, back);
        QCOMPARE(copied.HTMLContent, QStringLiteral("<b>x</b>"));
        QCOMPARE(copied.ParentID, 1007);
        // The copy keeps the original's CreationDate, carried through the WorkPad copy.
        QCOMPARE(copied.CreationDate, s.Item(ItemTable::Library, item)->CreationDate);
    }

    void libraryRowsBelowFolders()
    {
        ContentStore& s = open();
        const int sub = s.AddFolder(1007, QStringLiteral("sub"));
        const int leaf = addLibraryItem(sub, ItemKind::HTML, QStringLiteral("leaf"));
        const int top = addLibraryItem(-1, ItemKind::Hyperlink, QStringLiteral("top"));
        // A row whose folder is gone (written by an older program) belongs to the top level.
        s.database().exec(
            QStringLiteral("UPDATE Library SET ParentID = 424242 WHERE Title = 'top'"));
        // Like "top", this row is given a parent that does not exist: a negative one other than
        // -1.
        const int below = addLibraryItem(-1, ItemKind::Hyperlink, QStringLiteral("below"));
        s.database().exec(
            QStringLiteral("UPDATE Library SET ParentID = -7 WHERE UniqueID = %1").arg(below));
        // A folder that is its own parent, with a row inside it.
        const int own = s.AddFolder(-1, QStringLiteral("own"));
        addLibraryItem(own, ItemKind::HTML, QStringLiteral("inside"));
        // The folder now names itself as parent, while "inside" stays below it.
        s.database().exec(
            QStringLiteral("UPDATE Library SET ParentID = UniqueID WHERE UniqueID = %1").arg(own));
        // A "+" after a title marks a row that has children.
        auto summary = [](const QList<LibraryTreeRow>& rows) {
            QStringList out;
            for (const LibraryTreeRow& row : rows)
                out << row.Item.Title + (row.HasChildren ? QStringLiteral("+") : QString());
            return out.join(QLatin1Char(','));
        };
        // Rows whose parent does not exist, and the folder that is its own parent, are listed at
        // the top level by default. LibraryOrphans::LeftOut lists only rows whose parent is really
        // -1.
        QCOMPARE(summary(s.LibraryRowsBelow({-1})), QStringLiteral("New Folder+,top,below,own+"));
        QCOMPARE(summary(s.LibraryRowsBelow({own})), QStringLiteral("inside"));
        QCOMPARE(summary(s.LibraryRowsBelow({-1}, LibraryOrphans::LeftOut)),
                 QStringLiteral("New Folder+"));
        QCOMPARE(summary(s.LibraryRowsBelow({1007})), QStringLiteral("sub+"));
        // With several parents, the rows of each parent come in the order the parents are given.
        QCOMPARE(summary(s.LibraryRowsBelow({1007, sub})), QStringLiteral("sub+,leaf"));
        // A plain item has no rows below it, and an empty parent list gives nothing.
        QVERIFY(s.LibraryRowsBelow({leaf}).isEmpty());
        QVERIFY(s.LibraryRowsBelow({}).isEmpty());
        Q_UNUSED(top);
    }

    void writesOfOtherConnectionsAreFollowed()
    {
        ContentStore& s = open();
        QSignalSpy workPad(&s, &ContentStore::workPadChanged);
        QSignalSpy library(&s, &ContentStore::libraryChanged);
        // Its own writes are announced by the operations themselves, not again.
        NewItemValues v;
        v.ItemType = ItemKind::Hyperlink;
        v.Title = QStringLiteral("own");
        s.AddWorkPadItem(-1, 0, v);
        workPad.clear();
        // FollowOtherWriters reports true only when another connection has written since the last
        // look; the store's own writes do not count.
        QVERIFY(!s.FollowOtherWriters());
        QCOMPARE(workPad.count(), 0);

        // A second store on the same folder, built without a UI, plays the other writer.
        ContentStore other(AppPathsForFolder(m_dir.path()));
        other.OpenDatabase();
        v.Title = QStringLiteral("other");
        other.AddWorkPadItem(-1, 0, v);
        QVERIFY(s.FollowOtherWriters());
        QCOMPARE(workPad.count(), 1);
        // Both change signals fire once, although only the WorkPad was written.
        QCOMPARE(library.count(), 1);
        QCOMPARE(s.WorkPadItems().size(), 2);
        // Seen once: the next look finds nothing new.
        QVERIFY(!s.FollowOtherWriters());
    }

    // A row of an item type this version does not know (a newer one wrote it) stays visible in
    // the lists without a type, is never rendered, and reading it alone says what is wrong.
    void rowsOfUnknownItemTypes()
    {
        ContentStore& s = workPadOf(2);
        // Item types 7 and 9 are written by plain SQL, bypassing the store's checks.
        auto insert = s.database().prepare(
            QStringLiteral("INSERT INTO WorkPad (UniqueID, RecordOrder, ItemType, Title, "
                           "HTMLContent) VALUES (5001, 3, 7, 'newer', '<p>newer body</p>')"));
        insert.exec();
        auto library = s.database().prepare(QStringLiteral(
            "INSERT INTO Library (UniqueID, ParentID, ItemType, Title) VALUES (5002, -1, 9, 'x')"));
        library.exec();

        const QList<StoredItem> rows = s.WorkPadItems(true);
        QCOMPARE(rows.size(), 3);
        // The unknown type reads as ItemKind::None in lists, and the row keeps its title and
        // place.
        QCOMPARE(rows.last().ItemType, ItemKind::None);
        QCOMPARE(rows.last().Title, QStringLiteral("newer"));
        QCOMPARE(workPadOrder(), QStringLiteral("1,2,newer"));
        // Rendering leaves the unknown row's body out.
        QVERIFY(!s.RenderWorkPad().HTML.contains(QLatin1String("newer body")));
        bool listed = false;
        for (const LibraryTreeRow& row : s.LibraryRowsBelow({-1}))
            listed = listed || (row.Item.UniqueID == 5002 && row.Item.ItemType == ItemKind::None);
        QVERIFY(listed);

        // Reading the row on its own throws, with a message naming the table, the id and the type.
        try {
            s.Item(ItemTable::WorkPad, 5001);
            QFAIL("a row of an unknown type was read");
        } catch (const MarletError& e) {
            QCOMPARE(e.message(), QStringLiteral("WorkPad row 5001 has item type 7, which this "
                                                 "version of Marlet does not know."));
        }
        QVERIFY_THROWS_EXCEPTION(MarletError, s.CopyToLibrary(ItemTable::WorkPad, 5001, 1007));
        // It can still be deleted.
        s.DeleteWorkPadItem(5001);
        // Deleting the unknown row still works and keeps the order dense.
        QCOMPARE(workPadOrder(), QStringLiteral("1,2"));
    }

    void embeddedFilesAreUploadedNotStored()
    {
        ContentStore& s = open();
        NewItemValues v;
        v.ItemType = ItemKind::EmbeddedFile;
        v.FileNames = {QStringLiteral("/tmp/a.png"), QStringLiteral("/tmp/b c.zip")};
        // An embedded-file item adds no row and returns 0. Each file path goes to the UI's
        // uploadFile, in order, once per call.
        QCOMPARE(s.AddLibraryItem(1007, v), 0);
        QCOMPARE(s.AddWorkPadItem(-1, 0, v), 0);
        QCOMPARE(m_ui.uploads,
                 QStringList({QStringLiteral("/tmp/a.png"), QStringLiteral("/tmp/b c.zip"),
                              QStringLiteral("/tmp/a.png"), QStringLiteral("/tmp/b c.zip")}));
        QCOMPARE(s.LibraryItems().size(), 1);
        QVERIFY(s.WorkPadItems().isEmpty());
    }

    void deletingAFolderDeletesItsTree()
    {
        ContentStore& s = open();
        const int top = s.AddFolder(-1, QStringLiteral("top"));
        const int sub = s.AddFolder(top, QStringLiteral("sub"));
        addLibraryItem(sub, ItemKind::HTML, QStringLiteral("deep"));
        addLibraryItem(1007, ItemKind::HTML, QStringLiteral("other"));
        // Deleting a folder also removes its subfolders and their items, and leaves other folders
        // alone.
        s.DeleteLibraryItem(top);
        QStringList left;
        for (const StoredItem& item : s.LibraryItems())
            left.append(item.Title);
        QCOMPARE(left, QStringList({QStringLiteral("New Folder"), QStringLiteral("other")}));
        // Adding into a deleted folder throws, and so does moving a folder into itself.
        QVERIFY_THROWS_EXCEPTION(MarletError, s.AddFolder(top, QStringLiteral("orphan")));
        QVERIFY_THROWS_EXCEPTION(MarletError, s.MoveLibraryItem(1007, 1007));
    }

    void recoveryCopies()
    {
        // One private file per document, replaced whole; files that are not readable copies of
        // ours are neither listed nor touched.
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Data/Recovery"));
        RecoveryStore copies(folder);
        QVERIFY(copies.copies().isEmpty());
        const QDateTime t = QDateTime::currentDateTimeUtc();
        // A copy is a key, a title, the HTML, a time and an extra JSON object. The second save for
        // "workpad/12" replaces the first one's content.
        QVERIFY(copies.save({QStringLiteral("post/3/a/b"), QStringLiteral("later"),
                             QStringLiteral("<p>2</p>"), t.addSecs(5),
                             QJsonObject{{QStringLiteral("postid"), QStringLiteral("a/b")}}}));
        QVERIFY(copies.save({QStringLiteral("workpad/12"),
                             QStringLiteral("first"),
                             QStringLiteral("<p>old</p>"),
                             t,
                             {}}));
        QVERIFY(copies.save({QStringLiteral("workpad/12"),
                             QStringLiteral("first"),
                             QStringLiteral("<p>1</p>"),
                             t,
                             {}}));
        // broken.json is not JSON. 0000.json holds the "workpad/12" key under a name that is not
        // the store's file for it. Neither may be listed or removed.
        QFile junk(folder + QStringLiteral("/broken.json"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("{not json");
        junk.close();
        QFile misnamed(folder + QStringLiteral("/0000.json"));
        QVERIFY(misnamed.open(QIODevice::WriteOnly));
        misnamed.write(R"({"key":"workpad/12","html":"<p>x</p>"})");
        misnamed.close();

        // Group and other permission bits; the folder and each copy file must have none of them.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        const QList<RecoveryCopy> listed = copies.copies();
        QCOMPARE(listed.size(), 2);
        // In this listing the copy with the earlier time comes first, and it holds the content of
        // the last save.
        QCOMPARE(listed[0].key, QStringLiteral("workpad/12"));
        QCOMPARE(listed[0].html, QStringLiteral("<p>1</p>"));
        QCOMPARE(listed[1].extra.value(QStringLiteral("postid")).toString(), QStringLiteral("a/b"));
        QCOMPARE(QFile::permissions(folder) & others, QFileDevice::Permissions());
        QCOMPARE(QFile::permissions(copies.fileOf(QStringLiteral("workpad/12"))) & others,
                 QFileDevice::Permissions());

        QVERIFY(copies.remove(QStringLiteral("workpad/12")));
        // Removing a key that is already gone still returns true.
        QVERIFY(copies.remove(QStringLiteral("workpad/12")));
        QCOMPARE(copies.copies().size(), 1);
        QVERIFY(junk.exists() && misnamed.exists());
    }

    void saveEditedContent()
    {
        ContentStore& s = open();
        RenderOptions options;
        options.RegeneratePreviewOnEdit = false;
        s.setOptions(options);
        // The preview setting in force when a row is added decides later saves. "t" was added with
        // regeneration off and keeps an empty preview. "t2" gets the text of the saved body.
        const int fixed =
            addLibraryItem(1007, ItemKind::HTML, QStringLiteral("t"), QStringLiteral("<p>old</p>"));
        s.setOptions(RenderOptions());
        const int regen = addLibraryItem(1007, ItemKind::HTML, QStringLiteral("t2"),
                                         QStringLiteral("<p>old</p>"));
        const QString title = QStringLiteral("new title");
        const QString html = QStringLiteral("<HTML><BODY><p>brand new text</p></BODY></HTML>");
        QVERIFY(s.SaveEditedContent(ItemTable::Library, fixed, title, html));
        QCOMPARE(s.Item(ItemTable::Library, fixed)->Title, QStringLiteral("new title"));
        QCOMPARE(s.Item(ItemTable::Library, fixed)->PreviewText, QString());
        QVERIFY(s.SaveEditedContent(ItemTable::Library, regen, title, html));
        QCOMPARE(s.Item(ItemTable::Library, regen)->PreviewText, QStringLiteral("brand new text"));
        // The HTML is stored as given, wrapper tags included; only the preview is reduced to text.
        QCOMPARE(s.Item(ItemTable::Library, regen)->HTMLContent, html);
        // The preview is text: references pasted into the editor read as their characters.
        QVERIFY(s.SaveEditedContent(
            ItemTable::Library, regen, title,
            QStringLiteral("<HTML><BODY><p>Caf&eacute; &amp; Cr&#232;me</p></BODY></HTML>")));
        // Entity references in the preview become their characters.
        QCOMPARE(s.Item(ItemTable::Library, regen)->PreviewText,
                 QStringLiteral("Caf\u00E9 & Cr\u00E8me"));
        // A row deleted while the editor was open.
        QVERIFY(!s.SaveEditedContent(ItemTable::WorkPad, regen, title, html));
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fields");
        // expected lists the matching titles, joined by commas in result order.
        QTest::addColumn<QString>("expected");
        // The default fields; Comments is not among them.
        const QString def = DatabaseSchema::DefaultSearchFields().join(QLatin1Char(','));
        QTest::newRow("word in content") << "garden" << def << "html";
        QTest::newRow("case-insensitive") << "GaRdEn" << def << "html";
        // Only the text of the HTML is indexed, so tag and attribute names such as div do not
        // match.
        QTest::newRow("markup not indexed") << "div" << def << "";
        QTest::newRow("stop word never matches") << "the" << def << "";
        // A hyphenated word is indexed as separate words, so "log" alone matches, and so does the
        // hyphenated query.
        QTest::newRow("hyphen splits") << "log" << def << "html";
        QTest::newRow("hyphenated query") << "web-log" << def << "html";
        // Apostrophes are dropped from query and text alike, so O'Brien and obrien match the same
        // row.
        QTest::newRow("apostrophe dropped") << "O'Brien" << def << "obrien";
        QTest::newRow("apostrophe dropped both ways") << "obrien" << def << "obrien";
        QTest::newRow("field not chosen") << "garden"
                                          << "Title,KeyWords"
                                          << "";
        QTest::newRow("comments when chosen") << "remark"
                                              << "Comments"
                                              << "obrien";
        QTest::newRow("comments not by default") << "remark" << def << "";
        QTest::newRow("url field") << "example"
                                   << "ItemURL"
                                   << "obrien";
        QTest::newRow("non-ascii word") << "caf\u00e9" << def << "html";
        QTest::newRow("non-ascii case") << "CAF\u00c9" << def << "html";
        // Every word must match; one missing word gives no result.
        QTest::newRow("all words required") << "garden nothing" << def << "";
        // Empty text, or no field at all, returns every row in WorkPad order.
        QTest::newRow("empty text shows all") << "" << def << "obrien,html";
        QTest::newRow("no field shows all") << "garden"
                                            << ""
                                            << "obrien,html";
    }

    void search()
    {
        QFETCH(QString, text);
        QFETCH(QString, fields);
        QFETCH(QString, expected);
        ContentStore& s = open();
        NewItemValues a;
        a.ItemType = ItemKind::Hyperlink;
        a.Title = QStringLiteral("obrien");
        a.KeyWords = QStringLiteral("O'Brien, people");
        a.ItemURL = QStringLiteral("http://example.org/page");
        a.Comments = QStringLiteral("a remark");
        s.AddWorkPadItem(-1, 0, a);
        NewItemValues b;
        b.ItemType = ItemKind::HTML;
        b.Title = QStringLiteral("html");
        b.HTMLContent = QStringLiteral("<HTML><BODY><div class=\"x\">My web-log about the garden "
                                       "and the caf\u00e9</div></BODY></HTML>");
        s.AddWorkPadItem(-1, 0, b);
        QStringList found;
        // SkipEmptyParts turns an empty field string into an empty list.
        for (const int id : s.SearchItems(ItemTable::WorkPad, text,
                                          fields.split(QLatin1Char(','), Qt::SkipEmptyParts)))
            found.append(s.Item(ItemTable::WorkPad, id)->Title);
        QCOMPARE(found.join(QLatin1Char(',')), expected);
    }

    void searchIndexFollowsChanges()
    {
        ContentStore& s = open();
        const int id = addLibraryItem(1007, ItemKind::HTML, QStringLiteral("one"),
                                      QStringLiteral("<p>apple</p>"));
        const QStringList fields = {QStringLiteral("HTMLContent")};
        QCOMPARE(s.SearchItems(ItemTable::Library, QStringLiteral("apple"), fields),
                 QList<int>({id}));
        StoredItem item = *s.Item(ItemTable::Library, id);
        item.HTMLContent = QStringLiteral("<p>pear</p>");
        // Updating a row re-indexes it, so the old word no longer finds it and the new one does.
        s.UpdateItem(ItemTable::Library, item);
        QVERIFY(s.SearchItems(ItemTable::Library, QStringLiteral("apple"), fields).isEmpty());
        QCOMPARE(s.SearchItems(ItemTable::Library, QStringLiteral("pear"), fields),
                 QList<int>({id}));
        s.DeleteLibraryItem(id);
        QVERIFY(s.SearchItems(ItemTable::Library, QStringLiteral("pear"), fields).isEmpty());
        // An unknown field name throws instead of being ignored.
        QVERIFY_THROWS_EXCEPTION(MarletError, s.SearchItems(ItemTable::Library, QStringLiteral("x"),
                                                            {QStringLiteral("Nope")}));
    }

    void searchExpressionQuotesWords()
    {
        bool nothing = false;
        // Field names are matched to their stored spelling without regard to case ("title" gives
        // {Title}). Words are upper-cased and quoted, with a stray quote dropped ("x" becomes
        // "X"). Words are joined by AND within a field and fields by OR, in FTS5 column-filter
        // form.
        QCOMPARE(
            DatabaseSchema::BuildSearchExpression(
                QStringLiteral("blog \"x"), {QStringLiteral("title"), QStringLiteral("Comments")},
                &nothing),
            QStringLiteral("{Title} : (\"BLOG\" AND \"X\") OR {Comments} : (\"BLOG\" AND \"X\")"));
        QVERIFY(!nothing);
        // Text of stop words only gives an empty expression and sets the flag.
        QVERIFY(DatabaseSchema::BuildSearchExpression(QStringLiteral("the of"),
                                                      {QStringLiteral("Title")}, &nothing)
                    .isEmpty());
        QVERIFY(nothing);
    }

    void settings()
    {
        ContentStore& s = open();
        const QString ini = s.paths().AppIniFile;
        // Without an ini file the defaults apply, and loading creates no file.
        s.LoadSettings(); // no file: defaults
        QCOMPARE(s.CurrentStyleID(), 1001);
        QVERIFY(s.options().RegeneratePreviewOnEdit);
        QVERIFY(!QFile::exists(ini));

        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file uses CRLF line endings, a comment and spaces around '=' in a section the store
        // does not use; all of that must survive the saves byte for byte.
        f.write("; kept\r\n[General]\r\nini_CurrentStyleID=1005\r\n[Desktop]\r\nLeft = 10\r\n");
        f.close();
        s.LoadSettings();
        QCOMPARE(s.CurrentStyle().DisplayName, QStringLiteral("Blue"));
        RenderOptions configured;
        configured.ClearOnExit = true;
        configured.ImgDropResponse = 1;
        s.setOptions(configured);
        s.SaveOptions();
        // An id with no style falls back to the first style, 1001, and that is what gets saved.
        s.SetCurrentStyleID(424242); // a deleted style: the first one is current
        QCOMPARE(s.CurrentStyleID(), 1001);
        s.SaveCurrentStyle();
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The existing key is rewritten in place, and new sections are appended in this order with
        // CRLF line endings like the rest of the file. Booleans are written as 1 or 0.
        QCOMPARE(f.readAll(),
                 QByteArray(
                     "; kept\r\n[General]\r\nini_CurrentStyleID=1001\r\n[Desktop]\r\nLeft = 10\r\n"
                     "[WorkPad]\r\nini_Workpad_ClearOnExit=1\r\nini_WorkPad_ArchiveOnClear=0\r\n"
                     "[DragDrop]\r\nini_DD_ImgDropResponse=1\r\n"
                     "[Item]\r\nini_Item_RegeneratePreviewOnEdit=1\r\n"));
    }

    void iniFile_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("expected");
        // Rewriting a key with its current value leaves the original bytes, spaces and trailing
        // space included.
        QTest::newRow("unchanged value keeps bytes") << QByteArray("[A]\nk = 5 \n") << "k"
                                                     << "5" << QByteArray("[A]\nk = 5 \n");
        // Key lookup ignores case, so "K" rewrites "k", and the line's CRLF and the comment stay.
        QTest::newRow("replace keeps other lines") << QByteArray("[A]\r\n;c\r\nk=1\r\nz=2") << "K"
                                                   << "7" << QByteArray("[A]\r\n;c\r\nk=7\r\nz=2");
        // A new key goes after the last key of its section, before the blank line that separates
        // sections.
        QTest::newRow("new key at section end") << QByteArray("[A]\nx=1\n\n[B]\ny=2\n") << "k"
                                                << "v" << QByteArray("[A]\nx=1\nk=v\n\n[B]\ny=2\n");
        // A last line without a newline gets one before the new key, and the new line ends with
        // one too.
        QTest::newRow("last line without eol") << QByteArray("[A]\nx=1") << "k"
                                               << "v" << QByteArray("[A]\nx=1\nk=v\n");
        // Backslashes are kept as plain characters, both in existing lines and in written values.
        QTest::newRow("backslashes kept") << QByteArray("[A]\np=C:\\x\\y\n") << "q"
                                          << "a\\b" << QByteArray("[A]\np=C:\\x\\y\nq=a\\b\n");
        // A leading byte order mark is kept, and the section after it is still found.
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[A]\nk=1\n") << "k"
                                         << "2" << QByteArray("\xEF\xBB\xBF[A]\nk=2\n");
        // [General] is handled like any other section.
        QTest::newRow("General section as is") << QByteArray("[General]\nx=1\n") << "x"
                                               << "2" << QByteArray("[General]\nx=2\n");
    }

    void iniFile()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, expected);
        IniFile ini;
        ini.loadFromData(input);
        // Loading and reading back without a change returns the input bytes exactly.
        QCOMPARE(ini.data(), input);
        // The test passes "a" for "[A]", relying on section lookup ignoring case.
        const QString section =
            input.startsWith("[General]") ? QStringLiteral("General") : QStringLiteral("a");
        ini.writeString(section, key, value);
        QCOMPARE(ini.data(), expected);
        QCOMPARE(ini.readString(section, key), value);
    }

    void iniTypedValues()
    {
        IniFile ini;
        ini.loadFromData("[S]\nb2=2\nb0=0\nbad=x\ni=-12\n");
        // Any nonzero integer reads as true and 0 as false; text that is not a number gives the
        // default.
        QVERIFY(ini.readBool(QStringLiteral("S"), QStringLiteral("b2"), false));
        QVERIFY(!ini.readBool(QStringLiteral("S"), QStringLiteral("b0"), true));
        QVERIFY(ini.readBool(QStringLiteral("S"), QStringLiteral("bad"), true));
        QCOMPARE(ini.readInteger(QStringLiteral("S"), QStringLiteral("i"), 0), -12);
        // A missing section gives the default.
        QCOMPARE(ini.readInteger(QStringLiteral("Network"), QStringLiteral("TimeoutSeconds"), 60),
                 60);
        // writeBool writes true as "1".
        ini.writeBool(QStringLiteral("S"), QStringLiteral("b0"), true);
        QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("b0")), QStringLiteral("1"));
    }

    void splitDelimited_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // Empty text gives no fields. A trailing comma gives an empty last field. Double quotes
        // protect commas, and a doubled quote inside quotes is one quote. Control characters, the
        // tab included, are dropped, while spaces are kept.
        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("trailing delimiter")
            << "a," << QStringList({QStringLiteral("a"), QStringLiteral("")});
        QTest::newRow("quoted delimiter")
            << "\"a,b\",c" << QStringList({QStringLiteral("a,b"), QStringLiteral("c")});
        QTest::newRow("doubled quote")
            << "\"say \"\"hi\"\"\"" << QStringList({QStringLiteral("say \"hi\"")});
        QTest::newRow("control chars skipped")
            << "\x01\x02"
               "a,\tb"
            << QStringList({QStringLiteral("a"), QStringLiteral("b")});
        QTest::newRow("blanks kept")
            << "a b, c" << QStringList({QStringLiteral("a b"), QStringLiteral(" c")});
    }

    void splitDelimited()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(SplitDelimited(text), expected);
    }
};

QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
