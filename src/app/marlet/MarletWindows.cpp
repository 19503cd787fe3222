/*
 * Fills the shell's TMRTWindowHooks with lambdas that open the HTML editor, item properties,
 * content styles, configuration, publisher list, upload dialog, search page and blog manager page.
 * The HTML editor is one instance held in a QPointer: the editing hooks create it on first use,
 * and so do posts opened from a blog manager page. releaseEditor deletes it, the QPointer then
 * reads null, and the next call to editor() builds a fresh one. The hooks are empty until
 * InstallMarletWindows runs.
 */
#include "MarletWindows.h"

#include "TMRTWindowHooks.h"
#include "TMarletStore.h"
#include "Tdlg_ItemProperties.h"
#include "Tdlg_MRTHTMLEditor.h"
#include "Tdm_Marlet.h"
#include "Tfrm_ContentStyle.h"
#include "Tfrm_MRTBlogManager.h"
#include "Tfrm_MRTConfigure.h"
#include "Tfrm_MRTPublishPanel.h"
#include "Tfrm_MRTSearch.h"
#include "ufunc_MRTPublishingGui.h"

#include <QPointer>

namespace {
// The one HTML item editor: created on first use, kept until the data module releases it.
QPointer<Tdlg_MRTHTMLEditor> g_editor;

// The parent counts only when the editor is created; later calls keep the first one. Without a
// data module the editor gets no blog and an empty app folder.
Tdlg_MRTHTMLEditor& editor(QWidget* parent)
{
    if (!g_editor) {
        Tdm_Marlet* dm = Tdm_Marlet::instance();
        g_editor = new Tdlg_MRTHTMLEditor(dm ? &dm->blog() : nullptr,
                                          dm ? dm->paths().AppFolder : QString(), parent);
    }
    return *g_editor;
}
} // namespace

void InstallMarletWindows()
{
    TMRTWindowHooks& hooks = TMRTWindowHooks::instance();
    hooks.editHTMLItem = [](QWidget* parent, QString& title, QString& html) {
        return editor(parent).EditItemContent(title, html);
    };
    hooks.editPublishContent = [](QWidget* parent, QString& title, QString& html) {
        return editor(parent).EditPublishContent(title, html);
    };
    // Deleting a null pointer does nothing. After the delete the QPointer reads null, so editor()
    // creates a new editor on its next use.
    hooks.releaseEditor = [] { delete g_editor.data(); };
    hooks.editItemProperties = [](QWidget* parent, TMarletStore& store, TItemTable table,
                                  int uniqueID) {
        return Tdlg_ItemProperties::EditItemProperties(store, table, uniqueID, parent);
    };
    hooks.editStyles = [](QWidget* parent, TMarletStore& store) {
        return Tfrm_ContentStyle::EditStyles(store, parent);
    };
    hooks.configureOptions = [](QWidget* parent, TMarletOptions& options) {
        return Tfrm_MRTConfigure::ConfigureOptions(options, parent);
    };
    hooks.showPublisherList = [](QWidget* parent, TMRTBlogManager& blog) {
        return ufunc_MRTPublishingGui::ShowPublisherList(parent, blog);
    };
    hooks.uploadFileDialog = [](QWidget* parent, TMRTBlogManager& blog, const QString& localFile,
                                QString& url) {
        ufunc_MRTPublishingGui::UploadFileDialog(parent, blog, localFile, url);
    };
    hooks.createSearchPage = [](QWidget* mainWindow, QWidget* tabPage, TMarletStore& store,
                                TMRTBlogManager&) -> Tfrm_MRT_X_BaseEmbedForm* {
        return new Tfrm_MRTSearch(store, mainWindow, tabPage);
    };
    hooks.createBlogManagerPage = [](QWidget* mainWindow, QWidget* tabPage, TMarletStore&,
                                     TMRTBlogManager& blog) -> Tfrm_MRT_X_BaseEmbedForm* {
        // The page is created with new and handed back to the caller.
        auto* page = new Tfrm_MRTBlogManager(blog, mainWindow, tabPage);
        // An opened post goes to the editor, whose Publish then updates it; the row follows.
        QObject::connect(page, &Tfrm_MRTBlogManager::postOpened, page,
                         [page, mainWindow](const TMRTPostDraft& post, int publisherID) {
                             Tdlg_MRTHTMLEditor& e = editor(mainWindow);
                             // This connection lasts only while this post is being edited, so only
                             // sends made from this editing session update this page's row. An
                             // unpublished send shows the row as "draft".
                             const auto sent = QObject::connect(
                                 e.publishPanel(), &Tfrm_MRTPublishPanel::postSent, page,
                                 [page](const QString& id, const QString& title, bool published) {
                                     page->UpdatePostRow(id, title,
                                                         published ? QString()
                                                                   : QStringLiteral("draft"));
                                 });
                             // These outputs are not used; the row is updated through postSent
                             // instead.
                             QString title, html;
                             e.EditBlogPost(post, publisherID, title, html);
                             // Without this, every opened post would add another connection to the
                             // shared editor, and one send would update rows repeatedly.
                             QObject::disconnect(sent);
                         });
        return page;
    };
}
