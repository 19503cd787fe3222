#include "AppFolders.h"
#include "AppWindows.h"
#include "BlogClient.h"
#include "ContentStore.h"
#include "DatabaseSchema.h"
#include "DesktopWindow.h"
#include "DropConversion.h"
#include "IniFile.h"
#include "MainWindow.h"
#include "Markdown.h"
#include "MarletError.h"
#include "Messages.h"
#include "OpenArguments.h"
#include "PackageIntake.h"
#include "PreviewView.h"
#include "ProcessMemory.h"
#include "PublisherPasswords.h"
#include "PublisherServices.h"
#include "PublisherWizard.h"
#include "SecondStart.h"
#include "Translations.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// Addresses and files given to this or a later start become WorkPad items in the order given;
// a Markdown file becomes the HTML item of its rendered text. Errors are said once, together.
void openInWorkPad(ContentStore& store, const QStringList& arguments, QWidget* window)
{
    QStringList errors;
    const auto collect = [&errors](const QString& message) { errors.append(message); };
    DropConversion::DropOptions options;
    options.ReadMarkdown = &Markdown::newItemOfFile;
    for (const QString& argument : arguments) {
        if (!DropConversion::IsMarkdownFile(argument) || !QFileInfo(argument).isFile()) {
            DesktopWindow::OpenInWorkPad(store, {argument}, collect);
            continue;
        }
        try {
            store.AddWorkPadItem(-1, -1, DropConversion::ConvertFile(argument, options));
        } catch (const MarletError& e) {
            errors.append(e.message());
        }
    }
    if (!errors.isEmpty())
        Messages::MessageError(window, errors.join(QLatin1Char('\n')), QStringLiteral("Marlet"));
}

// Said on stderr too, and the window waits: main() returns only once it was read.
void showStartError(QApplication& app, const QString& text)
{
    std::fprintf(stderr, "Marlet: %s\n", qUtf8Printable(text));
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Marlet"), text, QMessageBox::Ok);
    QObject::connect(&box, &QMessageBox::finished, &app, &QCoreApplication::quit);
    box.show();
    app.exec();
}

// A database that cannot be opened is named with its fault, in a window and on stderr, and
// left as it is. The user may start with a fresh database (the damaged one is moved aside,
// never deleted) or quit, for example to restore a backup first. True when the database opens
// now.
bool databaseOpens(QApplication& app, const AppFolders::DataPaths& paths)
{
    const QString file =
        QDir::toNativeSeparators(paths.DataFolder + DatabaseSchema::DatabaseFileName());
    for (;;) {
        QString error;
        try {
            HeadlessUserInterface quiet; // the real start gives the store's notices
            ContentStore probe(paths, &quiet);
            probe.OpenDatabase();
            return true;
        } catch (const SqliteError& e) {
            error = e.message();
        }
        // A database another program holds is not damaged: it is never offered for moving.
        if (error.contains(QLatin1StringView("locked")) ||
            error.contains(QLatin1StringView("busy"))) {
            showStartError(app, error);
            return false;
        }
        std::fprintf(stderr,
                     "Marlet: the database %s cannot be opened: %s\n"
                     "Marlet: the file has been left as it is.\n",
                     qUtf8Printable(file), qUtf8Printable(error));
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Marlet"),
                        QCoreApplication::translate(
                            "Main",
                            "Marlet cannot open its database.\n\n%1\n\nThe database file is:\n%2"
                            "\n\nIt has been left as it is. Marlet can move it aside (it stays "
                            "beside the new one, renamed) and start with a fresh, empty "
                            "database; or quit, so that you can restore a copy first.")
                            .arg(error, file));
        QPushButton* fresh =
            box.addButton(QCoreApplication::translate("Main", "Start with a Fresh Database"),
                          QMessageBox::AcceptRole);
        QPushButton* quit =
            box.addButton(QCoreApplication::translate("Main", "Quit"), QMessageBox::RejectRole);
        box.setDefaultButton(quit);
        box.setEscapeButton(quit);
        QObject::connect(&box, &QMessageBox::finished, &app, &QCoreApplication::quit);
        box.show();
        app.exec();
        if (box.clickedButton() != fresh)
            return false;
        try {
            const QString movedTo = ContentStore::MoveDatabaseAside(paths);
            std::fprintf(stderr, "Marlet: the damaged database was moved to %s.\n",
                         qUtf8Printable(QDir::toNativeSeparators(movedTo)));
        } catch (const MarletError& e) {
            showStartError(app, e.message());
            return false;
        }
    }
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
    Translations::install(app);

    // Window managers and Wayland match the windows to the installed desktop entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.marlet.Marlet"));
    QApplication::setWindowIcon(DesktopWindow::ProgramIcon());

    // The running program's paths, handed to every part that needs them.
    const AppFolders::DataPaths paths =
        AppFolders::AppPathsForExecutable(QCoreApplication::applicationFilePath());
    // The data folder holds the lock that keeps a second copy off the database.
    AppFolders::CreateDataFolders(paths);
    // One running copy per data folder: a second start hands its arguments over and ends.
    SecondStart secondStart(QStringLiteral("Marlet"), paths.DataFolder);
    const QStringList arguments = app.arguments().mid(1);
    if (secondStart.TryHandOver(arguments, QDir::currentPath()))
        return 0;
    if (!secondStart.Listen()) {
        showStartError(app, secondStart.errorString());
        return 1;
    }
    if (!databaseOpens(app, paths))
        return 1;

    try {
        // The windows answer what the store and the blog client ask of the user.
        AppWindows windows(paths.AppFolder);
        windows.setSettingsFile(paths.AppIniFile);
        // The store, then the package intake (it creates the drop folder), then the database.
        ContentStore store(paths, &windows);
        PackageIntake intake(store, paths.AppFolder);
        store.OpenDatabase();
        // Publisher passwords live in the keyring where one answers.
        PublisherPasswords::Attach(store);
        // The one blog client, bound to the publishers of the store.
        BlogClient blog(&store, &windows);
        blog.LoadSettings(IniFile(paths.AppIniFile));
        // Pictures are prepared for upload with the settings as they are at each upload.
        blog.PreparePicture = PublisherServices::picturePreparation(paths.AppIniFile);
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
            // Text kept from a run that ended without saving it is offered once the window is up.
            QTimer::singleShot(0, &window, [&windows, &store] { windows.offerRecovery(store); });
            // Addresses and files given to this or a later start become WorkPad items.
            const auto open = [&store, &window](const QStringList& list) {
                // A browser's sign-in answer goes to the publisher wizard that waits for it.
                const OpenArguments::SplitArguments split = OpenArguments::splitSignInAnswers(list);
                QStringList items = split.items;
                for (const QString& answer : split.signInAnswers)
                    if (!PublisherWizard::takeSignInAnswer(QUrl(answer)))
                        items.append(answer);
                if (!items.isEmpty())
                    openInWorkPad(store, items, &window);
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
        showStartError(app, e.message());
    } catch (const std::exception& e) {
        showStartError(app, QString::fromLocal8Bit(e.what()));
    }
    return 1;
}
