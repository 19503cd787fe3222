// Publisher passwords in a real Secret Service (run-with-keyring.sh provides one).
#include "AppFolders.h"
#include "CliRunner.h"
#include "ContentStore.h"
#include "PasswordScramble.h"
#include "PublisherPasswords.h"
#include "UserInterface.h"

#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// What the keyring itself holds for a key; nullopt when it has no entry.
std::optional<QString> keyringEntry(const QString& key)
{
    // Reads through PublisherPasswords with the service name "Marlet" and not through a
    // ContentStore, so a test can check what the keyring holds apart from any open database.
    return PublisherPasswords::readEntry(QStringLiteral("Marlet"), key, 30000);
}

// The labels of the keyring's items for a key, as the desktop's keyring window shows them.
QStringList keyringLabels(const QString& key)
{
    using Attributes = QMap<QString, QString>;
    // SearchItems takes a string-to-string map, so that map type must be registered with D-Bus
    // before the call below can marshal it.
    qDBusRegisterMetaType<Attributes>();
    QDBusInterface service(QStringLiteral("org.freedesktop.secrets"),
                           QStringLiteral("/org/freedesktop/secrets"),
                           QStringLiteral("org.freedesktop.Secret.Service"));
    // Items match only when both attributes agree, user set to the key and server set to "Marlet".
    // The first reply argument lists matching item paths.
    const QDBusMessage found = service.call(
        QStringLiteral("SearchItems"),
        QVariant::fromValue(Attributes{{QStringLiteral("user"), key},
                                       {QStringLiteral("server"), QStringLiteral("Marlet")}}));
    QStringList labels;
    // An error reply carries no arguments, so it yields an empty list instead of reading a missing
    // argument.
    if (found.arguments().isEmpty())
        return labels;
    for (const QDBusObjectPath& item :
         qdbus_cast<QList<QDBusObjectPath>>(found.arguments().constFirst())) {
        // Each item path gets its own proxy on the Item interface, and its Label property is read
        // from there.
        QDBusInterface props(QStringLiteral("org.freedesktop.secrets"), item.path(),
                             QStringLiteral("org.freedesktop.Secret.Item"));
        labels.append(props.property("Label").toString());
    }
    return labels;
}

// The password file marlet-cli reads.
QString passwordFile(const QTemporaryDir& dir, const QByteArray& password)
{
    // The name is fixed, so a second call on the same directory overwrites the first file.
    // runningProgramSeesChangesOfTheTool relies on this for its two commands.
    QFile file(dir.path() + QStringLiteral("/pw"));
    // On failure the caller gets an empty path, and the tool command then fails on its own.
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(password + '\n');
    return file.fileName();
}

// A database with the keyring attached, as Marlet opens it.
struct Opened
{
    // The ui is declared before the store, which keeps a pointer to it. Members are destroyed in
    // reverse order, so the store goes first.
    HeadlessUserInterface ui;
    std::unique_ptr<ContentStore> store;
    // This stays null when attach is false, which mimics an older database opened without the
    // keyring.
    PublisherPasswords* keeper = nullptr;

    explicit Opened(const QString& folder, bool attach = true)
    {
        store = std::make_unique<ContentStore>(AppFolders::AppPathsForFolder(folder), &ui);
        store->OpenDatabase();
        if (attach) {
            keeper = PublisherPasswords::Attach(*store);
            // Waiting here lets the work done on attaching, such as moving scrambled passwords,
            // finish before any test looks.
            keeper->waitIdle();
        }
    }

    // The PWD column as the table holds it.
    QString column(int id)
    {
        // Unhooking the keeper makes Publisher() return the table's own value and not the
        // keyring's. The keeper is put back right after.
        PasswordKeeper* k = store->passwordKeeper();
        store->SetPasswordKeeper(nullptr);
        const QString plain = store->Publisher(id)->PWD;
        store->SetPasswordKeeper(k);
        // The plain value is scrambled back into the column's stored form, which is the form the
        // tests compare.
        return PasswordScramble::Scramble(plain);
    }
};

// Only the password differs between calls. The display name "Blog" gives the item label "Marlet:
// Blog" checked in roundTrip.
PublisherRecord publisher(const QString& password)
{
    PublisherRecord p;
    p.DisplayName = QStringLiteral("Blog");
    p.Host = QStringLiteral("127.0.0.1");
    p.EndPoint = QStringLiteral("/xmlrpc.php");
    p.UName = QStringLiteral("me");
    p.PWD = password;
    return p;
}

} // namespace

class TestKeyring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Fails at once when there is no session bus, instead of every test timing out against a
        // missing Secret Service.
        QVERIFY2(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"),
                 "run through run-with-keyring.sh");
    }

    void roundTrip()
    {
        QTemporaryDir dir;
        // Non-ASCII letters, spaces and a symbol check that the value survives D-Bus and the
        // keyring unchanged.
        const QString password = QStringLiteral("p\u00e4ss w\u00f6rd \u2603");
        int id = 0;
        {
            // Each block closes its store on exit, so the second block opens the database afresh.
            Opened db(dir.path());
            id = db.store->InsertPublisher(publisher(password));
            // The keyring writes are checked only after the keeper reports idle, so the checks
            // below see the insert's write.
            QVERIFY(db.keeper->waitIdle());
            QCOMPARE(db.keeper->keyring(), PublisherPasswords::KeyringState::Available);
            // The table keeps no password once the keyring took it.
            QCOMPARE(db.column(id), QString());
            QCOMPARE(keyringEntry(PublisherPasswords::KeyOf(id)), password);
            QCOMPARE(db.store->Publisher(id)->PWD, password);
            // The item is named after its publisher, under the same key.
            QCOMPARE(keyringLabels(PublisherPasswords::KeyOf(id)),
                     QStringList{QStringLiteral("Marlet: Blog")});
        }
        {
            // The next start reads it from the keyring.
            Opened db(dir.path());
            // Both the single lookup and the full list must return the keyring's password.
            QCOMPARE(db.store->Publisher(id)->PWD, password);
            QCOMPARE(db.store->Publishers().first().PWD, password);

            // A changed password replaces the entry; a deleted publisher takes its entry along.
            PublisherRecord p = *db.store->Publisher(id);
            p.PWD = QStringLiteral("second");
            p.DisplayName = QStringLiteral("Caf\u00e9 Notes");
            // The name changes together with the password, so the item's label must follow the new
            // name as well.
            db.store->UpdatePublisher(p);
            QCOMPARE(db.store->Publisher(id)->PWD, QStringLiteral("second"));
            QVERIFY(db.keeper->waitIdle());
            QCOMPARE(keyringEntry(PublisherPasswords::KeyOf(id)), QStringLiteral("second"));
            QCOMPARE(keyringLabels(PublisherPasswords::KeyOf(id)),
                     QStringList{QStringLiteral("Marlet: Caf\u00e9 Notes")});
            QCOMPARE(db.column(id), QString());

            // After the delete, the keyring must have no entry left under the old key.
            db.store->DeletePublisher(id);
            QVERIFY(db.keeper->waitIdle());
            QCOMPARE(keyringEntry(PublisherPasswords::KeyOf(id)), std::nullopt);
        }
    }

    void scrambledPasswordMoves()
    {
        QTemporaryDir dir;
        int id = 0;
        {
            // An older database: the password scrambled in its column.
            Opened old(dir.path(), false);
            id = old.store->InsertPublisher(publisher(QStringLiteral("from-before")));
            QCOMPARE(old.column(id), PasswordScramble::Scramble(QStringLiteral("from-before")));
            QVERIFY(!old.column(id).isEmpty());
        }
        // Closing that database must not have touched the keyring.
        QCOMPARE(keyringEntry(PublisherPasswords::KeyOf(id)), std::nullopt);
        {
            // Attaching on open moves the password out of the column and into the keyring.
            Opened db(dir.path());
            QCOMPARE(db.column(id), QString());
            QCOMPARE(keyringEntry(PublisherPasswords::KeyOf(id)), QStringLiteral("from-before"));
            QCOMPARE(db.store->Publisher(id)->PWD, QStringLiteral("from-before"));
        }

        // The command-line tool reads the same keyring: the table alone no longer has it.
        const CliResult listed =
            RunMarletCli({QStringLiteral("--app-folder"), dir.path(), QStringLiteral("publishers"),
                          QStringLiteral("list")});
        QCOMPARE(listed.exitCode, 0);
        const QJsonArray rows = listed.document().array();
        QCOMPARE(rows.size(), 1);
        // "HasPassword" is true only if the tool finds the password in the keyring, because the
        // column is now empty.
        QCOMPARE(rows.first().toObject().value(QStringLiteral("HasPassword")).toBool(), true);

        // And stores what it is given there.
        QTemporaryDir secret;
        QFile file(secret.path() + QStringLiteral("/pw"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("from-the-tool\n");
        file.close();
        const CliResult edited =
            RunMarletCli({QStringLiteral("--app-folder"), dir.path(), QStringLiteral("publishers"),
                          QStringLiteral("edit"), QString::number(id),
                          QStringLiteral("--password-file"), file.fileName()});
        QCOMPARE(edited.exitCode, 0);
        QCOMPARE(keyringEntry(PublisherPasswords::KeyOf(id)), QStringLiteral("from-the-tool"));
        // Reopening shows that the tool's edit left the column empty too.
        Opened db(dir.path());
        QCOMPARE(db.column(id), QString());
    }

    // A running program (the store below, attached as Marlet attaches it) uses what marlet-cli
    // wrote meanwhile on its next call, for a publisher it knew and for one added later; also
    // where a blog call's worker thread asks.
    void runningProgramSeesChangesOfTheTool()
    {
        QTemporaryDir dir;
        QTemporaryDir secret;
        Opened running(dir.path());
        const int known = running.store->InsertPublisher(publisher(QStringLiteral("first")));
        QVERIFY(running.keeper->waitIdle());
        // The function is built with the current password as its starting value. Each call is
        // expected to return the keyring's current value.
        const std::function<QString()> knownSecret =
            PasswordKeeper::liveSecret(running.keeper, known, running.store->Publisher(known)->PWD);
        QCOMPARE(knownSecret(), QStringLiteral("first"));

        const auto cli = [&dir](QStringList arguments) {
            return RunMarletCli(QStringList{QStringLiteral("--app-folder"), dir.path(),
                                            QStringLiteral("publishers")} +
                                arguments);
        };
        QCOMPARE(
            cli({QStringLiteral("edit"), QString::number(known), QStringLiteral("--password-file"),
                 passwordFile(secret, "changed by the tool")})
                .exitCode,
            0);
        // The open store returns the tool's new password without being reopened.
        QCOMPARE(running.store->Publisher(known)->PWD, QStringLiteral("changed by the tool"));
        QString fromWorker;
        // The lambda runs on another thread and writes fromWorker by reference. That value is read
        // only after wait() has returned.
        std::unique_ptr<QThread> worker(QThread::create([&] { fromWorker = knownSecret(); }));
        worker->start();
        // The wait is capped at 30000 milliseconds, so a hung keyring call fails the test instead
        // of blocking it.
        QVERIFY(worker->wait(30000));
        QCOMPARE(fromWorker, QStringLiteral("changed by the tool"));

        const CliResult added =
            cli({QStringLiteral("add"), QStringLiteral("--name"), QStringLiteral("Later"),
                 QStringLiteral("--url"), QStringLiteral("http://127.0.0.1/xmlrpc.php"),
                 QStringLiteral("--user"), QStringLiteral("me"), QStringLiteral("--password-file"),
                 passwordFile(secret, "added later")});
        QCOMPARE(added.exitCode, 0);
        // The id comes from the tool's JSON output. It must be higher than known, since the record
        // was added later.
        const int later = added.document().object().value(QStringLiteral("UniqueID")).toInt();
        QVERIFY(later > known);
        QCOMPARE(running.store->Publisher(later)->PWD, QStringLiteral("added later"));
        // With an empty starting value, the password can only come from the keyring.
        QCOMPARE(PasswordKeeper::liveSecret(running.keeper, later, QString())(),
                 QStringLiteral("added later"));
    }
};

// Runs the tests without a GUI application, since only the D-Bus session bus is needed.
QTEST_GUILESS_MAIN(TestKeyring)
#include "tst_keyring.moc"
