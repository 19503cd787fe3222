#include "AppWindows.h"

#include "BlogClient.h"
#include "BlogManagerPage.h"
#include "ConfigureDialog.h"
#include "ContentStore.h"
#include "ContentStyleDialog.h"
#include "Gui.h"
#include "HtmlEditorDialog.h"
#include "ItemPropertiesDialog.h"
#include "Messages.h"
#include "PublishPanel.h"
#include "PublishingGui.h"
#include "SearchPage.h"

#include <QPointer>
#include <QTimer>

#include <memory>
#include <utility>

AppWindows::AppWindows(const QString& appFolder) : m_appFolder(appFolder) {}

AppWindows::~AppWindows()
{
    // The editor holds the blog client; it goes before whoever frees that.
    delete m_editor.data();
}

HtmlEditorDialog& AppWindows::editor(QWidget* parent)
{
    // Parented to the main window where there is one, so that it is freed with it and not with
    // whichever page asked first.
    if (!m_editor)
        m_editor =
            new HtmlEditorDialog(m_blog, m_appFolder, m_mainWindow ? m_mainWindow.data() : parent);
    return *m_editor;
}

void AppWindows::preloadEditor()
{
    if (m_mainWindow)
        editor(m_mainWindow);
}

HtmlEditorDialog* AppWindows::htmlEditor() const
{
    return m_editor;
}

bool AppWindows::raiseIfOpen(QWidget* dialog)
{
    if (!dialog || !dialog->isVisible())
        return false;
    dialog->raise();
    dialog->activateWindow();
    return true;
}

bool AppWindows::editHTMLItem(QWidget* parent, const QString& title, const QString& html,
                              EditDone done)
{
    return editor(parent).EditItemContent(title, html, std::move(done));
}

bool AppWindows::editPublishContent(QWidget* parent, const QString& title, const QString& html,
                                    EditDone done)
{
    return editor(parent).EditPublishContent(title, html, std::move(done));
}

bool AppWindows::editItemProperties(QWidget* parent, ContentStore& store, ItemTable table,
                                    int uniqueID, DialogDone done)
{
    return ItemPropertiesDialog::EditItemProperties(store, table, uniqueID, parent,
                                                    std::move(done)) != nullptr;
}

bool AppWindows::editStyles(QWidget* parent, ContentStore& store, DialogDone done)
{
    if (raiseIfOpen(m_styleEditor))
        return false;
    m_styleEditor = ContentStyleDialog::EditStyles(store, parent, std::move(done));
    return true;
}

bool AppWindows::configureOptions(
    QWidget* parent, const RenderOptions& options,
    std::function<void(bool accepted, const RenderOptions& values)> done)
{
    if (raiseIfOpen(m_configure))
        return false;
    m_configure = ConfigureDialog::ConfigureOptions(options, parent, std::move(done));
    return true;
}

void AppWindows::openPublisherList(QWidget* parent, BlogClient& blog, ListClosed done)
{
    PublishingGui::ShowPublisherList(parent, blog, std::move(done));
}

void AppWindows::openUploadDialog(QWidget* parent, BlogClient& blog, const QString& localFile,
                                  UploadClosed done)
{
    PublishingGui::UploadFileDialog(parent, blog, localFile, std::move(done));
}

BasePage* AppWindows::createSearchPage(QWidget* mainWindow, QWidget* tabPage, ContentStore& store,
                                       ItemWindows& itemWindows)
{
    return new SearchPage(store, itemWindows, mainWindow, tabPage);
}

BasePage* AppWindows::createBlogManagerPage(QWidget* mainWindow, QWidget* tabPage, BlogClient& blog)
{
    auto* page = new BlogManagerPage(blog, mainWindow, tabPage);
    // An opened post goes to the editor, whose Publish then updates it; the row follows while
    // the session is open.
    QObject::connect(page, &BlogManagerPage::postOpened, page,
                     [this, page, mainWindow, &blog](const PostDraft& post, int publisherID) {
                         HtmlEditorDialog& ed = editor(mainWindow);
                         auto sent = std::make_shared<QMetaObject::Connection>();
                         QPointer<QWidget> window(mainWindow);
                         const QString tags = post.tags;
                         // The editor's "Save to Library" keeps the post as a Library item.
                         auto done = [sent, window, &blog, tags](bool keep, const QString& title,
                                                                 const QString& html) {
                             QObject::disconnect(*sent);
                             if (keep && window)
                                 PublishingGui::SavePostToLibrary(window, blog, title, html, tags);
                         };
                         if (!ed.EditBlogPost(post, publisherID, done))
                             return;
                         // The page is the connection's context: the row is never updated on a
                         // freed page.
                         *sent = QObject::connect(
                             ed.publishPanel(), &PublishPanel::postSent, page,
                             [page](const QString& id, const QString& title, bool published) {
                                 page->UpdatePostRow(
                                     id, title, published ? QString() : QStringLiteral("draft"));
                             });
                     });
    return page;
}

void AppWindows::beginBusy()
{
    Gui::BeginBusy();
}

void AppWindows::endBusy()
{
    Gui::EndBusy();
}

void AppWindows::uploadFile(const QString& filePath)
{
    const bool queued = !m_pendingUploads.isEmpty();
    m_pendingUploads.append(filePath);
    if (!queued)
        QTimer::singleShot(0, &m_queue, [this] { offerPendingUploads(); });
}

void AppWindows::offerPendingUploads()
{
    QStringList files;
    files.swap(m_pendingUploads);
    if (m_blog)
        uploadFileList(files, {});
}

void AppWindows::showMessage(NoticeKind kind, const QString& text)
{
    using namespace Messages;
    switch (kind) {
    case NoticeKind::Information:
        MessageInfo(m_mainWindow, text);
        return;
    case NoticeKind::Error:
        MessageError(m_mainWindow, text);
        return;
    case NoticeKind::Plain:
        MessagePlain(m_mainWindow, text);
        return;
    }
}

void AppWindows::showPublisherList(ListClosed done)
{
    if (m_blog)
        openPublisherList(m_mainWindow, *m_blog, std::move(done));
    else if (done)
        done(false);
}

void AppWindows::uploadFileDialog(const QString& localFile, UploadClosed done)
{
    if (m_blog)
        openUploadDialog(m_mainWindow, *m_blog, localFile, std::move(done));
    else if (done)
        done(QString());
}

void AppWindows::uploadFileList(const QStringList& files, UploadsClosed done)
{
    // One upload dialog per file, in order, each opened when the one before closed.
    PublishingGui::UploadEach(
        files,
        [this](const QString& file, UploadClosed closed) {
            uploadFileDialog(file, std::move(closed));
        },
        std::move(done));
}