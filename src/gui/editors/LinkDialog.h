#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

// The editing control's hyperlink dialog: address, text (empty keeps the selection) and target.
class LinkDialog : public QDialog
{
    Q_OBJECT

public:
    explicit LinkDialog(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString url() const;
    QString text() const;
    QString target() const;
    QLineEdit* urlEdit() const { return m_url; }
    QLineEdit* textEdit() const { return m_text; }

private:
    QLineEdit* m_url;
    QLineEdit* m_text;
    QComboBox* m_target;
};
