#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class HtmlEditView;

// The editing control's find dialog: each "Find Next" selects the next match in the document.
class FindDialog : public QDialog
{
    Q_OBJECT

public:
    FindDialog(HtmlEditView* edit, QWidget* parent = nullptr);

    QLineEdit* textEdit() const { return m_text; }
    // Selects the next match; searched() tells whether there was one.
    void findNext();

Q_SIGNALS:
    void searched(bool found);

private:
    HtmlEditView* m_edit;
    QLineEdit* m_text;
    QCheckBox* m_matchCase;
    QCheckBox* m_wholeWord;
    QRadioButton* m_up;
    QLabel* m_status;
};
