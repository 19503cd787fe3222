#pragma once

#include <QString>
#include <QStringList>

// The few operating-system services the drop pad needs beyond Qt's widgets: telling whether a
// program runs and starting one.
namespace ProgramLauncher {

// The executable file name of the main program on this platform: "Marlet.exe" on Windows,
// "Marlet" elsewhere.
QString MainProgramFileName();

// The executable file names (without folder) of the running processes. On Linux these come from
// /proc (the target of each process's "exe" link, or its "comm" name where the link cannot be
// read, as for another user's process); elsewhere from the system's process list tool. Processes
// that have ended but are not yet reaped are left out.
QStringList RunningProcessNames();

// True when a running process has the executable file name `fileName`, compared ignoring case.
bool IsProcessRunning(const QString& fileName);

// True when this user's main program runs on `dataFolder`. Its second-start lock and socket
// tell: copies of other users or of other data folders, and any other program of that name, do
// not count.
bool IsMainProgramRunning(const QString& dataFolder);

// Starts the program `path` detached from this process, in its own folder. The result is not
// reported to the user; the return value tells whether the start succeeded.
bool LaunchProgram(const QString& path);

} // namespace ProgramLauncher
