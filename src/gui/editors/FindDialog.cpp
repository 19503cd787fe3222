/*
 * Builds the find window and sends each search to the view, which answers asynchronously; the
 * answer sets the status line and emits searched. Down is checked at the start, and only the Up
 * button is kept as a member because the view takes a single upward flag.
 */
#include "FindDialog.h"

#include "HtmlEditView.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

FindDialog::FindDialog(HtmlEditView* edit, QWidget* parent) : QDialog(parent), m_edit(edit)
{
    setObjectName(QStringLiteral("dlg_EditFind"));
    setWindowTitle(tr("Find"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("cxte_FindText"));
    form->addRow(tr("Find what:"), m_text);
    layout->addLayout(form);

    auto* options = new QHBoxLayout;
    m_matchCase = new QCheckBox(tr("Match case"), this);
    m_wholeWord = new QCheckBox(tr("Whole word"), this);
    auto* dir = new QGroupBox(tr("Direction"), this);
    auto* dirLayout = new QHBoxLayout(dir);
    m_up = new QRadioButton(tr("Up"), dir);
    auto* down = new QRadioButton(tr("Down"), dir);
    down->setChecked(true);
    dirLayout->addWidget(m_up);
    dirLayout->addWidget(down);
    options->addWidget(m_matchCase);
    options->addWidget(m_wholeWord);
    options->addWidget(dir);
    layout->addLayout(options);

    m_status = new QLabel(this);
    layout->addWidget(m_status);

    auto* buttons = new QDialogButtonBox(this);
    auto* next = buttons->addButton(tr("Find Next"), QDialogButtonBox::ActionRole);
    // As the default button it makes Enter in the text field run a search rather than close the
    // dialog.
    next->setDefault(true);
    buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);
    connect(next, &QPushButton::clicked, this, [this] { findNext(); });
    // Close maps to reject, which only hides the dialog, so openFind can find it and reuse it.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void FindDialog::findNext()
{
    // An empty pattern sends nothing and leaves the status line as it was.
    if (m_text->text().isEmpty())
        return;
    // The answer can arrive after the dialog is gone, and the guarded pointer turns it into a
    // no-op then. A failed answer counts as not found.
    QPointer<FindDialog> self(this);
    m_edit->find(m_text->text(), m_matchCase->isChecked(), m_wholeWord->isChecked(),
                 m_up->isChecked(), [self](const BridgeReply& r) {
                     if (!self)
                         return;
                     const bool found = r.ok && r.value.toBool();
                     self->m_status->setText(found ? QString()
                                                   : tr("The search text was not found."));
                     Q_EMIT self->searched(found);
                 });
}
