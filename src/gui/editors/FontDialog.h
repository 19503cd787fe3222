/*
 * Declares the font dialog: the caller sets its values before opening it and reads them back after
 * acceptance.
 */
#pragma once

#include <QColor>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QPushButton;

// The editing control's font dialog: face, size (the seven HTML sizes), styles and colour.
class FontDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FontDialog(QWidget* parent = nullptr);

    void setValues(const QString& name, int points, bool bold, bool italic, bool underline,
                   const QColor& color);
    QString fontName() const;
    int fontSize() const;
    bool bold() const;
    bool italic() const;
    bool underline() const;
    QColor color() const { return m_color; }

private:
    void showColor();

    QFontComboBox* m_name;
    QComboBox* m_size;
    QCheckBox* m_bold;
    QCheckBox* m_italic;
    QCheckBox* m_underline;
    QPushButton* m_colorButton;
    // Invalid means no colour has been chosen; only setValues and a valid pick from the colour
    // button set it.
    QColor m_color;
};
