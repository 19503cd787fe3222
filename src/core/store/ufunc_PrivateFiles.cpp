#include "ufunc_PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ufunc_PrivateFiles {

namespace {
constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
} // namespace

bool MakePrivateFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    if (!QDir().mkpath(folder))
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

} // namespace ufunc_PrivateFiles
