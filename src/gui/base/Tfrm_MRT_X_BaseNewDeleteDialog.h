#pragma once

#include "Tfrm_MRT_X_BaseDialog.h"

// Dialog base with "New" and "Delete" buttons at the left of the bottom panel; the derived
// dialog connects them to its own actions.
class Tfrm_MRT_X_BaseNewDeleteDialog : public Tfrm_MRT_X_BaseDialog
{
    Q_OBJECT

public:
    explicit Tfrm_MRT_X_BaseNewDeleteDialog(QWidget* parent = nullptr);
    ~Tfrm_MRT_X_BaseNewDeleteDialog() override;

    QPushButton* cxbtn_New() const { return m_btnNew; }
    QPushButton* cxbtn_Delete() const { return m_btnDelete; }

private:
    QPushButton* m_btnNew = nullptr;
    QPushButton* m_btnDelete = nullptr;
};
