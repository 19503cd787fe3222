#pragma once

#include <QIcon>
#include <QStringList>

#include <functional>

class QWidget;
class ContentStore;
class SecondStart;

// What a program window does for a second start of its program.
namespace DesktopWindow {

// The program's icon: the installed theme's, else the same drawing built in.
QIcon ProgramIcon();

// Shows the window if hidden or minimized, raises it and asks the window system to activate it.
void BringForward(QWidget* window);

// Connects the listener to the window: another start raises the window and its arguments go to
// `takeArguments` (may be empty).
void ConnectSecondStart(SecondStart& listener, QWidget* window,
                        std::function<void(const QStringList&)> takeArguments = {});

// Adds each argument (an address or a file) to the WorkPad as its drop would; what gave no item
// goes to showError as one message.
void OpenInWorkPad(ContentStore& store, const QStringList& arguments,
                   const std::function<void(const QString&)>& showError);

} // namespace DesktopWindow
