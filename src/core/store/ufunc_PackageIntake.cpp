/*
 * Brings the drop pad's content packages into the work pad as new items. ImportPackages lists the
 * package files, loads each one through the packager, and adds its fields as an item. Stored
 * packages are deleted. Every file is reported in the result, either as taken in or as left behind
 * with a reason. A flag keeps the intake from running again while one is already in progress, and
 * a scope guard clears that flag and empties the packager however the loop ends. A refresh
 * callback runs after an intake that completed, and an error box is shown after one that was cut
 * short.
 */
#include "ufunc_PackageIntake.h"

#include "EMarletError.h"
#include "TMRT_ContentPackager.h"
#include "TMarletItem.h"
#include "TMarletStore.h"
#include "TMarletUserInterface.h"

#include <QFile>
#include <QFileInfo>

TMRT_PackageIntake::TMRT_PackageIntake(TMarletStore& store, const QString& appFolder)
    : m_store(store), m_packager(std::make_unique<TMRT_ContentPackager>(appFolder))
{
}

TMRT_PackageIntake::~TMRT_PackageIntake() = default;

TPackageIntakeResult TMRT_PackageIntake::ImportPackages()
{
    TPackageIntakeResult result;
    // A call made while an intake is running returns a result with Ran false and does nothing.
    if (m_importing)
        return result;

    QStringList files;
    // When listing fails, Ran stays false and nothing is touched.
    if (!m_packager->ListPackages(files))
        return result;

    result.Ran = true;
    m_importing = true;
    // Importing is cleared and the packager emptied however the intake ends.
    struct Reset
    {
        TMRT_PackageIntake* self;
        ~Reset()
        {
            self->m_packager->Clear();
            self->m_importing = false;
        }
    } reset{this};

    bool failed = false;
    {
        // The busy pointer covers only the loop; it is released before the error box below
        // appears.
        TBusyScope busy(m_store.ui());
        for (qsizetype k = 0; k < files.size(); ++k) {
            const QString& file = files[k];
            if (!QFileInfo::exists(file)) {
                result.LeftBehind.append({file, QStringLiteral("missing")});
                continue;
            }
            bool read = false;
            try {
                read = m_packager->LoadPackage(file);
            } catch (const EMarletError& e) {
                // Most likely the drop pad is still writing it: the rest waits for next time.
                result.Error = e.message();
                // The failing file gets the error text and every later file gets "not tried"; all
                // of them stay on disk for the next intake.
                for (qsizetype rest = k; rest < files.size(); ++rest)
                    result.LeftBehind.append(
                        {files[rest], rest == k ? e.message() : QStringLiteral("not tried")});
                failed = true;
                break;
            }
            if (!read) {
                result.LeftBehind.append({file, QStringLiteral("not a readable package")});
                continue;
            }

            const TMRT_PackageFields& f = m_packager->fields();
            TNewItemValues values;
            values.ItemType = f.ItemType;
            values.Title = f.Title;
            values.PreviewText = f.PreviewText;
            values.ItemURL = f.ItemURL;
            values.SourceURL = f.SourceURL;
            // Copies the package's fields one by one into the values of the new item.
            values.CreationDate = m_packager->PackageDateTime(); // null: the time of intake
            values.Content = f.Content;
            values.KeyWords = f.KeyWords;

            int id = 0;
            try {
                id = m_store.AddWorkPadItem(-1, -1, values);
            } catch (const std::exception& e) {
                // Not stored: keep the package so that the next intake tries again.
                const auto* marlet = dynamic_cast<const EMarletError*>(&e);
                result.LeftBehind.append(
                    {file, QStringLiteral("not stored: ") +
                               (marlet ? marlet->message() : QString::fromUtf8(e.what()))});
                continue;
            }
            // A file that could not be removed appears in both TakenIn and LeftBehind.
            if (!QFile::remove(file)) {
                // The item is stored; a package that cannot be removed would come in twice, so
                // say so.
                result.LeftBehind.append(
                    {file, QStringLiteral("stored, but the file could not be deleted")});
            }
            result.TakenIn.append({file, f.ItemType, id, f.Title});
        }
    }
    m_packager->Clear();

    if (failed) {
        if (m_store.ui())
            m_store.ui()->messageBox(TMessageKind::Error, result.Error);
        return result;
    }
    // The refresh runs after every intake that was not cut short, even when it took nothing in.
    if (m_refresh)
        m_refresh();
    return result;
}
