/*
 * Brings a window forward when the program is started again, and hands the new start's arguments
 * to a callback or to the WorkPad. ConnectSecondStart links TSecondStart's activationRequested
 * signal to BringForward and its argumentsReceived signal to the callback. The window is the
 * context object of both connections.
 */
#include "ufunc_DesktopWindow.h"

#include "TSecondStart.h"
#include "ufunc_OpenArguments.h"

#include <QPointer>
#include <QWidget>

namespace ufunc_DesktopWindow {

void BringForward(QWidget* window)
{
    if (!window)
        return;
    // Only the minimized bit is cleared, so a maximized state survives the restore.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void ConnectSecondStart(TSecondStart& listener, QWidget* window,
                        std::function<void(const QStringList&)> takeArguments)
{
    // A QPointer goes null when the window is deleted, so a late signal reaches BringForward with
    // null and does nothing.
    const QPointer<QWidget> target(window);
    QObject::connect(&listener, &TSecondStart::activationRequested, window,
                     [target] { BringForward(target); });
    // An empty callback gets no connection, so arguments from another start are ignored.
    if (takeArguments)
        QObject::connect(
            &listener, &TSecondStart::argumentsReceived, window,
            [take = std::move(takeArguments)](const QStringList& arguments) { take(arguments); });
}

void OpenInWorkPad(TMarletStore& store, const QStringList& arguments,
                   const std::function<void(const QString&)>& showError)
{
    const ufunc_OpenArguments::TOpenResult result =
        ufunc_OpenArguments::AddToWorkPad(store, arguments);
    // All error lines are joined into one message, shown only when there is at least one error and
    // a callback.
    if (!result.Errors.isEmpty() && showError)
        showError(result.Errors.join(QLatin1Char('\n')));
}

} // namespace ufunc_DesktopWindow
