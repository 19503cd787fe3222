#pragma once

#include "Tfrm_MRT_X_BaseNewDeleteDialog.h"

class QLabel;
class QModelIndex;
class QPushButton;
class QStandardItemModel;
class QTableView;
class TMRTBlogManager;
struct TPublisherRecord;

// The publisher list: one row per publisher of the Publishers table, made and changed through
// the publisher wizard. Every change is written to the table at once, so closing with "&OK" or
// with the close box makes no difference to the data.
class Tfrm_PublishDestinations : public Tfrm_MRT_X_BaseNewDeleteDialog
{
    Q_OBJECT

public:
    explicit Tfrm_PublishDestinations(TMRTBlogManager& blog, QWidget* parent = nullptr);
    ~Tfrm_PublishDestinations() override;

    void NewPublisher();
    void EditPublisher();
    void DeletePublisher();
    // UniqueID of the focused row, -1 when the list is empty.
    int focusedPublisherID() const;
    void focusPublisher(int uniqueID);

Q_SIGNALS:
    // Emitted with each wizard before it is shown (tests drive it from here).
    void wizardCreated(QWidget* wizard);

private:
    void refill(int focusID);
    // Shows the wizard on values; true when it closed with "&Finish".
    bool runWizard(TPublisherRecord& values);

    TMRTBlogManager& m_blog;
    QStandardItemModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QPushButton* m_btnEdit = nullptr;
};
