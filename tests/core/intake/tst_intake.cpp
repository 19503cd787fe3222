#include "ContentPackage.h"
#include "ContentStore.h"
#include "PackageIntake.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Another program holding a package open for writing, as a write lease: an open for reading
// that does not wait then fails (a fault that holds for root as well).
class WriterHoldsFile
{
public:
    explicit WriterHoldsFile(const QString& file)
    {
        signal(SIGIO, SIG_IGN); // the lease holder is told of the failed open; nobody listens
        m_fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(m_fd >= 0);
        QCOMPARE(fcntl(m_fd, F_SETLEASE, F_WRLCK), 0);
    }
    ~WriterHoldsFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    WriterHoldsFile(const WriterHoldsFile&) = delete;
    WriterHoldsFile& operator=(const WriterHoldsFile&) = delete;

private:
    int m_fd = -1;
};

class FakeUi : public UserInterface
{
public:
    void showMessage(NoticeKind, const QString& text) override { messages << text; }
    void beginBusy() override { ++busyDepth, ++busyCalls; }
    void endBusy() override { --busyDepth; }
    void uploadFile(const QString& path) override { uploads << path; }

    int busyDepth = 0;
    int busyCalls = 0;
    QStringList messages;
    QStringList uploads;
};

struct Fixture
{
    QTemporaryDir dir;
    FakeUi ui;
    std::unique_ptr<ContentStore> store;
    std::unique_ptr<PackageIntake> intake;
    int refreshes = 0;

    Fixture()
    {
        const QString app = dir.path() + QLatin1Char('/');
        store = std::make_unique<ContentStore>(AppFolders::AppPathsForFolder(app), &ui);
        store->OpenDatabase();
        intake = std::make_unique<PackageIntake>(*store, app);
        intake->setRefreshPreview([this] {
            ++refreshes;
            // A refresh asks for an intake first; it must not start another one.
            QVERIFY(!intake->ImportPackages().Ran);
        });
    }

    QString drop(int type, const QString& title, const QByteArray& content = {},
                 const QDateTime& date = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)))
    {
        return intake->packager().SavePackage(ContentPackage::WritePackage(
            CheckedItemType(type, QStringLiteral("test package")), title,
            QStringLiteral("preview of ") + title, QStringLiteral("http://src.org/"),
            type == 4 ? QStringLiteral("http://img.org/a.png") : QString(), QString(), content,
            nullptr, date));
    }

    QString folder() const { return intake->packager().PackageFolder(); }
};

} // namespace

class TestIntake : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void takesPackagesInAtTheEnd()
    {
        Fixture f;
        NewItemValues existing;
        existing.ItemType = ItemKind::HTML;
        existing.Title = QStringLiteral("already there");
        f.store->AddWorkPadItem(-1, -1, existing);

        f.drop(3, QStringLiteral("html"), "<HTML><HEAD></HEAD><BODY>x</BODY></HTML>");
        f.drop(1, QStringLiteral("link"));
        f.drop(4, QStringLiteral("image"));
        const PackageIntakeResult r = f.intake->ImportPackages();
        QVERIFY(r.Ran);
        QCOMPARE(r.TakenIn.size(), 3);
        QVERIFY(r.LeftBehind.isEmpty());
        QCOMPARE(f.refreshes, 1);
        QCOMPARE(f.ui.busyCalls, 1);
        QCOMPARE(f.ui.busyDepth, 0);
        QVERIFY(!f.intake->Importing());
        QVERIFY(QDir(f.folder()).entryList(QDir::Files).isEmpty());

        const QList<StoredItem> items = f.store->WorkPadItems(true);
        QCOMPARE(items.size(), 4);
        QStringList titles;
        for (int k = 0; k < items.size(); ++k) {
            QCOMPARE(items[k].RecordOrder, k + 1);
            titles << items[k].Title;
        }
        for (int k = 1; k < 4; ++k) {
            QCOMPARE(items[k].IsModified, 1);
            QCOMPARE(items[k].LibraryID, -1);
            QCOMPARE(items[k].CreationDate, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
            QVERIFY(items[k].ModifiedDate.secsTo(QDateTime::currentDateTime()) < 3600);
            QCOMPARE(items[k].SourceURL, QStringLiteral("http://src.org/"));
        }
        titles.removeFirst();
        titles.sort();
        QCOMPARE(titles, (QStringList{QStringLiteral("html"), QStringLiteral("image"),
                                      QStringLiteral("link")}));
        for (const StoredItem& item : items) {
            if (item.ItemType == ItemKind::ImageLink) {
                QVERIFY(item.HTMLContent.isEmpty());
                QCOMPARE(item.ItemURL, QStringLiteral("http://img.org/a.png"));
            }
            if (item.Title == QLatin1String("html"))
                QCOMPARE(item.HTMLContent,
                         QStringLiteral("<HTML><HEAD></HEAD><BODY>x</BODY></HTML>"));
        }
        QCOMPARE(f.intake->packager().fields().ItemType, ItemKind::None);
    }

    // A file that can never be read goes to the Rejected folder under its own name, is reported
    // once, and the good package beside it comes in.
    void unreadablePackagesAreSetAside()
    {
        Fixture f;
        const QString rejected = f.folder() + QStringLiteral("Rejected/");
        auto write = [&](const QString& name, const QByteArray& bytes) {
            QFile file(f.folder() + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        const QByteArray good =
            ContentPackage::WritePackage(ItemKind::Hyperlink, QStringLiteral("t"), QString(),
                                         QString(), QString(), QString(), QByteArray("abc"));
        QByteArray badType = good;
        badType[25] = 9; // the item type's value
        QByteArray negative = good;
        negative[negative.size() - 6] = char(0xFD); // content length -3
        write(QStringLiteral("version.mcp"),
              QByteArray("\x06\x14MarletContentPackage\x02\x03", 24)); // version 3
        write(QStringLiteral("type.mcp"), badType);
        write(QStringLiteral("negative.mcp"), negative);
        // A file of the same name set aside before is kept; the new one gets a number.
        QVERIFY(QDir().mkpath(rejected));
        QFile earlier(rejected + QStringLiteral("type.mcp"));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
        earlier.close();
        const QString goodFile = f.drop(1, QStringLiteral("link"));

        const PackageIntakeResult r = f.intake->ImportPackages();
        QCOMPARE(r.TakenIn.size(), 1);
        QVERIFY(r.LeftBehind.isEmpty());
        QVERIFY(!QFile::exists(goodFile));
        QCOMPARE(f.store->WorkPadItems().size(), 1);
        QCOMPARE(f.refreshes, 1);
        QMap<QString, PackageIntakeResult::SetAside> byName;
        for (const auto& a : r.Rejected)
            byName.insert(QFileInfo(a.File).fileName(), a);
        QCOMPARE(byName.keys(),
                 (QStringList{QStringLiteral("negative.mcp"), QStringLiteral("type.mcp"),
                              QStringLiteral("version.mcp")}));
        QCOMPARE(byName[QStringLiteral("version.mcp")].Reason,
                 QStringLiteral("a content package of another version"));
        QCOMPARE(byName[QStringLiteral("type.mcp")].Reason, QStringLiteral("an unknown item type"));
        QCOMPARE(byName[QStringLiteral("negative.mcp")].Reason,
                 QStringLiteral("a negative length"));
        QCOMPARE(byName[QStringLiteral("type.mcp")].MovedTo,
                 rejected + QStringLiteral("type (2).mcp"));
        QCOMPARE(byName[QStringLiteral("version.mcp")].MovedTo,
                 rejected + QStringLiteral("version.mcp"));
        for (const auto& a : r.Rejected) {
            QVERIFY(!QFile::exists(a.File));
            QVERIFY(QFile::exists(a.MovedTo));
        }
        QFile kept(rejected + QStringLiteral("type.mcp"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("earlier"));
        QCOMPARE(QFile(rejected + QStringLiteral("type (2).mcp")).size(), badType.size());

        // Told once: the next intake finds nothing.
        QVERIFY(!f.intake->ImportPackages().Ran);
    }

    // Links, pipes and devices named like packages are never read: the intake neither blocks on
    // them nor reads forever, and the package beside them comes in.
    void linksAndPipesAreNeverRead()
    {
        Fixture f;
        const QString zero = f.folder() + QStringLiteral("zero.mcp");
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), zero));
        const QString pipe = f.folder() + QStringLiteral("pipe.mcp");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const QString good = f.drop(1, QStringLiteral("link"));
        const QString linkToGood = f.folder() + QStringLiteral("alias.mcp");
        QVERIFY(QFile::link(good, linkToGood));

        const PackageIntakeResult r = f.intake->ImportPackages();
        QCOMPARE(r.TakenIn.size(), 1);
        QCOMPARE(r.TakenIn.first().File, good);
        QCOMPARE(r.Rejected.size(), 3);
        for (const auto& a : r.Rejected) {
            if (a.File == pipe) {
                QCOMPARE(a.Reason, QStringLiteral("not a regular file"));
            } else {
                QVERIFY2(a.File == zero || a.File == linkToGood, qPrintable(a.File));
                QCOMPARE(a.Reason, QStringLiteral("a link, not a package file"));
                // The link itself moved, still pointing where it did.
                QVERIFY(QFileInfo(a.MovedTo).isSymLink());
            }
        }
        QCOMPARE(QFileInfo(f.folder() + QStringLiteral("Rejected/zero.mcp")).symLinkTarget(),
                 QStringLiteral("/dev/zero"));
        QStringList left = QDir(f.folder()).entryList(QDir::Files | QDir::System);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
    }

    // All packages go in one transaction: the store tells its listeners once, not per item.
    void manyPackagesOneNotification()
    {
        Fixture f;
        for (int i = 0; i < 25; ++i)
            f.drop(3, QStringLiteral("item %1").arg(i), "<p>x</p>");
        QSignalSpy changed(f.store.get(), &ContentStore::workPadChanged);
        const PackageIntakeResult r = f.intake->ImportPackages();
        QCOMPARE(r.TakenIn.size(), 25);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(f.store->WorkPadItems().size(), 25);
        QVERIFY(!f.store->database().inTransaction());
    }

    // The store takes packages in many at a time; across those batches the WorkPad keeps the
    // order the folder listed them in, and file lists among them are offered, not stored.
    void batchesKeepTheListingOrder()
    {
        Fixture f;
        for (int i = 0; i < 450; ++i) {
            if (i % 97 == 5)
                f.drop(2, QStringLiteral("files %1").arg(i), "/x/f.txt\r\n");
            else
                f.drop(3, QStringLiteral("item %1").arg(i), "<p>x</p>");
        }
        QStringList listed;
        QVERIFY(f.intake->packager().ListPackages(listed));
        const PackageIntakeResult r = f.intake->ImportPackages();
        QCOMPARE(r.TakenIn.size(), 450);
        QStringList expected;
        for (qsizetype k = 0; k < r.TakenIn.size(); ++k) {
            const auto& taken = r.TakenIn.at(k);
            QCOMPARE(taken.File, listed.at(k));
            QCOMPARE(taken.UniqueID == 0, taken.ItemType == ItemKind::EmbeddedFile);
            if (taken.UniqueID != 0)
                expected << taken.Title;
        }
        QStringList titles;
        const QList<StoredItem> items = f.store->WorkPadItems();
        for (qsizetype k = 0; k < items.size(); ++k) {
            QCOMPARE(items.at(k).RecordOrder, int(k + 1));
            titles << items.at(k).Title;
        }
        QCOMPARE(titles, expected);
        QCOMPARE(f.ui.uploads.size(), 5);
    }

    void emptyFolderDoesNothing()
    {
        Fixture f;
        QVERIFY(!f.intake->ImportPackages().Ran);
        QCOMPARE(f.refreshes, 0);
        QCOMPARE(f.ui.busyCalls, 0);
    }

    void fileListIsOfferedForUpload()
    {
        Fixture f;
        f.drop(2, QStringLiteral("File"), "/a/one.txt\r\n/b/two.txt\r\n");
        const PackageIntakeResult r = f.intake->ImportPackages();
        QCOMPARE(r.TakenIn.size(), 1);
        QCOMPARE(f.ui.uploads,
                 (QStringList{QStringLiteral("/a/one.txt"), QStringLiteral("/b/two.txt")}));
        QVERIFY(f.store->WorkPadItems().isEmpty());
        QVERIFY(QDir(f.folder()).entryList(QDir::Files).isEmpty());
    }

    void zeroDateMeansTimeOfIntake()
    {
        Fixture f;
        f.drop(1, QStringLiteral("undated"), {}, QDateTime());
        f.intake->ImportPackages();
        const QList<StoredItem> items = f.store->WorkPadItems();
        QCOMPARE(items.size(), 1);
        QVERIFY(qAbs(items.first().CreationDate.secsTo(QDateTime::currentDateTime())) < 3600);
    }

    // A package the program cannot open (held by another program here; no permission is the
    // same failure) is skipped with one notice; the packages after it come in.
    void unopenablePackageIsSkipped()
    {
        Fixture f;
        f.drop(1, QStringLiteral("first"));
        f.drop(1, QStringLiteral("second"));
        f.drop(1, QStringLiteral("third"));
        QStringList listed;
        QVERIFY(f.intake->packager().ListPackages(listed));
        const QString held = listed.first();
        PackageIntakeResult r;
        {
            WriterHoldsFile holder(held);
            r = f.intake->ImportPackages();
            QCOMPARE(r.TakenIn.size(), 2);
            QCOMPARE(r.LeftBehind.size(), 1);
            QCOMPARE(r.LeftBehind.first().File, held);
            QVERIFY(r.LeftBehind.first().Reason.contains(QFileInfo(held).fileName()));
            QVERIFY(r.Error.isEmpty());
            QVERIFY(r.Rejected.isEmpty());
            QCOMPARE(f.ui.messages.size(), 1);
            QVERIFY(f.ui.messages.first().contains(QStringLiteral("skipped")));
            // Told once, not at every intake.
            QCOMPARE(f.intake->ImportPackages().LeftBehind.size(), 1);
            QCOMPARE(f.ui.messages.size(), 1);
        }
        QCOMPARE(f.ui.busyDepth, 0);
        QVERIFY(!f.intake->Importing());
        QVERIFY(QFile::exists(held));
        // Once it can be opened, it comes in.
        QCOMPARE(f.intake->ImportPackages().TakenIn.size(), 1);
        QCOMPARE(f.store->WorkPadItems().size(), 3);
    }

    // A package caught while its writer is still at it waits instead of being refused; one
    // refused and set aside that its writer then finished (in the Rejected folder, where the
    // move took the open file) is taken in once it changed. The clock is the test's.
    void packageCaughtMidWriteComesInWhenWhole()
    {
        Fixture f;
        QDateTime now = QDateTime::currentDateTimeUtc();
        f.intake->setClock([&now] { return now; });
        const QByteArray whole = ContentPackage::WritePackage(
            ItemKind::HTML, QStringLiteral("late"), QString(), QString(), QString(), QString(),
            QByteArray("<p>written slowly</p>"));
        const QString file = f.folder() + QStringLiteral("late.mcp");
        auto writeAt = [](const QString& path, const QByteArray& bytes, const QDateTime& time) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
            QVERIFY(out.setFileTime(time, QFileDevice::FileModificationTime));
        };
        writeAt(file, whole.left(whole.size() / 2), now);

        now = now.addMSecs(500);
        PackageIntakeResult r = f.intake->ImportPackages();
        QCOMPARE(r.LeftBehind.size(), 1);
        QCOMPARE(r.LeftBehind.first().Reason, QStringLiteral("still being written"));
        QVERIFY(r.Rejected.isEmpty());
        QVERIFY(QFile::exists(file));

        // Left alone for long: refused as cut short and set aside.
        now = now.addSecs(60);
        r = f.intake->ImportPackages();
        QCOMPARE(r.Rejected.size(), 1);
        const QString movedTo = r.Rejected.first().MovedTo;
        QVERIFY(QFile::exists(movedTo));

        // Unchanged, it is not tried again; finished, it comes in and leaves the Rejected folder.
        QVERIFY(!f.intake->ImportPackages().Ran);
        writeAt(movedTo, whole, now.addSecs(-30));
        r = f.intake->ImportPackages();
        QCOMPARE(r.TakenIn.size(), 1);
        QCOMPARE(r.TakenIn.first().Title, QStringLiteral("late"));
        QVERIFY(!QFile::exists(movedTo));
        QCOMPARE(f.store->WorkPadItems().size(), 1);
    }

    // A package too large to take in is set aside unread with the reason; the rest comes in.
    void hugePackageIsSetAsideUnread()
    {
        Fixture f;
        const QString huge = f.folder() + QStringLiteral("huge.mcp");
        {
            QFile out(huge);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QVERIFY(out.resize(PackageIntake::kMaxIntakeSize + 1)); // sparse: no disk used
        }
        f.drop(1, QStringLiteral("small"));
        const PackageIntakeResult r = f.intake->ImportPackages();
        QCOMPARE(r.TakenIn.size(), 1);
        QCOMPARE(r.Rejected.size(), 1);
        QCOMPARE(r.Rejected.first().File, huge);
        QVERIFY2(r.Rejected.first().Reason.contains(QStringLiteral("at most 32 MB")),
                 qPrintable(r.Rejected.first().Reason));
    }

    // Active content in a package never reaches the WorkPad.
    void packageContentIsFiltered()
    {
        Fixture f;
        f.drop(3, QStringLiteral("hostile"),
               "<HTML><HEAD><base href=\"http://evil.example/\"><link rel=stylesheet "
               "href=x.css><meta http-equiv=refresh content=0></HEAD><BODY><p onclick=go()>a</p>"
               "<script>alert(1)</script><iframe src=x></iframe><object data=x></object>"
               "<embed src=x><img src=x onerror=alert(1)></BODY></HTML>");
        QCOMPARE(f.intake->ImportPackages().TakenIn.size(), 1);
        const auto items = f.store->WorkPadItems(true);
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().HTMLContent,
                 QStringLiteral("<HTML><HEAD></HEAD><BODY><p>a</p><img src=x></BODY></HTML>"));
    }

    // A store that cannot take the items (a full disk here) keeps the packages and says why.
    void fullDiskKeepsPackagesAndSaysWhy()
    {
        Fixture f;
        const QString file = f.drop(3, QStringLiteral("big"), QByteArray(256 * 1024, 'x'));
        auto pages = f.store->database().prepare(QStringLiteral("PRAGMA page_count"));
        QVERIFY(pages.step());
        f.store->database().exec(
            QStringLiteral("PRAGMA max_page_count = %1").arg(pages.columnInt(0)));
        const PackageIntakeResult r = f.intake->ImportPackages();
        QVERIFY(r.TakenIn.isEmpty());
        QVERIFY2(r.Error.contains(QStringLiteral("full")), qPrintable(r.Error));
        QCOMPARE(r.LeftBehind.size(), 1);
        QVERIFY(QFile::exists(file));
        QCOMPARE(f.ui.messages, QStringList{r.Error});
    }

    void storeFailureKeepsThePackage()
    {
        Fixture f;
        const QString file = f.drop(3, QStringLiteral("kept"), "<HTML></HTML>");
        f.store->CloseDatabase(); // storing now fails
        const PackageIntakeResult r = f.intake->ImportPackages();
        QVERIFY(r.TakenIn.isEmpty());
        QCOMPARE(r.LeftBehind.size(), 1);
        QVERIFY(QFile::exists(file));
        QVERIFY(!f.intake->Importing());
    }
};

QTEST_GUILESS_MAIN(TestIntake)
#include "tst_intake.moc"
