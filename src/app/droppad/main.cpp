#include "AppFolders.h"
#include "ContentPackage.h"
#include "DropPadWindow.h"
#include "Messages.h"
#include "OpenArguments.h"
#include "SecondStart.h"
#include "Translations.h"

#include <QApplication>
#include <QDir>

#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MarletDropPad"));
    QApplication::setApplicationVersion(QStringLiteral(MARLET_VERSION_STRING));
    Translations::install(app);

    // Window managers and Wayland match the windows to the installed desktop entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.marlet.MarletDropPad"));

    // One running copy per data folder: a second start brings the pad forward, hands its
    // content packages over and ends. The paths are handed to every part that needs them.
    const AppFolders::DataPaths paths =
        AppFolders::AppPathsForExecutable(QCoreApplication::applicationFilePath());
    AppFolders::CreateDataFolders(paths);
    SecondStart secondStart(QStringLiteral("MarletDropPad"), paths.DataFolder);
    const QStringList arguments = app.arguments().mid(1);
    if (secondStart.TryHandOver(arguments, QDir::currentPath()))
        return 0;
    if (!secondStart.Listen()) {
        Messages::MessageError(nullptr, secondStart.errorString(),
                               QCoreApplication::translate("DropPadWindow", "Marlet Drop Pad"));
        return 1;
    }

    QApplication::setApplicationDisplayName(DropPadWindow::ApplicationTitle());
    // The pad lives on in the tray while its window is hidden; only "Exit Drop Pad" (or closing
    // the window where there is no tray) ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    // Paths of the drop pad's own executable: its settings file bears its name.
    auto window = std::make_unique<DropPadWindow>(paths);
    QObject::connect(&secondStart, &SecondStart::activationRequested, window.get(),
                     &DropPadWindow::BringForward);
    // Content packages opened with the pad go to the drop folder, as if dropped on it.
    const ContentPackage dropFolder(paths.AppFolder);
    const auto open = [pad = window.get(), &dropFolder](const QStringList& files) {
        const QStringList errors = OpenArguments::CopyPackages(dropFolder, files);
        if (!errors.isEmpty())
            Messages::MessageError(pad, errors.join(QLatin1Char('\n')),
                                   QCoreApplication::translate("DropPadWindow", "Marlet Drop Pad"));
    };
    QObject::connect(&secondStart, &SecondStart::argumentsReceived, window.get(), open);
    if (const QStringList own = SecondStart::NormalizeArguments(arguments, QDir::currentPath());
        !own.isEmpty())
        open(own);
    QObject::connect(window.get(), &DropPadWindow::ProgramEnded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    const int result = app.exec();
    window.reset();
    return result;
}
