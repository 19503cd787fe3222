/*
 * Drives the command-line tool end to end through RunMarletCli. It takes an argument list and
 * optional standard input, and returns a CliResult with the exit code, output, error text and
 * parsed JSON. Each test runs one subcommand (drop, package write or read, the rtf conversions,
 * workpad import) and checks the JSON fields or raw bytes it yields. Several tests chain calls: a
 * drop's package file must read back unchanged, and packages written into DropData are drained by
 * workpad import into a ContentStore opened afterwards. Temporary folders keep each run's files
 * apart.
 */
#include "CliRunner.h"
#include "ContentStore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Writes bytes to name inside dir, creating or truncating it, and returns the full path that the
// commands are then given; name may include a subfolder only if that folder already exists.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

} // namespace

class TestCaptureCli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row is the arguments after "drop" plus the expected ItemType, Title and ItemURL.
    void dropResults_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("itemURL");
        QTest::newRow("link with title")
            << QStringList{QStringLiteral("--link"), QStringLiteral("http://a.org/b/c.html"),
                           QStringLiteral("--link-title"), QStringLiteral("C page")}
            << 1 << QStringLiteral("C page") << QStringLiteral("http://a.org/b/c.html");
        QTest::newRow("link without title")
            << QStringList{QStringLiteral("--link"), QStringLiteral("http://a.org/b/c.html")} << 1
            << QStringLiteral("c.html") << QStringLiteral("http://a.org/b/c.html");
        // Two --file options make one item of type 2 with the fixed title "File" and no ItemURL.
        QTest::newRow("file list")
            << QStringList{QStringLiteral("--file"), QStringLiteral("/x/1.txt"),
                           QStringLiteral("--file"), QStringLiteral("/y/2.txt")}
            << 2 << QStringLiteral("File") << QString();
        // The -1 must be emitted by the command, since toInt on a missing key gives 0, not -1.
        QTest::newRow("nothing") << QStringList{} << -1 << QString() << QString();
    }
    void dropResults()
    {
        QFETCH(QStringList, args);
        const CliResult r = RunMarletCli(QStringList{QStringLiteral("drop")} + args);
        QCOMPARE(r.exitCode, 0);
        const QJsonObject o = r.json();
        // QTEST compares against the named column of the current data row.
        QTEST(o.value(QStringLiteral("ItemType")).toInt(), "type");
        QTEST(o.value(QStringLiteral("Title")).toString(), "title");
        QTEST(o.value(QStringLiteral("ItemURL")).toString(), "itemURL");
    }

    void htmlDropWithImageAndPackage()
    {
        QTemporaryDir dir;
        const QString html = writeFile(
            dir, QStringLiteral("f.html"),
            "<p>Hello <a href=\"b.html\">there</a> <img src=\"i/cat.png\" alt=\"Cat\"></p>");
        const QString rtf = writeFile(dir, QStringLiteral("f.rtf"), "{\\rtf1 Hello there\\par}");
        // The temporary folder doubles as the app folder, so --package writes under its DropData
        // folder.
        const QString app = dir.path();

        // Rich text and clipboard HTML: the fragment with absolute addresses.
        const CliResult r = RunMarletCli(
            {QStringLiteral("--app-folder"), app, QStringLiteral("drop"), QStringLiteral("--html"),
             html, QStringLiteral("--source-url"), QStringLiteral("http://s.org/d/p.html"),
             QStringLiteral("--rtf"), rtf, QStringLiteral("--package")});
        QCOMPARE(r.exitCode, 0);
        const QJsonObject drop = r.json();
        QCOMPARE(drop.value(QStringLiteral("ItemType")).toInt(), 3);
        QCOMPARE(drop.value(QStringLiteral("SourceURL")).toString(),
                 QStringLiteral("http://s.org/d/p.html"));
        // The fragment comes back wrapped in HTML, HEAD and BODY tags with every address made
        // absolute.
        QCOMPARE(
            drop.value(QStringLiteral("Content")).toString(),
            QStringLiteral(
                "<HTML><HEAD></HEAD><BODY><p>Hello <a href=\"http://s.org/d/b.html\">there</a> "
                "<img src=\"http://s.org/d/i/cat.png\" alt=\"Cat\"></p></BODY></HTML>"));

        // The package reads back field for field.
        const QString file = drop.value(QStringLiteral("PackageFile")).toString();
        // The package name is a braced identifier with the .mcp extension inside DropData.
        QVERIFY(file.startsWith(app + QStringLiteral("/DropData/{")) &&
                file.endsWith(QLatin1String("}.mcp")));
        const CliResult read =
            RunMarletCli({QStringLiteral("package"), QStringLiteral("read"), file});
        QCOMPARE(read.exitCode, 0);
        const QJsonObject back = read.json();
        // QJsonValue comparison, so each field must match in type as well as value.
        for (const char* field :
             {"ItemType", "Title", "PreviewText", "ItemURL", "SourceURL", "KeyWords", "Content"})
            QCOMPARE(back.value(QLatin1String(field)), drop.value(QLatin1String(field)));
        QCOMPARE(back.value(QStringLiteral("SecondStreamLength")).toInt(), 0);

        // The same data as a picture drag.
        const CliResult image = RunMarletCli(
            {QStringLiteral("drop"), QStringLiteral("--image"), QStringLiteral("--html"), html,
             QStringLiteral("--source-url"), QStringLiteral("http://s.org/d/p.html")});
        QCOMPARE(image.exitCode, 0);
        // With --image the same HTML gives type 4: ItemURL is the resolved img src, Title its file
        // name cat.png, PreviewText its alt text.
        QCOMPARE(image.json().value(QStringLiteral("ItemType")).toInt(), 4);
        QCOMPARE(image.json().value(QStringLiteral("ItemURL")).toString(),
                 QStringLiteral("http://s.org/d/i/cat.png"));
        QCOMPARE(image.json().value(QStringLiteral("Title")).toString(), QStringLiteral("cat.png"));
        QCOMPARE(image.json().value(QStringLiteral("PreviewText")).toString(),
                 QStringLiteral("Cat"));

        // --image with no HTML to take a picture from exits 1 with this message.
        const CliResult bare = RunMarletCli({QStringLiteral("drop"), QStringLiteral("--image")});
        QCOMPARE(bare.exitCode, 1);
        QVERIFY(bare.err.contains("Embedded bitmaps not currently supported."));
    }

    // An item type is a number from 1 to 4 on every command that takes one.
    void unknownItemTypesAreRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        // Every value in the list is tried on both commands, each row named by command and value;
        // "x" checks that non-numbers are refused like out-of-range numbers.
        const QString out = QDir::temp().filePath(QStringLiteral("never-written.mcp"));
        for (const char* type : {"0", "5", "-1", "x"}) {
            QTest::addRow("package write --type %s", type) << QStringList{
                QStringLiteral("package"), QStringLiteral("write"),  QStringLiteral("--out"), out,
                QStringLiteral("--type"),  QString::fromLatin1(type)};
            QTest::addRow("workpad add --type %s", type)
                << QStringList{QStringLiteral("--app-folder"),
                               QDir::temp().filePath(QStringLiteral("marlet-cli-never-opened")),
                               QStringLiteral("workpad"),
                               QStringLiteral("add"),
                               QStringLiteral("--type"),
                               QString::fromLatin1(type),
                               QStringLiteral("--title"),
                               QStringLiteral("t")};
        }
    }
    void unknownItemTypesAreRefused()
    {
        QFETCH(QStringList, args);
        const CliResult r = RunMarletCli(args);
        // Exit code 2 marks refused arguments, apart from the exit 1 of failures seen in the other
        // tests.
        QCOMPARE(r.exitCode, 2);
        // The error text is printed if the check fails.
        QVERIFY2(r.err.contains("--type must"), r.err.constData());
    }

    void packageWriteBytes()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("p.mcp"));
        const CliResult w = RunMarletCli({QStringLiteral("package"), QStringLiteral("write"),
                                          QStringLiteral("--out"), out, QStringLiteral("--type"),
                                          QStringLiteral("4"), QStringLiteral("--title"),
                                          QStringLiteral("Caf\u00e9"), QStringLiteral("--date"),
                                          QStringLiteral("2024-05-06T12:00:00")});
        QCOMPARE(w.exitCode, 0);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Bytes 22 to 25 are three 0x02 bytes followed by the item type, here 4.
        QCOMPARE(bytes.mid(22, 4), QByteArray("\x02\x02\x02\x04"));
        // From offset 35: a 0x14 byte, a four-byte length 5 low byte first, then Café in UTF-8;
        // the length counts bytes (4 characters, 5 bytes), and the explicit size 10 keeps the zero
        // bytes.
        QCOMPARE(bytes.mid(35, 10), QByteArray("\x14\x05\x00\x00\x00"
                                               "Caf\xC3\xA9",
                                               10));
        const QJsonObject back =
            RunMarletCli({QStringLiteral("package"), QStringLiteral("read"), out}).json();
        QCOMPARE(back.value(QStringLiteral("Title")).toString(), QStringLiteral("Caf\u00e9"));
        // The date read back gains a milliseconds part.
        QCOMPARE(back.value(QStringLiteral("PackageDate")).toString(),
                 QStringLiteral("2024-05-06T12:00:00.000"));

        // Cutting the file to 30 bytes ends it inside the title, so reading it must fail with exit
        // 1.
        const QString bad = writeFile(dir, QStringLiteral("bad.mcp"), bytes.left(30));
        QCOMPARE(RunMarletCli({QStringLiteral("package"), QStringLiteral("read"), bad}).exitCode,
                 1);
    }

    void rtfConversions()
    {
        // The second argument is fed as standard input; the \'e9 escape comes out as UTF-8 é, the
        // paragraph as <p>, with a CRLF line end.
        const CliResult html = RunMarletCli({QStringLiteral("rtf"), QStringLiteral("to-html")},
                                            "{\\rtf1\\ansi {\\b caf\\'e9}\\par}");
        QCOMPARE(html.exitCode, 0);
        QCOMPARE(html.out, QByteArray("<p><b>caf\xC3\xA9</b></p>\r\n"));
        const CliResult rtf = RunMarletCli({QStringLiteral("rtf"), QStringLiteral("from-html")},
                                           "<p><b>caf\xC3\xA9</b></p>");
        QCOMPARE(rtf.exitCode, 0);
        QVERIFY(rtf.out.startsWith("{\\rtf1"));
        QVERIFY(rtf.out.contains("{\\b caf\\u233?}"));
    }

    void workpadImport()
    {
        QTemporaryDir dir;
        const QString app = dir.path();
        QDir().mkpath(app + QStringLiteral("/DropData"));
        // Three valid link packages, named like the ones a drop creates.
        for (int i = 1; i <= 3; ++i) {
            const QString out =
                app +
                QStringLiteral("/DropData/{0000000%1-0000-0000-0000-000000000000}.mcp").arg(i);
            QCOMPARE(RunMarletCli({QStringLiteral("package"), QStringLiteral("write"),
                                   QStringLiteral("--out"), out, QStringLiteral("--type"),
                                   QStringLiteral("1"), QStringLiteral("--title"),
                                   QStringLiteral("link %1").arg(i), QStringLiteral("--item-url"),
                                   QStringLiteral("http://a.org/%1").arg(i)})
                         .exitCode,
                     0);
        }
        // These bytes are not a package, so import must set the file aside.
        const QString damaged = writeFile(dir, QStringLiteral("DropData/damaged.mcp"),
                                          "\x06\x03"
                                          "abc");
        const CliResult r = RunMarletCli({QStringLiteral("--app-folder"), app,
                                          QStringLiteral("workpad"), QStringLiteral("import")});
        QCOMPARE(r.exitCode, 0);
        // All three written packages come in and none is left for a later try.
        QCOMPARE(r.json().value(QStringLiteral("TakenIn")).toArray().size(), 3);
        QVERIFY(r.json().value(QStringLiteral("LeftBehind")).toArray().isEmpty());
        // The damaged file is set aside under its own name, never deleted.
        const QJsonArray rejected = r.json().value(QStringLiteral("Rejected")).toArray();
        QCOMPARE(rejected.size(), 1);
        const QJsonObject aside = rejected.first().toObject();
        QCOMPARE(aside.value(QStringLiteral("File")).toString(), damaged);
        QCOMPARE(aside.value(QStringLiteral("MovedTo")).toString(),
                 app + QStringLiteral("/DropData/Rejected/damaged.mcp"));
        QCOMPARE(aside.value(QStringLiteral("Reason")).toString(),
                 QStringLiteral("not a content package"));
        // DropData holds no files afterwards; only files are listed, so the Rejected subfolder
        // does not count.
        QVERIFY(QDir(app + QStringLiteral("/DropData")).entryList(QDir::Files).isEmpty());
        QVERIFY(QFile::exists(app + QStringLiteral("/DropData/Rejected/damaged.mcp")));

        // The store is opened directly on the same app folder to check what import stored.
        ContentStore store(AppFolders::AppPathsForFolder(app + QLatin1Char('/')));
        store.OpenDatabase();
        const QList<StoredItem> items = store.WorkPadItems();
        QCOMPARE(items.size(), 3);
        for (int k = 0; k < 3; ++k) {
            // Imported items are numbered from 1 in order, marked modified, and belong to no
            // library (-1).
            QCOMPARE(items[k].RecordOrder, k + 1);
            QCOMPARE(items[k].IsModified, 1);
            QCOMPARE(items[k].LibraryID, -1);
            QCOMPARE(items[k].ItemType, ItemKind::Hyperlink);
        }
    }
};

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// lives in this .cpp file.
QTEST_GUILESS_MAIN(TestCaptureCli)
#include "tst_capture_cli.moc"
