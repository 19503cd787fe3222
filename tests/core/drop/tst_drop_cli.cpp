/*
 * Runs the command-line tool's drop command as a child process and checks the JSON it prints, its
 * exit code and its error text. Recorded drag folders under the test data directory are replayed,
 * and the written package is read back with the package command to compare it with the drop
 * result. Loose HTML and Markdown files are written into a temporary folder before each run.
 * Broken recordings must exit with code 1 and conflicting inputs with code 2.
 */
#include "CliRunner.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {

// Joins the drop recordings directory, fixed at build time, with a folder name such as
// "firefox/selection".
QString recording(const QString& name)
{
    return QStringLiteral(MARLET_TEST_DATA_DIR "/drop/") + name;
}

} // namespace

// The drop command replays recorded drags and writes what the programs would write.
class TestDropCli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a recording folder, the ItemType number the drop must print, the exact Title
    // and a fragment that Content must contain.
    void replaysRecordings_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("contentHas");
        // The expected Title ends in three dots, so this row also checks where long text is cut
        // for the title, and Content must hold the accented letters as named HTML entities.
        QTest::newRow("Firefox selection")
            << QStringLiteral("firefox/selection") << 3
            << QStringLiteral("Caf\u00e9 cr\u00e8me: bold d\u00e9j\u00e0 vu costs 5 \u20ac \u2014 "
                              "\u201cquotes\u201d...")
            << QStringLiteral("<b>bold d&eacute;j&agrave; vu</b>");
        // Picture rows pass a null contentHas; QString::contains with an empty string is true, so
        // these rows check only the type and the title.
        QTest::newRow("Chromium picture") << QStringLiteral("chromium/picture") << 4
                                          << QStringLiteral("test-picture.png") << QString();
        // Today's pages: the same items the windows make (see test_drop's todaysPages).
        QTest::newRow("Chromium linked srcset picture")
            << QStringLiteral("today/chromium/linked") << 4 << QStringLiteral("poire-600.jpg")
            << QString();
        QTest::newRow("Firefox lazy picture") << QStringLiteral("today/firefox/lazy") << 4
                                              << QStringLiteral("pain-1200.jpg") << QString();
        QTest::newRow("Chromium page without site styles")
            << QStringLiteral("today/chromium/article") << 3
            << QStringLiteral("Tartes d\u2019hiver \u00c9crivez \u00e0 Ana, appelez le +34...")
            << QStringLiteral("<h1>Tartes d&rsquo;hiver</h1>");
    }
    void replaysRecordings()
    {
        QFETCH(QString, folder);
        // Each run gets its own app folder, so packages written by one row cannot be read by
        // another, and the folder is deleted when the row ends.
        QTemporaryDir app;
        const CliResult r = RunMarletCli({QStringLiteral("--app-folder"), app.path(),
                                          QStringLiteral("drop"), QStringLiteral("--mime-dir"),
                                          recording(folder), QStringLiteral("--package")});
        QCOMPARE(r.exitCode, 0);
        const QJsonObject drop = r.json();
        QTEST(drop.value(QStringLiteral("ItemType")).toInt(), "type");
        QTEST(drop.value(QStringLiteral("Title")).toString(), "title");
        QFETCH(QString, contentHas);
        QVERIFY(drop.value(QStringLiteral("Content")).toString().contains(contentHas));

        // The package holds the same item.
        const CliResult read = RunMarletCli({QStringLiteral("package"), QStringLiteral("read"),
                                             drop.value(QStringLiteral("PackageFile")).toString()});
        QCOMPARE(read.exitCode, 0);
        // Whole JSON values are compared, so a field that is absent from both outputs still
        // matches, while one present in only one output fails.
        for (const char* field :
             {"ItemType", "Title", "PreviewText", "ItemURL", "SourceURL", "Content"})
            QCOMPARE(read.json().value(QLatin1String(field)), drop.value(QLatin1String(field)));
    }

    // An HTML fragment given with --html and no plain text must still produce the HTML item.
    void htmlWithoutTextWritesTheHtmlItem()
    {
        QTemporaryDir app;
        const QString html = app.filePath(QStringLiteral("s.html"));
        QFile f(html);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<p>Caf\xC3\xA9 <b>cr&egrave;me</b> <a href=\"next.html\">next</a></p>");
        f.close();
        const CliResult r =
            RunMarletCli({QStringLiteral("--app-folder"), app.path(), QStringLiteral("drop"),
                          QStringLiteral("--html"), html, QStringLiteral("--source-url"),
                          QStringLiteral("http://h.org/a/page.html"), QStringLiteral("--package")});
        QCOMPARE(r.exitCode, 0);
        const QJsonObject drop = r.json();
        QCOMPARE(drop.value(QStringLiteral("ItemType")).toInt(), 3);
        // The title is the text of the fragment with the tags dropped and the pieces joined by
        // single spaces: "Café", "crème", "next".
        QCOMPARE(drop.value(QStringLiteral("Title")).toString(),
                 QStringLiteral("Caf\u00e9 cr\u00e8me next"));
        QCOMPARE(drop.value(QStringLiteral("SourceURL")).toString(),
                 QStringLiteral("http://h.org/a/page.html"));
        // The stored content is a whole document with HTML, HEAD and BODY added, the raw accented
        // letter turned into an entity and the entity already present kept as it was.
        QCOMPARE(drop.value(QStringLiteral("Content")).toString(),
                 QStringLiteral("<HTML><HEAD></HEAD><BODY><p>Caf&eacute; <b>cr&egrave;me</b> "
                                "<a href=\"http://h.org/a/next.html\">next</a></p>"
                                "</BODY></HTML>"));
        // --package was given, so the package file named in the output must exist on disk.
        QVERIFY(QFile::exists(drop.value(QStringLiteral("PackageFile")).toString()));
    }

    // A Markdown file is rendered as the windows render it (front matter title, relative
    // picture beside the file), not taken as plain text.
    void markdownFileIsRendered()
    {
        QTemporaryDir app;
        const QString md = app.filePath(QStringLiteral("note.md"));
        QFile f(md);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The front matter supplies the title, and the relative picture p.png must be resolved
        // against the folder that holds note.md.
        f.write("---\ntitle: Winter\n---\nSome *pear* ![p](p.png)\n");
        f.close();
        const CliResult r = RunMarletCli({QStringLiteral("--app-folder"), app.path(),
                                          QStringLiteral("drop"), QStringLiteral("--file"), md});
        QCOMPARE(r.exitCode, 0);
        const QJsonObject drop = r.json();
        QCOMPARE(drop.value(QStringLiteral("ItemType")).toInt(), 3);
        QCOMPARE(drop.value(QStringLiteral("Title")).toString(), QStringLiteral("Winter"));
        const QString content = drop.value(QStringLiteral("Content")).toString();
        QVERIFY2(content.contains(QStringLiteral("<em>pear</em>")), qPrintable(content));
        // The picture must appear as the fully encoded file URL of app/p.png, so any unusual
        // characters in the temporary path show up percent-encoded.
        QVERIFY2(content.contains(QUrl::fromLocalFile(app.filePath(QStringLiteral("p.png")))
                                      .toString(QUrl::FullyEncoded)),
                 qPrintable(content));
    }

    // Each row gives the text of index.txt and a piece of the error output; an index line holds
    // FORMAT, a MIME type, a byte size and a file name, separated by tabs.
    void badRecordingsFail_data()
    {
        QTest::addColumn<QByteArray>("index");
        QTest::addColumn<QByteArray>("expected");
        // An empty index means that no index.txt is written at all, so the error must name the
        // missing index file.
        QTest::newRow("no index") << QByteArray() << QByteArray("index.txt");
        QTest::newRow("missing file") << QByteArray("FORMAT\ttext/plain\t3\t00_text_plain.bin\n")
                                      << QByteArray("00_text_plain.bin");
        QTest::newRow("size differs") << QByteArray("FORMAT\ttext/html\t9\tx.bin\n")
                                      << QByteArray("2 bytes where index.txt says 9");
        QTest::newRow("no format") << QByteArray("hasHtml=1\n") << QByteArray("lists no format");
    }
    void badRecordingsFail()
    {
        QFETCH(QByteArray, index);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        QFile x(dir.filePath(QStringLiteral("x.bin")));
        QVERIFY(x.open(QIODevice::WriteOnly));
        // x.bin always holds 2 bytes, so the row that declares 9 bytes for it must report "2 bytes
        // where index.txt says 9".
        x.write("hi");
        x.close();
        if (!index.isEmpty()) {
            QFile f(dir.filePath(QStringLiteral("index.txt")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(index);
        }
        const CliResult r =
            RunMarletCli({QStringLiteral("drop"), QStringLiteral("--mime-dir"), dir.path()});
        // A recording that cannot be read ends with exit code 1, which differs from the code 2
        // used for a bad combination of options.
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(expected), r.err.constData());
    }

    void mimeDirExcludesOtherInputs()
    {
        const CliResult r =
            RunMarletCli({QStringLiteral("drop"), QStringLiteral("--mime-dir"),
                          recording(QStringLiteral("firefox/link")), QStringLiteral("--image")});
        // --mime-dir together with --image is refused with exit code 2, even though the recording
        // folder given is valid.
        QCOMPARE(r.exitCode, 2);
    }
};

// The test runs under a QCoreApplication without a GUI, which is enough for starting processes and
// writing files.
QTEST_GUILESS_MAIN(TestDropCli)
#include "tst_drop_cli.moc"
