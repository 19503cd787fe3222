#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QSpinBox;

// The editing control's image dialog: picture address, alternate text, alignment and border.
class TMRTEditImageDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TMRTEditImageDialog(QWidget* parent = nullptr);

    QString source() const;
    QString alternateText() const;
    QString alignment() const;
    // -1: no border attribute.
    int border() const;
    QLineEdit* sourceEdit() const { return m_source; }
    QLineEdit* altEdit() const { return m_alt; }

private:
    QLineEdit* m_source;
    QLineEdit* m_alt;
    QComboBox* m_align;
    QSpinBox* m_border;
};
