#include "TMRT_ContentPackager.h"
#include "TMarletStore.h"
#include "ufunc_PackageIntake.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

class FakeUi : public TMarletUserInterface
{
public:
    TMessageResult messageBox(TMessageKind, const QString& text, TMessageButtons) override
    {
        messages << text;
        return TMessageResult::OK;
    }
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
    std::unique_ptr<TMarletStore> store;
    std::unique_ptr<TMRT_PackageIntake> intake;
    int refreshes = 0;

    Fixture()
    {
        const QString app = dir.path() + QLatin1Char('/');
        store = std::make_unique<TMarletStore>(UnitFunc_nvAppPath::AppPathsForFolder(app), &ui);
        store->OpenDatabase();
        intake = std::make_unique<TMRT_PackageIntake>(*store, app);
        intake->setRefreshPreview([this] {
            ++refreshes;
            // A refresh asks for an intake first; it must not start another one.
            QVERIFY(!intake->ImportPackages().Ran);
        });
    }

    QString drop(int type, const QString& title, const QByteArray& content = {},
                 const QDateTime& date = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)))
    {
        return intake->packager().SavePackage(TMRT_ContentPackager::WritePackage(
            type, title, QStringLiteral("preview of ") + title, QStringLiteral("http://src.org/"),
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
        TNewItemValues existing;
        existing.ItemType = 3;
        existing.Title = QStringLiteral("already there");
        f.store->AddWorkPadItem(-1, -1, existing);

        f.drop(3, QStringLiteral("html"), "<HTML><HEAD></HEAD><BODY>x</BODY></HTML>");
        f.drop(1, QStringLiteral("link"));
        f.drop(4, QStringLiteral("image"));
        const TPackageIntakeResult r = f.intake->ImportPackages();
        QVERIFY(r.Ran);
        QCOMPARE(r.TakenIn.size(), 3);
        QVERIFY(r.LeftBehind.isEmpty());
        QCOMPARE(f.refreshes, 1);
        QCOMPARE(f.ui.busyCalls, 1);
        QCOMPARE(f.ui.busyDepth, 0);
        QVERIFY(!f.intake->Importing());
        QVERIFY(QDir(f.folder()).entryList(QDir::Files).isEmpty());

        const QList<TMarletItem> items = f.store->WorkPadItems(true);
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
        for (const TMarletItem& item : items) {
            if (item.ItemType == 4) {
                QVERIFY(item.HTMLContent.isEmpty());
                QCOMPARE(item.ItemURL, QStringLiteral("http://img.org/a.png"));
            }
            if (item.Title == QLatin1String("html"))
                QCOMPARE(item.HTMLContent,
                         QStringLiteral("<HTML><HEAD></HEAD><BODY>x</BODY></HTML>"));
        }
        QCOMPARE(f.intake->packager().fields().ItemType, -1);
    }

    void damagedPackageStays()
    {
        Fixture f;
        const QString bad =
            f.folder() + QStringLiteral("{00000000-0000-0000-0000-000000000000}.mcp");
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\x06\x14MarletContentPackage\x02\x03", 24)); // version 3
        file.close();
        const QString good = f.drop(1, QStringLiteral("link"));

        const TPackageIntakeResult r = f.intake->ImportPackages();
        QCOMPARE(r.TakenIn.size(), 1);
        QCOMPARE(r.LeftBehind.size(), 1);
        QCOMPARE(r.LeftBehind.first().File, bad);
        QVERIFY(QFile::exists(bad));
        QVERIFY(!QFile::exists(good));
        QCOMPARE(f.refreshes, 1);
        QCOMPARE(f.store->WorkPadItems().size(), 1);

        // Only the damaged file left: the intake runs, adds nothing and refreshes once more.
        QVERIFY(f.intake->ImportPackages().Ran);
        QCOMPARE(f.refreshes, 2);
        QCOMPARE(f.store->WorkPadItems().size(), 1);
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
        const TPackageIntakeResult r = f.intake->ImportPackages();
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
        const QList<TMarletItem> items = f.store->WorkPadItems();
        QCOMPARE(items.size(), 1);
        QVERIFY(qAbs(items.first().CreationDate.secsTo(QDateTime::currentDateTime())) < 3600);
    }

    void unopenablePackageEndsTheIntake()
    {
        Fixture f;
        const QString locked = f.drop(1, QStringLiteral("locked"));
        QVERIFY(QFile(locked).setPermissions(QFileDevice::Permissions()));
        if (QFile(locked).open(QIODevice::ReadOnly))
            QSKIP("running with rights that read any file");
        const TPackageIntakeResult r = f.intake->ImportPackages();
        QVERIFY(!r.Error.isEmpty());
        QCOMPARE(f.ui.messages.size(), 1);
        QCOMPARE(f.ui.busyDepth, 0);
        QVERIFY(!f.intake->Importing());
        QVERIFY(QFile::exists(locked));
    }

    void storeFailureKeepsThePackage()
    {
        Fixture f;
        const QString file = f.drop(3, QStringLiteral("kept"), "<HTML></HTML>");
        f.store->CloseDatabase(); // storing now fails
        const TPackageIntakeResult r = f.intake->ImportPackages();
        QVERIFY(r.TakenIn.isEmpty());
        QCOMPARE(r.LeftBehind.size(), 1);
        QVERIFY(QFile::exists(file));
        QVERIFY(!f.intake->Importing());
    }
};

QTEST_GUILESS_MAIN(TestIntake)
#include "tst_intake.moc"
