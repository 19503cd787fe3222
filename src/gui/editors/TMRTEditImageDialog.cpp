/*
 * Collects an image's source, alternate text, alignment and border for the editor to insert. The
 * getters read the widgets directly and turn the default choices into an empty string or -1.
 */
#include "TMRTEditImageDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

TMRTEditImageDialog::TMRTEditImageDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Image"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_source = new QLineEdit(this);
    m_source->setObjectName(QStringLiteral("cxte_ImageSource"));
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(m_source);
    sourceRow->addWidget(browse);
    m_alt = new QLineEdit(this);
    m_alt->setObjectName(QStringLiteral("cxte_ImageAlt"));
    m_align = new QComboBox(this);
    m_align->addItems({QStringLiteral("(default)"), QStringLiteral("left"), QStringLiteral("right"),
                       QStringLiteral("top"), QStringLiteral("middle"), QStringLiteral("bottom")});
    m_border = new QSpinBox(this);
    // The lowest value, -1, shows as "(none)" and is also the start value.
    m_border->setRange(-1, 99);
    m_border->setSpecialValueText(QStringLiteral("(none)"));
    m_border->setValue(-1);
    form->addRow(QStringLiteral("Picture source:"), sourceRow);
    form->addRow(QStringLiteral("Alternate text:"), m_alt);
    form->addRow(QStringLiteral("Alignment:"), m_align);
    form->addRow(QStringLiteral("Border:"), m_border);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A chosen file goes into the source field as a file URL.
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(
            this, QStringLiteral("Picture"), QString(),
            QStringLiteral("Pictures (*.jpg *.jpeg *.png *.gif);;All files (*)"));
        if (!file.isEmpty())
            m_source->setText(QUrl::fromLocalFile(file).toString());
    });
    // The width is fixed at 420, and the height comes from the layout.
    resize(420, sizeHint().height());
}

QString TMRTEditImageDialog::source() const
{
    // Surrounding blanks are dropped, so a field holding only blanks reads as empty.
    return m_source->text().trimmed();
}
QString TMRTEditImageDialog::alternateText() const
{
    return m_alt->text();
}
QString TMRTEditImageDialog::alignment() const
{
    // The first entry, "(default)", gives an empty alignment.
    return m_align->currentIndex() == 0 ? QString() : m_align->currentText();
}
int TMRTEditImageDialog::border() const
{
    return m_border->value();
}
