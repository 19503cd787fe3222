#pragma once

#include <QString>

// The program's folders and settings file. Two layouts exist:
// - portable: everything beside the executable (Data/, DropData/, <name>.ini), chosen when the
//   program's folder is writable and holds the marker file "Marlet.portable" or data already
//   sits there, so unpacked copies and existing installations keep working;
// - installed: the user's folders, $XDG_DATA_HOME/Marlet/ for the database and the drop folder,
//   $XDG_CONFIG_HOME/Marlet/ for the settings files (and the platform's equivalents elsewhere).
// The choice depends only on the program's folder, so every program of one folder agrees.
namespace AppFolders {

struct DataPaths
{
    QString ProgramFolder; // folder of the executable, ends with '/'
    // The folder the program's own files are kept under (Data/, DropData/, per-user spelling
    // files): ProgramFolder in the portable layout, $XDG_DATA_HOME/Marlet/ otherwise.
    QString AppFolder;   // ends with '/'
    QString AppBaseName; // executable name without its extension: "Marlet"
    QString AppIniFile;  // settings file: <settings folder> + AppBaseName + ".ini"
    QString DataFolder;  // AppFolder + "Data/"
    QString DropFolder;  // AppFolder + "DropData/"
    bool Portable = true;
};

// The user's base folders of the installed layout; empty members take the platform's values.
struct UserFolderPaths
{
    QString DataHome;   // $XDG_DATA_HOME, else ~/.local/share
    QString ConfigHome; // $XDG_CONFIG_HOME, else ~/.config
};

// The marker file that keeps a writable program folder portable.
QString PortableMarkerName(); // "Marlet.portable"

// The layout for a program folder (see above): true when the folder is writable and holds the
// marker, a "Data" or a "DropData" folder.
bool IsPortableFolder(const QString& programFolder);

// The user's base folders from the environment (XDG variables, then the home folder).
UserFolderPaths UserFolders();

// Paths of a program in programFolder named baseName, its layout chosen as described above.
// Main program, drop pad and command-line tool all come here, so they agree on the drop folder.
DataPaths ResolveAppPaths(const QString& programFolder, const QString& baseName,
                          const UserFolderPaths& user = UserFolders());
// ResolveAppPaths for an executable file path ("/usr/bin/Marlet" or "C:/Marlet/Marlet.exe").
DataPaths AppPathsForExecutable(const QString& executablePath,
                                const UserFolderPaths& user = UserFolders());
// The portable layout of a given folder (tests, and marlet-cli --app-folder).
DataPaths AppPathsForFolder(const QString& folder,
                            const QString& baseName = QStringLiteral("Marlet"));
// The paths marlet-cli acts on: those of `appFolderOption` in the portable layout when the
// option was given, else the paths Marlet itself uses when installed beside the tool.
DataPaths AppPathsForCommandLine(const QString& appFolderOption, const QString& toolFolder);
// The base name of an executable file name: up to the first occurrence of its extension.
QString BaseNameOf(const QString& fileName);

// Creates the folders of `paths` that hold user data (the data folder, the drop folder and, in
// the installed layout, the two Marlet folders) readable by the owner only. Returns false when
// one cannot be created.
bool CreateDataFolders(const DataPaths& paths);

// A text for the user saying where the data lives.
QString DescribeDataLocation(const DataPaths& paths);

} // namespace AppFolders
