#include "AppFolders.h"
#include "ContentStore.h"
#include "DesktopWindow.h"
#include "MainWindow.h"
#include "Messages.h"
#include "PreviewView.h"
#include "SecondStart.h"
#include "ShellTestSupport.h"
#include "WorkPadModel.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

class tst_SecondStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addressAndFileReachTheRunningWindow();
};

// A second `Marlet URL FILE` started as a user would: the real program, installed as a portable
// copy in the folder whose data the window of this test shows.
void tst_SecondStart::addressAndFileReachTheRunningWindow()
{
    Messages::SetAutoAnswer(true);
    QTemporaryDir folder;
    const QString program = folder.path() + QStringLiteral("/Marlet");
    const QString built = QStringLiteral(MARLET_BIN_DIR "/Marlet");
    // A hard link where the file system allows it (the program is large), else a copy.
    if (::link(QFile::encodeName(built).constData(), QFile::encodeName(program).constData()) != 0)
        QVERIFY(QFile::copy(built, program));
    {
        QFile marker(folder.path() + QLatin1Char('/') + AppFolders::PortableMarkerName());
        QVERIFY(marker.open(QIODevice::WriteOnly));
    }
    const AppFolders::DataPaths paths = AppFolders::AppPathsForExecutable(program);
    QVERIFY(paths.Portable);

    ShellParts parts(paths, std::make_unique<AppWindows>(paths.AppFolder));
    MainWindow& window = parts.openWindow();
    SecondStart listener(QStringLiteral("Marlet"), paths.DataFolder);
    QVERIFY(listener.Listen());
    DesktopWindow::ConnectSecondStart(listener, &window, [&parts](const QStringList& list) {
        DesktopWindow::OpenInWorkPad(*parts.store, list,
                                     [](const QString& message) { QFAIL(qPrintable(message)); });
    });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int before = window.workPadModel()->rowCount();

    // Another window has the focus when the second start comes.
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());

    QTemporaryDir work;
    QFile page(work.path() + QStringLiteral("/page.html"));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><body><p>Handed over</p></body></html>");
    page.close();

    QProcess second;
    second.setWorkingDirectory(work.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.start(program,
                 {QStringLiteral("https://example.com/post"), QStringLiteral("page.html")});
    QVERIFY(second.waitForStarted());
    // It ends by itself; meanwhile this thread serves the listener.
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 60000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);

    QTRY_COMPARE(window.workPadModel()->rowCount(), before + 2);
    QTRY_VERIFY(window.isActiveWindow());
    // The Preview shows the handed-over items, not the empty WorkPad's quick information.
    PreviewView* preview = window.previewControl();
    QTRY_VERIFY(!preview->showsQuickInfo() &&
                preview->lastHtml().contains(QStringLiteral("https://example.com/post")));
    QVERIFY(preview->lastHtml().contains(QStringLiteral("Handed over")));
    const auto rows = parts.store->WorkPadItems(true);
    QCOMPARE(rows.size(), before + 2);
    QCOMPARE(rows.at(before).ItemURL, QStringLiteral("https://example.com/post"));
    QCOMPARE(rows.at(before + 1).ItemType, ItemKind::HTML);
    QVERIFY(rows.at(before + 1).HTMLContent.contains(QStringLiteral("Handed over")));
    // Nothing of the second start's own: it wrote no data and no settings.
    QVERIFY(!QFile::exists(folder.path() + QStringLiteral("/Marlet.ini")));
    QVERIFY(window.close());
}

MARLET_WEBENGINE_TEST_MAIN(tst_SecondStart)
#include "tst_SecondStart.moc"
