/*
 * Implements the publishing entry points and helpers: opening a stored publisher's service, saving
 * a post into the Library, showing the publisher list and upload dialogs, chaining uploads, and
 * keeping a publisher box and its menu in step. Dialogs are made on the heap and handed to
 * Gui::OpenModal with a completion callback, so callers go on in that callback instead of waiting
 * for a result. UploadFileList builds on UploadEach, whose shared state advances each time a
 * dialog closes. A MarletError is caught and shown in an error box, and the function then returns
 * nullptr or 0.
 */
#include "PublishingGui.h"

#include "BlogClient.h"
#include "BlogError.h"
#include "ContentStore.h"
#include "Gui.h"
#include "Html.h"
#include "MarletError.h"
#include "Messages.h"
#include "PublisherListDialog.h"
#include "PublisherServices.h"
#include "UploadDialog.h"
#include "XmlRpcBlogService.h"

#include <QActionGroup>
#include <QComboBox>
#include <QMenu>
#include <QPointer>
#include <QSignalBlocker>

#include <memory>

namespace PublishingGui {

BlogServicePtr OpenService(QWidget* parent, BlogClient& blog, int publisherID)
{
    ContentStore* store = blog.publishersTable();
    // Without a store or with a negative ID nothing is stored, which sends the publisher down the
    // XML-RPC path below.
    const auto stored = store && publisherID >= 0 ? store->PublisherServiceOf(publisherID)
                                                  : std::optional<PublisherService>();
    if (!stored || stored->Kind == serviceKindName(ServiceKind::XmlRpc)) {
        if (!blog.PreparePublisher(publisherID))
            return nullptr;
        return std::make_unique<XmlRpcBlogService>(blog);
    }
    try {
        // A stored record only exists when the store was non-null, so dereferencing it here is
        // sound.
        return PublisherServices::open(*store, publisherID);
    } catch (const MarletError& e) {
        Messages::MessageError(parent, e.message());
        return nullptr;
    }
}

int SavePostToLibrary(QWidget* parent, BlogClient& blog, const QString& title, const QString& html,
                      const QString& tags)
{
    ContentStore* store = blog.publishersTable();
    if (!store)
        return 0;
    try {
        const QString folderTitle = QString::fromLatin1(kBlogPostsFolder);
        int folder = 0;
        // The folder that really is at the top level, not a row shown there for lack of one.
        for (const LibraryTreeRow& row : store->LibraryRowsBelow({-1}, LibraryOrphans::LeftOut)) {
            if (row.Item.ItemType == ItemKind::Folder && row.Item.Title == folderTitle) {
                folder = row.Item.UniqueID;
                break;
            }
        }
        // No top-level folder of that title was found (folder stays 0), so one is added under
        // parent -1.
        if (folder <= 0)
            folder = store->AddFolder(-1, folderTitle);
        NewItemValues values;
        values.ItemType = ItemKind::HTML;
        values.Title = title;
        QString shortTitle;
        Html::MakePreview(html, values.PreviewText, shortTitle);
        values.HTMLContent = html;
        values.KeyWords = tags;
        const int id = store->AddLibraryItem(folder, values);
        Messages::MessageInfo(
            parent,
            QObject::tr("\"%1\" was saved to the Library folder \"%2\".").arg(title, folderTitle));
        return id;
    } catch (const MarletError& e) {
        Messages::MessageError(parent, e.message());
        return 0;
    }
}

PublisherListDialog* ShowPublisherList(QWidget* parent, BlogClient& blog,
                                       std::function<void(bool accepted)> done)
{
    if (!blog.publishersTable()) {
        if (done)
            done(false);
        return nullptr;
    }
    auto* dialog = new PublisherListDialog(blog, parent);
    Gui::OpenModal(dialog, std::move(done));
    return dialog;
}

UploadDialog* UploadFileDialog(QWidget* parent, BlogClient& blog, const QString& localFile,
                               std::function<void(const QString& url)> done)
{
    auto* dialog = new UploadDialog(blog, parent);
    dialog->setLocalFile(localFile);
    Gui::OpenModal(dialog, [dialog, done = std::move(done)](bool accepted) {
        // Runs from the dialog's finished signal: the dialog is still there (it is deleted later).
        if (done)
            done(accepted ? dialog->uploadedURL() : QString());
    });
    return dialog;
}

void UploadEach(const QStringList& files, UploadOpener open,
                std::function<void(const QStringList& urls)> done)
{
    // The state lives as long as the chain: each step holds it until it has opened the next.
    struct Chain
    {
        QStringList files;
        qsizetype next = 0;
        QStringList urls;
        UploadOpener open;
        std::function<void(const QStringList&)> done;
    };
    auto chain = std::make_shared<Chain>();
    chain->files = files;
    chain->open = std::move(open);
    chain->done = std::move(done);
    // The step holds only a weak pointer to itself, avoiding a self-owning cycle; each callback
    // handed to open holds a strong pointer instead, so the step lives while a dialog is open and
    // is released after the last one closes.
    auto step = std::make_shared<std::function<void()>>();
    *step = [chain, weakStep = std::weak_ptr<std::function<void()>>(step)] {
        // Empty paths are skipped. Example: files {"a", "", "b"} opens "a"; when it closes, its
        // URL is appended and the step runs again, skips "" and opens "b"; when that closes, next
        // is 3 and done gets the collected URLs.
        while (chain->next < chain->files.size() && chain->files[chain->next].isEmpty())
            ++chain->next;
        if (chain->next >= chain->files.size()) {
            if (chain->done)
                chain->done(chain->urls);
            return;
        }
        const QString file = chain->files[chain->next++];
        // The lock succeeds: the first call runs while the local step is alive, and every later
        // call comes from a callback holding self.
        auto self = weakStep.lock();
        chain->open(file, [chain, self](const QString& url) {
            if (!url.isEmpty())
                chain->urls.append(url);
            (*self)();
        });
    };
    (*step)();
}

void UploadFileList(QWidget* parent, BlogClient& blog, const QStringList& files,
                    std::function<void(const QStringList& urls)> done)
{
    QPointer<QWidget> owner(parent);
    // QPointer reads null both for no parent and for a destroyed one, so this flag tells the two
    // apart.
    const bool hadParent = parent != nullptr;
    UploadEach(
        files,
        [owner, hadParent, &blog](const QString& file, std::function<void(const QString&)> closed) {
            // A parent that went away ends the chain here: nothing opens over a closed window.
            if (hadParent && !owner) {
                closed(QString());
                return;
            }
            UploadFileDialog(owner, blog, file, std::move(closed));
        },
        std::move(done));
}

bool FillPublisherCombo(QComboBox* combo, BlogClient& blog)
{
    if (!combo)
        return false;
    // The blocker suppresses currentIndexChanged from clear and setCurrentIndex, so listeners see
    // no change.
    const QSignalBlocker blocker(combo);
    combo->setUpdatesEnabled(false);
    const int oldIndex = combo->currentIndex();
    const int oldID = SelectedPublisherID(combo);

    combo->clear();
    const QList<PublisherRecord> publishers = blog.PublisherList();
    for (const PublisherRecord& publisher : publishers)
        combo->addItem(publisher.DisplayName, publisher.UniqueID);

    // Example: entry 3 held ID 7, which was deleted, and two publishers remain; findData gives -1,
    // so index becomes min(3, 1) = 1. An empty list gives -1, meaning no selection.
    int index = -1;
    if (oldIndex < 0) {
        index = combo->count() > 0 ? 0 : -1;
    } else {
        index = combo->findData(oldID);
        if (index < 0)
            index = std::min(oldIndex, combo->count() - 1);
    }
    combo->setCurrentIndex(index);
    combo->setUpdatesEnabled(true);
    // With nothing selected before, oldID is -1, so selecting the first publisher reports true.
    return SelectedPublisherID(combo) != oldID;
}

int SelectedPublisherID(const QComboBox* combo)
{
    if (!combo || combo->currentIndex() < 0)
        return -1;
    bool ok = false;
    // Data that does not convert to an int also yields -1.
    const int id = combo->currentData().toInt(&ok);
    return ok ? id : -1;
}

void MirrorComboInMenu(QMenu* menu, QComboBox* combo)
{
    // Using combo as the context ends the connection when the box is destroyed.
    QObject::connect(menu, &QMenu::aboutToShow, combo, [menu, combo] {
        menu->clear();
        auto* group = new QActionGroup(menu);
        for (int i = 0; i < combo->count(); ++i) {
            QAction* choice = menu->addAction(combo->itemText(i));
            choice->setCheckable(true);
            choice->setChecked(i == combo->currentIndex());
            group->addAction(choice);
            QObject::connect(choice, &QAction::triggered, combo, [combo, i] {
                // The box may have shrunk between the menu opening and the choice being made.
                if (i >= combo->count())
                    return;
                combo->setCurrentIndex(i);
                // setCurrentIndex alone emits only currentIndexChanged, so activated is emitted
                // explicitly to look like a user choice in the box.
                Q_EMIT combo->activated(i);
            });
        }
    });
}

void ShowErrorBox(QWidget* parent, const std::exception& error)
{
    // A MarletError shows its own message; any other exception shows what(), read as UTF-8.
    if (const auto* marletError = dynamic_cast<const MarletError*>(&error))
        Messages::MessageError(parent, marletError->message());
    else
        Messages::MessageError(parent, QString::fromUtf8(error.what()));
}

} // namespace PublishingGui
