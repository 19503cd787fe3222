/*
 * Checks the binary content package format from end to end. pkg builds packages with fixed fields
 * through the field-by-field writer, titleOffset and fixed offsets let tests inspect single bytes,
 * and readBack feeds bytes through a QBuffer to the stream reader. The tests pin the layout
 * (magic, version, item type, date, then strings and integers that each start with a tag byte).
 * They also round-trip every field, check the refusal reason for each kind of damaged input, and
 * check how package files on disk are opened, listed and refused. The tests show tag 0x02 before
 * one signed byte, 0x03 before two little-endian bytes and 0x04 before four.
 */
#include "ContentPackage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// `type` may be a number no item type has: the package is then forged for a refusal.
QByteArray pkg(int type, const QString& title, const QByteArray& content = {},
               const QByteArray* second = nullptr)
{
    // The date is fixed, so the bytes from 27 on can be compared with a known day count; the three
    // text fields after the title are the same in every package.
    return ContentPackage::WritePackage(static_cast<ItemKind>(type), title,
                                        QStringLiteral("preview"), QStringLiteral("http://src/"),
                                        QStringLiteral("http://item/"), QString(), content, second,
                                        QDateTime(QDate(2024, 5, 6), QTime(12, 0)));
}

// Offset of the field after the date: magic (22) + version (2) + type + date (9).
qsizetype titleOffset(const QByteArray& p)
{
    // p[24] is the tag of the item type: 0x02 takes one value byte, 0x03 two, and any other tag is
    // counted as four. For type 1 the title starts at 24 + 2 + 9 = 35.
    const qsizetype typeSize = p[24] == 0x02 ? 2 : p[24] == 0x03 ? 3 : 5;
    return 24 + typeSize + 9;
}

// Reads from a read-only QBuffer, so the stream reader runs as it would on a file; returns the
// reader's success flag and fills f.
bool readBack(const QByteArray& bytes, PackageFields& f)
{
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    return ContentPackage::ReadPackage(&b, f);
}

} // namespace

class TestPackages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layoutStartsWithMagicAndVersion()
    {
        // Type -1 and an empty title give the smallest header, so every byte up to the title sits
        // at a known offset.
        const QByteArray p = pkg(-1, QString());
        // The magic is itself a short string: tag 0x06, then length 0x14, which is the twenty
        // letters that follow.
        QCOMPARE(p.left(22), QByteArray("\x06\x14MarletContentPackage"));
        // Version 2 as a one-byte integer; refusals_data sets byte 23 to 1 or 3 to make other
        // versions.
        QCOMPARE(p.mid(22, 2), QByteArray("\x02\x02"));
        // -1 fits in one signed byte, 0xFF.
        QCOMPARE(p.mid(24, 2), QByteArray("\x02\xFF")); // item type -1
        // 0x11 tags the date, which is followed by an eight-byte double.
        QCOMPARE(quint8(p[26]), quint8(0x11));
        // 6 May 2024 12:00 is day 45418.5 since 30 December 1899.
        double days;
        // memcpy avoids an unaligned read; the bytes are taken in host order.
        std::memcpy(&days, p.constData() + 27, 8);
        QCOMPARE(days, 45418.5);
        QCOMPARE(p.mid(titleOffset(p), 2), QByteArray("\x06\x00", 2)); // empty title
        // Even with no second stream its length is written, as a one-byte zero.
        QVERIFY(p.endsWith(QByteArray("\x02\x00", 2)));                // empty second stream
    }

    void integerEncoding_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("100") << 100 << QByteArray("\x02\x64");
        QTest::newRow("127") << 127 << QByteArray("\x02\x7F");
        // 128 no longer fits in a signed byte, so it takes two bytes, 0x80 0x00 little-endian.
        QTest::newRow("128") << 128 << QByteArray("\x03\x80\x00", 3);
        QTest::newRow("200") << 200 << QByteArray("\x03\xC8\x00", 3);
        // 32768 is past the signed two-byte range, so it takes four bytes.
        QTest::newRow("32768") << 32768 << QByteArray("\x04\x00\x80\x00\x00", 5);
    }
    // The package ends with the content length, the content, then the two bytes of the empty
    // second stream, so the length starts at size - 2 - length - bytes.size(); for 200 that is the
    // three bytes 0x03 0xC8 0x00.
    void integerEncoding()
    {
        // The content length is written with the smallest integer type.
        QFETCH(int, length);
        QFETCH(QByteArray, bytes);
        const QByteArray content(length, 'x');
        const QByteArray p = pkg(3, QString(), content);
        const qsizetype at = p.size() - 2 - length - bytes.size();
        QCOMPARE(p.mid(at, bytes.size()), bytes);
    }

    void stringEncoding_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("prefix");
        // Tag 0x06 puts a one-byte length before the bytes.
        QTest::newRow("short ascii") << QStringLiteral("abc")
                                     << QByteArray("\x06\x03"
                                                   "abc");
        // Longer 8-bit text uses tag 0x0C and a four-byte length; 300 is 0x2C 0x01.
        QTest::newRow("300 ascii") << QString(300, QLatin1Char('a'))
                                   << QByteArray("\x0C\x2C\x01\x00\x00"
                                                 "aaa",
                                                 8);
        // Text with a non-ASCII letter is written as UTF-8 under tag 0x14, and the length counts
        // bytes: 5 for four letters.
        QTest::newRow("accented") << QStringLiteral("Caf\u00e9")
                                  << QByteArray("\x14\x05\x00\x00\x00"
                                                "Caf\xC3\xA9",
                                                10);
        // A character outside Windows-1252 also goes as UTF-8, three bytes here.
        QTest::newRow("outside 1252")
            << QStringLiteral("\u4e2d") << QByteArray("\x14\x03\x00\x00\x00\xE4\xB8\xAD", 8);
    }
    void stringEncoding()
    {
        QFETCH(QString, title);
        QFETCH(QByteArray, prefix);
        // Only the prefix is compared, so for 300 letters the first three after the length are
        // enough; the full title is checked by reading it back.
        const QByteArray p = pkg(1, title);
        QCOMPARE(p.mid(titleOffset(p), prefix.size()), prefix);
        PackageFields f;
        QVERIFY(readBack(p, f));
        QCOMPARE(f.Title, title);
    }

    // A new item goes into a package as before (HTML as UTF-8, file names each followed by CR LF)
    // and comes out as the same values; a package written by hand with stray blank lines and
    // blanks around names gives the names alone.
    void itemValuesTravelThroughAPackage_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QByteArray>("contentBytes");
        QTest::newRow("html") << 3 << QStringLiteral("<HTML><BODY>caf\u00e9 \u4e2d</BODY></HTML>")
                              << QStringList()
                              << QByteArray("<HTML><BODY>caf\xC3\xA9 \xE4\xB8\xAD</BODY></HTML>");
        QTest::newRow("link without content") << 1 << QString() << QStringList() << QByteArray();
        QTest::newRow("file list")
            << 2 << QString()
            << QStringList{QStringLiteral("/a/one.txt"), QStringLiteral("/b/t\u00e9 two.zip")}
            << QByteArray("/a/one.txt\r\n/b/t\xC3\xA9 two.zip\r\n");
    }
    void itemValuesTravelThroughAPackage()
    {
        QFETCH(int, type);
        QFETCH(QString, html);
        QFETCH(QStringList, files);
        QFETCH(QByteArray, contentBytes);
        NewItemValues item;
        item.ItemType = static_cast<ItemKind>(type);
        item.Title = QStringLiteral("T");
        item.HTMLContent = html;
        item.FileNames = files;
        item.CreationDate = QDateTime(QDate(2024, 5, 6), QTime(12, 0));
        // This writer takes NewItemValues and turns the HTML or the file list into content bytes
        // itself.
        const QByteArray bytes = ContentPackage::WritePackage(item);
        // The same bytes the field-by-field writer gives for that content.
        QCOMPARE(bytes, ContentPackage::WritePackage(item.ItemType, item.Title, QString(),
                                                     QString(), QString(), QString(), contentBytes,
                                                     nullptr, item.CreationDate));
        PackageFields f;
        QVERIFY(readBack(bytes, f));
        QCOMPARE(f.Content, contentBytes);
        // ItemOf turns the content back into HTML or file names according to the item type.
        const NewItemValues back = ContentPackage::ItemOf(f);
        QCOMPARE(back.ItemType, item.ItemType);
        QCOMPARE(back.HTMLContent, html);
        QCOMPARE(back.FileNames, files);
        QCOMPARE(back.CreationDate, item.CreationDate);

        // This content has a leading CR LF, blanks around a name, a bare LF, an empty line and no
        // final line end. It must still give the two names, so ItemOf trims each line and skips
        // empty ones.
        if (type == 2) {
            f.Content = QByteArray("\r\n /a/one.txt \n\n/b/t\xC3\xA9 two.zip");
            QCOMPARE(ContentPackage::ItemOf(f).FileNames, files);
        }
    }

    void roundTripKeepsEveryField()
    {
        const QByteArray second("\x01\x02\x03", 3);
        const QByteArray content("<HTML><HEAD></HEAD><BODY>x</BODY></HTML>");
        PackageFields f;
        // A three-byte second stream and HTML content make every optional field non-empty, so a
        // field lost in writing or reading shows up.
        QVERIFY(readBack(pkg(3, QStringLiteral("T"), content, &second), f));
        QCOMPARE(f.ItemType, ItemKind::HTML);
        QCOMPARE(f.Title, QStringLiteral("T"));
        QCOMPARE(f.PreviewText, QStringLiteral("preview"));
        QCOMPARE(f.SourceURL, QStringLiteral("http://src/"));
        QCOMPARE(f.ItemURL, QStringLiteral("http://item/"));
        QCOMPARE(f.Content, content);
        QCOMPARE(f.SecondStream, second);
        // FromPackageDate turns the stored day count back into the same QDateTime.
        QCOMPARE(ContentPackage::FromPackageDate(f.PackageDate),
                 QDateTime(QDate(2024, 5, 6), QTime(12, 0)));
    }

    void readsOtherEncodings()
    {
        // 8-bit strings are Windows-1252; UTF-16 strings and integer dates are accepted.
        QByteArray p("\x06\x14MARLETcontentPACKAGE\x02\x02\x02\x01", 26);
        // The magic above differs from the written one only in letter case and is still accepted;
        // version 2 and type 1 follow as one-byte integers. Here the date is the two-byte integer
        // 0x2710, which is 10000.
        p += QByteArray("\x03\x10\x27", 3); // date 10000 as a 2-byte integer
        // Tag 0x06 with two 8-bit bytes read as Windows-1252: 0x80 becomes the euro sign and 0xE9
        // becomes é, as the expected title shows.
        p += QByteArray("\x06\x02\x80\xE9", 4);
        // Tag 0x12 with a length of two UTF-16 code units, which is four little-endian bytes.
        p += QByteArray("\x12\x02\x00\x00\x00\x3A\x04\x41\x00", 9);
        // The remaining string fields are empty and both streams have zero length.
        p += QByteArray("\x06\x00\x06\x00\x06\x00\x02\x00\x02\x00", 10);
        PackageFields f;
        QVERIFY(readBack(p, f));
        QCOMPARE(f.Title, QStringLiteral("\u20AC\u00E9"));
        QCOMPARE(f.PreviewText, QStringLiteral("\u043AA"));
        QCOMPARE(f.PackageDate, 10000.0);
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // A 200-byte content makes the content length a three-byte integer, and the length
        // rewrites below depend on that.
        const QByteArray good = pkg(3, QStringLiteral("title"), QByteArray(200, 'c'));
        QByteArray v1 = good;
        // Byte 23 holds the version value.
        v1[23] = 0x01;
        QByteArray v3 = good;
        v3[23] = 0x03;
        QByteArray magic = good;
        // Byte 5 lies inside the magic letters.
        magic[5] = 'X';
        QByteArray wrongType = good;
        wrongType[26] = 0x06; // a string where the date belongs
        const QString otherVersion = QStringLiteral("a content package of another version");
        const QString cutShort = QStringLiteral("the package is cut short");
        QTest::newRow("version 1") << v1 << otherVersion;
        QTest::newRow("version 3") << v3 << otherVersion;
        QTest::newRow("other magic") << magic << QStringLiteral("not a content package");
        QTest::newRow("wrong type byte")
            << wrongType << QStringLiteral("a value of an unknown kind");
        QTest::newRow("content cut short") << good.left(good.size() - 10) << cutShort;
        // Thirty bytes stop inside the eight date bytes, which run from 27 to 34.
        QTest::newRow("cut inside header") << good.left(30) << cutShort;
        QTest::newRow("empty") << QByteArray() << QStringLiteral("not a content package");
        // A length that says 2 GB in a file of a few bytes is refused before any allocation.
        QByteArray lying = good.left(titleOffset(good));
        // The title is replaced by tag 0x0C with length 0x7FFFFFFF and only three bytes after it.
        // The expected reason is size, not shortness, so the length is checked against the limit
        // before the end of the data.
        lying += QByteArray("\x0C\xFF\xFF\xFF\x7F"
                            "abc",
                            8);
        const QString tooLarge = QStringLiteral("the package is too large");
        QTest::newRow("lying string length") << lying << tooLarge;
        QByteArray lyingContent = good;
        // The content length sits just before the 200 content bytes and the two-byte second
        // stream, and takes 3 bytes: 0x03 0xC8 0x00.
        const qsizetype at = lyingContent.size() - 2 - 200 - 3;
        // A four-byte length 0x7FFFFFFF replaces the three-byte one; the package grows by one
        // byte, which does not matter because the length alone is refused.
        lyingContent.replace(at, 3, QByteArray("\x04\xFF\xFF\xFF\x7F", 5));
        QTest::newRow("lying content length") << lyingContent << tooLarge;
        QByteArray lyingShort = good;
        lyingShort.replace(at, 3, QByteArray("\x03\xFF\x7F", 3)); // 32 KB of 200 bytes
        // 32767 is under the size limit, so this package fails only because the data ends first.
        QTest::newRow("length past the end") << lyingShort << cutShort;
        // Negative lengths are refused, not read as empty.
        QByteArray negative = good;
        // 0xFF as a signed byte is -1.
        negative.replace(at, 3, QByteArray("\x02\xFF", 2));
        QTest::newRow("negative content length") << negative << QStringLiteral("a negative length");
        QByteArray negativeSecond = good;
        // The final two bytes are the second stream's length; 0x80 as a signed byte is -128.
        negativeSecond.replace(negativeSecond.size() - 2, 2, QByteArray("\x02\x80", 2));
        QTest::newRow("negative second length")
            << negativeSecond << QStringLiteral("a negative length");
        // Each type is written as given (300 needs a two-byte integer), and each must be refused
        // on reading.
        for (int type : {0, 5, -1, 300}) {
            const QByteArray bytes = pkg(type, QStringLiteral("t"));
            QTest::addRow("item type %d", type) << bytes << QStringLiteral("an unknown item type");
        }
    }
    void refusals()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        ContentPackage packager(dir.path() + QLatin1Char('/'));
        // A good package is read first, so the checks below show that a refusal clears the earlier
        // fields rather than only leaving new ones unset.
        QVERIFY(packager.ReadPackage(pkg(1, QStringLiteral("before"))));
        QVERIFY(!packager.ReadPackage(bytes));
        // A refused package leaves the packager cleared.
        QCOMPARE(packager.fields().ItemType, ItemKind::None);
        QVERIFY(packager.fields().Title.isEmpty());
        QVERIFY(packager.fields().Content.isEmpty());
        QCOMPARE(packager.fields().PackageDate, 0.0);

        // The static reader gives the reason through its optional QString pointer.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        PackageFields f;
        QString why;
        QVERIFY(!ContentPackage::ReadPackage(&buffer, f, &why));
        QCOMPARE(why, reason);
    }

    // Only a regular file that is not a link is read; a link to a device, a pipe or an oversized
    // file is refused without reading from it (a read would block or never end).
    void packageFileKinds()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("good.mcp"));
        QFile out(good);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(pkg(1, QStringLiteral("good")));
        out.close();
        const QString zero = dir.filePath(QStringLiteral("zero.mcp"));
        // A symbolic link to an endless device: reading it would never end, so it must be refused
        // as a link first.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), zero));
        const QString alias = dir.filePath(QStringLiteral("alias.mcp"));
        // A link to the good package is refused too, so links are refused whatever they point to.
        QVERIFY(QFile::link(good, alias));
        const QString pipe = dir.filePath(QStringLiteral("pipe.mcp"));
        // A named pipe with no writer: opening it for reading would block.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // One byte past kMaxPackageSize, the smallest size that must be refused.
        const QString huge = dir.filePath(QStringLiteral("huge.mcp"));
        QFile big(huge);
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(ContentPackage::kMaxPackageSize + 1)); // sparse: no disk used
        big.close();

        using Status = ContentPackage::LoadStatus;
        const struct
        {
            QString file;
            Status status;
            QString reason;
        } cases[] = {
            {good, Status::Read, QString()},
            {dir.filePath(QStringLiteral("none.mcp")), Status::Missing,
             QStringLiteral("the file is gone")},
            {zero, Status::Refused, QStringLiteral("a link, not a package file")},
            {alias, Status::Refused, QStringLiteral("a link, not a package file")},
            {pipe, Status::Refused, QStringLiteral("not a regular file")},
            {huge, Status::Refused, QStringLiteral("larger than a package can be")},
        };
        // The title is checked in every case: only a Read fills it, so each refusal must leave f
        // empty.
        for (const auto& c : cases) {
            PackageFields f;
            const ContentPackage::LoadResult r = ContentPackage::ReadPackageFile(c.file, f);
            QVERIFY2(r.Status == c.status, qPrintable(c.file));
            QCOMPARE(r.Reason, c.reason);
            QCOMPARE(f.Title, c.status == Status::Read ? QStringLiteral("good") : QString());
        }
        // LoadFile throws where ReadPackageFile returns a status, and for the good file it returns
        // all the file's bytes.
        QVERIFY_THROWS_EXCEPTION(std::exception, ContentPackage::LoadFile(zero));
        QVERIFY_THROWS_EXCEPTION(std::exception, ContentPackage::LoadFile(pipe));
        QCOMPARE(ContentPackage::LoadFile(good)->size(), QFile(good).size());
    }

    void savesUnderGuidNameAndLists()
    {
        QTemporaryDir dir;
        const QString app = dir.path() + QLatin1Char('/');
        // Constructing the packager creates the DropData folder under the given path, which ends
        // in a slash.
        ContentPackage packager(app);
        QVERIFY(QDir(app + QStringLiteral("DropData")).exists());
        const QString path = packager.SavePackage(pkg(1, QStringLiteral("saved")));
        // A GUID in braces with upper-case hex digits, followed by .mcp.
        static const QRegularExpression name(QStringLiteral(
            "^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}\\.mcp$"));
        QVERIFY2(name.match(QFileInfo(path).fileName()).hasMatch(), qPrintable(path));

        // Only *.mcp files count: no temporary files, no sub-folders.
        QFile other(app + QStringLiteral("DropData/half.mcp-part"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        QVERIFY(QDir(app + QStringLiteral("DropData")).mkdir(QStringLiteral("sub.mcp")));
        // The list starts with a stale entry, so the test shows that ListPackages replaces the
        // list rather than adding to it.
        QStringList list{QStringLiteral("stale")};
        QVERIFY(packager.ListPackages(list));
        QCOMPARE(list, QStringList{path});
        QVERIFY(packager.LoadPackage(path));
        QCOMPARE(packager.fields().Title, QStringLiteral("saved"));
        // A missing file gives false rather than an exception, unlike the held file in
        // unopenableFileRaises.
        QVERIFY(!packager.LoadPackage(app + QStringLiteral("DropData/none.mcp")));
    }

    // A file another program holds open for writing (a write lease, which binds root as well)
    // cannot be opened now: that is an error, not a refusal, and reading never waits for it.
    void unopenableFileRaises()
    {
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/held.mcp");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(pkg(1, QStringLiteral("x")));
        f.close();
        signal(SIGIO, SIG_IGN); // the lease holder is told of the failed open; nobody listens
        // A write lease can be taken only while no other descriptor is open on the file, which is
        // why the writer was closed above.
        const int held = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(held >= 0);
        // While the lease holds, ReadPackageFile must report CannotOpen at once and LoadPackage
        // must throw, and neither may wait for the lease to be broken.
        QCOMPARE(fcntl(held, F_SETLEASE, F_WRLCK), 0);
        ContentPackage packager(dir.path() + QLatin1Char('/'));
        PackageFields fields;
        QVERIFY(ContentPackage::ReadPackageFile(file, fields).Status ==
                ContentPackage::LoadStatus::CannotOpen);
        QVERIFY_THROWS_EXCEPTION(std::exception, packager.LoadPackage(file));
        ::close(held);
        // Closing the descriptor ends the lease, and the same file then loads.
        QVERIFY(packager.LoadPackage(file));
    }
};

QTEST_GUILESS_MAIN(TestPackages)
#include "tst_packages.moc"
