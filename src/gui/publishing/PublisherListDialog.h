#pragma once

#include "NewDeleteDialog.h"
#include "StoredItem.h"

#include <functional>

class QLabel;
class QModelIndex;
class QPushButton;
class QStandardItemModel;
class QTableView;
class BlogClient;
struct PublisherRecord;

// The publisher list: one row per publisher of the Publishers table, made and changed through
// the publisher wizard. Every change is written to the table at once, so closing with "&OK" or
// with the close box makes no difference to the data.
class PublisherListDialog : public NewDeleteDialog
{
    Q_OBJECT

public:
    explicit PublisherListDialog(BlogClient& blog, QWidget* parent = nullptr);
    ~PublisherListDialog() override;

    // Each opens its window (wizard or question) without waiting; `done`, when set, runs once the
    // change is written (or was declined) with the UniqueID concerned (-1 when nothing changed).
    using ChangedHandler = std::function<void(int uniqueID)>;
    void NewPublisher(ChangedHandler done = {});
    void EditPublisher(ChangedHandler done = {});
    void DeletePublisher(ChangedHandler done = {});
    // The wizard on a new publisher without the list: the row is inserted when the wizard
    // closes with "&Finish"; `done` gets its UniqueID (-1 when cancelled or not stored).
    static void NewPublisherWizard(BlogClient& blog, QWidget* parent, ChangedHandler done);
    // UniqueID of the focused row, -1 when the list is empty.
    int focusedPublisherID() const;
    void focusPublisher(int uniqueID);

Q_SIGNALS:
    // Emitted with each wizard before it is shown (tests drive it from here).
    void wizardCreated(QWidget* wizard);

private:
    void refill(int focusID);
    // Opens the wizard on values without waiting; `finished` runs when it closed, with whether
    // that was with "&Finish" and the values. `announce` (when set) gets the wizard before it
    // shows.
    using WizardDone = std::function<void(bool accepted, const PublisherRecord& values,
                                          const PublisherService& service)>;
    static void runWizard(BlogClient& blog, QWidget* parent, const PublisherRecord& values,
                          const std::function<void(QWidget*)>& announce, WizardDone finished);

    BlogClient& m_blog;
    QStandardItemModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QPushButton* m_btnEdit = nullptr;
};
