/*
 * Keeps one number for a widget action that may be shown in several menus at once. Each
 * createWidget call builds a caption and a spin box. setValue clamps the number, writes it into
 * every box created so far and emits valueChanged. Each box sends its own edits back through
 * setValue, so a change in one box reaches all the others.
 */
#include "NumberAction.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

NumberAction::NumberAction(const QString& caption, int minimum, int maximum, QObject* parent)
    : QWidgetAction(parent), m_caption(caption), m_minimum(minimum), m_maximum(maximum),
      m_value(minimum)
{
    setText(caption);
}

void NumberAction::setValue(int value)
{
    // Out-of-range input is clamped: with the range 1 to 10, setValue(12) stores 10.
    value = qBound(m_minimum, value, m_maximum);
    // This check ends the loop: writing into a box makes it emit valueChanged back into setValue,
    // which then finds the value unchanged and returns.
    if (value == m_value)
        return;
    m_value = value;
    for (QWidget* widget : createdWidgets())
        if (auto* box = widget->findChild<QSpinBox*>())
            box->setValue(value);
    Q_EMIT valueChanged(value);
}

QWidget* NumberAction::createWidget(QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(24, 2, 6, 2);
    layout->addWidget(new QLabel(m_caption, holder));
    auto* box = new QSpinBox(holder);
    box->setObjectName(objectName());
    box->setRange(m_minimum, m_maximum);
    box->setValue(m_value);
    // With keyboard tracking on, each keystroke changes the value, not only Enter or leaving the
    // box.
    box->setKeyboardTracking(true);
    box->setToolTip(toolTip());
    layout->addWidget(box);
    connect(box, &QSpinBox::valueChanged, this, &NumberAction::setValue);
    return holder;
}
