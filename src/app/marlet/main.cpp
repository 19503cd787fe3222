#include "EMarletError.h"
#include "MarletWindows.h"
#include "TMRTPreviewView.h"
#include "TPublisherPasswords.h"
#include "TSecondStart.h"
#include "Tdm_Marlet.h"
#include "Tfrm_MarletMain.h"
#include "UnitFunc_nvAppPath.h"
#include "uclass_nvSQLite.h"
#include "ufunc_DesktopWindow.h"
#include "ufunc_MRTMessages.h"

#include <QApplication>
#include <QDir>

#include <memory>

int main(int argc, char* argv[])
{
    // Web views share one GL context with the widgets; the preview's scheme must be known
    // before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TMRTPreviewView::RegisterScheme();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Marlet"));
    QApplication::setApplicationVersion(QStringLiteral(MARLET_VERSION_STRING));

    // 1. Paths.
    const UnitFunc_nvAppPath::TAppPaths& paths = UnitFunc_nvAppPath::AppPaths();
    // 3. One running copy per data folder: a second start hands its arguments over and ends.
    TSecondStart secondStart(QStringLiteral("Marlet"), paths.DataFolder);
    const QStringList arguments = app.arguments().mid(1);
    if (secondStart.TryHandOver(arguments, QDir::currentPath()))
        return 0;
    secondStart.Listen();
    UnitFunc_nvAppPath::CreateDataFolders(paths);

    // 4. The main window, which creates the data module first.
    InstallMarletWindows();
    std::unique_ptr<Tfrm_MarletMain> window;
    try {
        window = std::make_unique<Tfrm_MarletMain>(paths);
    } catch (const EMarletError& e) {
        ufunc_MRTMessages::MessageError(nullptr, e.message(), QStringLiteral("Marlet"));
        return 1;
    } catch (const std::exception& e) {
        ufunc_MRTMessages::MessageError(nullptr, QString::fromLocal8Bit(e.what()),
                                        QStringLiteral("Marlet"));
        return 1;
    }
    TPublisherPasswords::Attach(window->dm()->store());
    window->show();
    // Addresses and files given to this or a later start become WorkPad items.
    const auto open = [w = window.get()](const QStringList& list) {
        ufunc_DesktopWindow::OpenInWorkPad(w->dm()->store(), list, [w](const QString& message) {
            ufunc_MRTMessages::MessageError(w, message, QStringLiteral("Marlet"));
        });
    };
    ufunc_DesktopWindow::ConnectSecondStart(secondStart, window.get(), open);
    if (const QStringList own = TSecondStart::NormalizeArguments(arguments, QDir::currentPath());
        !own.isEmpty())
        open(own);
    const int result = app.exec();
    window.reset();
    return result;
}
