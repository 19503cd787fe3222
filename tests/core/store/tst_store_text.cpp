// What the store makes of text: the words its search index holds, and what a style adds to a post.
#include "ContentStore.h"
#include "DatabaseSchema.h"
#include "FakeStoreUI.h"
#include "SqliteDatabase.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Each test opens its own ContentStore over a folder that init has emptied, so no item, index or
// setting carries over from one test to the next.
class TestStoreText : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    FakeStoreUI m_ui;
    // Held by pointer so a test can reset it to close the database and then call open again on the
    // same files, which is how reopening is tested.
    std::unique_ptr<ContentStore> m_store;

    // Builds a store on the paths for the temporary folder, opens its database and loads its
    // settings, in that order. The returned reference is valid only until m_store is reset or open
    // is called again.
    ContentStore& open()
    {
        m_store =
            std::make_unique<ContentStore>(AppFolders::AppPathsForFolder(m_dir.path()), &m_ui);
        m_store->OpenDatabase();
        m_store->LoadSettings();
        return *m_store;
    }

    QString databaseFile() const
    {
        // Must name the file the store itself uses, because olderIndexIsRebuiltOnce edits that
        // file directly while no store has it open.
        return m_dir.path() + QStringLiteral("/Data/") + DatabaseSchema::DatabaseFileName();
    }

    // Adds an HTML item and returns its id, which the search results are compared with.
    int addHtml(const QString& title, const QString& html)
    {
        NewItemValues v;
        v.ItemType = ItemKind::HTML;
        v.Title = title;
        v.HTMLContent = html;
        return m_store->AddWorkPadItem(-1, -1, v);
    }

    QList<int> search(const QString& text)
    {
        return m_store->SearchItems(ItemTable::WorkPad, text,
                                    DatabaseSchema::DefaultSearchFields());
    }

private Q_SLOTS:
    void init()
    {
        // The store is dropped before its folder is removed, so no open database file is deleted
        // under it.
        m_store.reset();
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void cleanup() { m_store.reset(); }

    // Each row pairs stored HTML with a search text written another way: entity references,
    // accents present or missing, another case, a separate combining mark, letters with no
    // decomposition, or Greek. Every row expects the stored item and only that item.
    void accentsAndReferences_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("searched");
        QTest::newRow("named reference, searched as written")
            << "<p>the Rh&ocirc;ne valley</p>" << QStringLiteral("Rh\u00f4ne");
        QTest::newRow("named reference, searched without accent") << "<p>the Rh&ocirc;ne valley</p>"
                                                                  << "rhone";
        QTest::newRow("numeric references") << "<p>Rh&#244;ne and Rh&#xF4;ne</p>"
                                            << "RHONE";
        QTest::newRow("accent in the text, searched without")
            << QStringLiteral("<p>caf\u00e9 cr\u00e8me</p>") << "cafe creme";
        QTest::newRow("plain word, searched with an accent")
            << "<p>resume</p>" << QStringLiteral("r\u00e9sum\u00e9");
        QTest::newRow("decomposed accent in the text")
            << QStringLiteral("<p>Rho\u0302ne</p>") << "rhone";
        QTest::newRow("letters that do not decompose")
            << QStringLiteral("<p>\u0141\u00f3d\u017a and \u00d8resund</p>") << "lodz oresund";
        QTest::newRow("Greek accent") << QStringLiteral("<p>\u03ac\u03bb\u03c6\u03b1</p>")
                                      << QStringLiteral("\u0391\u039b\u03a6\u0391");
    }

    void accentsAndReferences()
    {
        QFETCH(QString, stored);
        QFETCH(QString, searched);
        ContentStore& s = open();
        const int id = addHtml(QStringLiteral("item"), stored);
        // This second item has plain words close to the entity names and the unaccented forms. A
        // match on raw markup or on a nearby word would therefore show up as an extra id.
        addHtml(QStringLiteral("other"), QStringLiteral("<p>Rhine ocirc resumed</p>"));
        // Exactly one id is expected: the stored item must be found, and the other item must not
        // be.
        QCOMPARE(search(searched), QList<int>{id});
        Q_UNUSED(s);
    }

    // Marks of other scripts tell words apart: the voiced kana is another word.
    void marksOfOtherScriptsStay()
    {
        QCOMPARE(DatabaseSchema::SearchWords(QStringLiteral("\u304c\u304b")),
                 QStringList{QStringLiteral("\u304c\u304b")});
        // The same word, written with a separate combining mark, must give the composed word, so
        // the two spellings meet in the index.
        QCOMPARE(DatabaseSchema::SearchWords(QStringLiteral("\u304b\u3099\u304b")),
                 QStringList{QStringLiteral("\u304c\u304b")});
    }

    // A database indexed by the older rules is indexed again once when it is opened; an index
    // that is current is left as it is.
    void olderIndexIsRebuiltOnce()
    {
        open();
        const int id = addHtml(QStringLiteral("item"), QStringLiteral("<p>Rh&ocirc;ne</p>"));
        m_store.reset();

        // Opens the file without a store and empties the WorkPadSearch index with the full-text
        // 'delete-all' command. With older set, it also removes the index's row from
        // TableVersions.
        auto emptyIndex = [&](bool older) {
            SqliteDatabase db;
            db.open(databaseFile());
            DatabaseSchema::RegisterSearchFunctions(db);
            db.exec(
                QStringLiteral("INSERT INTO WorkPadSearch (WorkPadSearch) VALUES ('delete-all')"));
            if (older)
                db.exec(
                    QStringLiteral("DELETE FROM TableVersions WHERE TableName = 'WorkPadSearch'"));
        };
        // The index is empty and its version row is gone, so the item can be found below only if
        // this open rebuilt the index.
        emptyIndex(true);
        open();
        QCOMPARE(search(QStringLiteral("rhone")), QList<int>{id});
        m_store.reset();

        // This time the index is emptied but its version row is kept. Opening then leaves the
        // index alone, so the search finds nothing. The earlier rebuild therefore came from the
        // missing row, not from every open.
        emptyIndex(false);
        open();
        QVERIFY(search(QStringLiteral("rhone")).isEmpty());
    }

    void poweredByLineIsAChoice()
    {
        ContentStore& s = open();
        addHtml(QStringLiteral("item"), QStringLiteral("<p>text</p>"));
        // Every style the store starts with, and the one AddStyle creates at 140, must be without
        // the line, and so must the rendered post.
        for (const ContentStyle& style : s.Styles()) {
            QVERIFY2(!style.HTMLFooter.contains(QLatin1String("Powered"), Qt::CaseInsensitive),
                     qPrintable(style.DisplayName));
            QVERIFY(!DatabaseSchema::HasPoweredByLine(style));
        }
        QVERIFY(!DatabaseSchema::HasPoweredByLine(s.AddStyle()));
        QVERIFY(!s.RenderWorkPad().HTML.contains(QLatin1String("Powered"), Qt::CaseInsensitive));

        // Chosen, the line ends the post inside its body and links nowhere.
        ContentStyle style = s.CurrentStyle();
        // SetPoweredByLine edits the style's HTMLFooter. Turned off again at 153, the footer is
        // left holding only the closing body and document tags.
        DatabaseSchema::SetPoweredByLine(style, true);
        QVERIFY(DatabaseSchema::HasPoweredByLine(style));
        s.UpdateStyle(style);
        QString html = s.RenderWorkPad().HTML;
        // The post must end with the line followed directly by the closing tags, which places the
        // line inside the body.
        QVERIFY2(html.endsWith(DatabaseSchema::PoweredByLine() + QStringLiteral("</BODY></HTML>")),
                 qPrintable(html));
        QVERIFY(
            !DatabaseSchema::PoweredByLine().contains(QLatin1String("HREF"), Qt::CaseInsensitive));
        DatabaseSchema::SetPoweredByLine(style, false);
        QCOMPARE(style.HTMLFooter, QStringLiteral("</BODY></HTML>"));

        // A style stored with its own line keeps it, link and all, across opening the database.
        const QString own = QStringLiteral(
            "<I>Powered By <A HREF=\"https://blog.example.org/\">my blog</A></I></BODY></HTML>");
        // A footer written by hand, link included; it is saved with UpdateStyle and must read back
        // unchanged after the store is reopened.
        style.HTMLFooter = own;
        s.UpdateStyle(style);
        m_store.reset();
        open();
        // Reopening and loading settings must neither replace nor strip this stored footer.
        QCOMPARE(m_store->CurrentStyle().HTMLFooter, own);
        QVERIFY(m_store->RenderWorkPad().HTML.endsWith(own));
    }
};

QTEST_GUILESS_MAIN(TestStoreText)
#include "tst_store_text.moc"
