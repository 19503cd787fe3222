#include "LinkDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

LinkDialog::LinkDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Hyperlink"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Prefilled so the user types only the rest; url() treats the unchanged prefix as no address.
    m_url = new QLineEdit(QStringLiteral("http://"), this);
    m_url->setObjectName(QStringLiteral("cxte_LinkURL"));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("cxte_LinkText"));
    m_target = new QComboBox(this);
    m_target->setEditable(true);
    // The empty first entry is current at start, so target() stays empty unless a name is chosen
    // or typed.
    m_target->addItems({QString(), QStringLiteral("_blank"), QStringLiteral("_self"),
                        QStringLiteral("_parent"), QStringLiteral("_top")});
    form->addRow(tr("URL:"), m_url);
    form->addRow(tr("Text:"), m_text);
    form->addRow(tr("Target:"), m_target);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // 420 pixels wide, with the height taken from the layout's size hint so the form rows are not
    // stretched.
    resize(420, sizeHint().height());
}

void LinkDialog::setText(const QString& text)
{
    m_text->setText(text);
}
QString LinkDialog::url() const
{
    const QString u = m_url->text().trimmed();
    return u == QLatin1String("http://") ? QString() : u;
}
QString LinkDialog::text() const
{
    return m_text->text();
}
QString LinkDialog::target() const
{
    return m_target->currentText().trimmed();
}
