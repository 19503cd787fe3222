/*
 * Builds the WorkPad box: its actions, a Work Pad menu and a popup with the same entries, a
 * toolbar with two content-style combos kept in step, and a PaneView over a WorkPadModel. Commands
 * go through run(), so a thrown error becomes a message in this window. After any change to the
 * WorkPad's content the pane emits previewOutdated. m_connected is set by Connect and gates drag
 * entry, pastes and package intake. Positions handed to the store are record orders read from the
 * model, with -1 meaning the end. Each added or moved item becomes the current row through
 * selectId.
 */
#include "WorkPadPane.h"

#include "AppWindows.h"
#include "ContentStore.h"
#include "DropConversion.h"
#include "DropMime.h"
#include "Gui.h"
#include "Html.h"
#include "ItemWindows.h"
#include "LastChange.h"
#include "LibraryModel.h"
#include "LibraryPane.h"
#include "Messages.h"
#include "NewLinkDialog.h"
#include "NumberAction.h"
#include "PackageIntake.h"
#include "PaneDelegate.h"
#include "PaneDrops.h"
#include "ShellCommands.h"
#include "WorkPadModel.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

using namespace PaneDrops;

namespace {
// Values of a blank HTML item: an empty document skeleton under a translated title. newHTML adds
// the creation time before storing it.
NewItemValues newHTMLItem()
{
    NewItemValues values;
    values.ItemType = ItemKind::HTML;
    values.Title = QCoreApplication::translate("NewItem", "New HTML Item");
    values.HTMLContent = QStringLiteral("<HTML><HEAD></HEAD><BODY></BODY></HTML>");
    return values;
}
} // namespace

// The order matters: createMenus and createLayout both use the actions that createActions builds,
// so the actions must exist first.
WorkPadPane::WorkPadPane(ContentStore& store, PackageIntake& intake, AppWindows& windows,
                         QWidget* parent)
    : PaneBox("grp_WorkPad", tr("WorkPad"), parent), m_store(store), m_intake(intake),
      m_windows(windows)
{
    createActions();
    createMenus();
    createLayout();
}

WorkPadPane::~WorkPadPane() = default;

// Runs a command so that an error it throws is shown in this pane's window and does not leave the
// caller's event handler.
void WorkPadPane::run(const std::function<void()>& command)
{
    ShellCommands::Run(this, command);
}

void WorkPadPane::createActions()
{
    // Builds each action with a handler that calls one member function; MakeAction gets this pane
    // as the widget for error messages.
    const auto make = [this](QAction*& member, const char* name, const QString& caption,
                             void (WorkPadPane::*handler)()) {
        member = ShellCommands::MakeAction(this, this, name, caption,
                                           [this, handler] { (this->*handler)(); });
    };
    make(act_WorkPadNewHTML, "act_WorkPadNewHTML", tr("New HTML Item"), &WorkPadPane::newHTML);
    act_WorkPadNewHTML->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    make(act_WorkPadEdit, "act_WorkPadEdit", tr("Edit..."), &WorkPadPane::edit);
    // Rename starts in-place editing of the current row and calls no member of this pane, so it is
    // built directly, not through make.
    act_WorkPadRename = ShellCommands::MakeAction(this, this, "act_WorkPadRename", tr("Rename"),
                                                  [this] { m_list->RenameCurrent(); });
    make(act_WorkPadDelete, "act_WorkPadDelete", tr("Delete Selected"),
         &WorkPadPane::deleteCurrent);
    make(act_WorkPadClear, "act_WorkPadClear", tr("Clear WorkPad"), &WorkPadPane::clear);
    make(act_WorkPadProperties, "act_WorkPadProperties", tr("Properties..."),
         &WorkPadPane::properties);
    make(act_WorkPadShowPreview, "act_WorkPadShowPreview", tr("Show Preview"),
         &WorkPadPane::applyShowPreview);
    // Checkable, because applyShowPreview reads its checked state to switch the list's preview on
    // or off.
    act_WorkPadShowPreview->setCheckable(true);
    make(act_WorkPadPublish, "act_WorkPadPublish", tr("Publish..."), &WorkPadPane::publish);
    make(act_WorkPadEditStyles, "act_WorkPadEditStyles", tr("Edit Styles..."),
         &WorkPadPane::editStyles);

    make(act_WorkPadPaste, "act_WorkPadPaste", tr("Paste"), &WorkPadPane::paste);
    make(act_WorkPadNewLink, "act_WorkPadNewLink", tr("New Link..."), &WorkPadPane::newLink);

    act_WorkPadPublish->setIcon(PaneDelegate::TypeIcon(ItemKind::HTML));
    act_WorkPadNewHTML->setIcon(PaneDelegate::TypeIcon(ItemKind::HTML));
    act_WorkPadEdit->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    act_WorkPadDelete->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    act_WorkPadClear->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    act_WorkPadShowPreview->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    // In menus a checkable entry shows its tick, not its icon (a framed icon hides the state).
    act_WorkPadShowPreview->setIconVisibleInMenu(false);
    Gui::SetActionHint(act_WorkPadPublish, tr("Publish"));
    Gui::SetActionHint(act_WorkPadEditStyles, tr("Edit Styles"));
}

void WorkPadPane::createMenus()
{
    // The lines entry is built from its object name and placed last in the menu, after Show
    // Preview.
    m_linesAction = createLinesAction("cxse_WorkPadPreviewLines");

    m_menu = new QMenu(tr("&Work Pad"), this);
    m_menu->setObjectName(QStringLiteral("mnu_WorkPad"));
    m_menu->setToolTipsVisible(true);
    m_menu->addActions({act_WorkPadNewHTML, act_WorkPadNewLink, act_WorkPadPaste});
    m_menu->addSeparator();
    m_menu->addActions({act_WorkPadEdit, act_WorkPadRename, act_WorkPadDelete, act_WorkPadClear});
    m_menu->addSeparator();
    m_menu->addAction(act_WorkPadProperties);
    m_menu->addSeparator();
    m_menu->addAction(act_WorkPadShowPreview);
    m_menu->addAction(m_linesAction);
    // The popup menu carries the menu's entries.
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("pop_WorkPad"));
    m_popup->setToolTipsVisible(true);
    // The popup takes the menu's action list, separators included, so both menus trigger the same
    // QAction objects and share checked and enabled state.
    m_popup->addActions(m_menu->actions());

    // A second combo for the Publish menu's Content Style entry. It mirrors m_styleCombo:
    // fillStyleLists fills both and selectStyleInLists sets both.
    m_menuStyleCombo = new QComboBox(this);
    m_menuStyleCombo->setObjectName(QStringLiteral("cxlcb_MenuContentStyle"));
    m_menuStyleCombo->setMaxVisibleItems(5);
    m_menuStyleCombo->setToolTip(tr("Content Style"));
    auto* styleAction = new QWidgetAction(this);
    styleAction->setObjectName(QStringLiteral("dxBarCombo_ContentStyle"));
    styleAction->setText(tr("Content Style"));
    Gui::SetActionHint(styleAction, tr("Content Style"));
    styleAction->setDefaultWidget(m_menuStyleCombo);
    m_styleAction = styleAction;
}

void WorkPadPane::createLayout()
{
    QToolBar* bar = addBar("tb_WorkPadBar", tr("WorkPad Bar"));
    addButton(bar, act_WorkPadNewHTML, "dxBarButton_WorkPadNewHTML", QString());
    addButton(bar, act_WorkPadEdit, "dxBarButton_WorkPadEdit", QString());
    addButton(bar, act_WorkPadDelete, "dxBarButton_WorkPadDelete", tr("Delete Selected"));
    addButton(bar, act_WorkPadClear, "dxBarButton_WorkPadClear", tr("Clear WorkPad"));
    bar->addSeparator();
    QToolButton* publishButton =
        addButton(bar, act_WorkPadPublish, "dxBarButton_WorkPadPublish", tr("Publish"));
    // Only the Publish button shows its caption beside the icon; the other buttons show their
    // icons only.
    publishButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_styleCombo = new QComboBox(bar);
    m_styleCombo->setObjectName(QStringLiteral("cxlcb_ContentStyle"));
    m_styleCombo->setFixedWidth(95);
    m_styleCombo->setMaxVisibleItems(5);
    m_styleCombo->setToolTip(tr("Content Style"));
    bar->addWidget(m_styleCombo);
    addSpacer(bar);
    addButton(bar, act_WorkPadShowPreview, "dxBarButton_WorkPadShowPreview", QString());
    boxLayout()->addWidget(bar);

    m_model = new WorkPadModel(this);
    // The view is told that TitleColumn holds the editable title and that PreviewTextRole supplies
    // the preview line under it.
    m_list = new PaneView(WorkPadModel::TitleColumn, WorkPadModel::PreviewTextRole, this);
    setView(m_list);
    m_list->setObjectName(QStringLiteral("grd_WorkPad"));
    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setIndentation(0);
    m_list->header()->setStretchLastSection(true);
    // The icon column is held at 20 pixels and the last section stretches, so the title takes the
    // remaining width.
    m_list->header()->setSectionResizeMode(WorkPadModel::IconColumn, QHeaderView::Fixed);
    m_list->setColumnWidth(WorkPadModel::IconColumn, 20);
    // This pane handles the view's drops, so drags onto the list arrive at paneDragEnter,
    // paneDragMove and paneDrop.
    m_list->setDropHandler(this);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    boxLayout()->addWidget(m_list, 1);
    // The keys act on the list only: elsewhere (a text field, an in-place rename) they are the
    // field's own.
    ShellCommands::bindKeys(m_list, act_WorkPadPaste, ShellCommands::pasteKeys());
    ShellCommands::bindKeys(m_list, act_WorkPadEdit, ShellCommands::openKeys());
    ShellCommands::bindKeys(m_list, act_WorkPadDelete, {QKeySequence(QKeySequence::Delete)});

    // A double-click triggers the Edit action, not edit() itself, so the call goes through the
    // action's error handling.
    connect(m_list, &PaneView::doubleClickedRow, act_WorkPadEdit, &QAction::trigger);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // Pending in-place edits are committed before the menu's commands can act on the row.
        m_list->EndEditing();
        m_popup->popup(m_list->viewport()->mapToGlobal(pos));
    });
    // activated is emitted only on a user's choice, not on setCurrentIndex, so filling or syncing
    // the lists never applies a style.
    connect(m_styleCombo, &QComboBox::activated, this, &WorkPadPane::contentStyleChosen);
    // The toolbar combo is first set to the same index, because contentStyleChosen reads the style
    // id from m_styleCombo by index. Both lists hold the same entries in the same order.
    connect(m_menuStyleCombo, &QComboBox::activated, this, [this](int index) {
        m_styleCombo->setCurrentIndex(index);
        contentStyleChosen(index);
    });
}

// ---- State --------------------------------------------------------------------------------

void WorkPadPane::Connect()
{
    // The style lists are filled before the model binds. The UniqueConnection flag stops repeated
    // Connect calls from adding a second stylesChanged connection.
    fillStyleLists();
    m_model->Connect(&m_store);
    connect(&m_store, &ContentStore::stylesChanged, this, &WorkPadPane::fillStyleLists,
            Qt::UniqueConnection);
    m_connected = true;
    // The first row starts current, as before any choice of the user.
    if (m_model->rowCount() > 0)
        m_list->setCurrentIndex(m_model->index(0, WorkPadModel::TitleColumn));
}

void WorkPadPane::Disconnect()
{
    // The flag is cleared first, so drag entry and paste refuse work at once. The last call drops
    // every store-to-pane connection, stylesChanged included.
    m_connected = false;
    m_model->Disconnect();
    disconnect(&m_store, nullptr, this, nullptr);
}

void WorkPadPane::applyShowPreview()
{
    m_list->setShowPreview(act_WorkPadShowPreview->isChecked());
}

int WorkPadPane::currentId() const
{
    // Callers treat an id of 0 as no current item.
    return m_model->idAt(m_list->currentIndex().row());
}

void WorkPadPane::selectId(int uniqueID)
{
    // An unknown id gives row -1 and leaves the selection as it is.
    const int row = m_model->rowOfId(uniqueID);
    if (row < 0)
        return;
    const QModelIndex index = m_model->index(row, WorkPadModel::TitleColumn);
    // Choosing the row that is already current is skipped, which also leaves the scroll position
    // alone.
    if (index == m_list->currentIndex())
        return;
    m_list->setCurrentIndex(index);
    m_list->scrollTo(index);
}

void WorkPadPane::ImportPackages()
{
    // Nothing is taken in while the pane is disconnected or the store is closed.
    if (!m_connected || !m_store.isOpen())
        return;
    const PackageIntakeResult result = m_intake.ImportPackages();
    // The newest item taken in becomes the selected row, as a drop onto the WorkPad does.
    for (auto it = result.TakenIn.crbegin(); it != result.TakenIn.crend(); ++it) {
        if (it->UniqueID != 0) {
            selectId(it->UniqueID);
            break;
        }
    }
    // Packages that can never be read were moved aside: say so once, naming each.
    if (!result.Rejected.isEmpty()) {
        QStringList lines;
        for (const auto& r : result.Rejected)
            lines.append(QStringLiteral("%1: %2").arg(QFileInfo(r.File).fileName(), r.Reason));
        // The folder named in the message comes from the folder of the first rejected file only.
        Messages::MessageError(
            window(), tr("These dropped files could not be read and were moved "
                         "to %1:\n%2")
                          .arg(QDir::toNativeSeparators(PackageIntake::RejectedFolderOf(
                                   QFileInfo(result.Rejected.first().File).absolutePath())),
                               lines.join(QLatin1Char('\n'))));
    }
}

// ---- Content style -------------------------------------------------------------------------

void WorkPadPane::fillStyleLists()
{
    const QList<ContentStyle> styles = m_store.Styles();
    for (QComboBox* combo : {m_styleCombo, m_menuStyleCombo}) {
        // Signals are blocked while rebuilding, so clear and addItem emit nothing. Each entry
        // stores its style's UniqueID as item data for findData.
        const QSignalBlocker block(combo);
        combo->clear();
        for (const ContentStyle& style : styles)
            combo->addItem(style.DisplayName, style.UniqueID);
    }
    // If the store's current style is not listed, findData gives -1 and both combos show no entry.
    selectStyleInLists(m_store.CurrentStyleID());
}

void WorkPadPane::selectStyleInLists(int uniqueID)
{
    for (QComboBox* combo : {m_styleCombo, m_menuStyleCombo}) {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(combo->findData(uniqueID));
    }
}

void WorkPadPane::contentStyleChosen(int comboIndex)
{
    // An index of -1 comes from an empty or cleared combo and chooses nothing.
    if (comboIndex < 0)
        return;
    run([this, comboIndex] {
        m_store.SetCurrentStyleID(m_styleCombo->itemData(comboIndex).toInt());
        // The lists are set again from the store's own CurrentStyleID, so they show the id the
        // store kept, which may differ from the one chosen.
        selectStyleInLists(m_store.CurrentStyleID());
        Q_EMIT contentStyleChanged();
    });
}

void WorkPadPane::editStyles()
{
    // The callback can run after this pane is gone, so self is checked before this is used.
    QPointer<WorkPadPane> self(this);
    m_windows.editStyles(window(), m_store, [this, self](bool ok) {
        if (!self)
            return;
        // The current style is made sure of even when the dialog ends without saving.
        m_store.EnsureCurrentStyle();
        if (!ok)
            return;
        fillStyleLists();
        // If the refilled list does not show the store's current style, the combo is moved to it
        // and contentStyleChosen applies it. Otherwise only a redraw of the previews is asked for.
        const int listed = m_styleCombo->currentData().toInt();
        if (listed != m_store.CurrentStyleID()) {
            const int index = m_styleCombo->findData(m_store.CurrentStyleID());
            m_styleCombo->setCurrentIndex(index);
            contentStyleChosen(index);
        } else {
            Q_EMIT contentStyleChanged();
        }
    });
}

// ---- Commands -------------------------------------------------------------------------------

void WorkPadPane::newHTML()
{
    NewItemValues values = newHTMLItem();
    values.CreationDate = QDateTime::currentDateTime();
    // Position -1 adds the item at the end. An id of 0 or below means nothing was added, and the
    // editor is not opened.
    const int id = m_store.AddWorkPadItem(-1, -1, values);
    if (id <= 0)
        return;
    // The new row is selected and the preview refreshed before the editor opens. The preview is
    // refreshed again if the editor reports a change.
    selectId(id);
    Q_EMIT previewOutdated();
    QPointer<WorkPadPane> self(this);
    ItemCommands::EditNewItem(window(), m_store, ItemTable::WorkPad, id, m_windows,
                              [this, self](bool changed) {
                                  if (self && changed)
                                      Q_EMIT previewOutdated();
                              });
}

void WorkPadPane::edit()
{
    const int id = currentId();
    // 0 means there is no current row to edit.
    if (!id)
        return;
    QPointer<WorkPadPane> self(this);
    ItemCommands::EditItem(window(), m_store, ItemTable::WorkPad, id, m_windows,
                           [this, self](bool changed) {
                               if (self && changed)
                                   Q_EMIT previewOutdated();
                           });
}

void WorkPadPane::deleteCurrent()
{
    const int id = currentId();
    if (!id)
        return;
    // The whole stored row is read before deleting so that the undo step can restore it. Its
    // RecordOrder is taken from the store's current ordering, so restoring puts it back in the
    // same place.
    std::optional<StoredItem> row = m_store.Item(ItemTable::WorkPad, id);
    if (!row)
        return;
    row->RecordOrder = m_store.RecordOrderOf(id);
    // The row now at the deleted row's place (or the last row) becomes current.
    selectId(m_store.DeleteWorkPadItem(id));
    // Without a LastChange the delete cannot be undone. The undo step restores the saved row, then
    // reselects it and refreshes the preview.
    if (m_lastChange) {
        m_lastChange->record(tr("Delete “%1”").arg(row->Title),
                             [this, self = QPointer<WorkPadPane>(this), saved = *row] {
                                 m_store.restoreItems(ItemTable::WorkPad, {saved});
                                 if (!self)
                                     return;
                                 selectId(saved.UniqueID);
                                 Q_EMIT previewOutdated();
                             });
    }
    Q_EMIT previewOutdated();
}

int WorkPadPane::positionAfterCurrent() const
{
    const QModelIndex index = m_list->currentIndex();
    // Gives the record order just after the current row. For example, a current row with
    // RecordOrder 3 gives 4. With no current row the result is -1, the end.
    return index.isValid() ? m_model->recordOrderAt(index.row()) + 1 : -1;
}

void WorkPadPane::paste()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    // The clipboard is converted here only to test whether it holds data; pasteMime converts it
    // again.
    if (!mime || !DropMime::FromMimeData(*mime).hasData()) {
        m_windows.showMessage(NoticeKind::Information,
                              tr("The clipboard holds nothing that can become an item."));
        return;
    }
    pasteMime(*mime);
}

void WorkPadPane::pasteMime(const QMimeData& mime)
{
    // A paste while disconnected is dropped without a message.
    if (!m_connected)
        return;
    const DropInputs inputs = DropMime::FromMimeData(mime);
    // The position is fixed before conversion, so every pasted item goes after the row that was
    // current when Paste was chosen.
    const int position = positionAfterCurrent();
    run([&] { addDropped(inputs, position); });
}

void WorkPadPane::newLink()
{
    // The dialog deletes itself when closed. When linkChosen fires, the link goes after the row
    // that is current at that moment.
    auto* dialog = new NewLinkDialog(window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &NewLinkDialog::linkChosen, this, [this](const NewItemValues& item) {
        run([&] {
            const int id = m_store.AddWorkPadItem(-1, positionAfterCurrent(), item);
            if (id > 0)
                selectId(id);
            Q_EMIT previewOutdated();
        });
    });
    dialog->open();
}

void WorkPadPane::clear()
{
    // Clearing records no undo step, unlike delete and move.
    m_store.ClearWorkPad();
    Q_EMIT previewOutdated();
}

void WorkPadPane::properties()
{
    const int id = currentId();
    // Properties need a current row that still exists in the store's WorkPad table.
    if (!id || !m_store.Item(ItemTable::WorkPad, id))
        return;
    // The dialog saves through the store, whose change signal refreshes the list.
    QPointer<WorkPadPane> self(this);
    m_windows.editItemProperties(window(), m_store, ItemTable::WorkPad, id,
                                 [this, self](bool accepted) {
                                     if (self && accepted)
                                         Q_EMIT previewOutdated();
                                 });
}

void WorkPadPane::publish()
{
    // The whole WorkPad is rendered into one title and HTML body, which the review window may
    // change before saving.
    const RenderedPost post = m_store.RenderWorkPad();
    QPointer<WorkPadPane> self(this);
    m_windows.editPublishContent(
        window(), post.Title, post.HTML,
        [this, self](bool saved, const QString& title, const QString& html) {
            // The draft is kept in the Library folder focused when the review ended; without
            // one nothing is stored.
            if (!self || !saved)
                return;
            // The Library's current row gives the target folder. Without a Library pane, or when
            // no folder is found (-1), the draft is discarded.
            const int folder =
                m_library ? m_library->TargetFolderOf(m_library->view()->currentIndex()) : -1;
            if (folder == -1)
                return;
            QString preview;
            QString shortTitle;
            // MakePreview fills both preview and shortTitle from the HTML. Only the preview is
            // stored; the title is the reviewed one.
            Html::MakePreview(html, preview, shortTitle);
            NewItemValues values;
            values.ItemType = ItemKind::HTML;
            values.Title = title;
            values.PreviewText = preview;
            values.HTMLContent = html;
            m_store.AddLibraryItem(folder, values);
        });
}

// ---- Drops ----------------------------------------------------------------------------------

void WorkPadPane::paneDragEnter(PaneView* pane, QDragEnterEvent* event)
{
    // A disconnected pane refuses every drag at entry.
    if (!m_connected) {
        event->ignore();
        return;
    }
    // InternalDragOf tells whether the drag started in the Library view or in this list, and which
    // id it carries.
    DragEnter(pane, event, InternalDragOf(event, m_library ? m_library->view() : nullptr, m_list));
}

void WorkPadPane::paneDragMove(PaneView*, QDragMoveEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = m_list->indexAt(pos);
    const InternalDrag drag =
        InternalDragOf(event, m_library ? m_library->view() : nullptr, m_list);
    if (drag.valid && drag.fromLibrary && m_library && m_library->isFolder(drag.id)) {
        // A Library folder is refused while dragging.
        event->ignore();
        return;
    }
    // Hovering moves the current row for Library and external drags, to show where the drop lands.
    // While one of the pane's own rows is dragged, the current row stays put.
    if (index.isValid() && (!drag.valid || drag.fromLibrary))
        m_list->setCurrentIndex(index.siblingAtColumn(WorkPadModel::TitleColumn));
    // Drags from the Library or this list always copy. External drags take copy or link as
    // CopyOrLink decides from the event.
    AcceptAs(event, drag.valid ? Qt::CopyAction : CopyOrLink(event));
}

void WorkPadPane::paneDrop(PaneView*, QDropEvent* event)
{
    const InternalDrag drag =
        InternalDragOf(event, m_library ? m_library->view() : nullptr, m_list);
    // Anything that comes neither from the Library nor from this list goes to dropExternal.
    if (!drag.valid) {
        dropExternal(event);
        return;
    }
    const QModelIndex index = m_list->indexAt(event->position().toPoint());
    if (drag.fromLibrary) {
        if (m_library && m_library->isFolder(drag.id)) {
            event->ignore();
            return;
        }
        if (index.isValid())
            m_list->setCurrentIndex(index.siblingAtColumn(WorkPadModel::TitleColumn));
    }
    // The event is accepted before the store work runs, so an error thrown by that work is
    // reported through run.
    AcceptAs(event, Qt::CopyAction);
    run([&] {
        if (drag.fromLibrary) {
            // Onto a row the copy follows it; below the last row it goes to the end.
            const int position = index.isValid() ? m_model->recordOrderAt(index.row()) + 1 : -1;
            const int id = m_store.CopyToWorkPad(ItemTable::Library, drag.id, position);
            if (id > 0)
                selectId(id);
        } else {
            // A move takes the target row's own record order, so the dragged row lands at that
            // row's place. For example, a drop on the row with order 2 moves the item to 2. Below
            // the last row, -1 moves it to the end.
            const int position = index.isValid() ? m_model->recordOrderAt(index.row()) : -1;
            // The old order is read before the move. An undo step is recorded only when the order
            // really changed, and that step moves the item back to it.
            const int before = m_store.RecordOrderOf(drag.id);
            m_store.MoveWorkPadItem(drag.id, position);
            selectId(drag.id);
            if (m_lastChange && before != m_store.RecordOrderOf(drag.id)) {
                // The title is read after the move, by looking the row up again by id, because the
                // row index has changed.
                const QString title =
                    m_model
                        ->data(m_model->index(m_model->rowOfId(drag.id), WorkPadModel::TitleColumn))
                        .toString();
                m_lastChange->record(
                    tr("Move “%1”").arg(title),
                    [this, self = QPointer<WorkPadPane>(this), id = drag.id, before] {
                        m_store.MoveWorkPadItem(id, before);
                        if (!self)
                            return;
                        selectId(id);
                        Q_EMIT previewOutdated();
                    });
            }
        }
        Q_EMIT previewOutdated();
    });
}

void WorkPadPane::dropExternal(QDropEvent* event)
{
    const QModelIndex index = m_list->indexAt(event->position().toPoint());
    const DropInputs inputs = DropMime::FromMimeData(*event->mimeData());
    AcceptAs(event, CopyOrLink(event));
    // An external drop onto a row goes after that row and makes it current. Anywhere else the
    // items go to the end.
    int position = -1;
    if (index.isValid()) {
        m_list->setCurrentIndex(index.siblingAtColumn(WorkPadModel::TitleColumn));
        position = m_model->recordOrderAt(index.row()) + 1;
    }
    run([&] { addDropped(inputs, position); });
}

void WorkPadPane::addDropped(const DropInputs& inputs, int position)
{
    // Conversion may give several items and notices. The notices are shown once, after every item
    // has been added.
    const DropConversion::DropResult dropped =
        DropConversion::ConvertDropItems(inputs, PaneDrops::DropOptionsOf(m_store));
    // Several files follow each other in the order they were dropped.
    for (const NewItemValues& item : dropped.Items) {
        const int id = m_store.AddWorkPadItem(-1, position, item);
        if (id > 0) {
            selectId(id);
            // With a fixed position each later item goes right after the one before. For example,
            // position 4 gives 4, 5, 6. With -1 each item is appended, which keeps the same order.
            if (position >= 0)
                ++position;
        }
    }
    PaneDrops::ShowNotices(m_windows, dropped.Notices);
    Q_EMIT previewOutdated();
}
