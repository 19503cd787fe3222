/*
 * Lists the publishers in the blog manager's publishers table in a one-column grid and creates,
 * edits and deletes them through the publisher wizard. Each row's item holds its publisher's
 * UniqueID in Qt::UserRole. focusedPublisherID reads that ID, and refill uses it to restore the
 * focus after each change. Moving the grid's current row also sets the store's current publisher.
 * Every action stops without a message when publishersTable returns null.
 */
#include "Tfrm_PublishDestinations.h"

#include "TMRTBlogManager.h"
#include "TMarletStore.h"
#include "Tfrm_MRTPublisherWizard.h"
#include "ufunc_MRTMessages.h"
#include "ufunc_MRTPublishingGui.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

Tfrm_PublishDestinations::Tfrm_PublishDestinations(TMRTBlogManager& blog, QWidget* parent)
    : Tfrm_MRT_X_BaseNewDeleteDialog(parent), m_blog(blog)
{
    setObjectName(QStringLiteral("frm_PublishDestinations"));
    setWindowTitle(tr("Publishers"));

    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(8, 8, 8, 4);
    auto* intro = new QLabel(
        tr("This is where you configure the destinations you want to publish to."), clientArea());
    intro->setWordWrap(true);
    layout->addWidget(intro);

    m_model = new QStandardItemModel(0, 1, this);
    m_model->setObjectName(QStringLiteral("tbl_Publishers"));
    m_model->setHorizontalHeaderLabels({tr("Publishers")});
    m_grid = new QTableView(clientArea());
    m_grid->setObjectName(QStringLiteral("cxGrid_Publishers"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setShowGrid(false);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grid, 1);

    cxbtn_New()->setText(tr("New"));
    cxbtn_Delete()->setText(tr("Delete"));
    m_btnEdit = new QPushButton(tr("Edit"), bottomPanel());
    m_btnEdit->setObjectName(QStringLiteral("cxbtn_Edit"));
    m_btnEdit->setFixedSize(75, 25);
    // The Edit button is placed at fixed coordinates in the bottom panel, not by a layout.
    m_btnEdit->move(176, 5);
    // This dialog has no Cancel, so both the button and its action are hidden.
    cxbtn_Cancel()->hide();
    act_Cancel()->setVisible(false);

    connect(cxbtn_New(), &QPushButton::clicked, this, &Tfrm_PublishDestinations::NewPublisher);
    connect(cxbtn_Delete(), &QPushButton::clicked, this,
            &Tfrm_PublishDestinations::DeletePublisher);
    connect(m_btnEdit, &QPushButton::clicked, this, &Tfrm_PublishDestinations::EditPublisher);
    // Only a double-click on a row edits; the header and empty space give no valid index.
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            EditPublisher();
    });

    // The table's current row follows the grid's focus.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        // When the focus moves onto no row (ID -1), the store's current publisher is left
        // unchanged.
        if (TMarletStore* store = m_blog.publishersTable(); store && focusedPublisherID() >= 0)
            store->SetCurrentPublisherID(focusedPublisherID());
    });

    resize(357, 388);
    // -1 matches no publisher, so the first row gets the focus.
    refill(-1);
}

Tfrm_PublishDestinations::~Tfrm_PublishDestinations() = default;

void Tfrm_PublishDestinations::refill(int focusID)
{
    TMarletStore* store = m_blog.publishersTable();
    m_model->removeRows(0, m_model->rowCount());
    if (!store)
        return;
    const QList<TPublisherRecord> rows = store->Publishers();
    // The focus starts on the first row, and a row whose UniqueID equals focusID takes it over.
    // For example, refill(7) focuses publisher 7's row, while an empty table leaves no focus.
    int focusRow = rows.isEmpty() ? -1 : 0;
    for (const TPublisherRecord& row : rows) {
        auto* item = new QStandardItem(row.DisplayName);
        item->setData(row.UniqueID, Qt::UserRole);
        m_model->appendRow(item);
        if (row.UniqueID == focusID)
            focusRow = m_model->rowCount() - 1;
    }
    if (focusRow >= 0) {
        m_grid->setCurrentIndex(m_model->index(focusRow, 0));
        m_grid->selectRow(focusRow);
    }
}

int Tfrm_PublishDestinations::focusedPublisherID() const
{
    const QModelIndex index = m_grid->currentIndex();
    if (!index.isValid())
        return -1;
    // There is no proxy here, so the view's row is also the model's row.
    return m_model->item(index.row(), 0)->data(Qt::UserRole).toInt();
}

void Tfrm_PublishDestinations::focusPublisher(int uniqueID)
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->item(row, 0)->data(Qt::UserRole).toInt() == uniqueID) {
            m_grid->setCurrentIndex(m_model->index(row, 0));
            m_grid->selectRow(row);
            return;
        }
    }
}

bool Tfrm_PublishDestinations::runWizard(TPublisherRecord& values)
{
    Tfrm_MRTPublisherWizard wizard(m_blog, this);
    wizard.setValues(values);
    // Lets a listener reach the wizard before it runs modally; the pointer is valid only until
    // this function returns.
    Q_EMIT wizardCreated(&wizard);
    if (wizard.exec() != QDialog::Accepted)
        return false;
    // values is overwritten only when the wizard is accepted.
    values = wizard.values();
    return true;
}

void Tfrm_PublishDestinations::NewPublisher()
{
    TMarletStore* store = m_blog.publishersTable();
    if (!store)
        return;
    // A new row starts from the table's defaults, but the wizard shows a new publisher with no
    // name and no port.
    TPublisherRecord row;
    row.DisplayName.clear();
    row.Port = 0;
    if (!runWizard(row))
        return;
    // If the insert fails, newID stays -1, so refill focuses the first row.
    int newID = -1;
    try {
        newID = store->InsertPublisher(row);
    } catch (const std::exception& error) {
        // The row is not kept; say why instead of dropping the user's settings unnoticed.
        ufunc_MRTPublishingGui::ShowErrorBox(this, error);
    }
    refill(newID);
}

void Tfrm_PublishDestinations::EditPublisher()
{
    TMarletStore* store = m_blog.publishersTable();
    if (!store)
        return;
    const int id = focusedPublisherID();
    std::optional<TPublisherRecord> row;
    if (id >= 0)
        row = store->Publisher(id);
    if (!row) {
        // Editing an empty list makes a new publisher.
        NewPublisher();
        return;
    }
    if (!runWizard(*row))
        return;
    try {
        store->UpdatePublisher(*row);
    } catch (const std::exception& error) {
        ufunc_MRTPublishingGui::ShowErrorBox(this, error);
    }
    // The edited publisher is focused again whether or not the update succeeded.
    refill(id);
}

void Tfrm_PublishDestinations::DeletePublisher()
{
    TMarletStore* store = m_blog.publishersTable();
    const int id = focusedPublisherID();
    if (!store || id < 0)
        return;
    if (ufunc_MRTMessages::MessageConfirm(this, tr("Confirm deletion of Publisher.")) !=
        QMessageBox::Yes)
        return;
    // The row is read before the delete so that the focus can return to the same position. For
    // example, deleting row 2 of 4 focuses the new row 2, and deleting the last row focuses the
    // row before it.
    const int row = m_grid->currentIndex().row();
    try {
        store->DeletePublisher(id);
    } catch (const std::exception& error) {
        ufunc_MRTPublishingGui::ShowErrorBox(this, error);
    }
    refill(-1);
    const int next = std::min(row, m_model->rowCount() - 1);
    if (next >= 0) {
        m_grid->setCurrentIndex(m_model->index(next, 0));
        m_grid->selectRow(next);
    }
}
