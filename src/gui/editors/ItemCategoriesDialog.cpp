/*
 * Shows the store's categories as a tick list, with a field and buttons that add or delete
 * categories in the store at once. The text given by setCategoriesText stays in m_value until the
 * user toggles a tick. refill rebuilds the list from the store and tickFromValue re-applies
 * m_value, so adding or deleting keeps the ticks. onItemChanged turns the ticks back into m_value,
 * and done copies that into m_categoriesText only on OK. m_filling marks tick changes made by code
 * so they are not taken as user edits.
 */
#include "ItemCategoriesDialog.h"

#include "ContentStore.h"
#include "ItemCategoryText.h"
#include "Messages.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace ItemCategoryText;

ItemCategoriesDialog::ItemCategoriesDialog(ContentStore& store, QWidget* parent)
    : BaseDialog(parent), m_store(store)
{
    setObjectName(QStringLiteral("dlg_ItemCategories"));
    setWindowTitle(tr("Item Categories"));
    resize(300, 360);

    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(8, 8, 8, 4);
    m_list = new QListWidget(clientArea());
    m_list->setObjectName(QStringLiteral("cxclb_Categories"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_list, 1);

    auto* row = new QHBoxLayout();
    m_newName = new QLineEdit(clientArea());
    m_newName->setObjectName(QStringLiteral("cxte_NewCategory"));
    m_newName->setPlaceholderText(tr("New Category"));
    m_add = new QPushButton(tr("Add"), clientArea());
    m_add->setObjectName(QStringLiteral("cxbtn_Add"));
    m_delete = new QPushButton(tr("Delete"), clientArea());
    m_delete->setObjectName(QStringLiteral("cxbtn_DeleteCategory"));
    row->addWidget(m_newName, 1);
    row->addWidget(m_add);
    row->addWidget(m_delete);
    layout->addLayout(row);

    connect(m_add, &QPushButton::clicked, this, &ItemCategoriesDialog::addCategory);
    connect(m_delete, &QPushButton::clicked, this, &ItemCategoriesDialog::deleteCategory);
    connect(m_list, &QListWidget::itemChanged, this, &ItemCategoriesDialog::onItemChanged);
    fillHints();
}

void ItemCategoriesDialog::setCategoriesText(const QString& text)
{
    m_categoriesText = text;
    m_value = text;
    // Before the first showing the list is still empty; showEvent fills and ticks it.
    if (m_shown)
        tickFromValue();
}

void ItemCategoriesDialog::showEvent(QShowEvent* event)
{
    BaseDialog::showEvent(event);
    // Spontaneous show events and any show after the first leave m_value alone, so ticks made so
    // far are not reset.
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    // The value is the given text until a tick changes, so refilling cannot lose names that are
    // no longer in the table.
    m_value = m_categoriesText;
    refill();
}

void ItemCategoriesDialog::refill()
{
    // The current row's text is kept so the same title can be selected again after the list is
    // cleared.
    const QString selected = m_list->currentItem() ? m_list->currentItem()->text() : QString();
    // Without m_filling, each new unchecked item would reach onItemChanged and overwrite m_value.
    m_filling = true;
    m_list->clear();
    for (const QString& title : SortedCategoryTitles(m_store)) {
        auto* item = new QListWidgetItem(title, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        if (!selected.isEmpty() && title == selected)
            m_list->setCurrentItem(item);
    }
    m_filling = false;
    tickFromValue();
}

void ItemCategoriesDialog::tickFromValue()
{
    QStringList captions;
    for (int i = 0; i < m_list->count(); ++i)
        captions << m_list->item(i)->text();
    // One flag per caption in list order, so index i belongs to item i.
    const QList<bool> ticks = TicksFromCategoriesText(captions, m_value);
    m_filling = true;
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(ticks.at(i) ? Qt::Checked : Qt::Unchecked);
    m_filling = false;
}

void ItemCategoriesDialog::onItemChanged(QListWidgetItem*)
{
    if (m_filling)
        return;
    QStringList ticked;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            ticked << m_list->item(i)->text();
    // From the first user tick on, the value holds only ticked list entries; names from the given
    // text that are not in the list drop out.
    m_value = CategoriesTextFromTicked(ticked);
}

void ItemCategoriesDialog::addCategory()
{
    const QString cleaned = CleanCategoryName(m_newName->text());
    if (cleaned.isEmpty()) {
        Messages::MessageError(this, tr("Please enter a Name for the new Category."));
        return;
    }
    // Compared as it will be stored, so a long name cannot slip in as a duplicate of a
    // shorter one once it is cut.
    const QString name = StoredCategoryName(cleaned);
    const QStringList existing = m_store.ItemCategories();
    for (const QString& title : existing) {
        // Compared ignoring case, so "news" is refused when "News" exists.
        if (title.compare(name, Qt::CaseInsensitive) == 0) {
            Messages::MessageError(this, tr("Please select a unique Category Name."));
            return;
        }
    }
    // Written to the store at once, so the new category stays even if the dialog is cancelled.
    m_store.AddItemCategory(name);
    m_newName->clear();
    refill();
}

void ItemCategoriesDialog::deleteCategory()
{
    QListWidgetItem* item = m_list->currentItem();
    if (!item || item->text().isEmpty())
        return;
    // m_value is not changed here; refill ticks the remaining entries from it.
    m_store.DeleteItemCategory(item->text());
    refill();
}

void ItemCategoriesDialog::done(int result)
{
    if (result == QDialog::Accepted)
        m_categoriesText = m_value.isNull() ? QString() : m_value;
    BaseDialog::done(result);
}
