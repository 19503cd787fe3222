#include "PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace PrivateFiles {

namespace {
constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
} // namespace

bool MakePrivateFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    // Every level this creates is the owner's alone ("Marlet/" above "Data/" too); levels that
    // exist already (the user's ~/.local/share) are left as they are, but the folder itself is
    // limited even when it exists, so an older copy's folder is closed as well.
    QStringList missing;
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    while (!QFileInfo::exists(path)) {
        missing.prepend(path);
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            break;
        path = parent;
    }
    for (const QString& level : missing) {
        if (!QDir().mkdir(level) && !QFileInfo(level).isDir())
            return false;
        QFile::setPermissions(level, kOwnerFolder);
    }
    if (!QFileInfo(folder).isDir())
        return false;
    // Other platforms have no such modes; a failure there is not a failure to create.
    QFile::setPermissions(folder, kOwnerFolder);
    return true;
}

bool MakePrivateFile(const QString& fileName, bool create)
{
    QFile file(fileName);
    if (!file.exists()) {
        if (!create)
            return true;
        // Created with owner-only modes from the start, so no other user can open it in between.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerFile))
            return false;
        file.close();
    }
    return file.setPermissions(kOwnerFile);
}

bool PrepareDatabaseFile(const QString& fileName)
{
    bool ok = MakePrivateFile(fileName, true);
    ok = MakePrivateFile(fileName + QStringLiteral("-wal")) && ok;
    ok = MakePrivateFile(fileName + QStringLiteral("-shm")) && ok;
    return ok;
}

} // namespace PrivateFiles
