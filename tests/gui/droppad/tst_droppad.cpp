/*
 * Each test drives a DropPadWindow built by the Pad helper in a temporary folder, with the beep
 * and the error box replaced by counters so that neither blocks or sounds. A test starts the
 * window, then acts on it through its named child actions, timers and labels, or through drag and
 * drop events sent straight to it. It then checks the window's state, the ini file written on
 * exit, or the package files left in the drop folder. Several tests open a ContentStore over the
 * same folder and run PackageIntake, following a drop into the WorkPad. Others run real processes
 * to check launching, the autostart entry and second starts.
 */
#include "ContentPackage.h"
#include "ContentStore.h"
#include "DropPadWindow.h"
#include "IniFile.h"
#include "PackageIntake.h"
#include "ProgramLauncher.h"
#include "SecondStart.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {

// A drop pad installed in a temporary folder, with its beeps and error messages recorded.
struct Pad
{
    // Removed along with the Pad, taking the ini file, the drop folder and any packages with it.
    QTemporaryDir dir;
    // Ends with a slash, so file names can be appended directly, as in pad.app + "notes.txt".
    QString app;
    AppFolders::DataPaths paths;
    // Created by start; every helper below that looks up children assumes start has already run.
    std::unique_ptr<DropPadWindow> window;
    int beeps = 0;
    QStringList errors;
    // Counts ProgramEnded signals, so a test can tell hiding the window apart from ending the
    // program.
    int ended = 0;

    Pad() : app(dir.path() + QLatin1Char('/'))
    {
        // Set in the body because it depends on app, which the initializer list has already
        // filled.
        paths = AppFolders::AppPathsForFolder(app, QStringLiteral("MarletDropPad"));
    }

    // Must run before start so the window reads the file while starting. The text replaces any
    // file already there.
    void writeIni(const QByteArray& text)
    {
        QFile f(paths.AppIniFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // tray says whether a system tray is reported as available. The closing and missing-tray tests
    // depend on that choice.
    DropPadWindow& start(bool tray = true)
    {
        DropPadEnvironment env;
        env.TrayAvailable = tray;
        env.Beep = [this] { ++beeps; };
        env.ShowError = [this](QWidget*, const QString& message) { errors << message; };
        window = std::make_unique<DropPadWindow>(paths, env);
        // Connected with the window as context, so the lambda is no longer called once the window
        // is destroyed.
        QObject::connect(window.get(), &DropPadWindow::ProgramEnded, window.get(),
                         [this] { ++ended; });
        return *window;
    }

    // Looks up a child by object name and type. It returns null if there is no match, and the
    // check or call that follows then fails.
    template <typename T> T* child(const char* name) const
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    QAction* action(const char* name) const { return child<QAction>(name); }
    QTimer* timer(const char* name) const { return child<QTimer>(name); }

    // Only files are listed, so subfolders of the drop folder are not counted as packages.
    QStringList packages() const { return QDir(paths.DropFolder).entryList(QDir::Files); }

    // Delivers a drag and its drop the way the window system does.
    void drop(const QMimeData& mime)
    {
        // Both events go straight to the window through sendEvent, so no real drag and no event
        // loop are needed. The enter is checked first, so a failure shows which step refused the
        // data.
        const QPoint at(10, 10);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::LinkAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent dropped(QPointF(at), Qt::CopyAction | Qt::LinkAction, &mime, Qt::LeftButton,
                           Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &dropped);
        QVERIFY(dropped.isAccepted());
    }
};

QString iniText(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty string, which matches no expected text.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace

class TestDropPad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // No ini is written before start, so every value checked here is a built-in default.
    void startsWithDefaultsAndExitWritesThem()
    {
        Pad pad;
        DropPadWindow& w = pad.start();
        QCOMPARE(w.windowTitle(), QStringLiteral("Marlet Drop Pad"));
        QVERIFY(w.windowFlags().testFlag(Qt::Tool));
        QVERIFY(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(w.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(w.isVisible());
        QCOMPARE(w.size(), QSize(145, 58));
        const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
        // Placed at the left edge, 58 + 50 pixels above the bottom of the primary screen. On a
        // screen 1080 pixels high, the top is 1080 - 58 - 50 = 972.
        QCOMPARE(w.pos(), QPoint(0, screenHeight - 58 - 50));
        QVERIFY(pad.action("act_BeepOnDrop")->isChecked());
        QVERIFY(pad.action("act_FadeWhenNotUsed")->isChecked());
        QVERIFY(pad.action("act_DropPadVisible")->isChecked());
        QCOMPARE(w.Alpha(), 255);
        QVERIFY(QDir(pad.paths.DropFolder).exists());
        QVERIFY(!w.ShowingDropPicture());
        QVERIFY(!w.RestingPicture().isNull());
        QCOMPARE(w.RestingPicture().size(), QSize(145, 58));

        // Exit ends the program exactly once and removes the tray icon.
        pad.action("act_Exit")->trigger();
        QCOMPARE(pad.ended, 1);
        QVERIFY(!w.TrayIconActive());
        // Only the Main section is written, with its keys in this order. Line endings are
        // normalised below, so the comparison holds whichever line ends are written.
        const QString expected = QStringLiteral("[Main]\nTop=%1\nLeft=0\nWidth=145\nHeight=58\n"
                                                "BeepOnDrop=1\nDropPadVisible=1\nFadeDropPad=1\n")
                                     .arg(screenHeight - 58 - 50);
        QCOMPARE(
            iniText(pad.paths.AppIniFile).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
            expected);
    }

    void readsStoredSettings()
    {
        Pad pad;
        // An extra section and a fade value of 7 are included. They check that other sections
        // survive the rewrite and that any non-zero fade value counts as on.
        pad.writeIni("[Other]\nKeep=me\n[Main]\nTop=120\nLeft=33\nWidth=200\nHeight=80\n"
                     "BeepOnDrop=0\nDropPadVisible=0\nFadeDropPad=7\n");
        DropPadWindow& w = pad.start();
        // With DropPadVisible=0 the window starts hidden, while the tray icon stays as the way to
        // show it.
        QVERIFY(!w.isVisible());
        QVERIFY(w.TrayIconActive());
        QCOMPARE(w.pos(), QPoint(33, 120));
        QCOMPARE(w.size(), QSize(200, 80));
        QVERIFY(!pad.action("act_BeepOnDrop")->isChecked());
        QVERIFY(pad.action("act_FadeWhenNotUsed")->isChecked()); // any non-zero value
        QVERIFY(!pad.action("act_DropPadVisible")->isChecked());

        // A left click on the tray icon shows the window; other buttons leave it.
        auto* tray = pad.child<QSystemTrayIcon>("JvTrayIcon1");
        // Emitted directly in place of real clicks: Context stands for the menu button and Trigger
        // for the left click.
        Q_EMIT tray->activated(QSystemTrayIcon::Context);
        QVERIFY(!w.isVisible());
        Q_EMIT tray->activated(QSystemTrayIcon::Trigger);
        QVERIFY(w.isVisible());
        QVERIFY(pad.action("act_DropPadVisible")->isChecked());

        pad.action("act_Exit")->trigger();
        // After exit, the Other section is still present. FadeDropPad, read as 7, is written back
        // as 1, and DropPadVisible is 1 because the tray click showed the window.
        IniFile ini(pad.paths.AppIniFile);
        QCOMPARE(ini.readString(QStringLiteral("Other"), QStringLiteral("Keep")),
                 QStringLiteral("me"));
        QCOMPARE(ini.readInteger(QStringLiteral("Main"), QStringLiteral("DropPadVisible"), -1), 1);
        QCOMPARE(ini.readInteger(QStringLiteral("Main"), QStringLiteral("FadeDropPad"), -1), 1);
        QCOMPARE(ini.readInteger(QStringLiteral("Main"), QStringLiteral("BeepOnDrop"), -1), 0);
        QCOMPARE(ini.readInteger(QStringLiteral("Main"), QStringLiteral("Width"), -1), 200);
    }

    void menuHasItsCommandsInOrder()
    {
        Pad pad;
        pad.start();
        QStringList entries;
        // Separators are recorded as "-", so the check covers where they fall as well as the order
        // of the commands.
        for (QAction* a : pad.child<QMenu>("PopupMenu1")->actions())
            entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(entries,
                 (QStringList{QStringLiteral("Launch Marlet..."), QStringLiteral("Paste"),
                              QStringLiteral("-"), QStringLiteral("Show Drop Pad"),
                              QStringLiteral("Beep On Drop"), QStringLiteral("Fade when not used"),
                              QStringLiteral("Start with the desktop"), QStringLiteral("-"),
                              QStringLiteral("Exit Drop Pad")}));
    }

    void closing_data()
    {
        QTest::addColumn<bool>("tray");
        QTest::newRow("with a tray the window hides") << true;
        QTest::newRow("without a tray closing ends the program") << false;
    }
    // With a tray, closing only hides the window and writes no settings. Without a tray, closing
    // ends the program and writes them at once.
    void closing()
    {
        QFETCH(bool, tray);
        Pad pad;
        DropPadWindow& w = pad.start(tray);
        w.close();
        QVERIFY(!w.isVisible());
        if (tray) {
            QCOMPARE(pad.ended, 0);
            QVERIFY(!pad.action("act_DropPadVisible")->isChecked());
            // A hidden window also stops its fade timer.
            QVERIFY(!pad.timer("Timer_FadeOut")->isActive());
            QVERIFY(!QFile::exists(pad.paths.AppIniFile));
            // Exit from the hidden state still ends and writes the settings.
            pad.action("act_Exit")->trigger();
            QCOMPARE(pad.ended, 1);
            IniFile ini(pad.paths.AppIniFile);
            QCOMPARE(ini.readInteger(QStringLiteral("Main"), QStringLiteral("DropPadVisible"), -1),
                     0);
        } else {
            QCOMPARE(pad.ended, 1);
            QVERIFY(QFile::exists(pad.paths.AppIniFile));
        }
    }

    void withoutTrayAHiddenPadIsShownAnyway()
    {
        // With no tray there would be no way to show the window or end the program.
        Pad pad;
        pad.writeIni("[Main]\nDropPadVisible=0\n");
        QVERIFY(pad.start(false).isVisible());
    }

    void dropsBecomePackagesTheMainProgramTakesIn_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("beep");
        QTest::addColumn<int>("itemType");
        // The last column is the item type number expected after import. HTML, text and markdown
        // rows expect 3, links expect 1, and the plain file row expects 2.
        QTest::newRow("html") << QStringLiteral("html") << true << 3;
        QTest::newRow("link") << QStringLiteral("link") << true << 1;
        QTest::newRow("link, beep off") << QStringLiteral("link") << false << 1;
        QTest::newRow("files") << QStringLiteral("files") << true << 2;
        QTest::newRow("text file") << QStringLiteral("text file") << true << 3;
        // Paste takes the clipboard as the same drop.
        QTest::newRow("html, pasted") << QStringLiteral("html, pasted") << true << 3;
        QTest::newRow("markdown file") << QStringLiteral("markdown file") << true << 3;
    }
    void dropsBecomePackagesTheMainProgramTakesIn()
    {
        QFETCH(QString, kind);
        QFETCH(bool, beep);
        QFETCH(int, itemType);
        Pad pad;
        // With the beep off in the ini, only the beep count may differ; the rest of the drop goes
        // as usual.
        if (!beep)
            pad.writeIni("[Main]\nBeepOnDrop=0\n");
        DropPadWindow& w = pad.start();

        // A file that is neither a picture nor a page nor text is offered for upload.
        const QString dropped =
            pad.app + (kind == QLatin1String("files")           ? QStringLiteral("notes.zip")
                       : kind == QLatin1String("markdown file") ? QStringLiteral("notes.md")
                                                                : QStringLiteral("notes.txt"));
        // Each kind offers the data its source would. HTML comes with a page address and rich
        // text; a link uses the _NETSCAPE_URL form of address, newline, title; a file is given as
        // a local URL.
        QMimeData mime;
        if (kind.startsWith(QLatin1String("html"))) {
            mime.setHtml(QStringLiteral("<p>Hello <b>world</b> <a href=\"/more\">more</a></p>"));
            // The page the HTML came from. The import must keep it as SourceURL and resolve the
            // relative link against it.
            mime.setData(QStringLiteral("text/x-moz-url-priv"), "http://example.org/page.html");
            // Sources that offer clipboard HTML with rich text have it taken as the content.
            mime.setData(QStringLiteral("text/rtf"), "{\\rtf1 Hello \\b world\\b0}");
        } else if (kind == QLatin1String("link")) {
            mime.setData(QStringLiteral("_NETSCAPE_URL"),
                         "http://example.org/a/page.html\nExample page");
        } else {
            QFile f(dropped);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (kind == QLatin1String("text file"))
                f.write("Plain words");
            if (kind == QLatin1String("markdown file"))
                f.write("# Notes\n\nSome *plain* words\n");
            mime.setUrls({QUrl::fromLocalFile(dropped)});
        }
        if (kind.endsWith(QLatin1String("pasted"))) {
            // The clipboard takes ownership of the data it is given, so a new object is filled
            // with every format rather than handing over the local mime.
            auto* copy = new QMimeData;
            for (const QString& format : mime.formats())
                copy->setData(format, mime.data(format));
            QGuiApplication::clipboard()->setMimeData(copy);
            pad.action("act_Paste")->trigger();
        } else {
            pad.drop(mime);
        }

        // One beep for the drop, or none when the beep is turned off.
        QCOMPARE(pad.beeps, beep ? 1 : 0);
        QVERIFY(w.ShowingDropPicture());
        // A 250 ms animation timer shows the drop picture and then removes it; QTRY waits for it
        // to end on its own.
        QVERIFY(pad.timer("Timer_Animation")->isActive());
        QCOMPARE(pad.timer("Timer_Animation")->interval(), 250);
        QTRY_VERIFY(!w.ShowingDropPicture()); // the animation ends by itself
        QVERIFY(!pad.timer("Timer_Animation")->isActive());
        QVERIFY(pad.errors.isEmpty());
        // Each drop leaves exactly one package file, with the .mcp suffix.
        const QStringList files = pad.packages();
        QCOMPARE(files.size(), 1);
        QVERIFY(files.first().endsWith(QLatin1String(".mcp")));

        // The main program, installed in the same folder, takes the package in.
        HeadlessUserInterface ui;
        // A store built for the same folder shares the pad's drop folder, so the import finds the
        // package there.
        ContentStore store(AppFolders::AppPathsForFolder(pad.app), &ui);
        store.OpenDatabase();
        PackageIntake intake(store, pad.app);
        const PackageIntakeResult result = intake.ImportPackages();
        // The package is taken in, nothing is left behind, and its file is gone from the drop
        // folder afterwards.
        QVERIFY(result.LeftBehind.isEmpty());
        QCOMPARE(result.TakenIn.size(), 1);
        QCOMPARE(ItemTypeNumber(result.TakenIn.first().ItemType), itemType);
        QVERIFY(pad.packages().isEmpty());

        const QList<StoredItem> items = store.WorkPadItems(true);
        // A file that is not a picture, page or text becomes no WorkPad item; it is handed to the
        // user interface as an upload instead.
        if (kind == QLatin1String("files")) {
            QCOMPARE(items.size(), 0);
            QCOMPARE(ui.uploads, QStringList{dropped});
            return;
        }
        QCOMPARE(items.size(), 1);
        QCOMPARE(ItemTypeNumber(items.first().ItemType), itemType);
        if (kind.startsWith(QLatin1String("html"))) {
            QCOMPARE(items.first().SourceURL, QStringLiteral("http://example.org/page.html"));
            QVERIFY(items.first().HTMLContent.contains(QLatin1String("<b>world</b>")));
            // The relative link in the dropped HTML has been made absolute using the page address
            // that came with it.
            QVERIFY(items.first().HTMLContent.contains(QLatin1String("http://example.org/more")));
        } else if (kind == QLatin1String("text file")) {
            QVERIFY(items.first().HTMLContent.contains(QLatin1String("Plain words")));
        } else if (kind == QLatin1String("markdown file")) {
            // Rendered, titled by its heading.
            QCOMPARE(items.first().Title, QStringLiteral("Notes"));
            QVERIFY(items.first().HTMLContent.contains(QLatin1String("<em>plain</em>")));
        } else {
            // A link item takes its title from the line after the address.
            QCOMPARE(items.first().Title, QStringLiteral("Example page"));
            QCOMPARE(items.first().ItemURL, QStringLiteral("http://example.org/a/page.html"));
        }
    }

    void failedDropShowsItsErrorAndThePadGoesOn_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("error");
        QTest::newRow("picture without an address")
            << QStringLiteral("image")
            << QStringLiteral("Embedded bitmaps not currently supported.");
        // An empty expected error accepts any non-empty message, since this text comes from the
        // failed write.
        QTest::newRow("drop folder not writable") << QStringLiteral("folder") << QString();
    }
    void failedDropShowsItsErrorAndThePadGoesOn()
    {
        QFETCH(QString, kind);
        QFETCH(QString, error);
        Pad pad;
        DropPadWindow& w = pad.start();
        QMimeData mime;
        if (kind == QLatin1String("image")) {
            QImage picture(4, 4, QImage::Format_RGB32);
            picture.fill(Qt::red);
            mime.setImageData(picture);
        } else {
            // A file where the folder should be: no package can be saved.
            QVERIFY(QDir(pad.paths.DropFolder).removeRecursively());
            // A plain file named DropData takes the drop folder's place, so the folder cannot be
            // created and the package cannot be saved.
            QFile blocker(pad.app + QStringLiteral("DropData"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            mime.setData(QStringLiteral("_NETSCAPE_URL"), "http://example.org/\nx");
        }
        pad.drop(mime);
        // The beep and the drop picture come before the conversion, so they happen even when it
        // fails.
        QCOMPARE(pad.beeps, 1); // the picture and the beep come before the conversion
        QVERIFY(w.ShowingDropPicture());
        // The error arrives some time after the drop, so QTRY waits for it.
        QTRY_COMPARE(pad.errors.size(), 1);
        if (!error.isEmpty())
            QCOMPARE(pad.errors.first(), error);
        else
            QVERIFY(!pad.errors.first().isEmpty());

        if (kind == QLatin1String("image")) {
            QVERIFY(pad.packages().isEmpty());
            // Still working: the next drop is written.
            QMimeData link;
            link.setData(QStringLiteral("_NETSCAPE_URL"), "http://example.org/\nx");
            // After an error the pad still works: a link dropped next is written at once and adds
            // no error.
            pad.drop(link);
            QCOMPARE(pad.packages().size(), 1);
            QCOMPARE(pad.errors.size(), 1);
        }
    }

    void pasteOfAnEmptyClipboardIsSaid()
    {
        Pad pad;
        pad.start();
        QGuiApplication::clipboard()->clear();
        pad.action("act_Paste")->trigger();
        // An empty clipboard gives this message, with no package and no beep.
        QCOMPARE(pad.errors, QStringList{QStringLiteral(
                                 "The clipboard holds nothing that can become an item.")});
        QVERIFY(pad.packages().isEmpty());
        QCOMPARE(pad.beeps, 0);
    }

    void aDragWithNothingUsableIsRefused()
    {
        Pad pad;
        pad.start();
        QMimeData mime;
        mime.setData(QStringLiteral("application/x-unknown"), "zz");
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pad.window.get(), &enter);
        // Data in no format the pad knows is refused already at the drag enter.
        QVERIFY(!enter.isAccepted());
    }

    void fadesInStepsAndAnyUseMakesItOpaque()
    {
        Pad pad;
        DropPadWindow& w = pad.start();
        QTimer* fade = pad.timer("Timer_FadeOut");
        QVERIFY(fade->isActive());
        // The window waits 10 s before it starts to fade; after that, each step comes every 55 ms.
        QCOMPARE(fade->interval(), 10000);

        QList<int> alphas;
        int ticks = 0;
        // Ticks are called directly instead of waiting for the timer. The cap of 100 stops the
        // loop if the timer were never to stop.
        while (fade->isActive() && ticks < 100) {
            w.Timer_FadeOutTimer();
            ++ticks;
            if (fade->isActive()) {
                QCOMPARE(fade->interval(), 55);
                alphas << w.Alpha();
            }
        }
        // Alpha falls by 5 per tick from 255, giving 250, 245, ..., 75: that is 36 values. The
        // 37th tick finds 75 and stops the timer without changing alpha.
        QCOMPARE(alphas.size(), 36);
        QCOMPARE(alphas.first(), 250);
        QCOMPARE(alphas.last(), 75);
        QCOMPARE(w.Alpha(), 75);
        // Window opacity follows alpha / 255, which here is about 0.29.
        QVERIFY(qAbs(w.windowOpacity() - 75 / 255.0) < 0.01);

        // A drag coming over the faded window makes it opaque at once and starts the wait anew.
        QMimeData mime;
        mime.setText(QStringLiteral("hello"));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &enter);
        QCOMPARE(w.Alpha(), 255);
        QVERIFY(qAbs(w.windowOpacity() - 1.0) < 0.01);
        QVERIFY(fade->isActive());
        QCOMPARE(fade->interval(), 10000);

        // A click on the picture counts as use too.
        w.Timer_FadeOutTimer();
        w.Timer_FadeOutTimer();
        QCOMPARE(w.Alpha(), 245);
        QTest::mouseClick(pad.child<QLabel>("img_Logo"), Qt::LeftButton);
        QCOMPARE(w.Alpha(), 255);

        // Unchecking "Fade when not used" while faded: opaque, and it stays so.
        for (int i = 0; i < 40; ++i)
            w.Timer_FadeOutTimer();
        QCOMPARE(w.Alpha(), 75);
        // Unchecking makes the window opaque and stops the timer; a tick after that changes
        // nothing.
        pad.action("act_FadeWhenNotUsed")->trigger();
        QVERIFY(!pad.action("act_FadeWhenNotUsed")->isChecked());
        QCOMPARE(w.Alpha(), 255);
        QVERIFY(!fade->isActive());
        w.Timer_FadeOutTimer();
        QCOMPARE(w.Alpha(), 255);

        // A hidden window does not fade.
        pad.action("act_FadeWhenNotUsed")->trigger();
        QVERIFY(fade->isActive());
        // Checked again, one tick starts the fade. Hiding the window and another tick then leave
        // the timer stopped and alpha back at 255.
        w.Timer_FadeOutTimer();
        pad.action("act_DropPadVisible")->trigger();
        QVERIFY(!w.isVisible());
        w.Timer_FadeOutTimer();
        QVERIFY(!fade->isActive());
        QCOMPARE(w.Alpha(), 255);
    }

    void launchFollowsARunningMainProgram_data()
    {
        QTest::addColumn<bool>("sameDataFolder");
        QTest::addColumn<bool>("greyed");
        // Marlet of this data folder: greyed. Marlet of another folder (another portable copy,
        // or another user's, whose data lives elsewhere) and any other process of that name
        // leave the entry on.
        QTest::newRow("this data folder") << true << true;
        QTest::newRow("another data folder") << false << false;
    }
    void launchFollowsARunningMainProgram()
    {
        QFETCH(bool, sameDataFolder);
        QFETCH(bool, greyed);
        Pad pad;
        pad.start();
        QAction* launch = pad.action("act_LaunchMarlet");
        auto* menu = pad.child<QMenu>("PopupMenu1");

        // Processes named as the main program that are not this user's copy of this folder.
        QTemporaryDir other;
        // Two copies of sleep run under the main program's file name, one of them in other letter
        // case, from another folder. In the "another data folder" row neither of them greys out
        // the entry.
        QProcess named[2];
        for (int i = 0; i < 2; ++i) {
            const QString fake = other.path() + QLatin1Char('/') + QString::number(i) +
                                 (i ? QStringLiteral("/mARLET") : QStringLiteral("/Marlet"));
            QVERIFY(QDir().mkpath(QFileInfo(fake).absolutePath()));
            QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), fake));
            named[i].start(fake, {QStringLiteral("60")});
            QVERIFY(named[i].waitForStarted());
        }
        // The main program as it runs: its second-start listener on a data folder.
        QTemporaryDir otherData;
        QVERIFY(QDir().mkpath(pad.paths.DataFolder));
        // The listener stands in for the running main program. With sameDataFolder set, it listens
        // on the pad's own data folder.
        auto running = std::make_unique<SecondStart>(
            QStringLiteral("Marlet"), sameDataFolder ? pad.paths.DataFolder : otherData.path());
        QVERIFY(running->Listen());

        // The entry's state is read only when the menu opens, so the menu is popped up before each
        // check.
        menu->popup(QPoint(0, 0)); // opening the menu refreshes the state
        QCOMPARE(!launch->isEnabled(), greyed);
        menu->hide();

        // A double click does nothing while the main program runs.
        const QString marker = pad.app + QStringLiteral("launched");
        // A shell script under the main program's file name in the pad's folder. When run, it
        // creates "launched" next to itself, so the test can see whether a launch happened.
        const QString script = pad.app + ProgramLauncher::MainProgramFileName();
        {
            QFile f(script);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/launched\"\n");
        }
        QVERIFY(
            QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // While the entry is greyed, a double click must not launch. Once the listener is gone,
        // reopening the menu enables the entry again.
        if (greyed) {
            QTest::mouseDClick(pad.child<QLabel>("img_Logo"), Qt::LeftButton);
            running.reset();
            menu->popup(QPoint(0, 0));
            menu->hide();
            QVERIFY(launch->isEnabled());
            QVERIFY(!QFile::exists(marker));
        }

        // Now a double click starts the main program from the pad's own folder.
        QTest::mouseDClick(pad.child<QLabel>("img_Logo"), Qt::LeftButton);
        // The launch runs separately, so QTRY waits for the marker file.
        QTRY_VERIFY(QFile::exists(marker));
    }

    void startWithTheDesktop()
    {
        QTemporaryDir config;
        // Points the autostart folder at a temporary folder, so the user's real desktop settings
        // are left alone; the variable is unset at the end.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        const QString entry =
            config.path() + QStringLiteral("/autostart/org.marlet.MarletDropPad.desktop");
        Pad pad;
        pad.start();
        QAction* autostart = pad.action("act_StartWithDesktop");
        QVERIFY(autostart && autostart->isCheckable());
        QVERIFY(!autostart->isChecked());

        autostart->trigger();
        QVERIFY(autostart->isChecked());
        const QString text = iniText(entry);
        // The entry starts the running executable, which here is the test program itself.
        QVERIFY(text.contains(QStringLiteral("Exec=") + QCoreApplication::applicationFilePath()));
        QVERIFY(text.contains(QStringLiteral("Type=Application")));

        // Removed from outside (the desktop's settings): the menu shows it when it opens.
        QVERIFY(QFile::remove(entry));
        // Opening the menu reads again whether the entry file exists, so a removal from outside
        // shows up in the check mark.
        pad.window->PopupMenu1Popup();
        QVERIFY(!autostart->isChecked());
        autostart->trigger();
        QVERIFY(QFileInfo::exists(entry));
        autostart->trigger();
        QVERIFY(!QFileInfo::exists(entry));
        QVERIFY(pad.errors.isEmpty());
        qunsetenv("XDG_CONFIG_HOME");
    }

    void anotherStartBringsThePadForward()
    {
        Pad pad;
        DropPadWindow& w = pad.start();
        w.close(); // hidden in the tray
        QVERIFY(!w.isVisible());
        // Brings the hidden window back: it is shown, its menu entry is checked and it is fully
        // opaque.
        w.BringForward();
        QVERIFY(w.isVisible());
        QVERIFY(pad.action("act_DropPadVisible")->isChecked());
        QCOMPARE(w.Alpha(), int(DropPadWindow::kOpaqueAlpha));
    }

    void installedPadUsesTheUsersDropFolder()
    {
        // A pad in a folder that is not a portable copy writes where Marlet of that folder reads.
        QTemporaryDir programs;
        QTemporaryDir user;
        // Separate user data and config folders, as an installed copy that is not portable would
        // use.
        const AppFolders::UserFolderPaths home{user.path() + QStringLiteral("/data"),
                                               user.path() + QStringLiteral("/config")};
        Pad pad;
        pad.paths =
            AppFolders::ResolveAppPaths(programs.path(), QStringLiteral("MarletDropPad"), home);
        pad.start();
        const QString marletDrops =
            AppFolders::ResolveAppPaths(programs.path(), QStringLiteral("Marlet"), home).DropFolder;
        // The pad's package folder equals the main program's drop folder, resolved for the same
        // program folder and user folders.
        QCOMPARE(pad.window->PackageFolder(), marletDrops);
        QCOMPARE(marletDrops, user.path() + QStringLiteral("/data/Marlet/DropData/"));
        QMimeData mime;
        mime.setUrls({QUrl(QStringLiteral("https://example.com/"))});
        pad.drop(mime);
        QCOMPARE(QDir(marletDrops).entryList({QStringLiteral("*.mcp")}, QDir::Files).size(), 1);
        // Nothing at all is written into the program folder itself.
        QVERIFY(QDir(programs.path()).isEmpty());
    }

    void secondStartRaisesOnlyItsOwnCopy()
    {
        const QString program = QStringLiteral(MARLET_BIN_DIR "/MarletDropPad");
        QVERIFY(QFile::exists(program));
        // Two portable copies in two folders, each with its own data.
        QTemporaryDir first;
        QTemporaryDir second;
        QTemporaryDir home;
        // Each folder gets the portable marker file, so each copy keeps its data in its own
        // folder.
        for (const QTemporaryDir* dir : {&first, &second}) {
            QVERIFY(QFile::copy(program, dir->path() + QStringLiteral("/MarletDropPad")));
            QFile marker(dir->path() + QStringLiteral("/Marlet.portable"));
            QVERIFY(marker.open(QIODevice::WriteOnly));
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // HOME and XDG_CONFIG_HOME point into a temporary folder, so the started copies neither
        // read nor write the user's real configuration.
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));

        auto start = [&](QProcess& p, const QTemporaryDir& dir) {
            p.setProcessEnvironment(env);
            p.start(dir.path() + QStringLiteral("/MarletDropPad"));
            QVERIFY(p.waitForStarted());
        };
        QProcess running;
        start(running, first);
        // The window exists once its drop folder does; the name was taken before.
        QTRY_VERIFY(QFileInfo::exists(first.path() + QStringLiteral("/DropData")));

        // Another start of the same copy hands over and ends, writing nothing.
        QProcess again;
        start(again, first);
        // A second start of the same copy ends by itself with exit code 0, while the first copy
        // keeps running.
        QVERIFY(again.waitForFinished());
        QCOMPARE(again.exitStatus(), QProcess::NormalExit);
        QCOMPARE(again.exitCode(), 0);
        QVERIFY(running.state() == QProcess::Running);

        // The copy in the other folder runs beside it.
        QProcess other;
        start(other, second);
        QTRY_VERIFY(QFileInfo::exists(second.path() + QStringLiteral("/DropData")));
        // The copy in the other folder does not hand over: it is still running after 500 ms.
        QVERIFY(!other.waitForFinished(500));
        QVERIFY(other.state() == QProcess::Running);
        QVERIFY(running.state() == QProcess::Running);
        // Both running copies are killed, so no process outlives the test.
        for (QProcess* p : {&running, &other}) {
            p->kill();
            QVERIFY(p->waitForFinished());
        }
    }
};

QTEST_MAIN(TestDropPad)
#include "tst_droppad.moc"
