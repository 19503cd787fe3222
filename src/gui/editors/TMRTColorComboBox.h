#pragma once

#include <QColor>
#include <QComboBox>

// A colour box: the X11 colour names in their list order, the value shown in hexadecimal, any
// other colour typed as hexadecimal, and "Color not selected" for no colour. An emptied box
// goes back to no colour.
class TMRTColorComboBox : public QComboBox
{
  Q_OBJECT

public:
  explicit TMRTColorComboBox(QWidget* parent = nullptr);

  static QString noColorText() { return QStringLiteral("Color not selected"); }
  // Invalid: no colour.
  QColor color() const { return m_color; }
  void setColor(const QColor& color);

private:
  void takeText();
  void showValue();

  QColor m_color;
};
