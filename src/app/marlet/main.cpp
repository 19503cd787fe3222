#include "AppFolders.h"
#include "AppWindows.h"
#include "BlogClient.h"
#include "ContentStore.h"
#include "DesktopWindow.h"
#include "IniFile.h"
#include "MainWindow.h"
#include "MarletError.h"
#include "Messages.h"
#include "PackageIntake.h"
#include "PreviewView.h"
#include "ProcessMemory.h"
#include "PublisherPasswords.h"
#include "SecondStart.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <memory>

namespace {
void showStartError(const QString& text)
{
    Messages::MessageError(nullptr, text, QStringLiteral("Marlet"));
}
} // namespace

// The composition root: every part of the program is created here in order, handed what it
// needs, and freed in reverse order when main() returns.
int main(int argc, char* argv[])
{
    ProcessMemory::KeepFreedMemoryForReuse();
    // Web views share one GL context with the widgets; the preview's scheme must be known
    // before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    PreviewView::RegisterScheme();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Marlet"));
    QApplication::setApplicationVersion(QStringLiteral(MARLET_VERSION_STRING));

    // Window managers and Wayland match the windows to the installed desktop entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.marlet.Marlet"));
    QApplication::setWindowIcon(DesktopWindow::ProgramIcon());

    const AppFolders::DataPaths& paths = AppFolders::AppPaths();
    // The data folder holds the lock that keeps a second copy off the database.
    AppFolders::CreateDataFolders(paths);
    // One running copy per data folder: a second start hands its arguments over and ends.
    SecondStart secondStart(QStringLiteral("Marlet"), paths.DataFolder);
    const QStringList arguments = app.arguments().mid(1);
    if (secondStart.TryHandOver(arguments, QDir::currentPath()))
        return 0;
    if (!secondStart.Listen()) {
        showStartError(secondStart.errorString());
        return 1;
    }

    try {
        // The windows answer what the store and the blog client ask of the user.
        AppWindows windows(paths.AppFolder);
        // The store, then the package intake (it creates the drop folder), then the database.
        ContentStore store(paths, &windows);
        PackageIntake intake(store, paths.AppFolder);
        store.OpenDatabase();
        // Publisher passwords live in the keyring where one answers.
        PublisherPasswords::Attach(store);
        // The one blog client, bound to the publishers of the store.
        BlogClient blog(&store, &windows);
        blog.LoadSettings(IniFile(paths.AppIniFile));
        windows.setBlog(&blog);
        // Options and the current content style.
        store.LoadSettings();

        int result = 0;
        {
            MainWindow window(paths, store, intake, blog, windows);
            windows.setMainWindow(&window);
            window.show();
            // Once the window and its preview are up, the editor's page loads in the background.
            constexpr int kEditorPreloadDelayMs = 3000;
            QTimer::singleShot(kEditorPreloadDelayMs, &window,
                               [&windows] { windows.preloadEditor(); });
            // Addresses and files given to this or a later start become WorkPad items.
            const auto open = [&store, &window](const QStringList& list) {
                DesktopWindow::OpenInWorkPad(store, list, [&window](const QString& message) {
                    Messages::MessageError(&window, message, QStringLiteral("Marlet"));
                });
            };
            DesktopWindow::ConnectSecondStart(secondStart, &window, open);
            if (const QStringList own =
                    SecondStart::NormalizeArguments(arguments, QDir::currentPath());
                !own.isEmpty())
                open(own);
            result = app.exec();
        }
        try {
            store.SaveCurrentStyle();
        } catch (const MarletError& e) {
            qWarning("Could not save the current content style: %s", qPrintable(e.message()));
        }
        return result;
    } catch (const MarletError& e) {
        showStartError(e.message());
    } catch (const std::exception& e) {
        showStartError(QString::fromLocal8Bit(e.what()));
    }
    return 1;
}
