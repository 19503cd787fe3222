// The commands of the main window's menus and toolbars, the preview and the page switching.
#include "Tfrm_MarletMain.h"

#include "TMRTBlogManager.h"
#include "TMRTLibraryModel.h"
#include "TMRTPreviewView.h"
#include "TMRTWorkPadModel.h"
#include "TMarletStore.h"
#include "TMarletWindows.h"
#include "Tdlg_MRTAbout.h"
#include "Tfrm_MRT_X_BaseEmbedForm.h"
#include "ufunc_HTML.h"
#include "ufunc_MRTMessages.h"
#include "ufunc_PackageIntake.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Content of each item built by newHTMLItem, so a new HTML item opens in the editor as a complete,
// empty document rather than as empty bytes.
const char* const kEmptyHTMLDocument = "<HTML><HEAD></HEAD><BODY></BODY></HTML>";

// Values for the Library and WorkPad New HTML commands; the WorkPad command adds a creation date
// to them, and the Library command uses them unchanged.
TNewItemValues newHTMLItem()
{
    TNewItemValues values;
    values.ItemType = TItemType::HTML;
    values.Title = QStringLiteral("New HTML Item");
    values.Content = QByteArray(kEmptyHTMLDocument);
    return values;
}
} // namespace

// ---- Preview --------------------------------------------------------------------------------

void Tfrm_MarletMain::ImportPackages()
{
    // No intake starts while the window closes or without an open store; RefreshPreview calls this
    // on each refresh that passes its own checks, so this guard is met often.
    if (m_closing || !m_store.isOpen())
        return;
    const TPackageIntakeResult result = m_intake.ImportPackages();
    // The newest item taken in becomes the selected row, as a drop onto the WorkPad does.
    for (auto it = result.TakenIn.crbegin(); it != result.TakenIn.crend(); ++it) {
        // A UniqueID of 0 is skipped; walking from the back selects the last entry that has an id,
        // e.g. ids 5, 7, 0 select 7.
        if (it->UniqueID != 0) {
            selectWorkPadId(it->UniqueID);
            break;
        }
    }
    // Packages that can never be read were moved aside: say so once, naming each.
    if (!result.Rejected.isEmpty()) {
        QStringList lines;
        for (const auto& r : result.Rejected)
            lines.append(QStringLiteral("%1: %2").arg(QFileInfo(r.File).fileName(), r.Reason));
        // The folder named in the message is derived from the directory of the first rejected
        // file.
        ufunc_MRTMessages::MessageError(
            this, QStringLiteral("These dropped files could not be read and were moved "
                                 "to %1:\n%2")
                      .arg(QDir::toNativeSeparators(TMRT_PackageIntake::RejectedFolderOf(
                               QFileInfo(result.Rejected.first().File).absolutePath())),
                           lines.join(QLatin1Char('\n'))));
    }
}

void Tfrm_MarletMain::FollowOtherWriters()
{
    // Before the panes are connected there is nothing to re-read, so this does nothing.
    if (m_closing || !m_panesConnected)
        return;
    runCommand([this] {
        // The store announces the change; the panes re-read before the preview is drawn, so
        // the list and the preview show the same rows.
        if (m_store.FollowOtherWriters())
            RefreshPreview();
    });
}

void Tfrm_MarletMain::RefreshPreview()
{
    // A hidden window draws no preview; pageChanged calls RefreshPreview again when the preview
    // page is brought in front.
    if (m_closing || !isVisible())
        return;
    // Pending packages are taken in first, so the preview drawn next already contains them.
    ImportPackages();
    // m_libraryShadow chooses what feeds the preview: when set, the Library's focused node,
    // otherwise the whole WorkPad.
    if (m_libraryShadow)
        RefreshLibraryPreview();
    else
        RefreshWorkPadPreview();
}

void Tfrm_MarletMain::RefreshWorkPadPreview()
{
    // Any one of these stops the work; activePage() reads m_currentPage, so during SetActivePage
    // this passes only once m_currentPage holds the new page.
    if (m_closing || !isVisible() || !act_ViewPreview->isChecked() || activePage() != PagePreview)
        return;
    runCommand([this] {
        TMarletStore& store = m_store;
        // An empty WorkPad triggers the quick-info action instead of rendering an empty post.
        if (store.IsEmpty(TItemTable::WorkPad)) {
            act_HelpQuickInfo->trigger();
            return;
        }
        // Only the HTML of the rendered post is used here; act_WorkPadPublishExecute also uses its
        // title.
        m_preview->ShowHTML(store.RenderWorkPad().HTML);
    });
}

void Tfrm_MarletMain::RefreshLibraryPreview()
{
    if (m_closing || !isVisible() || !act_ViewPreview->isChecked() || activePage() != PagePreview)
        return;
    // The focused node decides; without one the preview is empty.
    const int id = currentLibraryId();
    runCommand(
        [this, id] { m_preview->ShowHTML(id ? m_store.RenderLibraryPreviewOf(id) : QString()); });
}

// Resolves the folder an item goes into: a folder node is its own target, any other node gives its
// parent's id, and an invalid index gives -1, on which the New HTML command and the publish
// callback stop.
int Tfrm_MarletMain::TargetFolderOf(const QModelIndex& node) const
{
    if (!node.isValid())
        return -1;
    if (m_libraryModel->typeOf(node) == TItemType::Folder)
        return m_libraryModel->idOf(node);
    return m_libraryModel->parentIdOf(node);
}

// ---- Current rows -----------------------------------------------------------------------------

int Tfrm_MarletMain::currentLibraryId() const
{
    return m_libraryModel->idOf(m_tree->currentIndex());
}

int Tfrm_MarletMain::currentWorkPadId() const
{
    // With no current row, currentIndex().row() is -1 and idAt returns 0, which the edit, delete
    // and properties commands test for.
    return m_workPadModel->idAt(m_list->currentIndex().row());
}

void Tfrm_MarletMain::libraryCurrentChanged(const QModelIndex&)
{
    // Current-changed notifications that arrive before the panes are connected draw nothing.
    if (m_panesConnected)
        RefreshLibraryPreview();
}

void Tfrm_MarletMain::workPadCurrentChanged(const QModelIndex&)
{
    // The WorkPad preview shows the whole post: the row makes no difference to it.
}

void Tfrm_MarletMain::selectLibraryId(int uniqueID)
{
    const QModelIndex index = m_libraryModel->indexOfId(uniqueID);
    // An unknown id, or the node that is already current, leaves the tree and its scroll position
    // as they are.
    if (!index.isValid() || index == m_tree->currentIndex())
        return;
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
}

void Tfrm_MarletMain::selectWorkPadId(int uniqueID)
{
    const int row = m_workPadModel->rowOfId(uniqueID);
    if (row < 0)
        return;
    // The title column is used because the drag handlers also make that column current, so the
    // comparison with currentIndex() matches for the same row.
    const QModelIndex index = m_workPadModel->index(row, TMRTWorkPadModel::TitleColumn);
    if (index == m_list->currentIndex())
        return;
    m_list->setCurrentIndex(index);
    m_list->scrollTo(index);
}

void Tfrm_MarletMain::showPanePopup(TMRTPaneView* pane, QMenu* menu, const QPoint& pos)
{
    // Pending in-place edits are committed before the menu's commands can act on the row.
    pane->EndEditing();
    // pos is in viewport coordinates; popup needs global ones.
    menu->popup(pane->viewport()->mapToGlobal(pos));
}

// ---- Pages --------------------------------------------------------------------------------------

int Tfrm_MarletMain::activePage() const
{
    // Returns m_currentPage, not the tab widget's own index; SetActivePage updates it only after
    // pageChanging agreed and the tab widget has switched.
    return m_currentPage;
}

Tfrm_MRT_X_BaseEmbedForm* Tfrm_MarletMain::embeddedPage(int page) const
{
    // Only these two pages host embedded forms; any other page gives nullptr, so pageChanging
    // calls nothing on it.
    if (page == PageLibraryExplorer)
        return m_searchPage;
    if (page == PageBlogManager)
        return m_blogPage;
    return nullptr;
}

void Tfrm_MarletMain::setEmbeddedPage(int page, Tfrm_MRT_X_BaseEmbedForm* form)
{
    // slot is a reference to the member that owns this page's form, so assigning to it below
    // replaces that member.
    Tfrm_MRT_X_BaseEmbedForm*& slot = page == PageLibraryExplorer ? m_searchPage : m_blogPage;
    if (page != PageLibraryExplorer && page != PageBlogManager)
        return;
    // A different form already in the slot is deleted; passing the same form again keeps it, and
    // passing nullptr deletes the old form and empties the slot.
    if (slot && slot != form)
        delete slot;
    slot = form;
    if (form) {
        QWidget* tab = m_pages->widget(page);
        // A form is reparented and added to the tab's layout only once; the layout is made for the
        // first form with no margins, so the form fills the tab.
        if (form->parentWidget() != tab) {
            form->setParent(tab);
            if (!tab->layout()) {
                auto* layout = new QVBoxLayout(tab);
                layout->setContentsMargins(0, 0, 0, 0);
            }
            tab->layout()->addWidget(form);
        }
        form->show();
    }
}

bool Tfrm_MarletMain::pageChanging(int from, int to)
{
    // The leaving form can refuse through AllowClose; only after it agrees is it deactivated and
    // the entering form activated, so a refused switch touches neither form.
    if (Tfrm_MRT_X_BaseEmbedForm* leaving = embeddedPage(from)) {
        if (!leaving->AllowClose())
            return false;
        leaving->Deactivate();
    }
    if (Tfrm_MRT_X_BaseEmbedForm* entering = embeddedPage(to))
        entering->Activate();
    return true;
}

void Tfrm_MarletMain::pageChanged(int index)
{
    if (index == PagePreview)
        RefreshPreview();
}

bool Tfrm_MarletMain::SetActivePage(int page)
{
    // Asking for the page already shown succeeds without consulting any form.
    if (page == m_currentPage)
        return true;
    if (!pageChanging(m_currentPage, page))
        return false;
    // m_switchingPage is true only while the tab widget changes its index here.
    m_switchingPage = true;
    m_pages->setCurrentIndex(page);
    m_switchingPage = false;
    // m_currentPage is set before pageChanged, so the activePage() checks in the preview refresh
    // see the new page; in the other order a switch to the preview page would draw nothing.
    m_currentPage = page;
    pageChanged(page);
    return true;
}

// ---- File, View, Help
// ----------------------------------------------------------------------------

void Tfrm_MarletMain::act_FileExitExecute()
{
    close();
}

void Tfrm_MarletMain::act_FileConfigureExecute()
{
    // The callback checks self first, so if the window has been destroyed by the time it runs,
    // m_store is not touched.
    QPointer<Tfrm_MarletMain> self(this);
    m_windows.configureOptions(this, m_store.options(),
                               [this, self](bool accepted, const TMarletOptions& options) {
                                   if (!self || !accepted)
                                       return;
                                   // The options are stored in memory first and then written out
                                   // by SaveOptions.
                                   m_store.setOptions(options);
                                   m_store.SaveOptions();
                               });
}

void Tfrm_MarletMain::act_ViewPreviewExecute()
{
    applyViewPreview();
}

void Tfrm_MarletMain::act_HelpAboutExecute()
{
    Tdlg_MRTAbout::Execute(this);
}

void Tfrm_MarletMain::act_HelpQuickInfoExecute()
{
    m_preview->LoadQuickInfo();
}

// ---- Publish
// --------------------------------------------------------------------------------------

void Tfrm_MarletMain::act_WorkPadEditPublishersExecute()
{
    m_blog.ShowPublisherList();
}

void Tfrm_MarletMain::act_UploadFileExecute()
{
    QString url;
    m_blog.UploadFileDialog(QString(), url);
}

void Tfrm_MarletMain::act_WorkPadEditStylesExecute()
{
    QPointer<Tfrm_MarletMain> self(this);
    m_windows.editStyles(this, m_store, [this, self](bool ok) {
        if (!self)
            return;
        TMarletStore& store = m_store;
        // EnsureCurrentStyle runs whether or not the dialog was accepted; the style lists are
        // refilled only on acceptance.
        store.EnsureCurrentStyle();
        if (!ok)
            return;
        fillStyleLists();
        // If the combo's selected style differs from the store's current one, the combo is moved
        // to it and contentStyleChosen applies it; otherwise only the preview is redrawn. findData
        // gives -1 for an unlisted style, which contentStyleChosen ignores.
        const int listed = m_styleCombo->currentData().toInt();
        if (listed != store.CurrentStyleID()) {
            const int index = m_styleCombo->findData(store.CurrentStyleID());
            m_styleCombo->setCurrentIndex(index);
            contentStyleChosen(index);
        } else {
            RefreshPreview();
        }
    });
}

void Tfrm_MarletMain::contentStyleChosen(int comboIndex)
{
    // A negative index, as from findData for an unlisted style, is ignored.
    if (comboIndex < 0)
        return;
    runCommand([this, comboIndex] {
        m_store.SetCurrentStyleID(m_styleCombo->itemData(comboIndex).toInt());
        // The id is read back from the store, so the lists select whatever style the store holds
        // after the call.
        selectStyleInLists(m_store.CurrentStyleID());
        RefreshPreview();
    });
}

void Tfrm_MarletMain::act_WorkPadPublishExecute()
{
    // The post is rendered before the review dialog opens; its title and HTML are what the user
    // reviews and may change.
    const TRenderedPost post = m_store.RenderWorkPad();
    QPointer<Tfrm_MarletMain> self(this);
    m_windows.editPublishContent(
        this, post.Title, post.HTML,
        [this, self](bool saved, const QString& title, const QString& html) {
            // The draft goes to the folder focused when the review ended.
            if (!self || !saved)
                return;
            // The folder is read when the dialog returns, not when it opened; with nothing focused
            // this gives -1 and no item is added.
            const int folder = TargetFolderOf(m_tree->currentIndex());
            if (folder == -1)
                return;
            QString preview;
            QString shortTitle;
            // MakePreview fills the preview text from the reviewed HTML; the stored content is
            // that HTML as UTF-8.
            ufunc_HTML::MakePreview(html, preview, shortTitle);
            TNewItemValues values;
            values.ItemType = TItemType::HTML;
            values.Title = title;
            values.PreviewText = preview;
            values.Content = html.toUtf8();
            m_store.AddLibraryItem(folder, values);
        });
}

// ---- Library
// --------------------------------------------------------------------------------------

void Tfrm_MarletMain::setLibraryNewDefault(QAction* action)
{
    m_libraryNewDefault = action;
    // With MenuButtonPopup, clicking the button runs the given action and its arrow opens
    // m_popupLibraryNew.
    m_libraryNewButton->setDefaultAction(action);
    m_libraryNewButton->setMenu(m_popupLibraryNew);
    m_libraryNewButton->setPopupMode(QToolButton::MenuButtonPopup);
}

void Tfrm_MarletMain::act_LibraryNewHTMLExecute()
{
    const int folder = TargetFolderOf(m_tree->currentIndex());
    if (folder == -1)
        return;
    const int id = m_store.AddLibraryItem(folder, newHTMLItem());
    // An id of 0 or less means no item was added, so nothing is selected or edited.
    if (id <= 0)
        return;
    selectLibraryId(id);
    // The new item is selected first, so the current Library id is that item when the edit action
    // runs.
    act_LibraryEdit->trigger();
}

void Tfrm_MarletMain::act_LibraryAddRootFolderExecute()
{
    // -1 is passed as the parent for a folder at the top level.
    const int id = m_store.AddFolder(-1, QStringLiteral("New Folder"));
    selectLibraryId(id);
}

void Tfrm_MarletMain::act_LibraryAddFolderExecute()
{
    const int id =
        m_store.AddFolder(TargetFolderOf(m_tree->currentIndex()), QStringLiteral("New Folder"));
    selectLibraryId(id);
}

void Tfrm_MarletMain::act_LibraryEditExecute()
{
    // An id of 0, with nothing focused, opens nothing.
    if (const int id = currentLibraryId())
        editItem(TItemTable::Library, id);
}

void Tfrm_MarletMain::act_LibraryRenameExecute()
{
    m_tree->RenameCurrent();
}

void Tfrm_MarletMain::act_LibraryDeleteExecute()
{
    const QModelIndex node = m_tree->currentIndex();
    if (!node.isValid())
        return;
    // A node with children gets the wording that warns about its contents.
    const QString question =
        m_libraryModel->hasChildren(node)
            ? QStringLiteral("Confirm deletion of the selected folder and all of its contents.")
            : QStringLiteral("Confirm deletion of the selected item.");
    // Only Yes deletes; No and Cancel both leave the item.
    if (ufunc_MRTMessages::MessageConfirm(this, question,
                                          QMessageBox::Yes | QMessageBox::No |
                                              QMessageBox::Cancel) != QMessageBox::Yes)
        return;
    // The id comes from the node read before the dialog opened.
    m_store.DeleteLibraryItem(m_libraryModel->idOf(node));
}

void Tfrm_MarletMain::act_LibraryPropertiesExecute()
{
    if (const int id = currentLibraryId())
        editItemProperties(TItemTable::Library, id);
}

void Tfrm_MarletMain::act_LibraryExpandAllExecute()
{
    m_tree->expandAll();
}

void Tfrm_MarletMain::act_LibraryCollapseAllExecute()
{
    m_tree->collapseAll();
}

void Tfrm_MarletMain::act_LibraryExpandBranchExecute()
{
    const QModelIndex node = m_tree->currentIndex();
    if (node.isValid())
        m_tree->expandRecursively(node);
}

void Tfrm_MarletMain::act_LibraryCollapseBranchExecute()
{
    const QModelIndex node = m_tree->currentIndex();
    if (!node.isValid())
        return;
    // QTreeView::collapse acts on one node, so the branch is walked with a stack and each
    // descendant is collapsed too, leaving its subfolders closed when the node is opened again;
    // e.g. node, child A and grandchild A1 are collapsed in that order.
    QList<QModelIndex> stack{node};
    while (!stack.isEmpty()) {
        const QModelIndex index = stack.takeLast();
        m_tree->collapse(index);
        for (int row = 0; row < m_libraryModel->rowCount(index); ++row)
            stack.append(m_libraryModel->index(row, 0, index));
    }
}

void Tfrm_MarletMain::act_LibraryShowPreviewExecute()
{
    m_tree->setShowPreview(act_LibraryShowPreview->isChecked());
}

// ---- WorkPad
// --------------------------------------------------------------------------------------

void Tfrm_MarletMain::act_WorkPadNewHTMLExecute()
{
    TNewItemValues values = newHTMLItem();
    // Only WorkPad items get a creation date here.
    values.CreationDate = QDateTime::currentDateTime();
    const int id = m_store.AddWorkPadItem(-1, -1, values);
    // Selection happens only for a positive id; the preview is redrawn and the edit action
    // triggered either way.
    if (id > 0)
        selectWorkPadId(id);
    RefreshWorkPadPreview();
    act_WorkPadEdit->trigger();
}

void Tfrm_MarletMain::act_WorkPadEditExecute()
{
    // The preview is redrawn only when the edit reports a changed row.
    if (const int id = currentWorkPadId())
        editItem(TItemTable::WorkPad, id, [this] { RefreshWorkPadPreview(); });
}

void Tfrm_MarletMain::act_WorkPadRenameExecute()
{
    m_list->RenameCurrent();
}

void Tfrm_MarletMain::act_WorkPadDeleteExecute()
{
    const int id = currentWorkPadId();
    if (!id)
        return;
    // The row now at the deleted row's place (or the last row) becomes current.
    selectWorkPadId(m_store.DeleteWorkPadItem(id));
    RefreshWorkPadPreview();
}

void Tfrm_MarletMain::act_WorkPadClearExecute()
{
    // After clearing, the WorkPad is empty, so the refresh shows the quick-info page when the
    // preview page is in front.
    m_store.ClearWorkPad();
    RefreshWorkPadPreview();
}

void Tfrm_MarletMain::act_WorkPadPropertiesExecute()
{
    if (const int id = currentWorkPadId())
        editItemProperties(TItemTable::WorkPad, id, [this] { RefreshWorkPadPreview(); });
}

void Tfrm_MarletMain::act_WorkPadShowPreviewExecute()
{
    m_list->setShowPreview(act_WorkPadShowPreview->isChecked());
}

// ---- Opening an item -----------------------------------------------------------------------

bool Tfrm_MarletMain::editItem(TItemTable table, int uniqueID, std::function<void()> changed)
{
    QPointer<Tfrm_MarletMain> self(this);
    // changed runs only when the window still exists, the row changed and a callback was given;
    // the default empty std::function is skipped.
    return ufunc_MRTItemCommands::EditItem(this, m_store, table, uniqueID, m_windows,
                                           [self, changed](bool rowChanged) {
                                               if (self && rowChanged && changed)
                                                   changed();
                                           });
}

bool Tfrm_MarletMain::editItemProperties(TItemTable table, int uniqueID,
                                         std::function<void()> changed)
{
    // An id the store does not know returns false without opening a dialog.
    if (!m_store.Item(table, uniqueID))
        return false;
    // The dialog saves through the store, whose change signal refreshes the pane.
    QPointer<Tfrm_MarletMain> self(this);
    return m_windows.editItemProperties(this, m_store, table, uniqueID,
                                        [self, changed](bool accepted) {
                                            if (self && accepted && changed)
                                                changed();
                                        });
}
