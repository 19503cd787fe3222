/*
 * Decides where the data folder, drop folder and settings file live, either portable beside the
 * executable or installed under the user's data and config folders, and builds every path from
 * that one choice. ResolveAppPaths is the hub: AppPathsForExecutable and AppPathsForCommandLine
 * derive a folder and a base name and pass them on. CreateDataFolders and DescribeDataLocation
 * then consume the resulting DataPaths. Every folder member passes through absoluteFolder, so it
 * is absolute, uses '/' and ends with '/'.
 */
#include "AppFolders.h"

#include "PrivateFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace AppFolders {

namespace {
QString withSeparator(QString folder)
{
    folder = QDir::fromNativeSeparators(folder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString absoluteFolder(const QString& folder)
{
    // Relative folders resolve against the current directory, and cleanPath folds "." and ".."
    // parts, e.g. "/opt/Marlet/bin/.." becomes "/opt/Marlet/".
    return withSeparator(
        QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(folder)).absoluteFilePath()));
}

const QString kProductFolder = QStringLiteral("Marlet/");
} // namespace

QString PortableMarkerName()
{
    return QStringLiteral("Marlet.portable");
}

bool IsPortableFolder(const QString& programFolder)
{
    const QString folder = absoluteFolder(programFolder);
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isWritable())
        return false;
    return QFileInfo::exists(folder + PortableMarkerName()) ||
           QFileInfo(folder + QStringLiteral("Data")).isDir() ||
           QFileInfo(folder + QStringLiteral("DropData")).isDir();
}

UserFolderPaths UserFolders()
{
    // On Linux these follow XDG_DATA_HOME and XDG_CONFIG_HOME (else ~/.local/share, ~/.config).
    UserFolderPaths user;
    user.DataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    user.ConfigHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return user;
}

QString BaseNameOf(const QString& fileName)
{
    // Worked example: in "Marlet.exe" the last dot is at 6, the extension is ".exe", and left(6)
    // gives "Marlet". For "a.exe.exe" the first ".exe" sits at 1, so the result is "a".
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A name without an extension (the usual case outside Windows) is its own base name.
    if (dot <= 0)
        return fileName;
    const QString extension = fileName.mid(dot);
    return fileName.left(fileName.indexOf(extension));
}

DataPaths AppPathsForFolder(const QString& folder, const QString& baseName)
{
    DataPaths paths;
    paths.ProgramFolder = absoluteFolder(folder);
    paths.AppFolder = paths.ProgramFolder;
    paths.AppBaseName = baseName;
    paths.AppIniFile = paths.AppFolder + baseName + QStringLiteral(".ini");
    paths.DataFolder = paths.AppFolder + QStringLiteral("Data/");
    paths.DropFolder = paths.AppFolder + QStringLiteral("DropData/");
    paths.Portable = true;
    return paths;
}

DataPaths ResolveAppPaths(const QString& programFolder, const QString& baseName,
                          const UserFolderPaths& user)
{
    if (IsPortableFolder(programFolder))
        return AppPathsForFolder(programFolder, baseName);
    // UserFolders() runs only when a member is missing, and each member falls back on its own:
    // {"/tmp/d", ""} keeps /tmp/d for data and takes the platform's config folder.
    const UserFolderPaths defaults =
        user.DataHome.isEmpty() || user.ConfigHome.isEmpty() ? UserFolders() : UserFolderPaths{};
    const QString dataHome = user.DataHome.isEmpty() ? defaults.DataHome : user.DataHome;
    const QString configHome = user.ConfigHome.isEmpty() ? defaults.ConfigHome : user.ConfigHome;

    DataPaths paths;
    paths.ProgramFolder = absoluteFolder(programFolder);
    paths.AppFolder = absoluteFolder(dataHome) + kProductFolder;
    paths.AppBaseName = baseName;
    paths.AppIniFile =
        absoluteFolder(configHome) + kProductFolder + baseName + QStringLiteral(".ini");
    paths.DataFolder = paths.AppFolder + QStringLiteral("Data/");
    paths.DropFolder = paths.AppFolder + QStringLiteral("DropData/");
    paths.Portable = false;
    return paths;
}

DataPaths AppPathsForExecutable(const QString& executablePath, const UserFolderPaths& user)
{
    const QFileInfo info(QDir::fromNativeSeparators(executablePath));
    return ResolveAppPaths(info.absolutePath(), BaseNameOf(info.fileName()), user);
}

DataPaths AppPathsForCommandLine(const QString& appFolderOption, const QString& toolFolder)
{
    const QString mainProgram = QStringLiteral("Marlet");
    // Without the option, the tool resolves its own folder under the main program's name, so it
    // uses the Marlet.ini and drop folder that Marlet would use there.
    if (appFolderOption.isEmpty())
        return ResolveAppPaths(toolFolder, mainProgram);
    // The folder of an installed Marlet is acted on as that Marlet would; any other folder is
    // a portable copy's folder (created on first use).
    const QString folder = absoluteFolder(appFolderOption);
    const bool holdsProgram = QFileInfo::exists(folder + mainProgram) ||
                              QFileInfo::exists(folder + mainProgram + QStringLiteral(".exe"));
    // A portable folder that holds the program also goes to AppPathsForFolder, which matches what
    // ResolveAppPaths would choose for it.
    if (holdsProgram && !IsPortableFolder(folder))
        return ResolveAppPaths(folder, mainProgram);
    return AppPathsForFolder(folder, mainProgram);
}

bool CreateDataFolders(const DataPaths& paths)
{
    bool ok = true;
    // In the portable layout, AppFolder and the settings folder are the program folder itself, so
    // only the two subfolders are made.
    if (!paths.Portable) {
        // Each call comes before && ok, so a failure does not skip the folders after it; ok only
        // records that one failed.
        ok = PrivateFiles::MakePrivateFolder(paths.AppFolder) && ok;
        ok = PrivateFiles::MakePrivateFolder(QFileInfo(paths.AppIniFile).absolutePath()) && ok;
    }
    ok = PrivateFiles::MakePrivateFolder(paths.DataFolder) && ok;
    ok = PrivateFiles::MakePrivateFolder(paths.DropFolder) && ok;
    return ok;
}

QString DescribeDataLocation(const DataPaths& paths)
{
    const QString settingsFolder =
        QDir::toNativeSeparators(QFileInfo(paths.AppIniFile).absolutePath());
    if (paths.Portable)
        return QStringLiteral("Portable copy: the database, the drop folder and the settings are "
                              "kept beside the program in %1")
            .arg(QDir::toNativeSeparators(paths.AppFolder));
    return QStringLiteral("Database: %1\nDrop folder: %2\nSettings: %3")
        .arg(QDir::toNativeSeparators(paths.DataFolder), QDir::toNativeSeparators(paths.DropFolder),
             settingsFolder);
}

} // namespace AppFolders
