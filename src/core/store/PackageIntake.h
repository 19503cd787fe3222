#pragma once

#include "ItemKind.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ContentStore;
class ContentPackage;

// What one intake did with the files of the drop folder.
struct PackageIntakeResult
{
    struct Taken
    {
        QString File;
        ItemKind ItemType = ItemKind::None;
        int UniqueID = 0; // 0 for a file list (offered for upload, no item)
        QString Title;
    };
    struct Left
    {
        QString File;
        QString Reason;
    };

    // A file that can never be read as it stands (not a regular file, a link, too large, not a
    // package, an unknown item type, a negative length). It is moved into the "Rejected"
    // sub-folder of the drop folder under its own name, never deleted, and listed here once.
    struct SetAside
    {
        QString File;    // where it was found
        QString MovedTo; // its path in the Rejected folder; empty when it could not be moved
        QString Reason;
    };

    bool Ran = false; // false when nothing was listed or an intake was already running
    QList<Taken> TakenIn;
    QList<Left> LeftBehind;
    QList<SetAside> Rejected;
    QString Error; // why packages that were read could not be stored, empty when all were
};

// Takes the content packages the drop pad wrote into the WorkPad. The data module owns one for
// its whole life and runs ImportPackages whenever the program becomes active and before each
// preview refresh.
class PackageIntake
{
public:
    // The packager is created here, which also creates the drop folder when it is missing.
    PackageIntake(ContentStore& store, const QString& appFolder);
    ~PackageIntake();
    PackageIntake(const PackageIntake&) = delete;
    PackageIntake& operator=(const PackageIntake&) = delete;

    // The main window's RefreshPreview, called once after packages were taken in. A call of
    // ImportPackages from inside it returns at once.
    void setRefreshPreview(std::function<void()> refresh) { m_refresh = std::move(refresh); }

    // Every package of the drop folder, in the order the file system lists them, becomes a
    // WorkPad item at the end (a file list is offered for upload instead). All items go in one
    // transaction, and the store tells its listeners once at the end; the files are deleted only
    // after the commit. A file that can never be read is set aside (see SetAside); a package whose
    // item could not be stored stays for the next intake (the error is shown and returned). A
    // package that cannot be opened (no permission, another program holds it) is skipped with a
    // notice, once per file, and the rest come in. A package cut short that changed less than
    // the settle time ago is most likely still being written: it waits for a later intake. One
    // set aside earlier that has changed since (its writer finished it there) is tried again.
    PackageIntakeResult ImportPackages();

    // A package file larger than this is set aside unread: reading it would take many times its
    // size in memory, and no drop comes near it.
    static constexpr qint64 kMaxIntakeSize = 32LL * 1024 * 1024;

    // How long a package cut short must have been left unchanged before it is set aside, and
    // the clock it is measured by (both for tests; the clock is the system's by default).
    void setSettleTime(qint64 milliseconds) { m_settleMs = milliseconds; }
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    static QString RejectedFolderOf(const QString& packageFolder);

    bool Importing() const { return m_importing; }
    ContentPackage& packager() { return *m_packager; }

private:
    ContentStore& m_store;
    std::unique_ptr<ContentPackage> m_packager;
    QString setAside(const QString& file);

    std::function<void()> m_refresh;
    bool m_importing = false;
    // Refused files that could not be moved aside, so that each is reported only once.
    QSet<QString> m_reported;
    // Packages that could not be opened and were told about, so that each is told once.
    QSet<QString> m_toldUnopened;
    // Files set aside, with their size and time then: one that changes later is tried again.
    struct FileStamp
    {
        qint64 Size = -1;
        QDateTime Modified;
    };
    QHash<QString, FileStamp> m_setAsideStamps;
    qint64 m_settleMs = 2000;
    std::function<QDateTime()> m_now;
};
