#pragma once

#include "TMRTSpellChecker.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;
class TMRTHTMLEdit;

// The interactive "Spell Check": walks the document's words in order, selects each problem in
// the editor and offers Ignore, Ignore All, Change, Change All, Add and Cancel.
class TMRTSpellCheckDialog : public QDialog
{
    Q_OBJECT

public:
    TMRTSpellCheckDialog(TMRTHTMLEdit* edit, TMRTSpellChecker* checker, QWidget* parent = nullptr);

    // Checks the document; shows the dialog while there is something to ask. Returns false when
    // the user cancelled.
    bool run();
    // Starts the walk without showing the dialog (run() calls it); false when nothing was found.
    bool start();

    QString currentWord() const { return m_issue.word; }
    TMRTSpellIssue::Kind currentKind() const { return m_issue.kind; }
    bool finished() const { return m_finished; }

    void ignore();
    void ignoreAll();
    void change();
    void changeAll();
    void addWord();

private:
    // Moves to the next problem; false at the end of the document.
    bool advance();
    void showIssue();
    void replaceCurrent(const QString& replacement);
    void finish();

    TMRTHTMLEdit* m_edit;
    TMRTSpellChecker* m_checker;
    QStringList m_segments;
    int m_segment = 0;
    int m_pos = 0;
    QString m_prevWord;
    TMRTSpellIssue m_issue;
    bool m_finished = false;

    QLabel* m_kindLabel;
    QTextBrowser* m_context;
    QLineEdit* m_changeTo;
    QListWidget* m_suggestions;
    QPushButton* m_btnChange;
};
