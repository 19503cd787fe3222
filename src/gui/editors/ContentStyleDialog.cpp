/*
 * Edits the store's content styles in place. A one-column list of styles sits on the left; a grid
 * with one editor per template field and a read-only help memo sit on the right. kFields ties each
 * field's name and caption to a ContentStyle member pointer, and the grid, setField and showStyle
 * all reach the fields through it. m_style holds the loaded style and m_editing marks unsaved
 * edits. postIfEditing writes them to the store whenever the row changes, a style is added, or the
 * dialog closes. m_moving makes row-change handling stop while the list is rebuilt, and m_loading
 * keeps showStyle's own editor updates from counting as edits.
 */
#include "ContentStyleDialog.h"

#include "ContentStore.h"
#include "Gui.h"
#include "MarletError.h"
#include "MemoPopupEdit.h"
#include "Messages.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>

#include <utility>

namespace {

constexpr int kDisplayNameLength = 30;
constexpr int kRowHeaderWidth = 148;

// Links a field's key, its untranslated caption (translated with tr where it is used) and the
// ContentStyle member it reads and writes.
struct StyleField
{
    const char* name;
    const char* caption;
    QString ContentStyle::*member;
};

// Row order of the property list.
const StyleField kFields[] = {
    {"DisplayName", QT_TRANSLATE_NOOP("ContentStyleDialog", "DisplayName"),
     &ContentStyle::DisplayName},
    {"HTMLHeader", QT_TRANSLATE_NOOP("ContentStyleDialog", "Header"), &ContentStyle::HTMLHeader},
    {"HTMLFooter", QT_TRANSLATE_NOOP("ContentStyleDialog", "Footer"), &ContentStyle::HTMLFooter},
    {"HTMLItemSep", QT_TRANSLATE_NOOP("ContentStyleDialog", "Item Sep"),
     &ContentStyle::HTMLItemSep},
    {"HTMLItemTemplate", QT_TRANSLATE_NOOP("ContentStyleDialog", "Item Template"),
     &ContentStyle::HTMLItemTemplate},
    {"HTMLItemTplSrcURL", QT_TRANSLATE_NOOP("ContentStyleDialog", "Item Src URL"),
     &ContentStyle::HTMLItemTplSrcURL},
    {"HTMLItemTplItemURL", QT_TRANSLATE_NOOP("ContentStyleDialog", "Item Item URL"),
     &ContentStyle::HTMLItemTplItemURL},
    {"HTMLPrvFoot", QT_TRANSLATE_NOOP("ContentStyleDialog", "Preview Footer"),
     &ContentStyle::HTMLPrvFoot},
    {"HTMLPrvHead", QT_TRANSLATE_NOOP("ContentStyleDialog", "Preview Header"),
     &ContentStyle::HTMLPrvHead},
    {"HTMLPrvRow", QT_TRANSLATE_NOOP("ContentStyleDialog", "Preview Row"),
     &ContentStyle::HTMLPrvRow},
    {"HTMLPrvSourceURL", QT_TRANSLATE_NOOP("ContentStyleDialog", "Preview Source URL"),
     &ContentStyle::HTMLPrvSourceURL},
    {"HTMLPrvItemURL", QT_TRANSLATE_NOOP("ContentStyleDialog", "Preview Item URL"),
     &ContentStyle::HTMLPrvItemURL},
};

// Linear search over the twelve entries; an unknown name gives nullptr, which setField and
// PropertyCaption check for.
const StyleField* fieldByName(const QString& name)
{
    for (const StyleField& f : kFields)
        if (name == QLatin1String(f.name))
            return &f;
    return nullptr;
}

} // namespace

QStringList ContentStyleDialog::PropertyFieldNames()
{
    QStringList names;
    for (const StyleField& f : kFields)
        names << QLatin1String(f.name);
    return names;
}

QString ContentStyleDialog::PropertyCaption(const QString& fieldName)
{
    const StyleField* f = fieldByName(fieldName);
    // The captions are marked with QT_TRANSLATE_NOOP in the ContentStyleDialog context, so tr here
    // finds their translations.
    return f ? tr(f->caption) : QString();
}

// The constructor joins these lines with newlines into the help memo; QString() entries become
// blank lines, and QStringLiteral entries are never translated.
QStringList ContentStyleDialog::HelpLines()
{
    // The help memo's lines as the style editor has always shown them, one entry per line.
    return {
        tr("Header goes before the List - "),
        tr("simple "),
        tr("HTML "),
        tr("Footer is After the List - simple "),
        tr("HTML "),
        tr("ItemSep is what is used between "),
        tr("each item. - simple HTML"),
        tr("ItemTempalte is repeated once for "),
        tr("each item - HTML Tempalte"),
        tr("ItemTplSrcURL Is only called IF "),
        tr("the "),
        tr("item has a SourceURL. - HTML "),
        tr("Template"),
        QString(),
        tr("The last 2 items are expacting a "),
        tr("HTML Template.  This is standard "),
        tr("HTML that handles certain tags..."),
        QString(),
        tr("To insert a database field, use this "),
        tr("notation <#FieldName>"),
        QString(),
        QStringLiteral("ie: <A HREF=\"<#SourceUrl>\""),
        QStringLiteral("><#Title></A>"),
        QString(),
        tr("Available fieldnames are..."),
        QString(),
        QStringLiteral("UniqueID"),
        tr("LibraryID - Library item this came "),
        tr("from."),
        tr("RecordOrder - Order in the list"),
        QStringLiteral("FileType "),
        QStringLiteral("Title"),
        QStringLiteral("SourceURL"),
        QStringLiteral("ItemURL"),
        QStringLiteral("CreationDate"),
        QStringLiteral("ModifiedDate"),
        QStringLiteral("HTMLContent"),
        QStringLiteral("PreviewText"),
        QStringLiteral("Categories"),
        QStringLiteral("Keywords"),
        QStringLiteral("Comments"),
        tr("Thumbnail - Not currently used"),
    };
}

ContentStyleDialog::ContentStyleDialog(ContentStore& store, QWidget* parent)
    : NewDeleteDialog(parent), m_store(store)
{
    setObjectName(QStringLiteral("frm_ContentStyle"));
    setWindowTitle(tr("Content Style"));
    resize(860, 460);
    // The editor writes as it goes; there is nothing to cancel.
    cxbtn_Cancel()->hide();

    auto* layout = new QHBoxLayout(clientArea());
    layout->setContentsMargins(6, 6, 6, 0);

    // Children cannot collapse, so neither side can be dragged to zero width.
    m_splitter = new QSplitter(Qt::Horizontal, clientArea());
    m_splitter->setObjectName(QStringLiteral("cxSplitter1"));
    m_splitter->setChildrenCollapsible(false);

    // One column only; each row's Qt::UserRole holds the style's UniqueID, which is the key used
    // to find rows again after saves and deletions.
    m_model = new QStandardItemModel(0, 1, this);
    m_model->setHorizontalHeaderLabels({tr("Styles")});
    m_list = new QTableView(m_splitter);
    m_list->setObjectName(QStringLiteral("cxGrid1"));
    m_list->setModel(m_model);
    // Names are edited in the property grid and not in the list.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setShowGrid(false);
    m_list->setSortingEnabled(false);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->horizontalHeader()->setSectionsClickable(false);
    m_list->setWordWrap(false);
    m_splitter->addWidget(m_list);

    auto* right = new QWidget(m_splitter);
    auto* rightLayout = new QHBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    // Creates m_properties, m_displayName and m_memos; this has to happen before the scroll area
    // takes m_properties and before fillList calls showStyle.
    buildPropertyList();
    auto* scroll = new QScrollArea(right);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_properties);
    rightLayout->addWidget(scroll, 3);

    m_help = new QPlainTextEdit(right);
    m_help->setObjectName(QStringLiteral("cxMemo_Help"));
    m_help->setPlainText(HelpLines().join(QLatin1Char('\n')));
    m_help->setReadOnly(true);
    m_help->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_help->setLineWrapMode(QPlainTextEdit::NoWrap);
    rightLayout->addWidget(m_help, 2);
    m_splitter->addWidget(right);
    // When the window is resized, the property side takes four times the list's share; setSizes
    // sets the starting widths.
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 4);
    m_splitter->setSizes({170, 660});
    layout->addWidget(m_splitter);

    connect(cxbtn_New(), &QPushButton::clicked, this, &ContentStyleDialog::bbNewClick);
    connect(cxbtn_Delete(), &QPushButton::clicked, this, &ContentStyleDialog::bbDeleteClick);
    // Both keyboard moves and clicks arrive through this signal, so onCurrentRowChanged can write
    // pending edits before leaving the row.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { onCurrentRowChanged(current.row()); });

    // Opens on the store's current style, or on row 0 when that ID is not in the list.
    fillList(m_store.CurrentStyleID());
    fillHints();
}

void ContentStyleDialog::buildPropertyList()
{
    m_properties = new QWidget();
    m_properties->setObjectName(QStringLiteral("cxDBVerticalGrid1"));
    auto* grid = new QGridLayout(m_properties);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    int row = 0;
    for (const StyleField& f : kFields) {
        const QString name = QLatin1String(f.name);
        auto* header = new QLabel(tr(f.caption), m_properties);
        header->setObjectName(QStringLiteral("lbl_") + name);
        header->setFixedWidth(kRowHeaderWidth);
        grid->addWidget(header, row, 0);
        // DisplayName gets a one-line editor limited to kDisplayNameLength characters; every other
        // field gets a MemoPopupEdit.
        if (name == QLatin1String("DisplayName")) {
            m_displayName = new QLineEdit(m_properties);
            m_displayName->setObjectName(QStringLiteral("cxvg_DisplayName"));
            m_displayName->setMaxLength(kDisplayNameLength);
            // QLineEdit emits textEdited only for user edits, so showStyle's setText does not mark
            // the style as changed.
            connect(m_displayName, &QLineEdit::textEdited, this,
                    [this](const QString& text) { setField(QStringLiteral("DisplayName"), text); });
            grid->addWidget(m_displayName, row, 1);
        } else {
            auto* memo = new MemoPopupEdit(m_properties);
            memo->setObjectName(QStringLiteral("cxvg_") + name);
            connect(memo, &MemoPopupEdit::textEdited, this,
                    [this, name](const QString& text) { setField(name, text); });
            grid->addWidget(memo, row, 1);
            // The name and editor pairs are kept in kFields order; showStyle fills the memos from
            // this list.
            m_memos.append({name, memo});
        }
        ++row;
    }
    // A spare stretch row keeps the field rows packed at the top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
}

MemoPopupEdit* ContentStyleDialog::memoEdit(const QString& fieldName) const
{
    for (const auto& [name, memo] : m_memos)
        if (name == fieldName)
            return memo;
    return nullptr;
}

// Rebuilds the list from the store and selects the row with focusID, falling back to row 0; an
// empty store leaves a blank, disabled grid through loadStyle(0).
void ContentStyleDialog::fillList(int focusID)
{
    // Removing and appending rows can move the current index; m_moving makes onCurrentRowChanged
    // ignore those moves.
    m_moving = true;
    m_model->removeRows(0, m_model->rowCount());
    int focus = 0;
    const QList<ContentStyle> styles = m_store.Styles();
    for (int i = 0; i < styles.size(); ++i) {
        auto* item = new QStandardItem(styles.at(i).DisplayName);
        item->setData(styles.at(i).UniqueID, Qt::UserRole);
        m_model->appendRow(item);
        if (styles.at(i).UniqueID == focusID)
            focus = i;
    }
    m_moving = false;
    if (m_model->rowCount() > 0)
        focusRow(focus);
    else
        loadStyle(0);
}

int ContentStyleDialog::focusedRow() const
{
    return m_list->currentIndex().isValid() ? m_list->currentIndex().row() : -1;
}

void ContentStyleDialog::focusRow(int row)
{
    const QModelIndex index = m_model->index(row, 0);
    if (!index.isValid())
        return;
    // When the row changes, setCurrentIndex emits currentRowChanged, and onCurrentRowChanged loads
    // the style.
    m_list->setCurrentIndex(index);
    m_list->scrollTo(index);
    // Moving to the row that is already current fires no change; load it all the same.
    if (m_style.UniqueID != index.data(Qt::UserRole).toInt())
        onCurrentRowChanged(row);
}

void ContentStyleDialog::onCurrentRowChanged(int row)
{
    if (m_moving)
        return;
    const QModelIndex index = m_model->index(row, 0);
    // An invalid row maps to ID 0, which loads the blank, disabled grid.
    const int id = index.isValid() ? index.data(Qt::UserRole).toInt() : 0;
    // Selecting the loaded style again does nothing, while ID 0 is always reloaded.
    if (id == m_style.UniqueID && id != 0)
        return;
    // Leaving a row writes it, as moving a table cursor posts the row it leaves.
    if (!postIfEditing()) {
        // When the write fails, the list goes back to the row still being edited, guarded so that
        // this move is not handled again; the edits stay in m_style.
        m_moving = true;
        for (int i = 0; i < m_model->rowCount(); ++i)
            if (m_model->item(i)->data(Qt::UserRole).toInt() == m_style.UniqueID)
                m_list->setCurrentIndex(m_model->index(i, 0));
        m_moving = false;
        return;
    }
    loadStyle(id);
}

void ContentStyleDialog::loadStyle(int uniqueID)
{
    // m_style is reset first, so an ID the store no longer has leaves ID 0 and a disabled grid.
    m_style = ContentStyle();
    m_editing = false;
    if (uniqueID != 0) {
        if (const std::optional<ContentStyle> style = m_store.Style(uniqueID)) {
            m_style = *style;
            // The store's current style changes only when the style is found, so the constructor's
            // fillList opens on it next time.
            m_store.SetCurrentStyleID(uniqueID);
        }
    }
    showStyle();
}

void ContentStyleDialog::showStyle()
{
    // The guard makes setField ignore the editor updates below.
    m_loading = true;
    const bool hasStyle = m_style.UniqueID != 0;
    m_properties->setEnabled(hasStyle);
    m_displayName->setText(m_style.DisplayName);
    for (const auto& [name, memo] : std::as_const(m_memos))
        memo->setText(m_style.*(fieldByName(name)->member));
    m_loading = false;
}

void ContentStyleDialog::setField(const QString& fieldName, const QString& value)
{
    // Ignores updates caused by showStyle and any edit while no style is loaded.
    if (m_loading || m_style.UniqueID == 0)
        return;
    const StyleField* f = fieldByName(fieldName);
    if (!f)
        return;
    // An emptied template is stored as NULL, as a never-filled one is.
    m_style.*(f->member) = value.isEmpty() ? QString() : value;
    // Only marks the style as changed; nothing reaches the store until postIfEditing runs.
    m_editing = true;
}

bool ContentStyleDialog::postIfEditing()
{
    // Returns true when there is nothing to write. It returns false only when the store rejected
    // the write, after showing the error, and m_editing then stays set.
    if (!m_editing || m_style.UniqueID == 0)
        return true;
    try {
        m_store.UpdateStyle(m_style);
    } catch (const MarletError& e) {
        Messages::MessageError(this, e.message());
        return false;
    }
    m_editing = false;
    // The list shows the saved name once the row is written; a style renamed to "Blog" shows that
    // name after the user leaves it.
    for (int i = 0; i < m_model->rowCount(); ++i) {
        QStandardItem* item = m_model->item(i);
        if (item->data(Qt::UserRole).toInt() == m_style.UniqueID)
            item->setText(m_style.DisplayName);
    }
    return true;
}

void ContentStyleDialog::bbNewClick()
{
    // Pending edits are written first; if that fails, no style is added.
    if (!postIfEditing())
        return;
    ContentStyle added;
    try {
        added = m_store.AddStyle();
    } catch (const MarletError& e) {
        Messages::MessageError(this, e.message());
        return;
    }
    auto* item = new QStandardItem(added.DisplayName);
    item->setData(added.UniqueID, Qt::UserRole);
    // The guard stops the append from loading anything before focusRow selects the new row.
    m_moving = true;
    m_model->appendRow(item);
    m_moving = false;
    // The previous style is already written, so selecting the new last row just loads the new
    // style.
    focusRow(m_model->rowCount() - 1);
    // The user types the new style's name next.
    m_displayName->setFocus();
    m_displayName->selectAll();
}

void ContentStyleDialog::bbDeleteClick()
{
    const int row = focusedRow();
    if (row < 0)
        return;
    // Deletes the focused row's style directly from the store.
    const int id = m_model->item(row)->data(Qt::UserRole).toInt();
    try {
        m_store.DeleteStyle(id);
    } catch (const MarletError& e) {
        Messages::MessageError(this, e.message());
        return;
    }
    // A pending edit of the deleted row goes with it.
    m_editing = false;
    // m_style is cleared before the row goes, so focusRow sees an ID mismatch and loads the newly
    // focused style even when the current index did not change.
    m_style = ContentStyle();
    m_moving = true;
    m_model->removeRow(row);
    m_moving = false;
    if (m_model->rowCount() == 0) {
        loadStyle(0);
        return;
    }
    // The next row takes the deleted one's place; removing row 3 of 4 rows focuses row 2, the new
    // last row.
    focusRow(qMin(row, m_model->rowCount() - 1));
}

// OK, Escape and closing the window all pass through done, so edits are written; a failed write
// keeps the dialog open.
void ContentStyleDialog::done(int result)
{
    // Whatever closes the window keeps the edits.
    if (!postIfEditing())
        return;
    NewDeleteDialog::done(result);
}

ContentStyleDialog* ContentStyleDialog::EditStyles(ContentStore& store, QWidget* parent,
                                                   std::function<void(bool accepted)> done)
{
    auto* dialog = new ContentStyleDialog(store, parent);
    // Centred over the window that opened it (the screen without one), as the other dialogs.
    QRect area;
    if (parent)
        area = parent->window()->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        dialog->move(area.center() - dialog->rect().center());
    // Showing the dialog and reporting its result through done are left to Gui::OpenModal.
    Gui::OpenModal(dialog, std::move(done));
    return dialog;
}
