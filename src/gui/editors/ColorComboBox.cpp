/*
 * The chosen colour lives in m_color, and showValue redraws the editable combo from it. List
 * choices, typed text and the colour chooser all end in setColor. Entry 0 means no colour, the
 * middle entries carry named colours as item data, and the last entry asks for a colour. It uses
 * m_picker synchronously when one is set, and otherwise askColor's non-blocking dialog.
 */
#include "ColorComboBox.h"

#include <QColorDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>

#include <memory>

void ColorComboBox::askColor(QWidget* parent, const QColor& initial, const QString& title,
                             std::function<void(const QColor&)> done)
{
    auto* dlg = new QColorDialog(initial, parent);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    if (!title.isEmpty())
        dlg->setWindowTitle(title);
    // Accepting emits colorSelected before finished: the first to come answers.
    auto answered = std::make_shared<bool>(false);
    // The shared flag lets exactly one handler call done, whichever fires first; cancelling fires
    // only finished, so done then gets an invalid colour.
    QObject::connect(dlg, &QColorDialog::colorSelected, dlg, [done, answered](const QColor& c) {
        if (!std::exchange(*answered, true))
            done(c);
    });
    QObject::connect(dlg, &QDialog::finished, dlg, [done, answered](int) {
        if (!std::exchange(*answered, true))
            done(QColor());
    });
    // open() returns at once, and WA_DeleteOnClose frees the dialog once it closes.
    dlg->open();
}

ColorComboBox::ColorComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // Typed text never becomes a new entry; takeText turns it into the value instead.
    setInsertPolicy(QComboBox::NoInsert);
    addItem(noColorText());
    for (const QString& name : QColor::colorNames()) {
        QPixmap pm(12, 12);
        pm.fill(QColor::fromString(name));
        addItem(QIcon(pm), name, QColor::fromString(name));
    }
    addItem(customColorText());
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index == count() - 1) {
            const QColor initial = m_color.isValid() ? m_color : QColor(Qt::white);
            // The box shows its value again while the chooser is open; cancelling it keeps that
            // value.
            showValue();
            // The chooser may answer after the box is gone; the QPointer turns such a late answer
            // into a no-op.
            auto take = [self = QPointer<ColorComboBox>(this)](const QColor& picked) {
                if (self)
                    self->setColor(picked.isValid() ? picked : self->m_color);
            };
            if (m_picker)
                take(m_picker(this, initial));
            else
                askColor(this, initial, customColorText().chopped(3), take);
            return;
        }
        setColor(itemData(index).value<QColor>());
    });
    connect(lineEdit(), &QLineEdit::editingFinished, this, &ColorComboBox::takeText);
    showValue();
}

void ColorComboBox::setColor(const QColor& color)
{
    // rgb() keeps only red, green and blue, so a half-transparent colour is stored opaque.
    m_color = color.isValid() ? QColor(color.rgb()) : QColor();
    showValue();
}

void ColorComboBox::takeText()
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
    // Bare hexadecimal such as "FF8800" is retried as "#FF8800"; text that still fails to parse
    // keeps the previous colour.
    if (!c.isValid() && !t.startsWith(QLatin1Char('#')))
        c = QColor::fromString(QLatin1Char('#') + t);
    setColor(c.isValid() ? c : m_color);
}

void ColorComboBox::showValue()
{
    // The blocker keeps the index and text changes below from emitting signals.
    const QSignalBlocker block(this);
    // A colour selects no entry (index -1), so even a named colour is shown as hexadecimal; red,
    // for example, appears as #FF0000.
    setCurrentIndex(m_color.isValid() ? -1 : 0);
    setEditText(m_color.isValid() ? m_color.name(QColor::HexRgb).toUpper() : noColorText());
}
