/*
 * Runs a spelling check over the editor's document as a dialog. It takes the document's text
 * pieces once, walks them with the checker issue by issue, selects each issue in the editor, shows
 * it with its context, and applies the user's choice back through the editor. The local segment
 * copy, segment index, scan position and previous word form one cursor that advance(),
 * replaceCurrent() and the button handlers move forward. start() must run before the buttons act;
 * run() calls it and shows the dialog only when an issue was found.
 */
#include "TMRTSpellCheckDialog.h"

#include "EMarletError.h"
#include "TMRTHTMLEdit.h"
#include "ufunc_MRTMessages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

TMRTSpellCheckDialog::TMRTSpellCheckDialog(TMRTHTMLEdit* edit, TMRTSpellChecker* checker,
                                           QWidget* parent)
    : QDialog(parent), m_edit(edit), m_checker(checker)
{
    setObjectName(QStringLiteral("dlg_SpellCheck"));
    setWindowTitle(QStringLiteral("Spell Check"));
    auto* grid = new QGridLayout(this);
    m_kindLabel = new QLabel(QStringLiteral("Not in dictionary:"), this);
    m_context = new QTextBrowser(this);
    m_context->setObjectName(QStringLiteral("cxMemo_SpellContext"));
    m_context->setMaximumHeight(80);
    m_changeTo = new QLineEdit(this);
    m_changeTo->setObjectName(QStringLiteral("cxte_ChangeTo"));
    m_suggestions = new QListWidget(this);
    m_suggestions->setObjectName(QStringLiteral("cxlb_Suggestions"));
    grid->addWidget(m_kindLabel, 0, 0);
    grid->addWidget(m_context, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Change to:"), this), 2, 0);
    grid->addWidget(m_changeTo, 3, 0);
    grid->addWidget(new QLabel(QStringLiteral("Suggestions:"), this), 4, 0);
    grid->addWidget(m_suggestions, 5, 0);

    auto* buttons = new QVBoxLayout;
    auto button = [this, buttons](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // No button becomes the dialog's default, so Enter does not click whichever button has
        // focus.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    connect(button("cxbtn_Ignore", "&Ignore"), &QPushButton::clicked, this,
            &TMRTSpellCheckDialog::ignore);
    connect(button("cxbtn_IgnoreAll", "I&gnore All"), &QPushButton::clicked, this,
            &TMRTSpellCheckDialog::ignoreAll);
    m_btnChange = button("cxbtn_Change", "&Change");
    connect(m_btnChange, &QPushButton::clicked, this, &TMRTSpellCheckDialog::change);
    connect(button("cxbtn_ChangeAll", "Change A&ll"), &QPushButton::clicked, this,
            &TMRTSpellCheckDialog::changeAll);
    connect(button("cxbtn_Add", "&Add"), &QPushButton::clicked, this,
            &TMRTSpellCheckDialog::addWord);
    buttons->addStretch(1);
    connect(button("cxbtn_Cancel", "Cancel"), &QPushButton::clicked, this, &QDialog::reject);
    grid->addLayout(buttons, 0, 1, 6, 1);

    // Picking a suggestion copies it into the change-to box, which change() reads; a double-click
    // applies it at once.
    connect(m_suggestions, &QListWidget::currentTextChanged, m_changeTo, &QLineEdit::setText);
    connect(m_suggestions, &QListWidget::itemDoubleClicked, this, &TMRTSpellCheckDialog::change);
    resize(480, 340);
}

bool TMRTSpellCheckDialog::start()
{
    m_checker->resetSession();
    m_segments = m_edit->textSegments();
    m_segment = 0;
    m_pos = 0;
    m_prevWord.clear();
    m_finished = false;
    return advance();
}

bool TMRTSpellCheckDialog::run()
{
    // With no issue anywhere the dialog is never shown: the completion message appears and the
    // check counts as accepted.
    if (!start()) {
        finish();
        return true;
    }
    return exec() == QDialog::Accepted;
}

// Returns true with m_issue set and shown, or false with m_finished set once every segment is
// exhausted.
bool TMRTSpellCheckDialog::advance()
{
    while (m_segment < m_segments.size()) {
        const auto issue = m_checker->findNext(m_segments[m_segment], m_pos, &m_prevWord);
        if (!issue) {
            ++m_segment;
            m_pos = 0;
            continue;
        }
        m_issue = *issue;
        if (m_issue.kind == TMRTSpellIssue::Kind::Misspelt) {
            // A misspelling with a stored change-all replacement is replaced without asking, and
            // the scan goes on past the new text.
            if (const auto repl = m_checker->changeAllFor(m_issue.word)) {
                replaceCurrent(*repl);
                continue;
            }
        }
        showIssue();
        return true;
    }
    m_finished = true;
    return false;
}

void TMRTSpellCheckDialog::showIssue()
{
    m_edit->selectInSegment(m_segment, m_issue.start, m_issue.length);
    const QString& text = m_segments[m_segment];
    // Up to 60 characters of context on each side, clamped to the text. Example: an issue at 20
    // with length 5 in a 100-character piece gives from 0 and to 85.
    const int from = qMax(0, m_issue.start - 60);
    const int to = qMin(int(text.size()), m_issue.start + m_issue.length + 60);
    m_context->setHtml(text.mid(from, m_issue.start - from).toHtmlEscaped() +
                       QStringLiteral("<b><font color=\"red\">") + m_issue.word.toHtmlEscaped() +
                       QStringLiteral("</font></b>") +
                       text.mid(m_issue.start + m_issue.length, to - m_issue.start - m_issue.length)
                           .toHtmlEscaped());
    m_suggestions->clear();
    switch (m_issue.kind) {
    case TMRTSpellIssue::Kind::Repeated:
        m_kindLabel->setText(QStringLiteral("Repeated word:"));
        m_changeTo->clear();
        m_btnChange->setText(QStringLiteral("&Delete"));
        break;
    case TMRTSpellIssue::Kind::DualCaps: {
        m_kindLabel->setText(QStringLiteral("Two leading capitals:"));
        QString fixed = m_issue.word;
        // Lowercases the second letter, so "THe" becomes "The".
        fixed[1] = fixed[1].toLower();
        m_suggestions->addItem(fixed);
        m_changeTo->setText(fixed);
        m_btnChange->setText(QStringLiteral("&Change"));
        break;
    }
    case TMRTSpellIssue::Kind::Misspelt: {
        m_kindLabel->setText(QStringLiteral("Not in dictionary:"));
        const QStringList s = m_checker->suggestions(m_issue.word);
        m_suggestions->addItems(s);
        // With no suggestion the word itself fills the box, so Change without editing puts the
        // same word back.
        m_changeTo->setText(s.isEmpty() ? m_issue.word : s.first());
        if (!s.isEmpty())
            m_suggestions->setCurrentRow(0);
        m_btnChange->setText(QStringLiteral("&Change"));
        break;
    }
    }
}

void TMRTSpellCheckDialog::replaceCurrent(const QString& replacement)
{
    int start = m_issue.start;
    int length = m_issue.length;
    QString& text = m_segments[m_segment];
    // Only deleting a repeated word widens the range. Example: in "the the cat" the issue at start
    // 4, length 3 becomes start 3, length 4, leaving "the cat".
    if (m_issue.kind == TMRTSpellIssue::Kind::Repeated && replacement.isEmpty()) {
        // Deleting a repeated word takes the blank before it too.
        while (start > 0 && text[start - 1].isSpace()) {
            --start;
            ++length;
        }
    }
    const QString after = m_edit->replaceInSegment(m_segment, start, length, replacement);
    // When the editor could not replace, the local copy is patched anyway so later positions still
    // match; otherwise the editor's new text for the segment is taken.
    if (after.isNull())
        text.replace(start, length, replacement);
    else
        text = after;
    // Scanning resumes right after the inserted text, so a replacement is not checked again.
    m_pos = start + int(replacement.size());
    if (m_issue.kind == TMRTSpellIssue::Kind::Repeated && replacement.isEmpty())
        m_prevWord.clear();
}

void TMRTSpellCheckDialog::finish()
{
    m_finished = true;
    ufunc_MRTMessages::MessageInfo(parentWidget(),
                                   QStringLiteral("The spelling check is complete."));
    // finish() can run from run() before the dialog is shown, so it only closes a visible dialog.
    if (isVisible())
        accept();
}

void TMRTSpellCheckDialog::ignore()
{
    m_pos = m_issue.start + m_issue.length;
    if (!advance())
        finish();
}

void TMRTSpellCheckDialog::ignoreAll()
{
    m_checker->ignoreAll(m_issue.word);
    ignore();
}

void TMRTSpellCheckDialog::change()
{
    const QString replacement = m_changeTo->text();
    // Only a non-empty replacement of a misspelt word is learnt; an empty one just deletes.
    if (m_issue.kind == TMRTSpellIssue::Kind::Misspelt && !replacement.isEmpty())
        m_checker->learnReplacement(m_issue.word, replacement);
    replaceCurrent(replacement);
    if (!advance())
        finish();
}

void TMRTSpellCheckDialog::changeAll()
{
    // The stored mapping lets advance() replace later copies silently; change() then handles the
    // current one.
    if (m_issue.kind == TMRTSpellIssue::Kind::Misspelt)
        m_checker->setChangeAll(m_issue.word, m_changeTo->text());
    change();
}

void TMRTSpellCheckDialog::addWord()
{
    try {
        m_checker->addToUserDictionary(m_issue.word);
    } catch (const EMarletError& e) {
        ufunc_MRTMessages::MessageError(this, e.message());
    }
    // The word is skipped even when adding it failed, after the error has been shown.
    ignore();
}
