#include "TSingleInstanceLock.h"
#include "Tfrm_DropPadMain.h"
#include "UnitFunc_nvAppPath.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MarletDropPad"));
    QApplication::setApplicationVersion(QStringLiteral(MARLET_VERSION_STRING));

    // One running copy: a second start ends at once, showing nothing.
    TSingleInstanceLock lock(Tfrm_DropPadMain::ApplicationTitle());
    if (!lock.tryLock())
        return 0;

    QApplication::setApplicationDisplayName(Tfrm_DropPadMain::ApplicationTitle());
    // The pad lives on in the tray while its window is hidden; only "Exit Drop Pad" (or closing
    // the window where there is no tray) ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    // Paths of the drop pad's own executable: its settings file bears its name.
    auto window = std::make_unique<Tfrm_DropPadMain>(UnitFunc_nvAppPath::AppPaths());
    QObject::connect(window.get(), &Tfrm_DropPadMain::ProgramEnded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    const int result = app.exec();
    window.reset();
    return result;
}
