#include "AppFolders.h"
#include "DropPadWindow.h"
#include "SecondStart.h"

#include <QApplication>
#include <QDir>

#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MarletDropPad"));
    QApplication::setApplicationVersion(QStringLiteral(MARLET_VERSION_STRING));

    // One running copy per data folder: a second start brings the pad forward and ends.
    // The running program's paths, handed to every part that needs them.
    const AppFolders::DataPaths paths =
        AppFolders::AppPathsForExecutable(QCoreApplication::applicationFilePath());
    SecondStart secondStart(QStringLiteral("MarletDropPad"), paths.DataFolder);
    if (secondStart.TryHandOver(app.arguments().mid(1), QDir::currentPath()))
        return 0;
    secondStart.Listen();
    AppFolders::CreateDataFolders(paths);

    QApplication::setApplicationDisplayName(DropPadWindow::ApplicationTitle());
    // The pad lives on in the tray while its window is hidden; only "Exit Drop Pad" (or closing
    // the window where there is no tray) ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    // Paths of the drop pad's own executable: its settings file bears its name.
    auto window = std::make_unique<DropPadWindow>(paths);
    QObject::connect(&secondStart, &SecondStart::activationRequested, window.get(),
                     &DropPadWindow::BringForward);
    QObject::connect(window.get(), &DropPadWindow::ProgramEnded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    const int result = app.exec();
    window.reset();
    return result;
}
