/*
 * Derives the program's folder, settings file, data folder and drop folder from the executable's
 * path or from a given folder. The process-wide set lives in one function-local optional:
 * AppPaths() fills it from the running executable on first use unless SetAppPaths() stored a set
 * earlier. The single-field accessors all read through AppPaths().
 */
#include "UnitFunc_nvAppPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <optional>

namespace UnitFunc_nvAppPath {

namespace {
std::optional<TAppPaths>& processPaths()
{
    static std::optional<TAppPaths> paths;
    return paths;
}

QString withSeparator(QString folder)
{
    // Native separators become '/' and a trailing '/' is added once, so every derived path can
    // simply be appended.
    folder = QDir::fromNativeSeparators(folder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}
} // namespace

QString BaseNameOf(const QString& fileName)
{
    // A dot at index 0 (".profile") is treated as no extension, so the whole name is returned.
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A name without an extension (the usual case outside Windows) is its own base name.
    if (dot <= 0)
        return fileName;
    const QString extension = fileName.mid(dot);
    // For "Marlet.exe" the dot is at 6, the extension is ".exe", and the text before it is
    // "Marlet".
    return fileName.left(fileName.indexOf(extension));
}

TAppPaths AppPathsForFolder(const QString& folder, const QString& baseName)
{
    TAppPaths paths;
    // The folder is made absolute first, so a relative folder from the command line resolves
    // against the current working directory.
    paths.AppFolder = withSeparator(QFileInfo(folder).absoluteFilePath());
    paths.AppBaseName = baseName;
    paths.AppIniFile = paths.AppFolder + baseName + QStringLiteral(".ini");
    paths.DataFolder = paths.AppFolder + QStringLiteral("Data/");
    paths.DropFolder = paths.AppFolder + QStringLiteral("DropData/");
    return paths;
}

TAppPaths AppPathsForExecutable(const QString& executablePath)
{
    const QFileInfo info(QDir::fromNativeSeparators(executablePath));
    return AppPathsForFolder(info.absolutePath(), BaseNameOf(info.fileName()));
}

const TAppPaths& AppPaths()
{
    auto& paths = processPaths();
    // Filled only when still empty, so paths set earlier through SetAppPaths() take precedence
    // over the executable's own location.
    if (!paths)
        paths = AppPathsForExecutable(QCoreApplication::applicationFilePath());
    return *paths;
}

void SetAppPaths(const TAppPaths& paths)
{
    processPaths() = paths;
}

QString AppFolder()
{
    return AppPaths().AppFolder;
}

QString AppBaseName()
{
    return AppPaths().AppBaseName;
}

QString AppIniFile()
{
    return AppPaths().AppIniFile;
}

QString DataFolder()
{
    return AppPaths().DataFolder;
}

QString DropFolder()
{
    return AppPaths().DropFolder;
}

} // namespace UnitFunc_nvAppPath
