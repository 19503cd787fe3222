/*
 * Keeps crash-recovery copies of documents as one compact JSON file per key in one folder. Each
 * method finds a key's file through fileOf, so save, remove and copies all act on the same file.
 * save writes through QSaveFile, so a copy is replaced whole or the old one stays, and leaves both
 * folder and file owner-only. copies reads every *.json file back, skips those it cannot match to
 * their key, and sorts the rest oldest first.
 */
#include "RecoveryStore.h"

#include "PrivateFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

#include <algorithm>

RecoveryStore::RecoveryStore(const QString& folder) : m_folder(QDir::cleanPath(folder)) {}

QString RecoveryStore::fileOf(const QString& key) const
{
    // Keys hold slashes and any post id a server gives: the file is named by a hash.
    const QByteArray hash =
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(20);
    return m_folder + QLatin1Char('/') + QString::fromLatin1(hash) + QStringLiteral(".json");
}

bool RecoveryStore::save(const RecoveryCopy& copy)
{
    if (!PrivateFiles::MakePrivateFolder(m_folder))
        return false;
    QJsonObject o;
    o.insert(QStringLiteral("key"), copy.key);
    o.insert(QStringLiteral("title"), copy.title);
    o.insert(QStringLiteral("html"), copy.html);
    o.insert(QStringLiteral("saved"), copy.saved.toUTC().toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("extra"), copy.extra);
    const QString name = fileOf(copy.key);
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
    if (!file.commit())
        return false;
    // Applied again after the commit, so the final file is owner-only whatever modes the
    // replacement left.
    return PrivateFiles::MakePrivateFile(name);
}

bool RecoveryStore::remove(const QString& key)
{
    QFile file(fileOf(key));
    // A missing file counts as removed, so removing a key twice still succeeds.
    return !file.exists() || file.remove();
}

QList<RecoveryCopy> RecoveryStore::copies() const
{
    QList<RecoveryCopy> list;
    const QDir dir(m_folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Text that is not a JSON object gives an empty object, whose empty key makes the check
        // below skip the file.
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
        const QJsonObject o = doc.object();
        RecoveryCopy copy;
        copy.key = o.value(QStringLiteral("key")).toString();
        // A copy whose name does not match its key is not one of ours.
        if (copy.key.isEmpty() || fileOf(copy.key) != dir.filePath(name))
            continue;
        copy.title = o.value(QStringLiteral("title")).toString();
        copy.html = o.value(QStringLiteral("html")).toString();
        copy.saved =
            QDateTime::fromString(o.value(QStringLiteral("saved")).toString(), Qt::ISODateWithMs);
        copy.extra = o.value(QStringLiteral("extra")).toObject();
        list << copy;
    }
    // std::sort is not stable: copies with equal save times come out in no set order.
    std::sort(list.begin(), list.end(),
              [](const RecoveryCopy& a, const RecoveryCopy& b) { return a.saved < b.saved; });
    return list;
}
