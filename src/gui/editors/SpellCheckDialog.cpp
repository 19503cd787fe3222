/*
 * Runs an interactive spell check over the editor's text, which arrives as a list of plain-text
 * segments. start() fetches the segments asynchronously, and advance() walks them with the checker
 * from the position held in m_segment and m_pos, remembering the previous word so that repeats can
 * be found. Each problem is selected in the editor and shown in the dialog. The buttons either
 * move the position past the problem or replace it through replaceCurrent(), whose reply updates
 * the local copy of the segment before the walk resumes. Every asynchronous callback holds the
 * dialog through a QPointer, so a dialog deleted while a reply is pending is left alone.
 */
#include "SpellCheckDialog.h"

#include "HtmlEditView.h"
#include "MarletError.h"
#include "Messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

SpellCheckDialog::SpellCheckDialog(HtmlEditView* edit, SpellChecker* checker, QWidget* parent)
    : QDialog(parent), m_edit(edit), m_checker(checker)
{
    setObjectName(QStringLiteral("dlg_SpellCheck"));
    setWindowTitle(tr("Spell Check"));
    auto* grid = new QGridLayout(this);
    m_kindLabel = new QLabel(tr("Not in dictionary:"), this);
    m_context = new QTextBrowser(this);
    m_context->setObjectName(QStringLiteral("cxMemo_SpellContext"));
    m_context->setMaximumHeight(80);
    m_changeTo = new QLineEdit(this);
    m_changeTo->setObjectName(QStringLiteral("cxte_ChangeTo"));
    m_suggestions = new QListWidget(this);
    m_suggestions->setObjectName(QStringLiteral("cxlb_Suggestions"));
    grid->addWidget(m_kindLabel, 0, 0);
    grid->addWidget(m_context, 1, 0);
    grid->addWidget(new QLabel(tr("Change to:"), this), 2, 0);
    grid->addWidget(m_changeTo, 3, 0);
    grid->addWidget(new QLabel(tr("Suggestions:"), this), 4, 0);
    grid->addWidget(m_suggestions, 5, 0);

    auto* buttons = new QVBoxLayout;
    // Makes a button in the right-hand column; auto-default is off, so no button becomes the
    // dialog's default when it takes focus.
    auto button = [this, buttons](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    connect(button("cxbtn_Ignore", tr("&Ignore")), &QPushButton::clicked, this,
            &SpellCheckDialog::ignore);
    connect(button("cxbtn_IgnoreAll", tr("I&gnore All")), &QPushButton::clicked, this,
            &SpellCheckDialog::ignoreAll);
    m_btnChange = button("cxbtn_Change", tr("&Change"));
    connect(m_btnChange, &QPushButton::clicked, this, &SpellCheckDialog::change);
    connect(button("cxbtn_ChangeAll", tr("Change A&ll")), &QPushButton::clicked, this,
            &SpellCheckDialog::changeAll);
    connect(button("cxbtn_Add", tr("&Add")), &QPushButton::clicked, this,
            &SpellCheckDialog::addWord);
    buttons->addStretch(1);
    connect(button("cxbtn_Cancel", tr("Cancel")), &QPushButton::clicked, this, &QDialog::reject);
    // The button column spans all six rows of the left-hand column.
    grid->addLayout(buttons, 0, 1, 6, 1);

    // Picking a suggestion copies it into the change-to field, and double-clicking one changes the
    // word at once with that text.
    connect(m_suggestions, &QListWidget::currentTextChanged, m_changeTo, &QLineEdit::setText);
    connect(m_suggestions, &QListWidget::itemDoubleClicked, this, &SpellCheckDialog::change);
    resize(480, 340);
}

void SpellCheckDialog::start(std::function<void(bool)> then)
{
    // Every walk starts afresh: the checker's session, the segment and offset, and the previous
    // word used to spot repeats are all reset.
    m_checker->resetSession();
    m_segment = 0;
    m_pos = 0;
    m_prevWord.clear();
    m_finished = false;
    QPointer<SpellCheckDialog> self(this);
    // The segments arrive asynchronously; on an error the walk is marked finished and then is
    // never called.
    m_edit->textSegments([self, then](const BridgeReply& r) {
        if (!self)
            return;
        if (!r.ok) {
            Messages::MessageError(self->parentWidget(), r.error);
            self->m_finished = true;
            return;
        }
        self->m_segments = r.value.toStringList();
        self->advance(then);
    });
}

void SpellCheckDialog::run()
{
    // open() shows the dialog without blocking; when nothing is found the dialog only reports that
    // the check is complete.
    start([this](bool found) {
        if (!found) {
            finish();
            return;
        }
        open();
    });
}

// Used after a button press: tells listeners where the walk went, and closes the check when it
// reached the end.
void SpellCheckDialog::step(bool found)
{
    Q_EMIT stepped(found);
    if (!found)
        finish();
}

void SpellCheckDialog::advance(std::function<void(bool)> then)
{
    // findNext searches the segment from m_pos; when it finds nothing, the walk moves to the start
    // of the next segment.
    while (m_segment < m_segments.size()) {
        const auto issue = m_checker->findNext(m_segments[m_segment], m_pos, &m_prevWord);
        if (!issue) {
            ++m_segment;
            m_pos = 0;
            continue;
        }
        m_issue = *issue;
        // A misspelling that has a Change All entry is replaced without asking, and the walk
        // resumes from the reply. This call therefore returns without calling then, and several
        // such words in a row chain through these callbacks.
        if (m_issue.kind == SpellIssue::Kind::Misspelt) {
            if (const auto repl = m_checker->changeAllFor(m_issue.word)) {
                QPointer<SpellCheckDialog> self(this);
                replaceCurrent(*repl, [self, then] {
                    if (self)
                        self->advance(then);
                });
                return;
            }
        }
        showIssue();
        then(true);
        return;
    }
    // All segments are done, which includes an empty list.
    m_finished = true;
    then(false);
}

QString SpellCheckDialog::contextSnippet(const QString& text, int start, int length,
                                         QString* before, QString* after)
{
    constexpr int reach = 60;
    // Example: a word at 100 with length 5 gives from 40 and to 165, and each end is then moved
    // toward the word to a blank so that no word is cut.
    int from = qMax(0, start - reach);
    // Start at a word boundary: after the first blank from there, unless that is the word itself.
    if (from > 0) {
        int k = from;
        // Moves forward until the character before k is a blank, but never past the word's start.
        while (k < start && !text[k - 1].isSpace())
            ++k;
        from = k;
    }
    int to = qMin(int(text.size()), start + length + reach);
    if (to < text.size()) {
        int k = to;
        // Moves back to a blank but never into the word; to stays at the text size when the text
        // ends within reach.
        while (k > start + length && !text[k].isSpace())
            --k;
        to = k;
    }
    if (before)
        *before = text.mid(from, start - from);
    if (after)
        *after = text.mid(start + length, to - start - length);
    return text.mid(from, to - from);
}

void SpellCheckDialog::showIssue()
{
    // Selects the problem in the editor and shows it in red between its escaped context.
    m_edit->selectInSegment(m_segment, m_issue.start, m_issue.length);
    QString before, after;
    contextSnippet(m_segments[m_segment], m_issue.start, m_issue.length, &before, &after);
    m_context->setHtml(before.toHtmlEscaped() + QStringLiteral("<b><font color=\"red\">") +
                       m_issue.word.toHtmlEscaped() + QStringLiteral("</font></b>") +
                       after.toHtmlEscaped());
    m_suggestions->clear();
    switch (m_issue.kind) {
    // An empty change-to field and a Delete caption mean that Change removes the repeated word.
    case SpellIssue::Kind::Repeated:
        m_kindLabel->setText(tr("Repeated word:"));
        m_changeTo->clear();
        m_btnChange->setText(tr("&Delete"));
        break;
    // Offers the word with its second letter lowered, so "THe" becomes "The".
    case SpellIssue::Kind::DualCaps: {
        m_kindLabel->setText(tr("Two leading capitals:"));
        QString fixed = m_issue.word;
        fixed[1] = fixed[1].toLower();
        m_suggestions->addItem(fixed);
        m_changeTo->setText(fixed);
        m_btnChange->setText(tr("&Change"));
        break;
    }
    // The change-to field starts with the first suggestion, or with the word itself when there are
    // none, in which case Change leaves the text as it was.
    case SpellIssue::Kind::Misspelt: {
        m_kindLabel->setText(tr("Not in dictionary:"));
        const QStringList s = m_checker->suggestions(m_issue.word);
        m_suggestions->addItems(s);
        m_changeTo->setText(s.isEmpty() ? m_issue.word : s.first());
        if (!s.isEmpty())
            m_suggestions->setCurrentRow(0);
        m_btnChange->setText(tr("&Change"));
        break;
    }
    }
}

void SpellCheckDialog::replaceCurrent(const QString& replacement, std::function<void()> then)
{
    int start = m_issue.start;
    int length = m_issue.length;
    const QString& text = m_segments[m_segment];
    // Example: in "the the cat" the second "the" starts at 4 with length 3; the blank before it
    // widens this to start 3 and length 4, which leaves "the cat".
    if (m_issue.kind == SpellIssue::Kind::Repeated && replacement.isEmpty()) {
        // Deleting a repeated word takes the blank before it too.
        while (start > 0 && text[start - 1].isSpace()) {
            --start;
            ++length;
        }
    }
    const bool deletesRepeat = m_issue.kind == SpellIssue::Kind::Repeated && replacement.isEmpty();
    QPointer<SpellCheckDialog> self(this);
    // The segment is captured by value, so the reply edits the segment the replacement was made
    // in.
    const int segment = m_segment;
    m_edit->replaceInSegment(
        m_segment, start, length, replacement,
        [self, segment, start, length, replacement, deletesRepeat, then](const BridgeReply& r) {
            if (!self)
                return;
            QString& t = self->m_segments[segment];
            // Without a usable reply the local copy is edited the same way; otherwise the editor's
            // own text for the segment is taken.
            if (!r.ok || r.value.isNull())
                t.replace(start, length, replacement);
            else
                t = r.value.toString();
            // The walk resumes right after the new text, so a replacement is never checked again.
            self->m_pos = start + int(replacement.size());
            // After a repeat is deleted, the next word has no previous word and so is not taken as
            // a repeat.
            if (deletesRepeat)
                self->m_prevWord.clear();
            then();
        });
}

void SpellCheckDialog::finish()
{
    // When the dialog was never shown (run found nothing), it is deleted instead, provided it is
    // set to delete on close.
    m_finished = true;
    Messages::MessageInfo(parentWidget(), tr("The spelling check is complete."));
    if (isVisible())
        accept();
    else if (testAttribute(Qt::WA_DeleteOnClose))
        deleteLater();
}

void SpellCheckDialog::ignore()
{
    // Skips past the problem only; the next findNext starts at its end.
    m_pos = m_issue.start + m_issue.length;
    advance([this](bool found) { step(found); });
}

void SpellCheckDialog::ignoreAll()
{
    // The checker skips this word for the rest of the session, and then the walk moves on.
    m_checker->ignoreAll(m_issue.word);
    ignore();
}

void SpellCheckDialog::change()
{
    const QString replacement = m_changeTo->text();
    // The checker is given the replacement to learn only for a dictionary miss with a non-empty
    // replacement.
    if (m_issue.kind == SpellIssue::Kind::Misspelt && !replacement.isEmpty())
        m_checker->learnReplacement(m_issue.word, replacement);
    QPointer<SpellCheckDialog> self(this);
    replaceCurrent(replacement, [self] {
        if (self)
            self->advance([self](bool found) {
                if (self)
                    self->step(found);
            });
    });
}

void SpellCheckDialog::changeAll()
{
    // Registers the replacement for later occurrences, which advance() then replaces without
    // asking, and changes this occurrence too.
    if (m_issue.kind == SpellIssue::Kind::Misspelt)
        m_checker->setChangeAll(m_issue.word, m_changeTo->text());
    change();
}

void SpellCheckDialog::addWord()
{
    // A failure to add the word is reported, but the walk still moves past it.
    try {
        m_checker->addToUserDictionary(m_issue.word);
    } catch (const MarletError& e) {
        Messages::MessageError(this, e.message());
    }
    ignore();
}
