// Living on a desktop: where the data lives, file modes, the second-start hand-over and
// addresses and files given on the command line.
#include "AppFolders.h"
#include "Autostart.h"
#include "ContentPackage.h"
#include "ContentStore.h"
#include "IniFile.h"
#include "OpenArguments.h"
#include "PasswordScramble.h"
#include "PublisherPasswords.h"
#include "SecondStart.h"
#include "UserInterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <utility>

#include <sys/stat.h>

using namespace AppFolders;

namespace {

// Creates an empty file and fails the running test if the file cannot be opened for writing.
// QVERIFY returns only from this helper, so the caller goes on.
void touch(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// Returns only the permission bits, for example 0600 for a file its owner alone may read and
// write, or -1 when stat fails.
int modeOf(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

// Collects every message the installed handler receives. Each test that reads it clears it first.
QStringList g_log;

void recordLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_log.append(message);
}

// Restores the process umask at the end of a test.
struct UmaskGuard
{
    // Sets the given umask and keeps the old one, which the destructor puts back when the guard
    // leaves scope.
    explicit UmaskGuard(mode_t mask) : old(::umask(mask)) {}
    ~UmaskGuard() { ::umask(old); }
    mode_t old;
};

} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // No keyring service may answer here, whatever the desktop this runs on has.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/marlet-test-bus");
        // DISPLAY is removed too, so no display is found in the environment during these tests.
        qunsetenv("DISPLAY");
    }

    // Each row names what the program folder holds before resolving. A name ending in '/' is
    // created as a folder, any other non-empty name as an empty file, and an empty name leaves the
    // folder empty.
    void layoutChoice_data()
    {
        QTest::addColumn<QString>("content"); // what the program folder holds
        QTest::addColumn<bool>("portable");
        QTest::newRow("empty folder: installed") << "" << false;
        QTest::newRow("marker") << "Marlet.portable" << true;
        QTest::newRow("data folder already there") << "Data/" << true;
        QTest::newRow("drop folder already there") << "DropData/" << true;
        QTest::newRow("only a settings file: installed") << "Marlet.ini" << false;
        QTest::newRow("marker as a folder also counts") << "Marlet.portable/" << true;
    }

    void layoutChoice()
    {
        QFETCH(QString, content);
        QFETCH(bool, portable);
        QTemporaryDir programs;
        QTemporaryDir user;
        const QString folder = programs.path() + QLatin1Char('/');
        if (content.endsWith(QLatin1Char('/')))
            QVERIFY(QDir().mkpath(folder + content));
        else if (!content.isEmpty())
            touch(folder + content);
        // The user data and config folders are given under a temporary folder, so an installed
        // layout resolves inside it.
        const UserFolderPaths home{user.path() + QStringLiteral("/data"),
                                   user.path() + QStringLiteral("/config")};

        // In a portable layout every path lies in the program folder. When installed, the data
        // goes into the program's subfolder of the user data folder and the settings file into its
        // subfolder of the config folder.
        const DataPaths marlet = ResolveAppPaths(folder, QStringLiteral("Marlet"), home);
        QCOMPARE(marlet.Portable, portable);
        QCOMPARE(marlet.ProgramFolder, folder);
        if (portable) {
            QCOMPARE(marlet.AppFolder, folder);
            QCOMPARE(marlet.DataFolder, folder + QStringLiteral("Data/"));
            QCOMPARE(marlet.DropFolder, folder + QStringLiteral("DropData/"));
            QCOMPARE(marlet.AppIniFile, folder + QStringLiteral("Marlet.ini"));
        } else {
            QCOMPARE(marlet.AppFolder, user.path() + QStringLiteral("/data/Marlet/"));
            QCOMPARE(marlet.DataFolder, user.path() + QStringLiteral("/data/Marlet/Data/"));
            QCOMPARE(marlet.DropFolder, user.path() + QStringLiteral("/data/Marlet/DropData/"));
            QCOMPARE(marlet.AppIniFile, user.path() + QStringLiteral("/config/Marlet/Marlet.ini"));
        }

        // The drop pad and the command-line tool of the same folder use the same drop folder,
        // and it is where the packager (drop pad) and the intake (Marlet) look.
        const DataPaths pad = ResolveAppPaths(folder, QStringLiteral("MarletDropPad"), home);
        QCOMPARE(pad.DropFolder, marlet.DropFolder);
        // The pad's settings file lies beside the main settings file and is named after the pad.
        QCOMPARE(pad.AppIniFile,
                 QFileInfo(marlet.AppIniFile).path() + QStringLiteral("/MarletDropPad.ini"));
        QCOMPARE(ContentPackage::PackageFolderOf(pad.AppFolder), marlet.DropFolder);
        QCOMPARE(ContentPackage::PackageFolderOf(marlet.AppFolder), marlet.DropFolder);
        // Nothing was created by choosing.
        QVERIFY(!QFileInfo::exists(user.path() + QStringLiteral("/data")));
    }

    void commandLineAgrees()
    {
        // The tool without --app-folder uses what Marlet beside it uses, in both layouts; with
        // --app-folder naming an installed Marlet's folder it acts as that Marlet would.
        QTemporaryDir programs;
        const QString folder = programs.path() + QLatin1Char('/');
        // A file named like the program, with no portable marker, makes the folder an installed
        // copy's folder.
        touch(folder + QStringLiteral("Marlet"));
        const DataPaths installed = ResolveAppPaths(folder, QStringLiteral("Marlet"));
        QVERIFY(!installed.Portable);
        // With an empty first argument the second is taken as the tool's own folder. With a first
        // argument that folder decides, and '/elsewhere' changes nothing.
        QCOMPARE(AppPathsForCommandLine(QString(), folder).DropFolder, installed.DropFolder);
        QCOMPARE(AppPathsForCommandLine(folder, QStringLiteral("/elsewhere")).DropFolder,
                 installed.DropFolder);
        QCOMPARE(AppPathsForCommandLine(folder, QStringLiteral("/elsewhere")).AppIniFile,
                 installed.AppIniFile);

        // Adding the marker makes the same folder portable, and the tool follows the change.
        touch(folder + PortableMarkerName());
        const DataPaths portable = ResolveAppPaths(folder, QStringLiteral("Marlet"));
        QVERIFY(portable.Portable);
        QCOMPARE(AppPathsForCommandLine(QString(), folder).DropFolder, portable.DropFolder);
        QCOMPARE(AppPathsForCommandLine(folder, QStringLiteral("/elsewhere")).DropFolder,
                 portable.DropFolder);

        // A folder that holds no Marlet is a portable copy's folder, as it always was.
        QTemporaryDir data;
        const DataPaths other = AppPathsForCommandLine(data.path(), folder);
        QVERIFY(other.Portable);
        QCOMPARE(other.DropFolder, data.path() + QStringLiteral("/DropData/"));
    }

    // The base name is the file name up to its first dot. For example, 'a.exe.exe' gives 'a' and
    // 'MyCopy.bin' gives 'MyCopy'.
    void executableNames_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("base");
        QTest::newRow("windows name") << "Marlet.exe"
                                      << "Marlet";
        QTest::newRow("no extension") << "Marlet"
                                      << "Marlet";
        QTest::newRow("renamed") << "MyCopy.bin"
                                 << "MyCopy";
        QTest::newRow("extension repeated") << "a.exe.exe"
                                            << "a";
    }

    void executableNames()
    {
        QFETCH(QString, file);
        QFETCH(QString, base);
        QTemporaryDir programs;
        // The portable marker puts the settings file beside the executable, so its path can be
        // checked against the temporary folder.
        touch(programs.path() + QLatin1Char('/') + PortableMarkerName());
        const DataPaths p = AppPathsForExecutable(programs.path() + QLatin1Char('/') + file);
        QCOMPARE(p.AppBaseName, base);
        QCOMPARE(p.AppIniFile, programs.path() + QLatin1Char('/') + base + QStringLiteral(".ini"));
    }

    void privateModesUnderLooseUmask()
    {
        // With a zero umask a new file or folder gets whatever mode the code asks for, so each
        // check below shows that the code itself asks for owner-only modes.
        const UmaskGuard loose(0);
        QTemporaryDir user;
        QTemporaryDir programs;
        const UserFolderPaths home{user.path() + QStringLiteral("/data"),
                                   user.path() + QStringLiteral("/config")};
        const DataPaths paths = ResolveAppPaths(programs.path(), QStringLiteral("Marlet"), home);
        QVERIFY(!paths.Portable);
        QVERIFY(CreateDataFolders(paths));
        // Every created folder, including the one that holds the settings file, must be 0700.
        for (const QString& folder : {paths.AppFolder, paths.DataFolder, paths.DropFolder,
                                      QFileInfo(paths.AppIniFile).path()})
            QCOMPARE(modeOf(folder), 0700);

        HeadlessUserInterface ui;
        {
            ContentStore store(paths, &ui);
            store.OpenDatabase();
            store.SaveOptions();
            // The database file and the settings file written by SaveOptions must both be 0600.
            const QString db = paths.DataFolder + QStringLiteral("MRTDB.sqlite");
            QCOMPARE(modeOf(db), 0600);
            // The WAL files exist while the database is open.
            QVERIFY(QFileInfo::exists(db + QStringLiteral("-wal")));
            QCOMPARE(modeOf(db + QStringLiteral("-wal")), 0600);
            QCOMPARE(modeOf(db + QStringLiteral("-shm")), 0600);
            QCOMPARE(modeOf(paths.AppIniFile), 0600);
        }

        // Opening the store alone (the command-line tool) creates the levels above its data
        // folder for the owner only too.
        {
            QTemporaryDir other;
            // Nested user folders that do not exist yet show how the levels above the data folder
            // are created: the 'a' level must be 0700 too.
            const DataPaths fresh = ResolveAppPaths(
                programs.path(), QStringLiteral("Marlet"),
                {other.path() + QStringLiteral("/a/b"), other.path() + QStringLiteral("/c")});
            ContentStore store(fresh, &ui);
            store.OpenDatabase();
            QCOMPARE(modeOf(other.path() + QStringLiteral("/a")), 0700);
            QCOMPARE(modeOf(fresh.AppFolder), 0700);
            QCOMPARE(modeOf(fresh.DataFolder), 0700);
        }

        // Files an older copy left readable by others are closed at the next start.
        const DataPaths old = AppPathsForFolder(programs.path());
        QVERIFY(QDir().mkpath(old.DataFolder));
        touch(old.DataFolder + QStringLiteral("MRTDB.sqlite"));
        // The database is made readable by others here. Opening the store must narrow both it and
        // its folder.
        QVERIFY(QFile::setPermissions(old.DataFolder + QStringLiteral("MRTDB.sqlite"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        ContentStore store(old, &ui);
        store.OpenDatabase();
        QCOMPARE(modeOf(old.DataFolder), 0700);
        QCOMPARE(modeOf(old.DataFolder + QStringLiteral("MRTDB.sqlite")), 0600);
        // A settings file written through IniFile must also end up at 0600.
        IniFile ini(old.AppIniFile);
        ini.writeString(QStringLiteral("General"), QStringLiteral("Key"), QStringLiteral("v"));
        ini.save();
        QCOMPARE(modeOf(old.AppIniFile), 0600);
    }

    void secondStartHandsOver()
    {
        QTemporaryDir dataA;
        QTemporaryDir dataB;
        QTemporaryDir work;
        // Each program name carries the process id, so parallel runs of these tests do not reach
        // each other's servers.
        const QString program =
            QStringLiteral("MarletTest%1").arg(QCoreApplication::applicationPid());
        // The first instance listens. The spies count raise requests and argument hand-overs.
        SecondStart first(program, dataA.path());
        QVERIFY(first.Listen());
        QSignalSpy raised(&first, &SecondStart::activationRequested);
        QSignalSpy received(&first, &SecondStart::argumentsReceived);

        // A copy with another data folder does not reach the first and runs beside it.
        SecondStart other(program, dataB.path());
        QVERIFY(other.serverName() != first.serverName());
        // The hand-over fails within 500 ms because nothing listens under this data folder's
        // server name.
        QVERIFY(!other.TryHandOver({}, work.path(), 500));
        QVERIFY(other.Listen());
        QVERIFY(first.isListening());

        // A second start of the first copy's folder hands its arguments over: options dropped,
        // relative names made absolute against its own working folder.
        SecondStart second(program, dataA.path());
        // Expected result: '-style' is dropped, the address is kept, 'page.html' is joined to the
        // working folder, and the file URL becomes a local path with its %20 decoded to a space.
        QVERIFY(second.TryHandOver(
            {QStringLiteral("-style"), QStringLiteral("https://example.com/a?b=1"),
             QStringLiteral("page.html"), QStringLiteral("file:///tmp/x%20y.png")},
            work.path()));
        // QTRY_COMPARE waits for the socket message. The raise request arrives with the arguments.
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(raised.size(), 1);
        const QStringList expected{QStringLiteral("https://example.com/a?b=1"),
                                   work.path() + QStringLiteral("/page.html"),
                                   QStringLiteral("/tmp/x y.png")};
        QCOMPARE(received.first().first().toStringList(), expected);

        // Without arguments the window is only raised.
        QVERIFY(SecondStart(program, dataA.path()).TryHandOver({}, work.path()));
        QTRY_COMPARE(raised.size(), 2);
        QCOMPARE(received.size(), 1);
    }

    // The browser hands WordPress's application password to Marlet's own scheme: a second
    // start passes the address on unchanged (not as a file name), it is told apart from WorkPad
    // arguments, and no message or log line repeats the password.
    void signInAnswerHandedOver()
    {
        QTemporaryDir data;
        QTemporaryDir work;
        const QString program =
            QStringLiteral("MarletSignIn%1").arg(QCoreApplication::applicationPid());
        const QString answer =
            QStringLiteral("marlet://wp-auth/callback?site_url=http%3A%2F%2F127.0.0.1%3A8189"
                           "&user_login=alice&password=abcd%20EFGH%20ijkl");
        // Log messages are captured from here until the store has handled the answer, so any line
        // that repeats the password is caught.
        g_log.clear();
        const QtMessageHandler old = qInstallMessageHandler(recordLog);
        SecondStart first(program, data.path());
        QVERIFY(first.Listen());
        QSignalSpy received(&first, &SecondStart::argumentsReceived);
        QVERIFY(SecondStart(program, data.path())
                    .TryHandOver({answer, QStringLiteral("https://example.com/a")}, work.path()));
        QTRY_COMPARE(received.size(), 1);
        const QStringList arguments = received.first().first().toStringList();
        // The custom-scheme answer is passed on unchanged, not joined to the working folder as a
        // relative file name would be.
        QCOMPARE(arguments, (QStringList{answer, QStringLiteral("https://example.com/a")}));

        // Arguments that start with the scheme and its callback path count as sign-in answers,
        // whatever their letter case. A path that merely contains the scheme name stays an item.
        const OpenArguments::SplitArguments split = OpenArguments::splitSignInAnswers(
            arguments + QStringList{QStringLiteral("/tmp/marlet:odd.html"),
                                    QStringLiteral("MARLET://wp-auth/callback")});
        QCOMPARE(split.items, (QStringList{QStringLiteral("https://example.com/a"),
                                           QStringLiteral("/tmp/marlet:odd.html")}));
        QCOMPARE(split.signInAnswers,
                 (QStringList{answer, QStringLiteral("MARLET://wp-auth/callback")}));

        // Without a wizard to take it, the answer adds nothing and the error keeps it secret.
        HeadlessUserInterface ui;
        ContentStore store(AppPathsForFolder(data.path() + QStringLiteral("/app")), &ui);
        store.OpenDatabase();
        const auto result = OpenArguments::AddToWorkPad(store, {answer});
        // The old handler is put back before the checks, so messages from failed checks are not
        // captured.
        qInstallMessageHandler(old);
        QVERIFY(result.Added.isEmpty());
        QCOMPARE(result.Errors.size(), 1);
        // Neither the errors nor any captured log line may contain the start of the password or
        // the 'password=' key.
        for (const QString& text : result.Errors + g_log)
            QVERIFY2(!text.contains(QStringLiteral("abcd")) &&
                         !text.contains(QStringLiteral("password=")),
                     qPrintable(text));
    }

    void secondStartReplacesLeftSocket()
    {
        // A copy that died leaves its socket file; the next start takes the name over.
        QTemporaryDir data;
        const QString program =
            QStringLiteral("MarletLeft%1").arg(QCoreApplication::applicationPid());
        // The server name is an absolute path, so a plain file at that path acts as a socket left
        // behind.
        const QString name = SecondStart::ServerName(program, data.path());
        QVERIFY(QFileInfo(name).isAbsolute());
        touch(name);
        SecondStart start(program, data.path());
        // A hand-over to the leftover file fails within 300 ms, and Listen still succeeds over it.
        QVERIFY(!start.TryHandOver({}, data.path(), 300));
        QVERIFY(start.Listen());
        // A later start now reaches the new server.
        QVERIFY(SecondStart(program, data.path()).TryHandOver({}, data.path()));
    }

    // Another session (another runtime folder, or none) finds the data folder taken: it hands
    // over to the copy that runs there instead of opening the same database.
    void secondStartWithAnotherRuntimeFolder()
    {
        QTemporaryDir data;
        QTemporaryDir runtimes;
        const QString program =
            QStringLiteral("MarletRun%1").arg(QCoreApplication::applicationPid());
        // The runtime folder variable is saved and put back at the end. Once it changes, a new
        // instance gets a different server name.
        const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        // Each runtime folder is created owner-only before the variable points at it.
        const auto useRuntime = [&runtimes](const char* name) {
            const QString folder = runtimes.path() + QLatin1Char('/') + QLatin1String(name);
            QDir().mkpath(folder);
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
        };

        useRuntime("first");
        auto first = std::make_unique<SecondStart>(program, data.path());
        QVERIFY(!first->TryHandOver({}, data.path(), 300));
        QVERIFY(first->Listen());
        // isRunning sees the first instance from the program name and data folder alone.
        QVERIFY(SecondStart::isRunning(program, data.path()));
        QSignalSpy received(first.get(), &SecondStart::argumentsReceived);

        useRuntime("second");
        SecondStart second(program, data.path());
        QVERIFY(second.serverName() != first->serverName());
        // A start under another runtime folder still reaches the first instance and hands its
        // address over.
        QVERIFY(second.TryHandOver({QStringLiteral("https://example.com/across")}, data.path()));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toStringList(),
                 QStringList{QStringLiteral("https://example.com/across")});

        // A copy that holds the folder but does not answer keeps the next one out all the same.
        first->blockSignals(true);
        // After its server name is removed, the first instance still holds the data folder but
        // cannot be reached. The third start can neither hand over nor listen, and its error says
        // the program already runs.
        QLocalServer::removeServer(first->serverName());
        SecondStart third(program, data.path());
        QVERIFY(!third.TryHandOver({}, data.path(), 300));
        QVERIFY(!third.Listen());
        QVERIFY2(third.errorString().contains(QStringLiteral("already runs")),
                 qPrintable(third.errorString()));

        // Once it ended, the folder is free (and says nothing of it any more).
        first.reset();
        QVERIFY(!SecondStart::isRunning(program, data.path()));
        QVERIFY(!QFile::exists(SecondStart::instanceFileName(program, data.path())));
        SecondStart fourth(program, data.path());
        QVERIFY(!fourth.TryHandOver({}, data.path(), 300));
        QVERIFY(fourth.Listen());
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
    }

    void packagesOpenedWithThePad()
    {
        QTemporaryDir dir;
        // The packager writes under 'app/' inside the temporary folder. WritePackage builds the
        // bytes of one link package.
        const ContentPackage packager(dir.path() + QStringLiteral("/app/"));
        const QByteArray package = ContentPackage::WritePackage(
            ItemKind::Hyperlink, QStringLiteral("Clip"), QString(), QString(),
            QStringLiteral("https://example.com/clip"), QString(), QByteArray());
        const QString good = dir.path() + QStringLiteral("/clip.mcp");
        const QString bad = dir.path() + QStringLiteral("/bad.mcp");
        const QString other = dir.path() + QStringLiteral("/notes.txt");
        for (const auto& [name, bytes] : {std::pair{good, package}, std::pair{bad, QByteArray("x")},
                                          std::pair{other, QByteArray("text")}}) {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        // Of the three files only the valid package is copied. The errors come in argument order:
        // one for the broken package and one for the text file.
        const QStringList errors = OpenArguments::CopyPackages(packager, {good, bad, other});
        QCOMPARE(errors.size(), 2);
        QVERIFY(errors.at(0).contains(bad));
        QVERIFY(errors.at(1).contains(other));
        QStringList saved;
        QVERIFY(packager.ListPackages(saved));
        QCOMPARE(saved.size(), 1);
        // The saved copy must hold exactly the original bytes.
        QCOMPARE(ContentPackage::LoadFile(saved.first()).value_or(QByteArray()), package);
        QVERIFY(QFile::exists(good)); // the opened file stays where it was
    }

    void argumentsBecomeItems_data()
    {
        QTest::addColumn<QString>("file"); // written into the folder; empty: no file
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("argument"); // "%1" is the folder
        QTest::addColumn<int>("itemType");     // -1: an error, 0: an upload offer
        QTest::addColumn<QString>("title");    // empty: not checked
        const QByteArray package = ContentPackage::WritePackage(
            ItemKind::Hyperlink, QStringLiteral("Clip title"), QStringLiteral("preview"),
            QStringLiteral("https://example.com/"), QStringLiteral("https://example.com/clip"),
            QString(), QByteArray());
        // A plain address becomes a type 1 item whose URL is the address itself.
        QTest::newRow("address") << QString() << QByteArray() << "https://example.com/post/1" << 1
                                 << QString();
        // For this file only, the check below expects the non-ASCII letter back as the named
        // entity and the relative link made absolute against the file.
        QTest::newRow("html file") << "page.html"
                                   << QByteArray("<html><head><meta charset=\"utf-8\"></head><body>"
                                                 "<p>Caf\xC3\xA9 <a href=\"x.html\">x</a></p>"
                                                 "</body></html>")
                                   << "%1/page.html" << 3 << "page.html";
        // The page's own title, not its text run together with it.
        QTest::newRow("html file with a title")
            << "titled.html"
            << QByteArray("<html><head><TITLE lang=en>Fish &amp;\n Chips</TITLE></head>"
                          "<body><h1>Heading</h1><p>Body text</p></body></html>")
            << "%1/titled.html" << 3 << "Fish & Chips";
        // A picture file becomes a type 4 item whose URL names the file.
        QTest::newRow("picture") << "photo.png" << QByteArray("\x89PNG\r\n\x1a\n", 8)
                                 << "%1/photo.png" << 4 << QString();
        QTest::newRow("content package")
            << "clip.mcp" << package << "%1/clip.mcp" << 1 << "Clip title";
        // The package is recognised by its content, not by its extension.
        QTest::newRow("content package under another name")
            << "clip.bin" << package << "%1/clip.bin" << 1 << "Clip title";
        // Bytes that do not form a package give one error and no item.
        QTest::newRow("broken content package")
            << "broken.mcp" << QByteArray("not a package") << "%1/broken.mcp" << -1 << QString();
        // An unknown file type adds nothing and is offered for upload instead.
        QTest::newRow("other file")
            << "notes.pdf" << QByteArray("%PDF-1.4\n") << "%1/notes.pdf" << 0 << QString();
        // A file that does not exist gives one error naming the argument.
        QTest::newRow("missing file")
            << QString() << QByteArray() << "%1/gone.html" << -1 << QString();
    }

    void argumentsBecomeItems()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, argument);
        QFETCH(int, itemType);
        QFETCH(QString, title);
        QTemporaryDir dir;
        if (!file.isEmpty()) {
            QFile f(dir.path() + QLatin1Char('/') + file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        // '%1' is replaced by the temporary folder's path.
        if (argument.contains(QStringLiteral("%1")))
            argument = argument.arg(dir.path());
        HeadlessUserInterface ui;
        ContentStore store(AppPathsForFolder(dir.path() + QStringLiteral("/app")), &ui);
        store.OpenDatabase();

        const auto result = OpenArguments::AddToWorkPad(store, {argument});
        // Error rows expect one error that names the argument, with nothing added.
        if (itemType < 0) {
            QCOMPARE(result.Errors.size(), 1);
            QVERIFY(result.Errors.first().contains(argument));
            QVERIFY(result.Added.isEmpty());
            return;
        }
        QVERIFY2(result.Errors.isEmpty(), qPrintable(result.Errors.join(QLatin1Char('\n'))));
        if (itemType == 0) {
            // Any other file is offered for upload, as its drop is.
            QVERIFY(result.Added.isEmpty());
            QCOMPARE(ui.uploads, QStringList{argument});
            return;
        }
        QCOMPARE(result.Added.size(), 1);
        const auto item = store.Item(ItemTable::WorkPad, result.Added.first());
        QVERIFY(item);
        QCOMPARE(ItemTypeNumber(item->ItemType), itemType);
        if (!title.isEmpty())
            QCOMPARE(item->Title, title);
        // For type 1, an address argument is kept as the URL, while a package argument gives the
        // URL written inside the package.
        if (itemType == 1 && !argument.startsWith(dir.path()))
            QCOMPARE(item->ItemURL, argument);
        if (itemType == 1 && argument.startsWith(dir.path()))
            QCOMPARE(item->ItemURL, QStringLiteral("https://example.com/clip"));
        if (itemType == 3 && file == QLatin1String("page.html")) {
            // The page's markup is kept (its characters as the drop writes them).
            QVERIFY2(item->HTMLContent.contains(QStringLiteral("<p>Caf&eacute; <a href=")),
                     qPrintable(item->HTMLContent));
            // Links are made absolute against the file.
            QVERIFY(item->HTMLContent.contains(
                QUrl::fromLocalFile(dir.path() + QStringLiteral("/x.html")).toString()));
        }
        if (itemType == 4)
            QVERIFY(item->ItemURL.contains(QStringLiteral("photo.png")));
    }

    void passwordsFallBack()
    {
        // Without a keyring the table keeps the password scrambled, and the log says so once.
        QTemporaryDir dir;
        HeadlessUserInterface ui;
        ContentStore store(AppPathsForFolder(dir.path()), &ui);
        store.OpenDatabase();
        PublisherRecord p;
        p.PWD = QStringLiteral("paßword");
        // Two publishers are inserted before the keeper attaches and one after, so both rows that
        // already exist and new inserts are checked.
        const int first = store.InsertPublisher(p);
        const int second = store.InsertPublisher(p);
        g_log.clear();
        const QtMessageHandler previous = qInstallMessageHandler(recordLog);
        PublisherPasswords* keeper = PublisherPasswords::Attach(store);
        // waitIdle waits for the keeper's background work before anything is read.
        QVERIFY(keeper->waitIdle());
        const int third = store.InsertPublisher(p);
        QVERIFY(keeper->waitIdle());
        qInstallMessageHandler(previous);

        QCOMPARE(keeper->keyring(), PublisherPasswords::KeyringState::Unavailable);
        // The missing keyring is logged once, not once per publisher.
        QCOMPARE(g_log.filter(QStringLiteral("No keyring service answers")).size(), 1);
        for (int id : {first, second, third})
            QCOMPARE(store.Publisher(id)->PWD, p.PWD);
        // With the keeper detached, the password is still read back from the table.
        store.SetPasswordKeeper(nullptr);
        // Still there for an older copy reading the table.
        QCOMPARE(store.Publisher(third)->PWD, p.PWD);
        // Scrambling must change the text, or keeping the password scrambled would hide nothing.
        QVERIFY(PasswordScramble::Scramble(p.PWD) != p.PWD);
    }

    void autostartEntry()
    {
        QTemporaryDir config;
        // XDG_CONFIG_HOME points at a temporary folder, so the entry file is written there.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        const QString id = QStringLiteral("org.marlet.Test");
        const QString file = Autostart::EntryFile(id);
        QCOMPARE(file, config.path() + QStringLiteral("/autostart/org.marlet.Test.desktop"));
        QVERIFY(!Autostart::IsEnabled(id));

        // The path holds a space and a double quote. The whole path must be quoted, and in the
        // file the inner quote appears as two backslashes followed by the quote.
        const QString exe = QStringLiteral("/opt/my apps/Marlet\"Pad");
        QCOMPARE(Autostart::SetEnabled(id, true, QStringLiteral("Pad"), exe,
                                       QStringLiteral("org.marlet.Marlet")),
                 QString());
        QVERIFY(Autostart::IsEnabled(id));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
        QVERIFY2(text.contains(QStringLiteral("Exec=\"/opt/my apps/Marlet\\\\\"Pad\"\n")),
                 qPrintable(text));
        f.close();

        // The desktop's own settings may switch it off without removing it.
        QVERIFY(f.open(QIODevice::Append));
        f.write("Hidden=true\n");
        f.close();
        QVERIFY(!Autostart::IsEnabled(id));

        // Disabling returns an empty error text and removes the file.
        QCOMPARE(Autostart::SetEnabled(id, false, {}, {}, {}), QString());
        QVERIFY(!QFileInfo::exists(file));
        qunsetenv("XDG_CONFIG_HOME");
    }
};

QTEST_GUILESS_MAIN(TestDesktop)
#include "tst_desktop.moc"
