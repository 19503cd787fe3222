/*
 * Blocking versions of the message boxes and file dialogs: each function runs a modal window and
 * returns its result. One set of answers and one log, kept in file-wide globals, serve the whole
 * program. A queued answer or the automatic mode replaces the window, and the Queue and Set hooks
 * at the end fill them.
 */
#include "ufunc_MRTMessages.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QQueue>

namespace ufunc_MRTMessages {

namespace {
// Queued answers are taken first in, first out, one per box or dialog.
QQueue<QMessageBox::StandardButton> g_messageAnswers;
QQueue<QStringList> g_fileAnswers;
// Every box asked for, shown or answered, in order.
QList<ShownMessage> g_shown;
bool g_auto = false;

QString titleOr(const QString& title)
{
    // An empty title is replaced by the application name, both in the box and in the log.
    return title.isEmpty() ? QApplication::applicationName() : title;
}

// Returns true and sets answer when the box must not be shown.
bool takeAnswer(QMessageBox::StandardButton fallback, QMessageBox::StandardButton& answer)
{
    if (!g_messageAnswers.isEmpty()) {
        answer = g_messageAnswers.dequeue();
        return true;
    }
    if (g_auto) {
        answer = fallback;
        return true;
    }
    return false;
}

QMessageBox::StandardButton show(QWidget* parent, MessageKind kind, const QString& text,
                                 const QString& title, QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton)
{
    // Logged unconditionally, before any answer is taken, so the log also holds boxes that tests
    // answered.
    g_shown.append({kind, text, titleOr(title)});
    QMessageBox::StandardButton answer = defaultButton;
    // A queued answer wins over the automatic one; the automatic mode answers the default button,
    // Ok for notices and No for confirmations.
    if (takeAnswer(defaultButton, answer))
        return answer;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (kind) {
    case MessageKind::Information:
        icon = QMessageBox::Information;
        break;
    case MessageKind::Error:
        icon = QMessageBox::Critical;
        break;
    case MessageKind::Confirmation:
        icon = QMessageBox::Question;
        break;
    case MessageKind::Plain:
        icon = QMessageBox::NoIcon;
        break;
    }
    QMessageBox box(icon, titleOr(title), text, buttons, parent);
    box.setDefaultButton(defaultButton);
    // exec returns the clicked standard button's value, so the cast gives the answer directly.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// Same order as for boxes: a queued list first, then an empty list in automatic mode.
bool takeFiles(QStringList& files)
{
    if (!g_fileAnswers.isEmpty()) {
        files = g_fileAnswers.dequeue();
        return true;
    }
    if (g_auto) {
        files.clear();
        return true;
    }
    return false;
}
} // namespace

void MessageInfo(QWidget* parent, const QString& text, const QString& title)
{
    show(parent, MessageKind::Information, text, title, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageError(QWidget* parent, const QString& text, const QString& title)
{
    show(parent, MessageKind::Error, text, title, QMessageBox::Ok, QMessageBox::Ok);
}

void MessagePlain(QWidget* parent, const QString& text, const QString& title)
{
    show(parent, MessageKind::Plain, text, title, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton MessageConfirm(QWidget* parent, const QString& text,
                                           QMessageBox::StandardButtons buttons,
                                           const QString& title)
{
    // No is the default button and the automatic answer, even when Cancel is among the buttons.
    return show(parent, MessageKind::Confirmation, text, title, buttons, QMessageBox::No);
}

QString QtFileFilter(const QString& filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Pairs of description and patterns; with an odd count the last description is dropped.
    // "Text|*.txt|All|*.*" gives "Text (*.txt);;All (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // "*.*" stands for every file, also those without an extension.
        for (QString& pattern : patterns)
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        // The dialog takes the patterns from the last parentheses and, with the details hidden,
        // shows the rest: the description exactly as written.
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

namespace {

// A file dialog on a filter in either form; descriptions of the "description|patterns" form are
// shown as written.
void prepareDialog(QFileDialog& dialog, const QString& filter)
{
    // The details are hidden only for the converted form, whose descriptions are to show as
    // written; an empty filter sets nothing.
    if (filter.contains(QLatin1Char('|'))) {
        dialog.setOption(QFileDialog::HideNameFilterDetails, true);
        dialog.setNameFilters(QtFileFilter(filter).split(QStringLiteral(";;")));
    } else if (!filter.isEmpty()) {
        dialog.setNameFilters(filter.split(QStringLiteral(";;")));
    }
}

QStringList runOpenDialog(QWidget* parent, const QString& caption, const QString& dir,
                          const QString& filter, QFileDialog::FileMode mode)
{
    QFileDialog dialog(parent, caption, dir);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(mode);
    prepareDialog(dialog, filter);
    // A cancelled dialog gives an empty list.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

} // namespace

QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter)
{
    QStringList files;
    // A queued list answers the dialog; its first name is taken, or an empty name when the list is
    // empty.
    if (takeFiles(files))
        return files.value(0);
    return runOpenDialog(parent, caption, dir, filter, QFileDialog::ExistingFile).value(0);
}

QStringList GetOpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
                             const QString& filter)
{
    QStringList files;
    if (takeFiles(files))
        return files;
    return runOpenDialog(parent, caption, dir, filter, QFileDialog::ExistingFiles);
}

QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter, const QString& defaultSuffix, bool confirmOverwrite)
{
    QStringList files;
    if (takeFiles(files)) {
        // A queued answer stands for what the user typed; the dialog would add the suffix.
        QString file = files.value(0);
        // With suffix "htm": "notes" becomes "notes.htm", "notes.txt" stays, and an empty name
        // stays empty as a cancel.
        if (!file.isEmpty() && !defaultSuffix.isEmpty() && QFileInfo(file).suffix().isEmpty())
            file += QLatin1Char('.') + defaultSuffix;
        return file;
    }
    QFileDialog dialog(parent, caption, dir);
    prepareDialog(dialog, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(defaultSuffix);
    // confirmOverwrite false switches the dialog's overwrite question off.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

QString GetExistingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    QStringList files;
    if (takeFiles(files))
        return files.value(0);
    // The static dialog returns an empty string when cancelled.
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

void QueueMessageAnswer(QMessageBox::StandardButton answer)
{
    // Queued answers are consumed across the whole program, whichever widget the next box is shown
    // over.
    g_messageAnswers.enqueue(answer);
}

void QueueFileAnswer(const QStringList& files)
{
    g_fileAnswers.enqueue(files);
}

void SetAutoAnswer(bool on)
{
    g_auto = on;
}

bool AutoAnswer()
{
    return g_auto;
}

QList<ShownMessage> ShownMessages()
{
    return g_shown;
}

void ClearShownMessages()
{
    // Also empties the queues, so answers left over from one test do not reach the next; the
    // automatic mode is not reset.
    g_shown.clear();
    g_messageAnswers.clear();
    g_fileAnswers.clear();
}

} // namespace ufunc_MRTMessages
