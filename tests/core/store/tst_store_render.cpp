/*
 * Drives ContentStore directly on a fresh database for every test, with FakeStoreUI standing in
 * for the user interface, and compares the HTML it renders. Pure template tag substitution and
 * date formatting are checked first, then workpad rendering through a style whose header, footer
 * and sub-templates are short markers, then the built-in styles and the library preview.
 * renderWorkPad_data packs each row's items into one string that renderWorkPad unpacks and adds
 * through add, so a new case needs only a new row.
 */
#include "ContentStore.h"
#include "FakeStoreUI.h"
#include "TemplateRenderer.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestStoreRender : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Declared before m_store so it is destroyed after it; the store keeps its address.
    FakeStoreUI m_ui;
    // Held by pointer so init can destroy the store before deleting its folder and then build a
    // new one.
    std::unique_ptr<ContentStore> m_store;

    // A style whose templates make the output easy to read.
    int useStyle(const QString& itemTemplate, const QString& separator)
    {
        // UpdateStyle stores the edits before SetCurrentStyleID selects the style, so rendering
        // sees these templates. The source and item URL sub-templates are expanded only where the
        // item template uses the matching tag; the rows write those tags in other casings, and
        // they still expand.
        ContentStyle st = m_store->AddStyle();
        st.HTMLHeader = QStringLiteral("[H]");
        st.HTMLFooter = QStringLiteral("[F]");
        st.HTMLItemSep = separator;
        st.HTMLItemTemplate = itemTemplate;
        st.HTMLItemTplSrcURL = QStringLiteral("(src <#SourceURL> <#Title>)");
        st.HTMLItemTplItemURL = QStringLiteral("(item <#itemurl>)");
        m_store->UpdateStyle(st);
        m_store->SetCurrentStyleID(st.UniqueID);
        return st.UniqueID;
    }

    void add(int type, const QString& title, const QString& url, const QString& source,
             const QString& html = QString(), int showAsAnchor = 0)
    {
        // The options are set again on every call, so when rows mix anchor values the last added
        // item's value applies at render time.
        RenderOptions options;
        options.ImgDropResponse = showAsAnchor;
        m_store->setOptions(options);
        NewItemValues v;
        v.ItemType = CheckedItemType(type, QStringLiteral("test row"));
        v.Title = title;
        v.ItemURL = url;
        v.SourceURL = source;
        v.HTMLContent = html;
        // Every item gets this comment, which the special tags row expects as <DIV>note</DIV>
        // followed by CRLF.
        v.Comments = QStringLiteral("note");
        m_store->AddWorkPadItem(-1, 0, v);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The old store is released first so the database file is closed before the folder is
        // deleted and recreated empty.
        m_store.reset();
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        m_store =
            std::make_unique<ContentStore>(AppFolders::AppPathsForFolder(m_dir.path()), &m_ui);
        m_store->OpenDatabase();
    }

    // Releasing the store here closes the database before the next init removes the folder.
    void cleanup() { m_store.reset(); }

    void templateTags_data()
    {
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain text") << "abc"
                                    << "abc";
        QTest::newRow("tag") << "a<#X>b"
                             << "a[X]b";
        // The callback is told whether the tag carried parameters; here that turns [X] into [X+].
        QTest::newRow("tag with params") << "<#X p=1>"
                                         << "[X+]";
        // Loop is replaced by the literal text <#X>, and the output keeps it, so substituted text
        // is not scanned again for tags.
        QTest::newRow("replacement not rescanned") << "<#Loop>"
                                                   << "<#X>";
        QTest::newRow("unterminated tag kept") << "a<#X"
                                               << "a<#X";
        // A tag whose callback returns an empty string is dropped along with its delimiters.
        QTest::newRow("unknown vanishes") << "a<#Nope>b"
                                          << "ab";
        QTest::newRow("two tags") << "<#X><#X>"
                                  << "[X][X]";
    }

    void templateTags()
    {
        QFETCH(QString, templ);
        QFETCH(QString, expected);
        const QString out =
            TemplateRenderer::render(templ, [](const QString& name, bool params) -> QString {
                if (name == QLatin1String("Loop"))
                    return QStringLiteral("<#X>");
                if (name == QLatin1String("Nope"))
                    return QString();
                return QLatin1Char('[') + name +
                       (params ? QStringLiteral("+]") : QStringLiteral("]"));
            });
        QCOMPARE(out, expected);
    }

    void dateFormats_data()
    {
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("expected");
        // Hours use a 12-hour clock without a leading zero, while month and day keep two digits:
        // 21:05 gives 9:05 PM.
        QTest::newRow("evening") << QDateTime(QDate(2026, 3, 7), QTime(21, 5))
                                 << "03/07/2026 9:05 PM";
        // Midnight is shown as 12 AM, not 0, and noon as 12 PM.
        QTest::newRow("midnight") << QDateTime(QDate(2026, 12, 31), QTime(0, 0))
                                  << "12/31/2026 12:00 AM";
        QTest::newRow("noon") << QDateTime(QDate(2026, 1, 1), QTime(12, 30))
                              << "01/01/2026 12:30 PM";
        // An invalid date formats to an empty string.
        QTest::newRow("invalid") << QDateTime() << "";
    }

    void dateFormats()
    {
        QFETCH(QDateTime, value);
        QFETCH(QString, expected);
        QCOMPARE(StoredFormats::formatDateTime(value), expected);
    }

    void renderWorkPad_data()
    {
        QTest::addColumn<QString>("itemTemplate");
        QTest::addColumn<QString>("separator");
        // Rows are split on ';' and fields on '|'; each row needs all six fields, even empty ones.
        QTest::addColumn<QString>("items"); // type|title|url|source|html|anchor; ...
        QTest::addColumn<QString>("expected");
        // With no items, and in the rows below where nothing has visible text, the body is a
        // single non-breaking-space DIV between header and footer.
        QTest::newRow("empty workpad") << "<#HTMLContent>"
                                       << "|"
                                       << ""
                                       << "[H]<DIV>&nbsp;</DIV>[F]";
        QTest::newRow("markup without text") << "<DIV><#HTMLContent></DIV>"
                                             << "|"
                                             << "3|t|||<HTML><BODY><b></b></BODY></HTML>|0"
                                             << "[H]<DIV>&nbsp;</DIV>[F]";
        QTest::newRow("image only kept") << "<#HTMLContent>"
                                         << "|"
                                         << "4|alt|http://i/x.png|||0"
                                         << "[H]<IMG SRC=\"http://i/x.png\" ALT=\"alt\">[F]";
        QTest::newRow("image as anchor")
            << "<#HTMLContent>"
            << "|"
            << "4|alt|http://i/x.png|||1"
            << "[H]<A HREF=\"http://i/x.png\" TARGET=\"_blank\">alt</A>[F]";
        QTest::newRow("hyperlink") << "<#HTMLContent>"
                                   << "|"
                                   << "1|Site|http://s/|||0"
                                   << "[H]<A HREF=\"http://s/\" TARGET=\"_blank\">Site</A>[F]";
        QTest::newRow("hyperlink without title")
            << "<#HTMLContent>"
            << "|"
            << "1||http://s/|||0"
            << "[H]<A HREF=\"http://s/\" TARGET=\"_blank\">http://s/</A>[F]";
        QTest::newRow("hyperlink without url") << "<#HTMLContent>"
                                               << "|"
                                               << "1|Site||||0"
                                               << "[H]<STRONG>Site</STRONG>[F]";
        // The separator goes only between items that rendered something, so a blank middle item
        // adds none: a, blank, c gives a|c.
        QTest::newRow("one separator between items") << "<#Title>"
                                                     << "|"
                                                     << "3|a||||0;3|b||||0;3|c||||0"
                                                     << "[H]a|b|c[F]";
        QTest::newRow("empty item adds no separator") << "<#Title>"
                                                      << "|"
                                                      << "3|a||||0;3|||||0;3|c||||0"
                                                      << "[H]a|c[F]";
        // A null separator joins items directly.
        QTest::newRow("null separator") << "<#Title>" << QString() << "3|a||||0;3|b||||0"
                                        << "[H]ab[F]";
        // The source sub-template appears only for the item that has a source URL and is expanded
        // with that item's values.
        QTest::newRow("source only when present") << "<#Title><#sourceurl>"
                                                  << ","
                                                  << "3|a||http://src/||0;3|b||||0"
                                                  << "[H]a(src http://src/ a),b[F]";
        QTest::newRow("item url sub-template") << "<#ItemURL>"
                                               << ","
                                               << "1|a|http://u/|||0"
                                               << "[H](item http://u/)[F]";
        QTest::newRow("folder renders nothing") << "<#Title>"
                                                << ","
                                                << "0|f||||0;3|a||||0"
                                                << "[H]a[F]";
        QTest::newRow("html without content") << "<#HTMLContent>"
                                              << ","
                                              << "3|a||||0"
                                              << "[H]<DIV>&nbsp;</DIV>[F]";
        QTest::newRow("special tags")
            << "<#ItemType>/<#ThumbNail>/<#Comments>"
            << ","
            << "4|a|http://i/|||0"
            << "[H]Image Link/Thumbnail not yet supported./<DIV>note</DIV>\r\n[F]";
        // A column tag with parameters renders empty, while HTMLContent with a parameter still
        // renders the item's content.
        QTest::newRow("column tag with params gives nothing")
            << "<#Title x>|<#HTMLContent x>"
            << ","
            << "1|a|http://u/|||0"
            << "[H]|<A HREF=\"http://u/\" TARGET=\"_blank\">a</A>[F]";
        // Only the inner BODY text of stored HTML content is emitted.
        QTest::newRow("body of html") << "<#HTMLContent>"
                                      << ","
                                      << "3|a|||<HTML><HEAD></HEAD><BODY>in</BODY></HTML>|0"
                                      << "[H]in[F]";
    }

    void renderWorkPad()
    {
        QFETCH(QString, itemTemplate);
        QFETCH(QString, separator);
        QFETCH(QString, items);
        QFETCH(QString, expected);
        useStyle(itemTemplate, separator);
        QString firstTitle;
        // SkipEmptyParts makes the empty items string add no rows.
        for (const QString& row : items.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList f = row.split(QLatin1Char('|'));
            add(f[0].toInt(), f[1], f[2], f[3], f[4], f[5].toInt());
            // The post title is expected to be the first added item's title, or null when the
            // workpad is empty.
            if (firstTitle.isNull())
                firstTitle = f[1];
        }
        const RenderedPost post = m_store->RenderWorkPad();
        QCOMPARE(post.HTML, expected);
        QCOMPARE(post.Title, firstTitle.isNull() ? QString() : firstTitle);
    }

    void embeddedFileContentTag()
    {
        useStyle(QStringLiteral("<#HTMLContent>"), QStringLiteral(","));
        StoredItem item;
        add(3, QStringLiteral("x"), QString(), QString());
        // The item is added as an ordinary row and then rewritten in place, because add sets the
        // type through CheckedItemType; afterwards the content tag renders the fixed text Embedded
        // File.
        item = m_store->WorkPadItems(true).first();
        item.ItemType = ItemKind::EmbeddedFile;
        m_store->UpdateItem(ItemTable::WorkPad, item);
        QCOMPARE(m_store->RenderWorkPad().HTML, QStringLiteral("[H]Embedded File[F]"));
    }

    void defaultStylesRender()
    {
        // No useStyle call here, so these renders use the built-in styles selected by ID below.
        add(1, QStringLiteral("Site"), QStringLiteral("http://s/"), QStringLiteral("http://src/"));
        add(3, QStringLiteral("Doc"), QString(), QString(),
            QStringLiteral("<HTML><BODY>text</BODY></HTML>"));
        m_store->SetCurrentStyleID(1001); // Simple
        const QString simple = m_store->RenderWorkPad().HTML;
        // Items are wrapped in DIVs, with a non-breaking-space DIV between them as the separator,
        // and HTML content reduced to its body text.
        QVERIFY(simple.startsWith(
            QStringLiteral("<HTML><HEAD></HEAD><BODY><DIV><A HREF=\"http://s/\" "
                           "TARGET=\"_blank\">Site</A></DIV><DIV>&nbsp;</DIV><DIV>text</DIV>")));
        m_store->SetCurrentStyleID(
            1002); // Source URL: the source line only for the item that has one
        const QString source = m_store->RenderWorkPad().HTML;
        // Exactly one source line, because only the first item has a source URL.
        QCOMPARE(source.count(QStringLiteral(
                     "Source URL : <A HREF=\"http://src/\" target=\"_blank\">http://src/</A>")),
                 1);
        m_store->SetCurrentStyleID(1005); // Blue: no separator
        // Consecutive rows close and open a table row directly, with nothing between them.
        QVERIFY(m_store->RenderWorkPad().HTML.contains(
            QStringLiteral("</TD></TR><TR><TD bgcolor=#316ac5")));
    }

    void libraryPreview()
    {
        NewItemValues v;
        v.ItemType = ItemKind::HTML;
        v.Title = QStringLiteral("Doc");
        v.SourceURL = QStringLiteral("http://src/");
        v.KeyWords = QStringLiteral("k1");
        v.HTMLContent = QStringLiteral("<HTML><BODY>body</BODY></HTML>");
        // 1007 is the UniqueID of the one library row a fresh database lists.
        const int id = m_store->AddLibraryItem(1007, v);
        const QString html = m_store->RenderLibraryPreviewOf(id);
        // The preview is a table headed by the item type name, then labelled rows for the item's
        // fields, then the body content in a DIV.
        QVERIFY(html.startsWith(
            QStringLiteral("<HTML><HEAD></HEAD><BODY><TABLE WIDTH=100% bgcolor=#ffff99 "
                           "CELLSPACING=0><TR><TD align=center colspan=2><strong>HTML</strong>")));
        QVERIFY(html.contains(QStringLiteral(
            "<TR><TD width=100>Source URL</TD><TD bgcolor=#ffffcc>http://src/</TD></TR>")));
        // The Item URL row is left out because this item has no item URL.
        QVERIFY(!html.contains(QStringLiteral("Item URL")));
        QVERIFY(html.contains(QStringLiteral("<TD bgcolor=#ffffcc>k1</TD>")));
        QVERIFY(html.endsWith(QStringLiteral("<DIV>body</DIV></BODY></HTML>")));
    }
};

QTEST_GUILESS_MAIN(TestStoreRender)
#include "tst_store_render.moc"
