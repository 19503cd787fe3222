/*
 * Edits one stored item in a two-page dialog: the general fields and a preview text. The
 * constructor builds both pages, then loadControls copies the item into the widgets under
 * m_loading, so signals fired while loading do not count as edits. Each change handler writes
 * straight into the local copy m_item and calls markEditing. done saves m_item to the store only
 * when OK follows an edit. The category picker is filled from the store's sorted titles and ticked
 * from m_item.Categories. The "..." button opens ItemCategoriesDialog and refills the picker
 * afterwards.
 */
#include "ItemPropertiesDialog.h"

#include "CheckComboBox.h"
#include "ContentStore.h"
#include "Gui.h"
#include "ItemCategoriesDialog.h"
#include "ItemCategoryText.h"
#include "MarletError.h"
#include "Messages.h"
#include "TemplateRenderer.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

using namespace ItemCategoryText;

namespace {

// Column sizes of the item tables.
constexpr int kTitleLength = 50;
constexpr int kTextColumnLength = 256;

// The length limit comes from the table's column sizes, so typing cannot go past what the column
// holds.
QLineEdit* makeLineEdit(QWidget* parent, const QString& name, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    return edit;
}

QPlainTextEdit* makeMemo(QWidget* parent, const QString& name)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves to the next field instead of inserting a tab character.
    memo->setTabChangesFocus(true);
    return memo;
}

} // namespace

ItemPropertiesDialog::ItemPropertiesDialog(ContentStore& store, ItemTable table,
                                           const StoredItem& item, QWidget* parent)
    : BaseDialog(parent), m_store(store), m_table(table), m_item(item)
{
    setObjectName(QStringLiteral("dlg_ItemProperties"));

    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(8, 8, 8, 0);
    m_pages = new QTabWidget(clientArea());
    m_pages->setObjectName(QStringLiteral("cxPageControl1"));
    layout->addWidget(m_pages);

    auto* general = new QWidget(m_pages);
    general->setObjectName(QStringLiteral("cxTabGeneral"));
    buildGeneralPage(general);
    m_pages->addTab(general, tr("General"));

    auto* preview = new QWidget(m_pages);
    preview->setObjectName(QStringLiteral("cxTabPreview"));
    buildPreviewPage(preview);
    m_pages->addTab(preview, tr("Preview"));
    m_pages->setCurrentIndex(0);

    loadControls();
    fillHints();
}

void ItemPropertiesDialog::buildGeneralPage(QWidget* page)
{
    m_generalForm = new QFormLayout(page);
    m_generalForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    m_title = makeLineEdit(page, QStringLiteral("cxte_Title"), kTitleLength);
    m_itemURL = makeLineEdit(page, QStringLiteral("cxte_ItemURL"), kTextColumnLength);
    m_showAsAnchor = new QCheckBox(page);
    m_showAsAnchor->setObjectName(QStringLiteral("cxcb_ShowIMGAsAnchor"));
    m_sourceURL = makeLineEdit(page, QStringLiteral("cxte_SourceURL"), kTextColumnLength);
    m_comments = makeMemo(page, QStringLiteral("cxm_Comments"));

    auto* categoriesRow = new QWidget(page);
    auto* categoriesLayout = new QHBoxLayout(categoriesRow);
    categoriesLayout->setContentsMargins(0, 0, 0, 0);
    categoriesLayout->setSpacing(2);
    m_categories = new CheckComboBox(categoriesRow);
    m_categories->setObjectName(QStringLiteral("cxccb_Categories"));
    m_categories->setEmptyText(tr("None Selected"));
    m_editCategories = new QToolButton(categoriesRow);
    m_editCategories->setObjectName(QStringLiteral("cxbtn_EditCategories"));
    m_editCategories->setText(QStringLiteral("..."));
    categoriesLayout->addWidget(m_categories, 1);
    categoriesLayout->addWidget(m_editCategories);

    m_keyWords = makeLineEdit(page, QStringLiteral("cxte_KeyWords"), kTextColumnLength);
    m_created = new QLabel(page);
    m_created->setObjectName(QStringLiteral("lbl_CreationDate"));
    m_modified = new QLabel(page);
    m_modified->setObjectName(QStringLiteral("lbl_ModifiedDate"));

    m_generalForm->addRow(tr("Title"), m_title);
    m_generalForm->addRow(tr("Item URL"), m_itemURL);
    m_generalForm->addRow(tr("Link to the image (<A...)"), m_showAsAnchor);
    m_generalForm->addRow(tr("Source URL"), m_sourceURL);
    m_generalForm->addRow(tr("Comments"), m_comments);
    m_generalForm->addRow(tr("Categories"), categoriesRow);
    m_generalForm->addRow(tr("Keywords"), m_keyWords);
    m_generalForm->addRow(tr("Created"), m_created);
    m_generalForm->addRow(tr("Last Modified"), m_modified);

    // Ties a line edit to one QString member of m_item through a pointer to member. textEdited
    // fires only for user typing, not for setText in loadControls, so these handlers need no
    // m_loading check.
    const auto textField = [this](QLineEdit* edit, QString StoredItem::*field) {
        connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) {
            m_item.*field = text;
            markEditing();
        });
    };
    textField(m_title, &StoredItem::Title);
    textField(m_itemURL, &StoredItem::ItemURL);
    textField(m_sourceURL, &StoredItem::SourceURL);
    textField(m_keyWords, &StoredItem::KeyWords);
    // textChanged also fires on setPlainText, hence the m_loading check.
    connect(m_comments, &QPlainTextEdit::textChanged, this, [this] {
        if (m_loading)
            return;
        m_item.Comments = m_comments->toPlainText();
        markEditing();
    });
    connect(m_showAsAnchor, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading)
            return;
        m_item.ShowIMGAsAnchor = on ? 1 : 0;
        markEditing();
    });
    connect(m_categories, &CheckComboBox::tickToggled, this, [this] {
        // Rebuilt from every ticked caption; with none ticked the field becomes null.
        m_item.Categories = CategoriesTextFromTicked(m_categories->tickedCaptions());
        markEditing();
    });
    connect(m_editCategories, &QToolButton::clicked, this, &ItemPropertiesDialog::editCategories);
}

void ItemPropertiesDialog::buildPreviewPage(QWidget* page)
{
    auto* form = new QFormLayout(page);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_autoPreview = new QCheckBox(page);
    m_autoPreview->setObjectName(QStringLiteral("cxcb_AutoGeneratePreview"));
    m_previewText = makeMemo(page, QStringLiteral("cxm_PreviewText"));
    form->addRow(tr("Auto Refresh Preview"), m_autoPreview);
    form->addRow(tr("Preview"), m_previewText);

    connect(m_autoPreview, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading)
            return;
        m_item.AutoGeneratePreview = on ? 1 : 0;
        markEditing();
    });
    connect(m_previewText, &QPlainTextEdit::textChanged, this, [this] {
        if (m_loading)
            return;
        m_item.PreviewText = m_previewText->toPlainText();
        markEditing();
    });
}

void ItemPropertiesDialog::loadControls()
{
    // Set around the loading so that the toggled and textChanged handlers return early.
    m_loading = true;
    m_title->setText(m_item.Title);
    m_itemURL->setText(m_item.ItemURL);
    m_showAsAnchor->setChecked(m_item.ShowIMGAsAnchor == 1);
    m_sourceURL->setText(m_item.SourceURL);
    m_comments->setPlainText(m_item.Comments);
    m_keyWords->setText(m_item.KeyWords);
    m_created->setText(StoredFormats::formatDateTime(m_item.CreationDate));
    m_modified->setText(StoredFormats::formatDateTime(m_item.ModifiedDate));
    m_autoPreview->setChecked(m_item.AutoGeneratePreview == 1);
    m_previewText->setPlainText(m_item.PreviewText);
    m_loading = false;

    fillCategories();
    setWindowTitle(tr("Item Properties") + QStringLiteral(" - ") + ItemTypeName(m_item.ItemType));

    // The address row belongs to links and images; the image row only to images.
    const bool showURL =
        m_item.ItemType == ItemKind::Hyperlink || m_item.ItemType == ItemKind::ImageLink;
    m_generalForm->setRowVisible(m_itemURL, showURL);
    m_generalForm->setRowVisible(m_showAsAnchor, m_item.ItemType == ItemKind::ImageLink);
}

bool ItemPropertiesDialog::isItemURLRowShown() const
{
    return m_generalForm->isRowVisible(m_itemURL);
}

bool ItemPropertiesDialog::isShowIMGAsAnchorRowShown() const
{
    return m_generalForm->isRowVisible(m_showAsAnchor);
}

void ItemPropertiesDialog::fillCategories()
{
    const QStringList titles = SortedCategoryTitles(m_store);
    m_categories->setCaptions(titles);
    // Ticks line up with the picker's rows because the same title list was just given to
    // setCaptions.
    const QList<bool> ticks = TicksFromCategoriesText(titles, m_item.Categories);
    for (int i = 0; i < ticks.size(); ++i)
        m_categories->setTicked(i, ticks.at(i));
}

void ItemPropertiesDialog::editCategories()
{
    auto* dialog = new ItemCategoriesDialog(m_store, this);
    // The categories dialog deletes itself once closed, so the finished handler is its last use.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setCategoriesText(m_item.Categories.isNull() ? QString() : m_item.Categories);
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        if (result == QDialog::Accepted) {
            const QString text = dialog->CategoriesText();
            // An empty result is stored as null, matching CategoriesTextFromTicked.
            m_item.Categories = text.isEmpty() ? QString() : text;
            markEditing();
        }
        // Categories may have been added or deleted meanwhile.
        fillCategories();
    });
    // Shown with show() rather than exec(), so this method returns at once and the result arrives
    // through finished.
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
}

void ItemPropertiesDialog::markEditing()
{
    if (!m_loading)
        m_editing = true;
}

void ItemPropertiesDialog::done(int result)
{
    // Cancel never writes, and OK without an edit closes without touching the store.
    if (result == QDialog::Accepted && m_editing) {
        try {
            m_store.UpdateItem(m_table, m_item);
        } catch (const MarletError& e) {
            // Keep the dialog open with the typing intact so nothing is lost.
            Messages::MessageError(this, e.message());
            // Returning before BaseDialog::done keeps the dialog open, and m_editing stays true so
            // the next OK tries the save again.
            return;
        }
        m_editing = false;
    }
    BaseDialog::done(result);
}

ItemPropertiesDialog* ItemPropertiesDialog::EditItemProperties(ContentStore& store, ItemTable table,
                                                               int uniqueID, QWidget* parent,
                                                               std::function<void(bool)> done)
{
    const std::optional<StoredItem> item = store.Item(table, uniqueID);
    // When the ID is not in the table, no dialog is made and the done callback is never called.
    if (!item)
        return nullptr;
    auto* dialog = new ItemPropertiesDialog(store, table, *item, parent);
    Gui::OpenModal(dialog, std::move(done));
    return dialog;
}
