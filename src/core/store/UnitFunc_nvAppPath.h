#pragma once

#include <QString>

// The program's folders and settings file, derived from where the executable lives. The data
// folder holds the database, the drop folder the content packages of the drop pad.
namespace UnitFunc_nvAppPath {

struct TAppPaths
{
    QString AppFolder;   // ends with '/'
    QString AppBaseName; // executable name without its extension: "Marlet"
    QString AppIniFile;  // AppFolder + AppBaseName + ".ini"
    QString DataFolder;  // AppFolder + "Data/"
    QString DropFolder;  // AppFolder + "DropData/"
};

// Paths for an executable file path ("/opt/marlet/Marlet" or "C:/Marlet/Marlet.exe").
TAppPaths AppPathsForExecutable(const QString& executablePath);
// Paths of another installation folder whose program is named baseName (marlet-cli --app-folder).
TAppPaths AppPathsForFolder(const QString& folder,
                            const QString& baseName = QStringLiteral("Marlet"));
// The base name of an executable file name: up to the first occurrence of its extension.
QString BaseNameOf(const QString& fileName);

// Process-wide paths: computed once from QCoreApplication::applicationFilePath() on first use,
// unless SetAppPaths() set them before (the CLI acting on another folder).
const TAppPaths& AppPaths();
void SetAppPaths(const TAppPaths& paths);
QString AppFolder();
QString AppBaseName();
QString AppIniFile();
QString DataFolder();
QString DropFolder();

} // namespace UnitFunc_nvAppPath
