/*
 * The Library pane: a toolbar, menus and a tree view over LibraryModel that turn the user's
 * commands, drops and pastes into ContentStore calls. The pane never edits the tree itself; the
 * model follows the store's change signal, so after each store call the pane only selects the new
 * or moved row by its id. Connect binds the model and sets m_connected, which gates drag entry,
 * pasting and the previewOutdated signal. Deletes and tree-to-tree moves record an undo step in
 * m_lastChange when one is set, keeping the saved rows or the former parent needed to restore
 * them.
 */
#include "LibraryPane.h"

#include "AppWindows.h"
#include "ContentStore.h"
#include "DropConversion.h"
#include "DropMime.h"
#include "Gui.h"
#include "ItemWindows.h"
#include "LastChange.h"
#include "LibraryModel.h"
#include "Messages.h"
#include "NewLinkDialog.h"
#include "NumberAction.h"
#include "PaneDelegate.h"
#include "PaneDrops.h"
#include "ShellCommands.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace PaneDrops;

// The order of the three calls matters: createMenus adds the actions that createActions makes, and
// createLayout uses m_popupNew and m_newDefault, which the two calls before it set.
LibraryPane::LibraryPane(ContentStore& store, AppWindows& windows, QWidget* parent)
    : PaneBox("grp_Library", tr("Library"), parent), m_store(store), m_windows(windows)
{
    createActions();
    createMenus();
    createLayout();
}

LibraryPane::~LibraryPane() = default;

void LibraryPane::run(const std::function<void()>& command)
{
    ShellCommands::Run(this, command);
}

void LibraryPane::createActions()
{
    // Each action is made through ShellCommands::MakeAction and stored in the given member, so the
    // lines below can set icons, hints and the checkable state on it.
    const auto make = [this](QAction*& member, const char* name, const QString& caption,
                             std::function<void()> handler) {
        member = ShellCommands::MakeAction(this, this, name, caption, std::move(handler));
    };
    make(act_LibraryNewHTML, "act_LibraryNewHTML", tr("New HTML Item"), [this] { newHTML(); });
    make(act_LibraryAddRootFolder, "act_LibraryAddRootFolder", tr("Add Root Folder"),
         [this] { addRootFolder(); });
    make(act_LibraryAddFolder, "act_LibraryAddFolder", tr("Add Sub Folder"),
         [this] { addFolder(); });
    make(act_LibraryEdit, "act_LibraryEdit", tr("Edit..."), [this] { edit(); });
    make(act_LibraryRename, "act_LibraryRename", tr("Rename"), [this] { m_tree->RenameCurrent(); });
    make(act_LibraryDelete, "act_LibraryDelete", tr("Delete Selected"),
         [this] { deleteCurrent(); });
    make(act_LibraryProperties, "act_LibraryProperties", tr("Properties..."),
         [this] { properties(); });
    make(act_LibraryExpandAll, "act_LibraryExpandAll", tr("Expand All"),
         [this] { m_tree->expandAll(); });
    make(act_LibraryCollapseAll, "act_LibraryCollapseAll", tr("Collapse All"),
         [this] { m_tree->collapseAll(); });
    make(act_LibraryExpandBranch, "act_LibraryExpandBranch", tr("Expand Branch"),
         [this] { expandBranch(); });
    make(act_LibraryCollapseBranch, "act_LibraryCollapseBranch", tr("Collapse Branch"),
         [this] { collapseBranch(); });
    make(act_LibraryShowPreview, "act_LibraryShowPreview", tr("Show Preview"),
         [this] { applyShowPreview(); });
    // Checkable, so applyShowPreview reads the state the trigger has just toggled.
    act_LibraryShowPreview->setCheckable(true);
    make(act_LibraryPaste, "act_LibraryPaste", tr("Paste"), [this] { paste(); });
    make(act_LibraryNewLink, "act_LibraryNewLink", tr("New Link..."), [this] { newLink(); });

    act_LibraryAddRootFolder->setIcon(PaneDelegate::TypeIcon(ItemKind::Folder));
    act_LibraryAddFolder->setIcon(PaneDelegate::TypeIcon(ItemKind::Folder));
    act_LibraryNewHTML->setIcon(PaneDelegate::TypeIcon(ItemKind::HTML));
    act_LibraryEdit->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    act_LibraryDelete->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    act_LibraryShowPreview->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    // In menus a checkable entry shows its tick, not its icon (a framed icon hides the state).
    act_LibraryShowPreview->setIconVisibleInMenu(false);

    // The tree commands carry their own hints.
    Gui::SetActionHint(act_LibraryExpandAll, tr("Expand All"));
    Gui::SetActionHint(act_LibraryCollapseAll, tr("Collapse All"));
    Gui::SetActionHint(act_LibraryExpandBranch, tr("Expand Branch"));
    Gui::SetActionHint(act_LibraryCollapseBranch, tr("Collapse Branch"));
    Gui::SetActionHint(act_LibraryAddFolder, tr("Add Sub Folder"));

    // New HTML Item is the first default; createLayout puts it on the bar's New button.
    m_newDefault = act_LibraryNewHTML;
    // The bar's "New" button repeats the last of its commands chosen.
    for (QAction* action : {act_LibraryNewHTML, act_LibraryAddRootFolder, act_LibraryAddFolder})
        connect(action, &QAction::triggered, this, [this, action] { setNewDefault(action); });
}

void LibraryPane::createMenus()
{
    m_linesAction = createLinesAction("cxse_LibraryPreviewLines");

    // Tool tips are made visible in every menu built here, so the entries' hints show while
    // browsing.
    const auto menu = [this](const char* name, const QString& title) {
        auto* m = new QMenu(title, this);
        m->setObjectName(QString::fromLatin1(name));
        m->setToolTipsVisible(true);
        return m;
    };
    m_menuNew = menu("mnu_LibraryNew", tr("New"));
    m_menuNew->addActions(
        {act_LibraryNewHTML, act_LibraryNewLink, act_LibraryAddRootFolder, act_LibraryAddFolder});
    m_menuTree = menu("mnu_LibraryTree", tr("Tree"));
    m_menuTree->addActions({act_LibraryExpandAll, act_LibraryCollapseAll, act_LibraryExpandBranch,
                            act_LibraryCollapseBranch});
    m_menu = menu("mnu_Library", tr("&Library"));
    m_menu->addMenu(m_menuNew);
    m_menu->addAction(act_LibraryPaste);
    m_menu->addSeparator();
    m_menu->addActions({act_LibraryEdit, act_LibraryRename, act_LibraryDelete});
    m_menu->addSeparator();
    m_menu->addAction(act_LibraryProperties);
    m_menu->addSeparator();
    m_menu->addMenu(m_menuTree);
    m_menu->addSeparator();
    m_menu->addAction(act_LibraryShowPreview);
    m_menu->addAction(m_linesAction);

    // The popup menus carry their menus' entries.
    m_popup = menu("pop_Library", QString());
    // The action list is copied as it stands at this point; an action added to m_menu later would
    // not appear in the popup.
    m_popup->addActions(m_menu->actions());
    m_popupNew = menu("pop_LibraryNew", QString());
    m_popupNew->addActions(m_menuNew->actions());
}

void LibraryPane::createLayout()
{
    QToolBar* bar = addBar("tb_LibraryBar", tr("Library Bar"));
    m_newButton = new QToolButton(bar);
    m_newButton->setObjectName(QStringLiteral("dxBarButton_LibraryNew"));
    // A click on the button runs its default action, and the arrow opens m_popupNew.
    m_newButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_newButton->setMenu(m_popupNew);
    m_newButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_newButton->setDefaultAction(m_newDefault);
    bar->addWidget(m_newButton);
    addButton(bar, act_LibraryEdit, "dxBarButton_LibraryEdit", QString());
    addButton(bar, act_LibraryDelete, "dxBarButton_LibraryDelete", tr("Delete Selected"));
    addSpacer(bar);
    addButton(bar, act_LibraryShowPreview, "dxBarButton_LibraryShowPreview", QString());
    boxLayout()->addWidget(bar);

    m_model = new LibraryModel(this);
    m_tree = new PaneView(0, LibraryModel::PreviewTextRole, this);
    setView(m_tree);
    m_tree->setObjectName(QStringLiteral("tl_Library"));
    m_tree->setModel(m_model);
    m_tree->setDropHandler(this);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    boxLayout()->addWidget(m_tree, 1);
    // The keys act on the tree only: elsewhere (a text field, an in-place rename) they are the
    // field's own.
    ShellCommands::bindKeys(m_tree, act_LibraryPaste, ShellCommands::pasteKeys());
    ShellCommands::bindKeys(m_tree, act_LibraryEdit, ShellCommands::openKeys());
    ShellCommands::bindKeys(m_tree, act_LibraryDelete, {QKeySequence(QKeySequence::Delete)});

    // A double click runs Edit, the same command the open keys reach.
    connect(m_tree, &PaneView::doubleClickedRow, act_LibraryEdit, &QAction::trigger);
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // Pending in-place edits are committed before the menu's commands can act on the row.
        m_tree->EndEditing();
        m_popup->popup(m_tree->viewport()->mapToGlobal(pos));
    });
    // Only a connected pane emits previewOutdated; while disconnected the rows follow nothing.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (m_connected)
            Q_EMIT previewOutdated();
    });
}

void LibraryPane::setNewDefault(QAction* action)
{
    m_newDefault = action;
    // Menu and popup mode are set again after the default action changes, so the button keeps its
    // arrow and m_popupNew.
    m_newButton->setDefaultAction(action);
    m_newButton->setMenu(m_popupNew);
    m_newButton->setPopupMode(QToolButton::MenuButtonPopup);
}

// ---- State --------------------------------------------------------------------------------

void LibraryPane::Connect()
{
    // The flag is set after the model is bound, so the setCurrentIndex below fires currentChanged
    // while m_connected is true and previewOutdated is emitted for the first row.
    m_model->Connect(&m_store);
    m_connected = true;
    // The first row starts current, as before any choice of the user.
    if (m_model->rowCount() > 0)
        m_tree->setCurrentIndex(m_model->index(0, 0));
}

void LibraryPane::Disconnect()
{
    // The flag is cleared before the model lets go of the store, so from here on drags are refused
    // and pastes and current-row changes do nothing.
    m_connected = false;
    m_model->Disconnect();
}

void LibraryPane::applyShowPreview()
{
    m_tree->setShowPreview(act_LibraryShowPreview->isChecked());
}

// A folder is its own target and an item targets its parent; no row gives -1. Example: with item 7
// inside folder 3, the result is 3 for either row.
int LibraryPane::TargetFolderOf(const QModelIndex& node) const
{
    if (!node.isValid())
        return -1;
    if (m_model->typeOf(node) == ItemKind::Folder)
        return m_model->idOf(node);
    return m_model->parentIdOf(node);
}

bool LibraryPane::isFolder(int uniqueID) const
{
    // indexOfId loads the folders above the row when they are not loaded yet, so this can read the
    // store.
    return m_model->typeOf(m_model->indexOfId(uniqueID)) == ItemKind::Folder;
}

int LibraryPane::currentId() const
{
    // Callers treat 0 as no current row.
    return m_model->idOf(m_tree->currentIndex());
}

void LibraryPane::selectId(int uniqueID)
{
    // Returns early when the row is not in the tree or is already current, so the view neither
    // scrolls nor changes the current row.
    const QModelIndex index = m_model->indexOfId(uniqueID);
    if (!index.isValid() || index == m_tree->currentIndex())
        return;
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
}

// ---- Commands -------------------------------------------------------------------------------

void LibraryPane::newHTML()
{
    const int folder = TargetFolderOf(m_tree->currentIndex());
    // With no current row there is no target and nothing is added.
    if (folder == -1)
        return;
    NewItemValues values;
    values.ItemType = ItemKind::HTML;
    values.Title = QCoreApplication::translate("NewItem", "New HTML Item");
    values.HTMLContent = QStringLiteral("<HTML><HEAD></HEAD><BODY></BODY></HTML>");
    const int id = m_store.AddLibraryItem(folder, values);
    // A non-positive id means the store added nothing.
    if (id <= 0)
        return;
    // The new row is made current before its editor opens.
    selectId(id);
    ItemCommands::EditNewItem(window(), m_store, ItemTable::Library, id, m_windows, {});
}

void LibraryPane::addRootFolder()
{
    // A parent of -1 puts the folder at the top level.
    selectId(m_store.AddFolder(-1, tr("New Folder")));
}

void LibraryPane::addFolder()
{
    // With no current row the target is -1, so this too adds a top-level folder.
    selectId(m_store.AddFolder(TargetFolderOf(m_tree->currentIndex()), tr("New Folder")));
}

void LibraryPane::edit()
{
    // An id of 0 means no row is current.
    if (const int id = currentId())
        ItemCommands::EditItem(window(), m_store, ItemTable::Library, id, m_windows, [](bool) {});
}

void LibraryPane::deleteCurrent()
{
    const QModelIndex node = m_tree->currentIndex();
    if (!node.isValid())
        return;
    // The row is named now: the selection may move while the question is open.
    const int id = m_model->idOf(node);
    const QString title = m_model->data(node).toString();
    // The question names the whole folder when the row has rows below it.
    const QString question = m_model->hasChildren(node)
                                 ? tr("Delete the folder “%1” and everything in it?").arg(title)
                                 : tr("Delete “%1”?").arg(title);
    Messages::AskConfirm(
        window(), question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QString(),
        [self = QPointer<LibraryPane>(this), id, title](QMessageBox::StandardButton answer) {
            if (self && answer == QMessageBox::Yes)
                self->run([&] { self->deleteBranch(id, title); });
        });
}

void LibraryPane::deleteBranch(int id, const QString& title)
{
    // The branch's rows are read before the delete, because afterwards the store no longer has
    // them.
    const QList<StoredItem> rows = rowsOfBranch(id);
    m_store.DeleteLibraryItem(id);
    // No undo step is recorded without a change log, or when the row was already gone and nothing
    // was saved.
    if (!m_lastChange || rows.isEmpty())
        return;
    // Undo restores every saved row; the row is selected again only if the pane still exists.
    m_lastChange->record(tr("Delete “%1”").arg(title),
                         [this, self = QPointer<LibraryPane>(this), rows, id] {
                             m_store.restoreItems(ItemTable::Library, rows);
                             if (self)
                                 selectId(id);
                         });
}

// Walks the branch breadth first: level holds the ids of one depth at a time, and each pass asks
// the store for the rows below them. Example: folder 5 with children 8 and 9, and 12 under 9,
// gives the rows 5, 8, 9, 12, so each parent comes before its children. A missing start row gives
// an empty list, and a child whose row cannot be read is left out together with everything below
// it.
QList<StoredItem> LibraryPane::rowsOfBranch(int uniqueID)
{
    QList<StoredItem> rows;
    QList<int> level{uniqueID};
    if (const std::optional<StoredItem> row = m_store.Item(ItemTable::Library, uniqueID))
        rows.append(*row);
    else
        return rows;
    while (!level.isEmpty()) {
        const QList<LibraryTreeRow> below =
            m_store.LibraryRowsBelow(level, LibraryOrphans::LeftOut);
        level.clear();
        for (const LibraryTreeRow& child : below) {
            if (const std::optional<StoredItem> row =
                    m_store.Item(ItemTable::Library, child.Item.UniqueID)) {
                rows.append(*row);
                level.append(row->UniqueID);
            }
        }
    }
    return rows;
}

void LibraryPane::properties()
{
    const int id = currentId();
    // Nothing opens when no row is current or the row is no longer in the store.
    if (!id || !m_store.Item(ItemTable::Library, id))
        return;
    // The dialog saves through the store, whose change signal refreshes the tree.
    m_windows.editItemProperties(window(), m_store, ItemTable::Library, id, [](bool) {});
}

void LibraryPane::expandBranch()
{
    const QModelIndex node = m_tree->currentIndex();
    if (node.isValid())
        m_tree->expandRecursively(node);
}

void LibraryPane::collapseBranch()
{
    const QModelIndex node = m_tree->currentIndex();
    if (!node.isValid())
        return;
    // Depth first with an explicit stack: the current node and each descendant the model reports
    // are collapsed, so a reopened folder shows its subfolders closed as well.
    QList<QModelIndex> stack{node};
    while (!stack.isEmpty()) {
        const QModelIndex index = stack.takeLast();
        m_tree->collapse(index);
        for (int row = 0; row < m_model->rowCount(index); ++row)
            stack.append(m_model->index(row, 0, index));
    }
}

// ---- Drops ----------------------------------------------------------------------------------

bool LibraryPane::acceptRow(bool fromLibrary, int id, const QPoint& pos)
{
    const QModelIndex index = m_tree->indexAt(pos);
    // No row under the cursor: the drop is refused.
    if (!index.isValid())
        return false;
    if (!fromLibrary) {
        // WorkPad to tree: over any node, which becomes focused.
        m_tree->setCurrentIndex(index);
        return true;
    }
    // Tree to tree: only onto a folder. Over a top-level folder an item must be over the title
    // or the preview text, not over the icon.
    if (m_model->typeOf(index) != ItemKind::Folder)
        return false;
    // The dragged row's index is used to refuse a drop onto the row itself or onto any row below
    // it.
    const QModelIndex dragged = m_model->indexOfId(id);
    // Never into itself or below itself.
    for (QModelIndex p = index; p.isValid(); p = p.parent())
        if (p == dragged)
            return false;
    const bool draggedIsFolder = m_model->typeOf(dragged) == ItemKind::Folder;
    // A dragged folder or a target below the top level is accepted anywhere on the row. An item
    // over a top-level folder needs x at least 20 past the row's left edge: with the rect's left
    // at 4, x = 23 is refused and x = 24 accepted.
    return draggedIsFolder || index.parent().isValid() ||
           pos.x() >= m_tree->visualRect(index).left() + 20;
}

void LibraryPane::paneDragEnter(PaneView* pane, QDragEnterEvent* event)
{
    // A disconnected pane refuses every drag.
    if (!m_connected) {
        event->ignore();
        return;
    }
    DragEnter(pane, event, InternalDragOf(event, m_tree, m_workPadList));
}

void LibraryPane::paneDragMove(PaneView*, QDragMoveEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const InternalDrag drag = InternalDragOf(event, m_tree, m_workPadList);
    // Drags from this tree or the WorkPad list are copies, accepted or refused row by row by
    // acceptRow.
    if (drag.valid) {
        if (acceptRow(drag.fromLibrary, drag.id, pos))
            AcceptAs(event, Qt::CopyAction);
        else
            event->ignore();
        return;
    }
    // Data from elsewhere is accepted over any row, with the action chosen by CopyOrLink.
    const QModelIndex index = m_tree->indexAt(pos);
    if (!index.isValid()) {
        event->ignore();
        return;
    }
    // Hovering opens folders one level at a time.
    m_tree->setCurrentIndex(index);
    m_tree->expand(index);
    AcceptAs(event, CopyOrLink(event));
}

void LibraryPane::paneDrop(PaneView*, QDropEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const InternalDrag drag = InternalDragOf(event, m_tree, m_workPadList);
    // Data that is not one of our own rows goes the external path.
    if (!drag.valid) {
        dropExternal(event);
        return;
    }
    // The same check as during the move runs again, since the drop point decides the target.
    if (!acceptRow(drag.fromLibrary, drag.id, pos)) {
        event->ignore();
        return;
    }
    AcceptAs(event, Qt::CopyAction);
    const QModelIndex index = m_tree->indexAt(pos);
    run([&] {
        if (drag.fromLibrary) {
            // The former parent and the title are read before the move, for the undo step and its
            // caption.
            const int before = m_store.ParentOf(drag.id);
            const QString title = m_model->data(m_model->indexOfId(drag.id)).toString();
            // index is a folder here, as acceptRow refused any other row for a tree-to-tree drag.
            m_store.MoveLibraryItem(drag.id, m_model->idOf(index));
            selectId(drag.id);
            // An undo step is recorded only when the parent actually changed; dropping a row onto
            // the folder it already sits in records nothing.
            if (m_lastChange && before != m_store.ParentOf(drag.id)) {
                m_lastChange->record(
                    tr("Move “%1”").arg(title),
                    [this, self = QPointer<LibraryPane>(this), id = drag.id, before] {
                        m_store.MoveLibraryItem(id, before);
                        if (self)
                            selectId(id);
                    });
            }
        } else {
            // A WorkPad row is copied, and onto an item it lands in that item's folder.
            const int id =
                m_store.CopyToLibrary(ItemTable::WorkPad, drag.id, TargetFolderOf(index));
            if (id > 0)
                selectId(id);
        }
    });
}

void LibraryPane::dropExternal(QDropEvent* event)
{
    const QModelIndex index = m_tree->indexAt(event->position().toPoint());
    if (!index.isValid()) {
        // The drop action is cleared as well, so the source sees that nothing was taken.
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    // The inputs are read from the event's data before the store work runs.
    const DropInputs inputs = DropMime::FromMimeData(*event->mimeData());
    AcceptAs(event, CopyOrLink(event));
    m_tree->setCurrentIndex(index);
    const int folder = TargetFolderOf(index);
    run([&] { addDropped(inputs, folder); });
}

void LibraryPane::addDropped(const DropInputs& inputs, int folder)
{
    // The options for the conversion come from the store's settings through PaneDrops.
    const DropConversion::DropResult dropped =
        DropConversion::ConvertDropItems(inputs, PaneDrops::DropOptionsOf(m_store));
    // Each added item becomes current in turn, so the last one added ends up selected; items the
    // store refuses are skipped.
    for (const NewItemValues& item : dropped.Items) {
        const int id = m_store.AddLibraryItem(folder, item);
        if (id > 0)
            selectId(id);
    }
    // Notices from the conversion are shown once, after all items are added.
    PaneDrops::ShowNotices(m_windows, dropped.Notices);
    Q_EMIT previewOutdated();
}

void LibraryPane::paste()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    // An empty clipboard, or one whose data yields nothing, gets a message instead of a silent
    // no-op.
    if (!mime || !DropMime::FromMimeData(*mime).hasData()) {
        m_windows.showMessage(NoticeKind::Information,
                              tr("The clipboard holds nothing that can become an item."));
        return;
    }
    pasteMime(*mime);
}

void LibraryPane::pasteMime(const QMimeData& mime)
{
    // While disconnected a paste does nothing.
    if (!m_connected)
        return;
    const DropInputs inputs = DropMime::FromMimeData(mime);
    const int folder = TargetFolderOf(m_tree->currentIndex());
    run([&] { addDropped(inputs, folder); });
}

void LibraryPane::newLink()
{
    // The dialog is opened window-modal rather than run with exec, and deletes itself when closed.
    auto* dialog = new NewLinkDialog(window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The folder is the one focused when the answer comes.
    connect(dialog, &NewLinkDialog::linkChosen, this, [this](const NewItemValues& item) {
        run([&] {
            // A non-positive id means nothing was added, and the selection stays where it was.
            const int id = m_store.AddLibraryItem(TargetFolderOf(m_tree->currentIndex()), item);
            if (id > 0)
                selectId(id);
            Q_EMIT previewOutdated();
        });
    });
    dialog->open();
}
