/*
 * Places New and Delete as fixed-geometry buttons side by side on the base dialog's bottom panel,
 * with object names matching their accessors.
 */
#include "NewDeleteDialog.h"

#include <QPushButton>

NewDeleteDialog::NewDeleteDialog(QWidget* parent) : BaseDialog(parent)
{
    m_btnNew = new QPushButton(tr("New"), bottomPanel());
    m_btnNew->setObjectName(QStringLiteral("cxbtn_New"));
    m_btnNew->setGeometry(8, 5, 75, 25);
    m_btnDelete = new QPushButton(tr("Delete"), bottomPanel());
    m_btnDelete->setObjectName(QStringLiteral("cxbtn_Delete"));
    m_btnDelete->setGeometry(92, 5, 75, 25);
}

NewDeleteDialog::~NewDeleteDialog() = default;
