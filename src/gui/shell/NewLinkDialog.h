#pragma once

#include "NewItemValues.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

// "New Link...": asks for an address and a title and hands the link item over through
// linkChosen when OK is pressed. Opened with open(); it never waits.
class NewLinkDialog : public QDialog
{
    Q_OBJECT

public:
    explicit NewLinkDialog(QWidget* parent = nullptr);

    QLineEdit* addressEdit() const { return m_address; }
    QLineEdit* titleEdit() const { return m_title; }
    QDialogButtonBox* buttons() const { return m_buttons; }

    // The link item the fields give, as a dropped link of that address and title gives it;
    // ItemType None when the address is no web, mail or file address.
    NewItemValues itemValues() const;

Q_SIGNALS:
    void linkChosen(const NewItemValues& item);

private:
    void fieldsChanged();

    QLineEdit* m_address = nullptr;
    QLineEdit* m_title = nullptr;
    QLabel* m_problem = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};
