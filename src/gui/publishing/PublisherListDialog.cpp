/*
 * Shows the publishers table as a one-column grid and carries out New, Edit and Delete through the
 * publisher wizard or a yes/no question, neither of which blocks. Each row keeps its publisher's
 * UniqueID under Qt::UserRole, which lets focusedPublisherID and focusPublisher map between grid
 * rows and table rows. A change is written to the table as soon as the wizard or question closes;
 * refill then rebuilds the grid and focuses the row concerned. The callbacks hold the dialog
 * through a QPointer, so a dialog closed in the meantime is skipped. storeService keeps the kind
 * of service the wizard chose in a row beside the publisher.
 */
#include "PublisherListDialog.h"

#include "BlogClient.h"
#include "ContentStore.h"
#include "Gui.h"
#include "Messages.h"
#include "PublisherWizard.h"
#include "PublishingGui.h"

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace {

// A new publisher as the wizard shows it: no name and no port yet.
PublisherRecord newPublisherValues()
{
    // Whatever PublisherRecord gives by default for the name and port is cleared, so the wizard
    // opens with these fields empty.
    PublisherRecord values;
    values.DisplayName.clear();
    values.Port = 0;
    return values;
}

} // namespace

PublisherListDialog::PublisherListDialog(BlogClient& blog, QWidget* parent)
    : NewDeleteDialog(parent), m_blog(blog)
{
    setObjectName(QStringLiteral("frm_PublishDestinations"));
    setWindowTitle(tr("Publishers"));

    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(8, 8, 8, 4);
    auto* intro = new QLabel(
        tr("This is where you configure the destinations you want to publish to."), clientArea());
    intro->setWordWrap(true);
    layout->addWidget(intro);

    // One column only; the UniqueID rides along in each item's Qt::UserRole data rather than in a
    // column of its own.
    m_model = new QStandardItemModel(0, 1, this);
    m_model->setObjectName(QStringLiteral("tbl_Publishers"));
    m_model->setHorizontalHeaderLabels({tr("Publishers")});
    m_grid = new QTableView(clientArea());
    m_grid->setObjectName(QStringLiteral("cxGrid_Publishers"));
    m_grid->setModel(m_model);
    // Read-only and single-row selection, so the focused row is always the one that Edit and
    // Delete act on.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setShowGrid(false);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grid, 1);

    cxbtn_New()->setText(tr("New"));
    cxbtn_Delete()->setText(tr("Delete"));
    // The Edit button is placed at fixed coordinates in the bottom panel, beside the New and
    // Delete buttons of NewDeleteDialog.
    m_btnEdit = new QPushButton(tr("Edit"), bottomPanel());
    m_btnEdit->setObjectName(QStringLiteral("cxbtn_Edit"));
    m_btnEdit->setFixedSize(75, 25);
    m_btnEdit->move(176, 5);
    // Every change is already written when its wizard or question closes, so there is nothing to
    // cancel and both the button and its action are hidden.
    cxbtn_Cancel()->hide();
    act_Cancel()->setVisible(false);

    connect(cxbtn_New(), &QPushButton::clicked, this, [this] { NewPublisher(); });
    connect(cxbtn_Delete(), &QPushButton::clicked, this, [this] { DeletePublisher(); });
    connect(m_btnEdit, &QPushButton::clicked, this, [this] { EditPublisher(); });
    // Only a double-click on a row edits; the header and empty space give no valid index.
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            EditPublisher();
    });

    // The table's current row follows the grid's focus.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        // Skipped when there is no table or the list is empty (focusedPublisherID gives -1), so
        // the store's current publisher is never set to -1.
        if (ContentStore* store = m_blog.publishersTable(); store && focusedPublisherID() >= 0)
            store->SetCurrentPublisherID(focusedPublisherID());
    });

    resize(357, 388);
    // Focus ID -1 matches no row, so the first row gets focus.
    refill(-1);
}

PublisherListDialog::~PublisherListDialog() = default;

void PublisherListDialog::refill(int focusID)
{
    ContentStore* store = m_blog.publishersTable();
    // The rows are cleared before the store is checked, so a missing table leaves an empty list
    // rather than stale rows.
    m_model->removeRows(0, m_model->rowCount());
    if (!store)
        return;
    const QList<PublisherRecord> rows = store->Publishers();
    // The first row is the fallback focus. Example: rows with IDs 4, 7 and 9 and focusID 7 give
    // focusRow 1; focusID -1 or 12 gives row 0; an empty table gives -1 and no focus.
    int focusRow = rows.isEmpty() ? -1 : 0;
    for (const PublisherRecord& row : rows) {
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

int PublisherListDialog::focusedPublisherID() const
{
    // No current index (an empty list, or nothing focused yet) gives -1.
    const QModelIndex index = m_grid->currentIndex();
    if (!index.isValid())
        return -1;
    return m_model->item(index.row(), 0)->data(Qt::UserRole).toInt();
}

void PublisherListDialog::focusPublisher(int uniqueID)
{
    // A linear search over the rows; an ID that is not listed leaves the focus where it was.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->item(row, 0)->data(Qt::UserRole).toInt() == uniqueID) {
            m_grid->setCurrentIndex(m_model->index(row, 0));
            m_grid->selectRow(row);
            return;
        }
    }
}

void PublisherListDialog::runWizard(BlogClient& blog, QWidget* parent,
                                    const PublisherRecord& values,
                                    const std::function<void(QWidget*)>& announce,
                                    WizardDone finished)
{
    // The wizard is created without waiting; it is deleted later, after its finished handler has
    // run.
    auto* wizard = new PublisherWizard(blog, parent);
    wizard->setValues(values);
    // Only a stored publisher (UniqueID above 0) can have a service row to load. A lookup that
    // throws is reported, and the wizard still opens on the values alone.
    if (ContentStore* store = blog.publishersTable(); store && values.UniqueID > 0) {
        try {
            wizard->setService(store->PublisherServiceOf(values.UniqueID));
        } catch (const std::exception& error) {
            PublishingGui::ShowErrorBox(parent, error);
        }
    }
    // Runs before OpenModal shows the wizard, so whoever listens (the wizardCreated signal) can
    // reach it first.
    if (announce)
        announce(wizard);
    // finished is moved into the handler, and the values are read from the wizard only once it has
    // closed.
    Gui::OpenModal(wizard, [wizard, finished = std::move(finished)](bool accepted) {
        // Runs from the wizard's finished signal; the wizard is deleted later.
        if (finished)
            finished(accepted, wizard->values(), wizard->serviceRecord());
    });
}

namespace {

// Stores the kind of service beside the row; an XML-RPC publisher that never had another kind
// keeps having no such row, as older versions wrote it.
void storeService(ContentStore& store, int id, PublisherService service)
{
    // The record's PublisherID always becomes the table's ID, whatever the wizard put there.
    service.PublisherID = id;
    // A plain XML-RPC service without an existing row writes nothing. If a row exists it is
    // overwritten, so a publisher moved back to XML-RPC still has its row updated.
    if (service.Kind == serviceKindName(ServiceKind::XmlRpc) && !store.PublisherServiceOf(id))
        return;
    store.SetPublisherService(service);
}

// Inserts a publisher made by the wizard; -1 (and the error shown) when the table refused it.
int insertPublisher(ContentStore& store, const PublisherRecord& values,
                    const PublisherService& service, QWidget* parent)
{
    try {
        // The insert comes first because the service row needs the new UniqueID.
        const int id = store.InsertPublisher(values);
        storeService(store, id, service);
        return id;
    } catch (const std::exception& error) {
        // The row is not kept; say why instead of dropping the user's settings unnoticed.
        PublishingGui::ShowErrorBox(parent, error);
        return -1;
    }
}

} // namespace

void PublisherListDialog::NewPublisherWizard(BlogClient& blog, QWidget* parent, ChangedHandler done)
{
    // QPointer so that the error box gets no dangling parent when the caller's widget is gone
    // before the wizard closes.
    QPointer<QWidget> owner(parent);
    runWizard(blog, parent, newPublisherValues(), {},
              [&blog, owner, done = std::move(done)](bool accepted, const PublisherRecord& values,
                                                     const PublisherService& service) {
                  int id = -1;
                  // blog is captured by reference, so the caller's BlogClient must outlive the
                  // wizard.
                  if (accepted && blog.publishersTable())
                      id = insertPublisher(*blog.publishersTable(), values, service, owner);
                  if (done)
                      done(id);
              });
}

void PublisherListDialog::NewPublisher(ChangedHandler done)
{
    // Without a table nothing could be inserted, so done learns at once that nothing changed.
    if (!m_blog.publishersTable()) {
        if (done)
            done(-1);
        return;
    }
    QPointer<PublisherListDialog> self(this);
    runWizard(
        m_blog, this, newPublisherValues(),
        [this](QWidget* wizard) { Q_EMIT wizardCreated(wizard); },
        [self, done = std::move(done)](bool accepted, const PublisherRecord& values,
                                       const PublisherService& service) {
            int id = -1;
            // A dialog destroyed while the wizard was open discards the wizard's values, and done
            // gets -1.
            if (self && accepted) {
                if (ContentStore* store = self->m_blog.publishersTable())
                    id = insertPublisher(*store, values, service, self);
                // After a refused insert id is -1, so the refill focuses the first row.
                self->refill(id);
            }
            if (done)
                done(id);
        });
}

void PublisherListDialog::EditPublisher(ChangedHandler done)
{
    ContentStore* store = m_blog.publishersTable();
    if (!store) {
        if (done)
            done(-1);
        return;
    }
    const int id = focusedPublisherID();
    std::optional<PublisherRecord> row;
    if (id >= 0)
        row = store->Publisher(id);
    // Neither a focused row nor a row still in the table: the edit falls back to a new publisher,
    // and done goes with it.
    if (!row) {
        // Editing an empty list makes a new publisher.
        NewPublisher(std::move(done));
        return;
    }
    QPointer<PublisherListDialog> self(this);
    runWizard(
        m_blog, this, *row, [this](QWidget* wizard) { Q_EMIT wizardCreated(wizard); },
        [self, id, done = std::move(done)](bool accepted, const PublisherRecord& values,
                                           const PublisherService& service) {
            // A null self yields no table, so a dialog that is gone takes the same early exit as a
            // cancelled wizard.
            ContentStore* table = self ? self->m_blog.publishersTable() : nullptr;
            if (!accepted || !table) {
                if (done)
                    done(-1);
                return;
            }
            // The row is read again: it may have changed while the wizard was open.
            std::optional<PublisherRecord> current = table->Publisher(id);
            // If the row was deleted meanwhile, nothing is written and done gets -1.
            if (current) {
                // The wizard edits the connection and blog fields; the row's identity and type
                // stay those of the table.
                PublisherRecord updated = values;
                // The wizard's record could carry other values in these fields, so they are taken
                // from the row as it is stored now.
                updated.UniqueID = current->UniqueID;
                updated.PublisherType = current->PublisherType;
                try {
                    table->UpdatePublisher(updated);
                    storeService(*table, id, service);
                } catch (const std::exception& error) {
                    PublishingGui::ShowErrorBox(self, error);
                }
            }
            // The list is refilled even after a failed update, and shows what the table holds.
            self->refill(id);
            if (done)
                done(current ? id : -1);
        });
}

void PublisherListDialog::DeletePublisher(ChangedHandler done)
{
    ContentStore* store = m_blog.publishersTable();
    const int id = focusedPublisherID();
    // Nothing is focused or there is no table, so no question is asked.
    if (!store || id < 0) {
        if (done)
            done(-1);
        return;
    }
    QPointer<PublisherListDialog> self(this);
    // The question does not block; id is captured now, so the publisher deleted is the one focused
    // when the question was asked.
    Messages::AskConfirm(this, tr("Confirm deletion of Publisher."),
                         QMessageBox::Yes | QMessageBox::No, QString(),
                         [self, id, done](QMessageBox::StandardButton answer) {
                             if (!self || answer != QMessageBox::Yes) {
                                 if (done)
                                     done(-1);
                                 return;
                             }
                             // The row position is read before refill resets the focus, so the
                             // focus can stay at the same place in the list.
                             const int row = self->m_grid->currentIndex().row();
                             try {
                                 if (ContentStore* table = self->m_blog.publishersTable())
                                     table->DeletePublisher(id);
                             } catch (const std::exception& error) {
                                 PublishingGui::ShowErrorBox(self, error);
                             }
                             self->refill(-1);
                             // Clamped to the new last row. Example: with three rows and the last
                             // (row 2) deleted, two rows remain and next is min(2, 1) = 1;
                             // deleting the only row gives -1 and nothing is focused.
                             const int next = std::min(row, self->m_model->rowCount() - 1);
                             if (next >= 0) {
                                 self->m_grid->setCurrentIndex(self->m_model->index(next, 0));
                                 self->m_grid->selectRow(next);
                             }
                             if (done)
                                 done(id);
                         });
}
