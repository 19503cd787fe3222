/*
 * Helpers a window uses when its program is started a second time: the program icon with a
 * built-in fallback, bringing the window forward, wiring a SecondStart listener to the window, and
 * passing arguments to the WorkPad. ConnectSecondStart links activationRequested to BringForward
 * and, when a callback is given, links argumentsReceived to it. Both connections use the window as
 * context object, so Qt drops them when the window is destroyed.
 */
#include "DesktopWindow.h"

#include "OpenArguments.h"
#include "SecondStart.h"

#include <QPointer>
#include <QWidget>

// Resources of a static library are registered by name, outside any namespace.
static void initDesktopResources()
{
    Q_INIT_RESOURCE(DesktopResources);
}

namespace DesktopWindow {

QIcon ProgramIcon()
{
    // Registers the built-in resource first; without it the ":/" fallback file would not be found.
    initDesktopResources();
    return QIcon::fromTheme(QStringLiteral("org.marlet.Marlet"),
                            QIcon(QStringLiteral(":/marlet/desktop/org.marlet.Marlet.svg")));
}

void BringForward(QWidget* window)
{
    if (!window)
        return;
    // Clearing only the minimized bit keeps a maximized or full-screen state for when it is
    // restored.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void ConnectSecondStart(SecondStart& listener, QWidget* window,
                        std::function<void(const QStringList&)> takeArguments)
{
    // The guarded pointer turns null once the window is deleted, and BringForward then returns
    // early.
    const QPointer<QWidget> target(window);
    QObject::connect(&listener, &SecondStart::activationRequested, window,
                     [target] { BringForward(target); });
    if (takeArguments)
        QObject::connect(
            &listener, &SecondStart::argumentsReceived, window,
            [take = std::move(takeArguments)](const QStringList& arguments) { take(arguments); });
}

void OpenInWorkPad(ContentStore& store, const QStringList& arguments,
                   const std::function<void(const QString&)>& showError)
{
    const OpenArguments::OpenResult result = OpenArguments::AddToWorkPad(store, arguments);
    // Nothing is shown when every argument gave an item or no callback was given.
    if (!result.Errors.isEmpty() && showError)
        showError(result.Errors.join(QLatin1Char('\n')));
}

} // namespace DesktopWindow
