#pragma once

#include "BlogService.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

class QComboBox;
class QMenu;
class QWidget;
class BlogClient;
class UploadDialog;
class PublisherListDialog;

// Entry points of the publishing windows for the blog client's user interface, and the small
// helpers the windows share.
namespace PublishingGui {

// The publisher list dialog on the blog client's Publishers table, application-modal without
// waiting; `done` (when set) runs when it closed, with whether it was closed with "&OK". Without
// a table it shows nothing, runs `done(false)` and returns nullptr.
PublisherListDialog* ShowPublisherList(QWidget* parent, BlogClient& blog,
                                       std::function<void(bool accepted)> done = {});

// The upload dialog on one local file (may be empty), application-modal without waiting; `done`
// (when set) gets the "URL" box's text when the dialog was closed with "&Close", an empty text
// otherwise.
UploadDialog* UploadFileDialog(QWidget* parent, BlogClient& blog, const QString& localFile,
                               std::function<void(const QString& url)> done = {});

// Opens one upload at a time through `open` for each non-empty path in order (the next when the
// previous one closed); `done` gets the non-empty addresses once the last one closed.
using UploadOpener =
    std::function<void(const QString& file, std::function<void(const QString& url)> closed)>;
void UploadEach(const QStringList& files, UploadOpener open,
                std::function<void(const QStringList& urls)> done);

// UploadEach with the upload dialog.
void UploadFileList(QWidget* parent, BlogClient& blog, const QStringList& files,
                    std::function<void(const QStringList& urls)> done = {});

// Refills a publishers box from the blog client's publisher list (DisplayName shown, UniqueID
// as the item data), keeping the selected publisher where it still exists; with nothing
// selected before, the first publisher is selected. A selected publisher that was deleted
// leaves the selection at its position (the last entry when the list became shorter).
// No change signal is emitted; returns true when the selected UniqueID changed.
bool FillPublisherCombo(QComboBox* combo, BlogClient& blog);

// The UniqueID carried by the selected entry, or -1 when nothing is selected.
int SelectedPublisherID(const QComboBox* combo);

// Makes `menu` list the entries of `combo` as a choice, refreshed at each opening. Choosing an
// entry selects it in the box and counts as the user's choice in the box (its activated signal),
// so the window reacts as it does to the box itself.
void MirrorComboInMenu(QMenu* menu, QComboBox* combo);

// Keeps a post opened from the blog as an HTML item of the Library (its title, HTML and tags
// as key words), in the top-level folder kBlogPostsFolder, made when missing, and says where
// it went. Returns the new item's UniqueID; 0 when the blog client has no store or saving
// failed (the error is shown).
inline const char* const kBlogPostsFolder = "Blog Posts";
int SavePostToLibrary(QWidget* parent, BlogClient& blog, const QString& title, const QString& html,
                      const QString& tags);

// The blog service of a stored publisher, for a job: XML-RPC publishers through the blog client
// (its settings, and its "please configure" message with the publisher list when incomplete),
// other kinds from the settings stored with them. nullptr when it cannot be used; the reason
// was shown.
BlogServicePtr OpenService(QWidget* parent, BlogClient& blog, int publisherID);

// The application's error box for an error that ended a command.
void ShowErrorBox(QWidget* parent, const std::exception& error);

} // namespace PublishingGui
