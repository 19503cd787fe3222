#include "PackageIntake.h"

#include "ContentPackage.h"
#include "ContentStore.h"
#include "MarletError.h"
#include "SqliteDatabase.h"
#include "StoredItem.h"
#include "UserInterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalBlocker>

#include <optional>

namespace {

// The reason the package reader gives for a file that ends before the package does.
const QString kCutShort = QStringLiteral("the package is cut short");

} // namespace

PackageIntake::PackageIntake(ContentStore& store, const QString& appFolder)
    : m_store(store), m_packager(std::make_unique<ContentPackage>(appFolder))
{
}

PackageIntake::~PackageIntake() = default;

QString PackageIntake::RejectedFolderOf(const QString& packageFolder)
{
    return QDir(packageFolder).filePath(QStringLiteral("Rejected"));
}

// Moves a refused file into the Rejected folder under its own name (a number is added when that
// name is taken there); the path it now has, or empty when it stays where it is. A rename never
// replaces a file, never copies, and moves a link or pipe itself, not what it points at.
QString PackageIntake::setAside(const QString& file)
{
    const QString folder = RejectedFolderOf(m_packager->PackageFolder());
    if (!QDir().mkpath(folder))
        return QString();
    const QFileInfo info(file);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QDir dir(folder);
    for (int n = 1; n < 1000; ++n) {
        const QString name =
            n == 1 ? info.fileName() : QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix);
        const QString target = dir.filePath(name);
        const QFileInfo there(target);
        if (there.exists() || there.isSymLink())
            continue;
        if (QDir().rename(file, target))
            return target;
        if (!QFileInfo(file).exists() && !QFileInfo(file).isSymLink())
            return QString();
    }
    return QString();
}

PackageIntakeResult PackageIntake::ImportPackages()
{
    PackageIntakeResult result;
    if (m_importing)
        return result;

    QStringList files;
    m_packager->ListPackages(files);
    // Files set aside earlier that changed since: a writer that was still busy with one when it
    // was refused as cut short finishes it there (the move keeps the open file).
    QStringList retried;
    for (auto it = m_setAsideStamps.begin(); it != m_setAsideStamps.end();) {
        const QFileInfo info(it.key());
        if (!info.exists()) {
            it = m_setAsideStamps.erase(it);
            continue;
        }
        if (info.size() != it->Size || info.lastModified() != it->Modified)
            retried << it.key();
        ++it;
    }
    files += retried;
    if (files.isEmpty())
        return result;

    result.Ran = true;
    m_importing = true;
    // Importing is cleared and the packager emptied however the intake ends.
    struct Reset
    {
        PackageIntake* self;
        ~Reset()
        {
            self->m_packager->Clear();
            self->m_importing = false;
        }
    } reset{this};

    bool failed = false;
    QStringList committedFiles;
    {
        BusyScope busy(m_store.ui());
        // One transaction for the whole intake (each batch a savepoint of it), and the store's
        // signals held back until the end: a thousand packages make one commit and one refresh.
        std::optional<SqliteTransaction> transaction;
        if (m_store.isOpen())
            transaction.emplace(m_store.database());
        const QSignalBlocker quiet(&m_store);
        QList<PackageIntakeResult::Taken> stored;
        QStringList storedFiles;

        // Packages read and waiting to be stored: they go into the WorkPad in batches, which the
        // store writes many rows at a time. Bounded by count and bytes, so that large packages
        // are not all held in memory at once.
        QList<NewItemValues> pendingValues;
        QList<PackageIntakeResult::Taken> pending;
        qsizetype pendingBytes = 0;
        auto storePending = [&] {
            if (pending.isEmpty())
                return;
            try {
                const QList<int> ids = m_store.AppendWorkPadItems(pendingValues);
                for (qsizetype k = 0; k < pending.size(); ++k) {
                    pending[k].UniqueID = ids.at(k);
                    storedFiles.append(pending.at(k).File);
                    stored.append(std::move(pending[k]));
                }
            } catch (const std::exception& e) {
                // Not stored: keep the packages so that the next intake tries again.
                const auto* marlet = dynamic_cast<const MarletError*>(&e);
                const QString error = marlet ? marlet->message() : QString::fromUtf8(e.what());
                if (result.Error.isEmpty())
                    result.Error = QStringLiteral("Packages could not be stored: ") + error;
                for (const auto& taken : std::as_const(pending))
                    result.LeftBehind.append({taken.File, QStringLiteral("not stored: ") + error});
            }
            pending.clear();
            pendingValues.clear();
            pendingBytes = 0;
        };

        const QDateTime now = m_now ? m_now() : QDateTime::currentDateTimeUtc();
        for (const QString& file : std::as_const(files)) {
            const bool wasSetAside = retried.contains(file);
            const QFileInfo info(file);
            PackageFields f;
            ContentPackage::LoadResult read;
            if (info.isFile() && !info.isSymLink() && info.size() > kMaxIntakeSize) {
                read = {ContentPackage::LoadStatus::Refused,
                        QStringLiteral("larger than a package the WorkPad takes (%1 MB; at most "
                                       "%2 MB)")
                            .arg(info.size() / (1024 * 1024))
                            .arg(kMaxIntakeSize / (1024 * 1024))};
            } else {
                read = ContentPackage::ReadPackageFile(file, f);
            }
            using Status = ContentPackage::LoadStatus;
            if (read.Status == Status::Missing) {
                result.LeftBehind.append({file, QStringLiteral("missing")});
                continue;
            }
            if (read.Status == Status::CannotOpen) {
                // No permission, or another program holds it: it waits, the rest comes in.
                result.LeftBehind.append({file, read.Reason});
                if (!m_toldUnopened.contains(file) && m_store.ui()) {
                    m_toldUnopened.insert(file);
                    m_store.ui()->showMessage(
                        NoticeKind::Error,
                        read.Reason + QStringLiteral(" The package was skipped; the others "
                                                     "were taken in."));
                }
                continue;
            }
            m_toldUnopened.remove(file);
            // A package cut short that changed a moment ago is most likely still being written
            // (a whole package is taken at once): it waits for a later intake.
            if (read.Status == Status::Refused && read.Reason == kCutShort &&
                info.lastModified().msecsTo(now) < m_settleMs) {
                result.LeftBehind.append({file, QStringLiteral("still being written")});
                continue;
            }
            if (read.Status == Status::Refused) {
                if (wasSetAside) {
                    // Still not whole: waits there for the next change.
                    m_setAsideStamps[file] = {info.size(), info.lastModified()};
                    result.LeftBehind.append({file, read.Reason});
                    continue;
                }
                if (m_reported.contains(file)) {
                    result.LeftBehind.append({file, read.Reason});
                    continue;
                }
                const QString movedTo = setAside(file);
                if (movedTo.isEmpty()) {
                    m_reported.insert(file);
                } else {
                    const QFileInfo moved(movedTo);
                    if (moved.isFile() && !moved.isSymLink())
                        m_setAsideStamps.insert(movedTo, {moved.size(), moved.lastModified()});
                }
                result.Rejected.append({file, movedTo, read.Reason});
                continue;
            }

            NewItemValues values = ContentPackage::ItemOf(f);
            pendingBytes += f.Content.size();
            pendingValues.append(std::move(values));
            pending.append({file, f.ItemType, 0, f.Title});
            constexpr qsizetype kBatchItems = 200;
            constexpr qsizetype kBatchBytes = 16 * 1024 * 1024;
            if (pending.size() >= kBatchItems || pendingBytes >= kBatchBytes)
                storePending();
        }
        storePending();

        try {
            if (transaction)
                transaction->commit();
            result.TakenIn = std::move(stored);
            committedFiles = std::move(storedFiles);
        } catch (const MarletError& e) {
            // Nothing was stored: every package stays for the next intake.
            if (result.Error.isEmpty())
                result.Error = QStringLiteral("Packages could not be stored: ") + e.message();
            for (const QString& file : std::as_const(storedFiles))
                result.LeftBehind.append({file, QStringLiteral("not stored: ") + e.message()});
        }
        failed = !result.Error.isEmpty();
    }

    // Files go only now that their items are committed.
    for (const QString& file : std::as_const(committedFiles)) {
        if (!QFile::remove(file)) {
            // The item is stored; a package that cannot be removed would come in twice, so
            // say so.
            result.LeftBehind.append(
                {file, QStringLiteral("stored, but the file could not be deleted")});
        }
    }
    if (!committedFiles.isEmpty())
        Q_EMIT m_store.workPadChanged();

    if (failed) {
        if (m_store.ui())
            m_store.ui()->showMessage(NoticeKind::Error, result.Error);
        return result;
    }
    if (m_refresh)
        m_refresh();
    return result;
}
