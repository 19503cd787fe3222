#pragma once

#include <QString>
#include <QStringList>

#include <exception>

class QComboBox;
class QMenu;
class QWidget;
class TMRTBlogManager;

// Entry points of the publishing windows for the blog client's user interface, and the small
// helpers the windows share.
namespace ufunc_MRTPublishingGui {

// The publisher list dialog on the blog client's Publishers table, modally; true when it was
// closed with "&OK". Without a table it shows nothing and returns false.
bool ShowPublisherList(QWidget* parent, TMRTBlogManager& blog);

// The upload dialog on one local file (may be empty). `url` receives the "URL" box's text when
// the dialog was closed with "&Close", and is empty otherwise.
void UploadFileDialog(QWidget* parent, TMRTBlogManager& blog, const QString& localFile,
                      QString& url);

// Runs the upload dialog for each non-empty path in order and replaces the list by the
// non-empty addresses returned.
void UploadFileList(QWidget* parent, TMRTBlogManager& blog, QStringList& files);

// Refills a publishers box from the blog client's publisher list (DisplayName shown, UniqueID
// as the item data), keeping the selected publisher where it still exists; with nothing
// selected before, the first publisher is selected. A selected publisher that was deleted
// leaves the selection at its position (the last entry when the list became shorter).
// No change signal is emitted; returns true when the selected UniqueID changed.
bool FillPublisherCombo(QComboBox* combo, TMRTBlogManager& blog);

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
int SavePostToLibrary(QWidget* parent, TMRTBlogManager& blog, const QString& title,
                      const QString& html, const QString& tags);

// The application's error box for an error that ended a command.
void ShowErrorBox(QWidget* parent, const std::exception& error);

} // namespace ufunc_MRTPublishingGui
