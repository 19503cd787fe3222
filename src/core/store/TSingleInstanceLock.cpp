#include "TSingleInstanceLock.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

TSingleInstanceLock::TSingleInstanceLock(const QString& name)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    QString fileName = name;
    fileName.replace(QLatin1Char(' '), QLatin1Char('_'));
    m_path = folder + QLatin1Char('/') + fileName + QStringLiteral(".lock");
    m_lock = std::make_unique<QLockFile>(m_path);
    // Only a lock whose owner process is gone counts as stale; a live owner keeps it however
    // long it runs.
    m_lock->setStaleLockTime(0);
}

TSingleInstanceLock::~TSingleInstanceLock() = default;

bool TSingleInstanceLock::tryLock()
{
    if (m_lock->isLocked())
        return true;
    return m_lock->tryLock(0);
}

bool TSingleInstanceLock::isLocked() const
{
    return m_lock->isLocked();
}
