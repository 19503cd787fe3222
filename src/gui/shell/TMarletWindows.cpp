/*
 * Opens the program's dialogs and embedded pages, and answers the store's and the blog client's
 * requests to the user by handing each one to a dialog class or a ufunc helper. One HTML editor is
 * kept in m_editor. Whichever of editHTMLItem, editPublishContent or an opened blog post needs it
 * first creates it, parented to the widget given at that moment. The blog-facing methods do
 * nothing, return false or return an empty url until setBlog has supplied a client. Files passed
 * to uploadFile are collected and offered together on a later event-loop pass.
 */
#include "TMarletWindows.h"

#include "TMRTBlogManager.h"
#include "TMarletStore.h"
#include "Tdlg_ItemProperties.h"
#include "Tdlg_MRTHTMLEditor.h"
#include "Tfrm_ContentStyle.h"
#include "Tfrm_MRTBlogManager.h"
#include "Tfrm_MRTConfigure.h"
#include "Tfrm_MRTPublishPanel.h"
#include "Tfrm_MRTSearch.h"
#include "ufunc_MRTGui.h"
#include "ufunc_MRTMessages.h"
#include "ufunc_MRTPublishingGui.h"

#include <QTimer>

// Only the application folder is known here; the main window and the blog client arrive later
// through the setters, and the methods that use them see null until then.
TMarletWindows::TMarletWindows(const QString& appFolder) : m_appFolder(appFolder) {}

// m_editor is a QPointer, so if the editor was already destroyed with its parent, data() is null
// and the delete does nothing.
TMarletWindows::~TMarletWindows()
{
    // The editor holds the blog client; it goes before whoever frees that.
    delete m_editor.data();
}

bool TMarletWindows::editHTMLItem(QWidget* parent, QString& title, QString& html)
{
    // The editor is built once and reused, so a parent passed on a later call has no effect.
    if (!m_editor)
        m_editor = new Tdlg_MRTHTMLEditor(m_blog, m_appFolder, parent);
    return m_editor->EditItemContent(title, html);
}

bool TMarletWindows::editPublishContent(QWidget* parent, QString& title, QString& html)
{
    // The same lazy creation as in editHTMLItem, so edit mode and publish review share one editor
    // object.
    if (!m_editor)
        m_editor = new Tdlg_MRTHTMLEditor(m_blog, m_appFolder, parent);
    return m_editor->EditPublishContent(title, html);
}

bool TMarletWindows::editItemProperties(QWidget* parent, TMarletStore& store, TItemTable table,
                                        int uniqueID)
{
    return Tdlg_ItemProperties::EditItemProperties(store, table, uniqueID, parent);
}

bool TMarletWindows::editStyles(QWidget* parent, TMarletStore& store)
{
    return Tfrm_ContentStyle::EditStyles(store, parent);
}

bool TMarletWindows::configureOptions(QWidget* parent, TMarletOptions& options)
{
    return Tfrm_MRTConfigure::ConfigureOptions(options, parent);
}

bool TMarletWindows::openPublisherList(QWidget* parent, TMRTBlogManager& blog)
{
    return ufunc_MRTPublishingGui::ShowPublisherList(parent, blog);
}

void TMarletWindows::openUploadDialog(QWidget* parent, TMRTBlogManager& blog,
                                      const QString& localFile, QString& url)
{
    ufunc_MRTPublishingGui::UploadFileDialog(parent, blog, localFile, url);
}

Tfrm_MRT_X_BaseEmbedForm* TMarletWindows::createSearchPage(QWidget* mainWindow, QWidget* tabPage,
                                                           TMarletStore& store,
                                                           TMarletItemWindows& itemWindows)
{
    // The caller receives the page; Tfrm_MarletMain::closeEvent closes and deletes it.
    return new Tfrm_MRTSearch(store, itemWindows, mainWindow, tabPage);
}

Tfrm_MRT_X_BaseEmbedForm*
TMarletWindows::createBlogManagerPage(QWidget* mainWindow, QWidget* tabPage, TMRTBlogManager& blog)
{
    // The lambda's context object is the page, so the connection ends when the page is destroyed;
    // it captures this and blog by reference, so both must outlive the page.
    auto* page = new Tfrm_MRTBlogManager(blog, mainWindow, tabPage);
    // An opened post goes to the editor, whose Publish then updates it; the row follows.
    QObject::connect(
        page, &Tfrm_MRTBlogManager::postOpened, page,
        [this, page, mainWindow, &blog](const TMRTPostDraft& post, int publisherID) {
            // Created here if no earlier call made it, parented to the main window.
            if (!m_editor)
                m_editor = new Tdlg_MRTHTMLEditor(m_blog, m_appFolder, mainWindow);
            // The row-update connection is made for this one edit and removed right after
            // EditBlogPost returns. Only the page that opened the post is updated, and repeated
            // opens never stack connections.
            const auto sent = QObject::connect(
                m_editor->publishPanel(), &Tfrm_MRTPublishPanel::postSent, page,
                [page](const QString& id, const QString& title, bool published) {
                    // A published post gets an empty status, anything else gets "draft". For
                    // example, postSent("42", "Trip", false) becomes UpdatePostRow("42", "Trip",
                    // "draft").
                    page->UpdatePostRow(id, title, published ? QString() : QStringLiteral("draft"));
                });
            QString title, html;
            const bool keep = m_editor->EditBlogPost(post, publisherID, title, html);
            QObject::disconnect(sent);
            // The editor's "Save to Library" keeps the post as a Library item.
            if (keep)
                ufunc_MRTPublishingGui::SavePostToLibrary(mainWindow, blog, title, html, post.tags);
        });
    return page;
}

TMessageResult TMarletWindows::messageBox(TMessageKind kind, const QString& text,
                                          TMessageButtons buttons)
{
    using namespace ufunc_MRTMessages;
    // Information, Error and Plain only show the text and always answer OK, whatever buttons were
    // asked for; only Confirmation goes on to the button choice below.
    switch (kind) {
    case TMessageKind::Information:
        MessageInfo(m_mainWindow, text);
        return TMessageResult::OK;
    case TMessageKind::Error:
        MessageError(m_mainWindow, text);
        return TMessageResult::OK;
    case TMessageKind::Plain:
        MessagePlain(m_mainWindow, text);
        return TMessageResult::OK;
    case TMessageKind::Confirmation:
        break;
    }
    // The button set is Yes/No by default, Yes/No/Cancel for YesNoCancel, and Ok alone for OK.
    QMessageBox::StandardButtons set = QMessageBox::Yes | QMessageBox::No;
    if (buttons == TMessageButtons::YesNoCancel)
        set |= QMessageBox::Cancel;
    else if (buttons == TMessageButtons::OK)
        set = QMessageBox::Ok;
    // Any answer other than Yes, Cancel or Ok maps to No.
    switch (MessageConfirm(m_mainWindow, text, set)) {
    case QMessageBox::Yes:
        return TMessageResult::Yes;
    case QMessageBox::Cancel:
        return TMessageResult::Cancel;
    case QMessageBox::Ok:
        return TMessageResult::OK;
    default:
        return TMessageResult::No;
    }
}

void TMarletWindows::beginBusy()
{
    ufunc_MRTGui::BeginBusy();
}

void TMarletWindows::endBusy()
{
    ufunc_MRTGui::EndBusy();
}

void TMarletWindows::uploadFile(const QString& filePath)
{
    // A non-empty list means an offer is already scheduled, so only the first file of a burst
    // starts a timer. Three files added during one drop give one timer and one list of three.
    const bool queued = !m_pendingUploads.isEmpty();
    m_pendingUploads.append(filePath);
    // The context object is the member m_queue, so if this object is destroyed before the
    // zero-delay timer fires, the call is dropped.
    if (!queued)
        QTimer::singleShot(0, &m_queue, [this] { offerPendingUploads(); });
}

void TMarletWindows::offerPendingUploads()
{
    QStringList files;
    // The swap empties the pending list before any dialog runs, so a file added meanwhile starts a
    // new batch. Without a blog client the taken files are discarded.
    files.swap(m_pendingUploads);
    if (m_blog)
        uploadFileList(files);
}

void TMarletWindows::showMessage(TMessageKind kind, const QString& text)
{
    // The message is shown with the OK button set and its answer is ignored.
    messageBox(kind, text, TMessageButtons::OK);
}

bool TMarletWindows::showPublisherList()
{
    // Without a blog client this returns false and opens nothing.
    return m_blog && openPublisherList(m_mainWindow, *m_blog);
}

void TMarletWindows::uploadFileDialog(const QString& localFile, QString& url)
{
    // Cleared first, so the caller gets an empty url whenever no blog client is set.
    url.clear();
    if (m_blog)
        openUploadDialog(m_mainWindow, *m_blog, localFile, url);
}

void TMarletWindows::uploadFileList(QStringList& files)
{
    // One upload dialog per file, in order; the list becomes the addresses of the uploads.
    QStringList urls;
    // as_const iterates the list without detaching it, because files is replaced only after the
    // loop. Empty names are skipped, and files whose upload gives no url are left out, so
    // {"a.png", "", "b.png"} with b failing becomes {url of a}.
    for (const QString& file : std::as_const(files)) {
        if (file.isEmpty())
            continue;
        QString url;
        uploadFileDialog(file, url);
        if (!url.isEmpty())
            urls.append(url);
    }
    files = urls;
}
