/*
 * Implements the publishing entry points and the helpers the publishing windows share. The
 * publisher list and upload dialogs run modally, and a list of files is uploaded by running the
 * upload dialog once per path. A blog post can be stored as an HTML item of the Library, in a
 * folder found or made by title. FillPublisherCombo and SelectedPublisherID agree on keeping each
 * publisher's UniqueID as the item data, which MirrorComboInMenu relies on when it rebuilds its
 * menu from the box.
 */
#include "ufunc_MRTPublishingGui.h"

#include "EMarletError.h"
#include "TMRTBlogManager.h"
#include "TMarletStore.h"
#include "Tfrm_MRT_UploadFile.h"
#include "Tfrm_PublishDestinations.h"
#include "ufunc_HTML.h"
#include "ufunc_MRTMessages.h"

#include <QActionGroup>
#include <QComboBox>
#include <QMenu>
#include <QSignalBlocker>

namespace ufunc_MRTPublishingGui {

int SavePostToLibrary(QWidget* parent, TMRTBlogManager& blog, const QString& title,
                      const QString& html, const QString& tags)
{
    TMarletStore* store = blog.publishersTable();
    if (!store)
        return 0;
    try {
        const QString folderTitle = QString::fromLatin1(kBlogPostsFolder);
        int folder = 0;
        // Only rows below -1 are searched, and the first folder whose title matches is used; when
        // there is none, a new one is added there.
        for (const TLibraryTreeRow& row : store->LibraryRowsBelow({-1})) {
            if (row.Item.ItemType == TItemType::Folder && row.Item.Title == folderTitle) {
                folder = row.Item.UniqueID;
                break;
            }
        }
        if (folder <= 0)
            folder = store->AddFolder(-1, folderTitle);
        TNewItemValues values;
        values.ItemType = TItemType::HTML;
        values.Title = title;
        QString shortTitle;
        // MakePreview derives the stored preview text from the HTML.
        ufunc_HTML::MakePreview(html, values.PreviewText, shortTitle);
        values.HTMLContent = html;
        values.KeyWords = tags;
        const int id = store->AddLibraryItem(folder, values);
        ufunc_MRTMessages::MessageInfo(
            parent,
            QObject::tr("\"%1\" was saved to the Library folder \"%2\".").arg(title, folderTitle));
        return id;
    } catch (const EMarletError& e) {
        ufunc_MRTMessages::MessageError(parent, e.message());
        return 0;
    }
}

bool ShowPublisherList(QWidget* parent, TMRTBlogManager& blog)
{
    if (!blog.publishersTable())
        return false;
    Tfrm_PublishDestinations dialog(blog, parent);
    return dialog.exec() == QDialog::Accepted;
}

void UploadFileDialog(QWidget* parent, TMRTBlogManager& blog, const QString& localFile,
                      QString& url)
{
    // Cleared first, so a dialog closed other than with "&Close" leaves the address empty.
    url.clear();
    Tfrm_MRT_UploadFile dialog(blog, parent);
    dialog.setLocalFile(localFile);
    if (dialog.exec() == QDialog::Accepted)
        url = dialog.uploadedURL();
}

void UploadFileList(QWidget* parent, TMRTBlogManager& blog, QStringList& files)
{
    QStringList urls;
    for (const QString& file : std::as_const(files)) {
        if (file.isEmpty())
            continue;
        QString url;
        UploadFileDialog(parent, blog, file, url);
        if (!url.isEmpty())
            urls.append(url);
    }
    files = urls;
}

bool FillPublisherCombo(QComboBox* combo, TMRTBlogManager& blog)
{
    if (!combo)
        return false;
    // The blocker suppresses every index change while the box is rebuilt; callers react through
    // the return value instead.
    const QSignalBlocker blocker(combo);
    combo->setUpdatesEnabled(false);
    const int oldIndex = combo->currentIndex();
    const int oldID = SelectedPublisherID(combo);

    combo->clear();
    const QList<TPublisherRecord> publishers = blog.PublisherList();
    for (const TPublisherRecord& publisher : publishers)
        combo->addItem(publisher.DisplayName, publisher.UniqueID);

    int index = -1;
    // Example: old index 2 holding ID 7, and ID 7 deleted from a now two-entry list: findData
    // gives -1, so min(2, 1) selects index 1; an emptied list gives min(2, -1) = -1.
    if (oldIndex < 0) {
        index = combo->count() > 0 ? 0 : -1;
    } else {
        index = combo->findData(oldID);
        if (index < 0)
            index = std::min(oldIndex, combo->count() - 1);
    }
    combo->setCurrentIndex(index);
    combo->setUpdatesEnabled(true);
    // Compares IDs, not positions; nothing selected before and after gives -1 against -1, so
    // false.
    return SelectedPublisherID(combo) != oldID;
}

int SelectedPublisherID(const QComboBox* combo)
{
    if (!combo || combo->currentIndex() < 0)
        return -1;
    bool ok = false;
    // Item data that does not convert to an int counts as no selection.
    const int id = combo->currentData().toInt(&ok);
    return ok ? id : -1;
}

void MirrorComboInMenu(QMenu* menu, QComboBox* combo)
{
    // Rebuilt at every opening, so the menu always matches the box's current entries and
    // selection; the group makes the choices exclusive.
    QObject::connect(menu, &QMenu::aboutToShow, combo, [menu, combo] {
        menu->clear();
        auto* group = new QActionGroup(menu);
        for (int i = 0; i < combo->count(); ++i) {
            QAction* choice = menu->addAction(combo->itemText(i));
            choice->setCheckable(true);
            choice->setChecked(i == combo->currentIndex());
            group->addAction(choice);
            QObject::connect(choice, &QAction::triggered, combo, [combo, i] {
                // The box may have shrunk between opening the menu and choosing, so an index past
                // its end is ignored.
                if (i >= combo->count())
                    return;
                combo->setCurrentIndex(i);
                // setCurrentIndex signals only a real change, while activated is emitted even for
                // the entry already selected, as a user's pick in the box would be.
                Q_EMIT combo->activated(i);
            });
        }
    });
}

void ShowErrorBox(QWidget* parent, const std::exception& error)
{
    // An EMarletError shows its own message; any other exception shows what(), read as UTF-8.
    if (const auto* marletError = dynamic_cast<const EMarletError*>(&error))
        ufunc_MRTMessages::MessageError(parent, marletError->message());
    else
        ufunc_MRTMessages::MessageError(parent, QString::fromUtf8(error.what()));
}

} // namespace ufunc_MRTPublishingGui
