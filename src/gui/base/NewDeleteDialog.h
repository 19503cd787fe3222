#pragma once

#include "BaseDialog.h"

// Dialog base with "New" and "Delete" buttons at the left of the bottom panel; the derived
// dialog connects them to its own actions.
class NewDeleteDialog : public BaseDialog
{
    Q_OBJECT

public:
    explicit NewDeleteDialog(QWidget* parent = nullptr);
    ~NewDeleteDialog() override;

    QPushButton* cxbtn_New() const { return m_btnNew; }
    QPushButton* cxbtn_Delete() const { return m_btnDelete; }

private:
    QPushButton* m_btnNew = nullptr;
    QPushButton* m_btnDelete = nullptr;
};
