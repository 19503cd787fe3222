/*
 * Shows a font face, one of the seven HTML point sizes, three style boxes and a colour button, and
 * lets the caller read each value back after acceptance. The colour is held apart from the
 * widgets. An invalid colour shows as unchanged. A picked colour replaces it only when the
 * asynchronous picker returns a valid colour to a dialog that still exists.
 */
#include "FontDialog.h"

#include "ColorComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

FontDialog::FontDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Font"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_name = new QFontComboBox(this);
    m_name->setObjectName(QStringLiteral("cxcb_FontName"));
    m_size = new QComboBox(this);
    m_size->setObjectName(QStringLiteral("cxcb_FontSize"));
    // The items are the point sizes of HTML sizes 1 to 7, so fontSize() returns points; index 2 is
    // 12.
    for (const char* s : {"8", "10", "12", "14", "18", "24", "36"})
        m_size->addItem(QString::fromLatin1(s));
    m_bold = new QCheckBox(tr("Bold"), this);
    m_italic = new QCheckBox(tr("Italic"), this);
    m_underline = new QCheckBox(tr("Underline"), this);
    m_colorButton = new QPushButton(this);
    form->addRow(tr("Font:"), m_name);
    form->addRow(tr("Size:"), m_size);
    form->addRow(QString(), m_bold);
    form->addRow(QString(), m_italic);
    form->addRow(QString(), m_underline);
    form->addRow(tr("Color:"), m_colorButton);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_colorButton, &QPushButton::clicked, this, [this] {
        // The picker starts at the current colour, or at black when none is set.
        ColorComboBox::askColor(this, m_color.isValid() ? m_color : QColor(Qt::black), QString(),
                                [self = QPointer<FontDialog>(this)](const QColor& c) {
                                    if (self && c.isValid()) {
                                        self->m_color = c;
                                        self->showColor();
                                    }
                                });
    });
    showColor();
}

void FontDialog::setValues(const QString& name, int points, bool bold, bool italic, bool underline,
                           const QColor& color)
{
    // An empty name leaves the combo box on its own initial font, which fontName() then reports.
    if (!name.isEmpty())
        m_name->setCurrentFont(QFont(name));
    const int idx = m_size->findText(QString::number(points));
    // A size that is not in the list, such as 0 for unknown or 11, selects 12 points.
    m_size->setCurrentIndex(idx >= 0 ? idx : 2);
    m_bold->setChecked(bold);
    m_italic->setChecked(italic);
    m_underline->setChecked(underline);
    m_color = color;
    showColor();
}

void FontDialog::showColor()
{
    m_colorButton->setText(m_color.isValid() ? m_color.name() : tr("(unchanged)"));
}

QString FontDialog::fontName() const
{
    return m_name->currentFont().family();
}
int FontDialog::fontSize() const
{
    // The value comes from the shown item text, so it is one of the listed point sizes.
    return m_size->currentText().toInt();
}
bool FontDialog::bold() const
{
    return m_bold->isChecked();
}
bool FontDialog::italic() const
{
    return m_italic->isChecked();
}
bool FontDialog::underline() const
{
    return m_underline->isChecked();
}
