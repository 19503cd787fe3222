#include "EMarletError.h"
#include "MarletWindows.h"
#include "TMRTPreviewView.h"
#include "TSingleInstanceLock.h"
#include "Tfrm_MarletMain.h"
#include "UnitFunc_nvAppPath.h"
#include "uclass_nvSQLite.h"
#include "ufunc_MRTMessages.h"

#include <QApplication>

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
    // 3. One running copy: a second start ends at once, silently.
    TSingleInstanceLock lock(QStringLiteral("Marlet"));
    if (!lock.tryLock())
        return 0;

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
    window->show();
    const int result = app.exec();
    window.reset();
    return result;
}
