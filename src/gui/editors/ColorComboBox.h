#pragma once

#include <QColor>
#include <QComboBox>

#include <functional>

// A colour box: the X11 colour names in the order of the list browsers took over (alphabetical),
// the value shown in hexadecimal, any other colour typed as hexadecimal or picked with the last
// entry, "Custom Color...", and "Color not selected" for no colour. An emptied box goes back to
// no colour.
class ColorComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ColorComboBox(QWidget* parent = nullptr);

    static QString noColorText() { return tr("Color not selected"); }
    static QString customColorText() { return tr("Custom Color..."); }
    // What this box asks for a colour when "Custom Color..." is chosen instead of the colour
    // chooser (tests answer with it); invalid: cancelled.
    using ColorPicker = std::function<QColor(QWidget* parent, const QColor& initial)>;
    void setColorPicker(ColorPicker picker) { m_picker = std::move(picker); }
    // Asks for a colour without waiting: the colour chooser opens and done runs with the choice
    // once it closes (invalid when cancelled). Every colour chooser of the editor goes through
    // here.
    static void askColor(QWidget* parent, const QColor& initial, const QString& title,
                         std::function<void(const QColor&)> done);
    // Invalid: no colour.
    QColor color() const { return m_color; }
    void setColor(const QColor& color);

private:
    void takeText();
    void showValue();

    QColor m_color;
    ColorPicker m_picker;
};
