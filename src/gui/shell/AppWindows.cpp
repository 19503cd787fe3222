/*
 * Opens the program's windows and answers what the store and the blog client ask of the user. HTML
 * editor windows are registered by document key in m_editors. editorFor either brings the window
 * already holding a key to the front or takes the spare preloaded window (or a new one). When that
 * window's session finishes, it leaves the registry and becomes the spare or is deleted later.
 * Recovery copies go from RecoveryStore through offerNextCopy, one non-modal question at a time,
 * into restoreCopy, which reopens a post or an item, or stores a new WorkPad item. Upload requests
 * made during a command are gathered in m_pendingUploads and offered from a zero-delay timer on
 * m_queue, one dialog per file.
 */
#include "AppWindows.h"

#include "BlogClient.h"
#include "BlogManagerPage.h"
#include "ConfigureDialog.h"
#include "ContentStore.h"
#include "ContentStyleDialog.h"
#include "Gui.h"
#include "HtmlEditorDialog.h"
#include "ItemPropertiesDialog.h"
#include "MarletError.h"
#include "Messages.h"
#include "NewItemValues.h"
#include "PublishPanel.h"
#include "PublishingGui.h"
#include "SearchPage.h"

#include <QAbstractButton>
#include <QDir>
#include <QJsonArray>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <optional>
#include <utility>

namespace {

// Packs the post fields other than title and content into the recovery copy's extra object. postOf
// reads the same keys back, so a key renamed here must be renamed there too. publisherID lets
// restoreCopy reopen the post under the same publisher.
QJsonObject postFields(const PostDraft& post, int publisherID)
{
    QJsonObject o;
    o.insert(QStringLiteral("publisherID"), publisherID);
    o.insert(QStringLiteral("postid"), post.postid);
    o.insert(QStringLiteral("categories"), QJsonArray::fromStringList(post.categories));
    o.insert(QStringLiteral("tags"), post.tags);
    o.insert(QStringLiteral("excerpt"), post.excerpt);
    o.insert(QStringLiteral("slug"), post.slug);
    o.insert(QStringLiteral("date"), post.date.toString(Qt::ISODate));
    o.insert(QStringLiteral("publish"), post.publish);
    o.insert(QStringLiteral("status"), post.status);
    o.insert(QStringLiteral("featuredMediaId"), post.featuredMediaId);
    return o;
}

// The inverse of postFields. A missing key gives an empty string, and an unreadable date gives an
// invalid QDateTime.
PostDraft postOf(const RecoveryCopy& copy)
{
    const QJsonObject& o = copy.extra;
    PostDraft post;
    post.postid = o.value(QStringLiteral("postid")).toString();
    post.title = copy.title;
    post.content = copy.html;
    for (const QJsonValue& v : o.value(QStringLiteral("categories")).toArray())
        post.categories << v.toString();
    post.tags = o.value(QStringLiteral("tags")).toString();
    post.excerpt = o.value(QStringLiteral("excerpt")).toString();
    post.slug = o.value(QStringLiteral("slug")).toString();
    post.date = QDateTime::fromString(o.value(QStringLiteral("date")).toString(), Qt::ISODate);
    // A copy without the key counts as one to publish, since the default passed is true.
    post.publish = o.value(QStringLiteral("publish")).toBool(true);
    post.status = o.value(QStringLiteral("status")).toString();
    post.featuredMediaId = o.value(QStringLiteral("featuredMediaId")).toString();
    return post;
}

// "workpad/12" and "library/5": the row; anything else none.
std::optional<std::pair<ItemTable, int>> rowOf(const QString& key)
{
    // "library/5" splits into two parts and id 5, giving (Library, 5). "post/3/77" has three
    // parts, so ok stays false and none is returned. "workpad/0" and "workpad/x" fail the id test.
    const QStringList parts = key.split(QLatin1Char('/'));
    bool ok = false;
    const int id = parts.size() == 2 ? parts[1].toInt(&ok) : 0;
    if (!ok || id <= 0)
        return std::nullopt;
    if (parts[0] == QLatin1String("workpad"))
        return std::make_pair(ItemTable::WorkPad, id);
    if (parts[0] == QLatin1String("library"))
        return std::make_pair(ItemTable::Library, id);
    return std::nullopt;
}

} // namespace

// Only the recovery folder, appFolder/Data/Recovery, is fixed here; the main window, blog client
// and settings file come from the setters.
AppWindows::AppWindows(const QString& appFolder)
    : m_appFolder(appFolder), m_recovery(std::make_unique<RecoveryStore>(
                                  QDir(appFolder).filePath(QStringLiteral("Data/Recovery"))))
{
}

AppWindows::~AppWindows()
{
    // The editors hold the blog client; they go before whoever frees that.
    for (const QPointer<HtmlEditorDialog>& ed : std::as_const(m_editors))
        delete ed.data();
    // The spare is not in m_editors, so it is freed separately; a QPointer whose window is already
    // gone yields null, and deleting null does nothing.
    delete m_spare.data();
}

HtmlEditorDialog* AppWindows::makeEditor()
{
    // Parented to the main window, so that it is freed with it, but a window of its own: it
    // neither stays above the main window nor blocks it.
    auto* ed = new HtmlEditorDialog(m_blog, m_appFolder, m_mainWindow);
    // setWindowFlags replaces every flag, so the list names each decoration the window keeps:
    // title, system menu, minimise/maximise and close buttons.
    ed->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    return ed;
}

HtmlEditorDialog* AppWindows::editorFor(const QString& documentKey)
{
    if (HtmlEditorDialog* open = htmlEditorOf(documentKey)) {
        open->bringToFront();
        return nullptr;
    }
    // The spare is cleared once taken, so the same window is never handed out for two documents.
    HtmlEditorDialog* ed = m_spare ? m_spare.data() : makeEditor();
    m_spare.clear();
    // Windows opened side by side do not hide one another exactly.
    const auto open = htmlEditors();
    if (!open.isEmpty()) {
        const HtmlEditorDialog* last = open.last();
        ed->move(last->pos() + QPoint(32, 32));
    }
    m_editors.insert(documentKey, ed);
    m_lastEditor = ed;
    // Recovery is attached before the caller loads any content into the window.
    ed->keepRecoveryCopies(m_recovery.get(), documentKey);
    // Single-shot, with the window as context: the handler runs for the first sessionFinished
    // only, and is dropped if the window is destroyed first.
    QObject::connect(
        ed, &HtmlEditorDialog::sessionFinished, ed,
        [this, documentKey, ed] {
            // Only removes the key while it still maps to this window, so a newer window
            // registered under the same key stays.
            if (m_editors.value(documentKey) == ed)
                m_editors.remove(documentKey);
            // A window whose page is loaded opens the next document faster; one is kept.
            if (!m_spare)
                m_spare = ed;
            else
                ed->deleteLater();
        },
        Qt::SingleShotConnection);
    return ed;
}

void AppWindows::preloadEditor()
{
    if (!m_spare)
        m_spare = makeEditor();
}

HtmlEditorDialog* AppWindows::htmlEditor() const
{
    // m_lastEditor turns null when that window is freed; the spare is returned then.
    return m_lastEditor ? m_lastEditor.data() : m_spare.data();
}

QList<HtmlEditorDialog*> AppWindows::htmlEditors() const
{
    QList<HtmlEditorDialog*> list;
    for (const QPointer<HtmlEditorDialog>& ed : m_editors)
        if (ed && ed->isEditing())
            list << ed.data();
    return list;
}

HtmlEditorDialog* AppWindows::htmlEditorOf(const QString& documentKey) const
{
    HtmlEditorDialog* ed = m_editors.value(documentKey);
    // A registered window that is no longer editing counts as closed, so editorFor hands out a
    // window again for that key.
    return ed && ed->isEditing() ? ed : nullptr;
}

bool AppWindows::raiseIfOpen(QWidget* dialog)
{
    // A freed dialog (the QPointer is null) or a hidden one lets the caller open a new dialog.
    if (!dialog || !dialog->isVisible())
        return false;
    dialog->raise();
    dialog->activateWindow();
    return true;
}

bool AppWindows::editHTMLItem(QWidget*, const QString& documentKey, const QString& title,
                              const QString& html, EditDone done)
{
    // When the document is already open, editorFor returns null and this returns false without
    // calling done.
    HtmlEditorDialog* ed = editorFor(documentKey);
    return ed && ed->EditItemContent(title, html, std::move(done));
}

void AppWindows::setSaveInPlace(const QString& documentKey, SaveInPlace save)
{
    if (HtmlEditorDialog* ed = htmlEditorOf(documentKey))
        ed->setSaveInPlace(std::move(save));
}

bool AppWindows::editPublishContent(QWidget*, const QString& title, const QString& html,
                                    EditDone done)
{
    // The fixed key makes the WorkPad review single: a second request brings the open review to
    // the front.
    HtmlEditorDialog* ed = editorFor(QStringLiteral("publish"));
    return ed && ed->EditPublishContent(title, html, std::move(done));
}

bool AppWindows::editItemProperties(QWidget* parent, ContentStore& store, ItemTable table,
                                    int uniqueID, DialogDone done)
{
    // Properties dialogs are not tracked here, so repeated calls can open several.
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
    // The returned dialog is kept in a QPointer, which nulls itself when the dialog is freed;
    // raiseIfOpen relies on that.
    m_configure =
        ConfigureDialog::ConfigureOptions(options, parent, std::move(done), m_settingsFile);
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
    QObject::connect(
        page, &BlogManagerPage::postOpened, page,
        [this, page, mainWindow, &blog](const PostDraft& post, int publisherID) {
            // Shared because the done callback is made before the postSent connection exists. It
            // is filled after openBlogPost returns, and the callback breaks whatever connection it
            // holds when the session ends.
            auto sent = std::make_shared<QMetaObject::Connection>();
            // The main window may be gone by the time the editor closes; the guarded pointer then
            // skips the save.
            QPointer<QWidget> window(mainWindow);
            // Copied so that the callback does not depend on the signal's post argument after the
            // slot returns.
            const QString tags = post.tags;
            // The editor's "Save to Library" keeps the post as a Library item.
            HtmlEditorDialog* ed = openBlogPost(
                post, publisherID,
                [sent, window, &blog, tags](bool keep, const QString& title, const QString& html) {
                    QObject::disconnect(*sent);
                    if (keep && window)
                        PublishingGui::SavePostToLibrary(window, blog, title, html, tags);
                });
            if (!ed)
                return;
            // The page is the connection's context: the row is never updated on a freed page.
            *sent = QObject::connect(
                ed->publishPanel(), &PublishPanel::postSent, page,
                [page](const QString& id, const QString& title, bool published) {
                    // A post sent unpublished shows "draft" as its status; a published one shows
                    // an empty status.
                    page->UpdatePostRow(id, title, published ? QString() : QStringLiteral("draft"));
                });
        });
    return page;
}

HtmlEditorDialog* AppWindows::openBlogPost(
    const PostDraft& post, int publisherID,
    std::function<void(bool keep, const QString& title, const QString& html)> done)
{
    // Publisher 3 and post "77" give "post/3/77", so one post of one publisher maps to one window.
    // rowOf rejects such keys, having three parts.
    const QString key = QStringLiteral("post/%1/%2").arg(publisherID).arg(post.postid);
    HtmlEditorDialog* ed = editorFor(key);
    if (!ed)
        return nullptr;
    // false from EditBlogPost also ends here with null, as when the post was already open.
    if (!ed->EditBlogPost(post, publisherID, std::move(done)))
        return nullptr;
    // Registered again, now with the post's fields, so that a copy carries what postOf needs to
    // rebuild the post.
    ed->keepRecoveryCopies(m_recovery.get(), key, postFields(post, publisherID));
    return ed;
}

void AppWindows::offerRecovery(ContentStore& store)
{
    offerNextCopy(store, m_recovery->copies());
}

// The list is passed by value: each question's handler carries the copies still to offer.
void AppWindows::offerNextCopy(ContentStore& store, QList<RecoveryCopy> copies)
{
    // A copy whose document is open again (restored meanwhile) is not offered twice.
    while (!copies.isEmpty() && htmlEditorOf(copies.first().key))
        copies.removeFirst();
    if (copies.isEmpty())
        return;
    const RecoveryCopy copy = copies.takeFirst();
    // A blank title, after trimming, is shown as "Untitled".
    const QString title = copy.title.trimmed().isEmpty() ? tr("Untitled") : copy.title.trimmed();
    auto* box = new QMessageBox(
        QMessageBox::Question, QStringLiteral("Marlet"),
        tr("\u201C%1\u201D was being edited when Marlet ended without "
           "saving it. Restore the text kept on %2?")
            .arg(title, QLocale().toString(copy.saved.toLocalTime(), QLocale::ShortFormat)),
        QMessageBox::NoButton, m_mainWindow);
    box->setObjectName(QStringLiteral("dlg_RecoverDocument"));
    box->setInformativeText(tr("Discard removes the kept text; Later asks again at the next "
                               "start."));
    QPushButton* restore = box->addButton(tr("Restore"), QMessageBox::AcceptRole);
    restore->setObjectName(QStringLiteral("btn_Restore"));
    box->addButton(QMessageBox::Discard)->setObjectName(QStringLiteral("btn_Discard"));
    box->addButton(tr("Later"), QMessageBox::RejectRole)
        ->setObjectName(QStringLiteral("btn_Later"));
    box->setDefaultButton(restore);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Not modal: the main window stays usable while the question is open.
    box->setWindowModality(Qt::NonModal);
    // Context m_queue drops the handler with this object. Restore restores the copy; Discard is
    // the only button with DestructiveRole and removes it. Later, or closing the box, keeps it.
    // The next copy is asked about either way.
    QObject::connect(
        box, &QMessageBox::finished, &m_queue, [this, box, restore, copy, copies, &store](int) {
            QAbstractButton* clicked = box->clickedButton();
            if (clicked == restore)
                restoreCopy(store, copy);
            else if (clicked && box->buttonRole(clicked) == QMessageBox::DestructiveRole)
                m_recovery->remove(copy.key);
            offerNextCopy(store, copies);
        });
    box->show();
}

void AppWindows::restoreCopy(ContentStore& store, const RecoveryCopy& copy)
{
    QWidget* parent = m_mainWindow;
    try {
        // A post reopens under its publisher with the kept fields, and is marked modified so that
        // the restored text counts as unsaved. It returns even when the post was already open.
        if (copy.key.startsWith(QLatin1String("post/"))) {
            const int publisherID = copy.extra.value(QStringLiteral("publisherID")).toInt();
            // Copied now so that the callback tests the pointer it had, not the member's later
            // value.
            BlogClient* blog = m_blog;
            QPointer<QWidget> window(parent);
            const QString tags = copy.extra.value(QStringLiteral("tags")).toString();
            if (HtmlEditorDialog* ed = openBlogPost(
                    postOf(copy), publisherID,
                    [blog, window, tags](bool keep, const QString& title, const QString& html) {
                        if (keep && window && blog)
                            PublishingGui::SavePostToLibrary(window, *blog, title, html, tags);
                    }))
                ed->markModified();
            return;
        }
        // Only a WorkPad or Library row that still exists and holds HTML is edited in place; the
        // copy's title and text replace what the editor loads.
        if (const auto row = rowOf(copy.key)) {
            const auto item = store.Item(row->first, row->second);
            if (item && item->ItemType == ItemKind::HTML) {
                if (ItemCommands::EditItemText(parent, store, row->first, row->second, copy.title,
                                               copy.html, *this, {}))
                    if (HtmlEditorDialog* ed = htmlEditorOf(copy.key))
                        ed->markModified();
                return;
            }
        }
        // The row is gone, or the text was a review of the WorkPad: it comes back as an item of
        // its own, stored at once.
        NewItemValues values;
        values.ItemType = ItemKind::HTML;
        values.Title = copy.title.trimmed().isEmpty() ? tr("Recovered text") : copy.title;
        values.HTMLContent = copy.html;
        values.CreationDate = QDateTime::currentDateTime();
        // An id of 0 or less is taken as failure: the copy stays in the store for a later start.
        const int id = store.AddWorkPadItem(-1, -1, values);
        if (id <= 0)
            return;
        // The copy is removed only after its text is stored as an item of its own.
        m_recovery->remove(copy.key);
        ItemCommands::EditItem(parent, store, ItemTable::WorkPad, id, *this, {});
    } catch (const MarletError& e) {
        Messages::MessageError(parent, e.message());
    }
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
    // A non-empty list means a timer is already pending. Three files dropped in one command
    // therefore schedule one timer, and all three go into one uploadFileList.
    const bool queued = !m_pendingUploads.isEmpty();
    m_pendingUploads.append(filePath);
    if (!queued)
        QTimer::singleShot(0, &m_queue, [this] { offerPendingUploads(); });
}

void AppWindows::offerPendingUploads()
{
    QStringList files;
    // Swapped out before the uploads start, so that a request made meanwhile schedules a fresh
    // timer. Without a blog client the files are dropped.
    files.swap(m_pendingUploads);
    if (m_blog)
        uploadFileList(files, {});
}

void AppWindows::showMessage(NoticeKind kind, const QString& text)
{
    using namespace Messages;
    // Each of the three kinds returns after its box; any other value shows nothing.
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
    // Without a blog client, done(false) runs at once, so the caller's continuation still runs.
    if (m_blog)
        openPublisherList(m_mainWindow, *m_blog, std::move(done));
    else if (done)
        done(false);
}

void AppWindows::uploadFileDialog(const QString& localFile, UploadClosed done)
{
    // Without a blog client, done gets an empty string at once.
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
            // Going through uploadFileDialog keeps both the no-blog answer and an overridden
            // openUploadDialog in use for each file.
            uploadFileDialog(file, std::move(closed));
        },
        std::move(done));
}
