/*
 * Holds one colour value in an editable combo box. Index 0 means no colour, the middle entries
 * carry a QColor for each Qt colour name, and the last entry opens a colour chooser. Choosing an
 * entry or finishing the typed text calls setColor, which stores the value and has showValue
 * redraw the box.
 */
#include "TMRTColorComboBox.h"

#include <QColorDialog>
#include <QLineEdit>
#include <QPixmap>

namespace {

// A process-wide chooser hook; when it is set, it replaces QColorDialog for the custom entry.
TMRTColorComboBox::TColorPicker& colorPicker()
{
    static TMRTColorComboBox::TColorPicker picker;
    return picker;
}

} // namespace

void TMRTColorComboBox::setColorPicker(TColorPicker picker)
{
    colorPicker() = std::move(picker);
}

TMRTColorComboBox::TMRTColorComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    addItem(noColorText());
    for (const QString& name : QColor::colorNames()) {
        QPixmap pm(12, 12);
        pm.fill(QColor::fromString(name));
        addItem(QIcon(pm), name, QColor::fromString(name));
    }
    addItem(customColorText());
    connect(this, &QComboBox::activated, this, [this](int index) {
        // The last item is the custom entry.
        if (index == count() - 1) {
            const QColor initial = m_color.isValid() ? m_color : QColor(Qt::white);
            const QColor picked =
                colorPicker() ? colorPicker()(this, initial)
                              : QColorDialog::getColor(initial, this, customColorText().chopped(3));
            // Cancelling the chooser keeps the value the box had.
            setColor(picked.isValid() ? picked : m_color);
            return;
        }
        setColor(itemData(index).value<QColor>());
    });
    connect(lineEdit(), &QLineEdit::editingFinished, this, &TMRTColorComboBox::takeText);
    showValue();
}

void TMRTColorComboBox::setColor(const QColor& color)
{
    // The colour is stored through rgb(), so any alpha is dropped.
    m_color = color.isValid() ? QColor(color.rgb()) : QColor();
    showValue();
}

void TMRTColorComboBox::takeText()
{
    const QString t = currentText().trimmed();
    if (t == customColorText()) {
        showValue();
        return;
    }
    if (t.isEmpty() || t == noColorText()) {
        setColor(QColor());
        return;
    }
    QColor c = QColor::fromString(t);
    // Bare hexadecimal is retried with a '#' in front, so "ff8000" is read as "#ff8000"; text that
    // still fails keeps the current colour.
    if (!c.isValid() && !t.startsWith(QLatin1Char('#')))
        c = QColor::fromString(QLatin1Char('#') + t);
    setColor(c.isValid() ? c : m_color);
}

void TMRTColorComboBox::showValue()
{
    // Signals are blocked so that redrawing does not count as a new choice; a valid colour shows
    // as text such as "#FF8000" with no list entry selected.
    const QSignalBlocker block(this);
    setCurrentIndex(m_color.isValid() ? -1 : 0);
    setEditText(m_color.isValid() ? m_color.name(QColor::HexRgb).toUpper() : noColorText());
}
