#pragma once

#include "SpellChecker.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;
class HtmlEditView;

// The interactive "Spell Check": walks the document's words in order, selects each problem in
// the editor and offers Ignore, Ignore All, Change, Change All, Add and Cancel.
class SpellCheckDialog : public QDialog
{
    Q_OBJECT

public:
    SpellCheckDialog(HtmlEditView* edit, SpellChecker* checker, QWidget* parent = nullptr);

    // Checks the document; shows the dialog while there is something to ask, and says so when
    // the check is complete.
    void run();
    // Starts the walk without showing the dialog (run() calls it); then gets whether a problem
    // was found (and is shown in the dialog's fields).
    void start(std::function<void(bool found)> then);

    // The text shown around a problem: from a word boundary about 60 characters before it to
    // one about 60 characters after it.
    static QString contextSnippet(const QString& text, int start, int length, QString* before,
                                  QString* after);

    QString currentWord() const { return m_issue.word; }
    SpellIssue::Kind currentKind() const { return m_issue.kind; }
    bool finished() const { return m_finished; }

    void ignore();
    void ignoreAll();
    void change();
    void changeAll();
    void addWord();

Q_SIGNALS:
    // The walk moved to the next problem, or (found false) came to the end.
    void stepped(bool found);

private:
    // Moves to the next problem; then gets false at the end of the document.
    void advance(std::function<void(bool)> then);
    void showIssue();
    void replaceCurrent(const QString& replacement, std::function<void()> then);
    void step(bool found);
    void finish();

    HtmlEditView* m_edit;
    SpellChecker* m_checker;
    QStringList m_segments;
    int m_segment = 0;
    int m_pos = 0;
    QString m_prevWord;
    SpellIssue m_issue;
    bool m_finished = false;

    QLabel* m_kindLabel;
    QTextBrowser* m_context;
    QLineEdit* m_changeTo;
    QListWidget* m_suggestions;
    QPushButton* m_btnChange;
};
