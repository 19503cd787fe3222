/*
 * Shows the program's message boxes and file dialogs without blocking, each consulting the nearest
 * MessageAnswers first. Every wrapper asks answered or takeFiles; when those give an answer, the
 * continuation runs at once and nothing is shown. Otherwise a heap-allocated, application-modal
 * window is made that frees itself on close, and for the Ask* forms its finished signal carries
 * the result to the continuation. QtFileFilter turns the pipe-separated filter form into Qt's, and
 * the test hooks at the end act on the answers attached to the application object, attaching them
 * on first use.
 */
#include "Messages.h"

#include "MessageAnswers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QQueue>

namespace Messages {

namespace {
QString titleOr(const QString& title)
{
    return title.isEmpty() ? QApplication::applicationName() : title;
}

// Logs the box where answers are attached; true, with the answer, when it must not be shown.
bool answered(QWidget* parent, const ShownMessage& shown, QMessageBox::StandardButton fallback,
              QMessageBox::StandardButton& answer)
{
    MessageAnswers* answers = MessageAnswers::nearest(parent);
    if (answers == nullptr)
        return false;
    // The box is logged before the answer is taken, so boxes answered from the queue or
    // automatically still appear in the log.
    answers->record(shown);
    return answers->takeMessageAnswer(fallback, answer);
}

QMessageBox* makeBox(QWidget* parent, MessageKind kind, const QString& text, const QString& title,
                     QMessageBox::StandardButtons buttons,
                     QMessageBox::StandardButton defaultButton)
{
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
    auto* box = new QMessageBox(icon, titleOr(title), text, buttons,
                                parent != nullptr ? parent->window() : nullptr);
    box->setDefaultButton(defaultButton);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    return box;
}

// Shows a notice without waiting for it.
void notify(QWidget* parent, MessageKind kind, const QString& text, const QString& title)
{
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    // Ok is what the automatic mode answers; the answer itself goes unused, since a notice only
    // needs to know whether to show.
    if (answered(parent, {kind, text, titleOr(title)}, QMessageBox::Ok, answer))
        return;
    makeBox(parent, kind, text, title, QMessageBox::Ok, QMessageBox::Ok)->show();
}

bool takeFiles(QWidget* parent, QStringList& files)
{
    MessageAnswers* answers = MessageAnswers::nearest(parent);
    return answers != nullptr && answers->takeFiles(files);
}
} // namespace

void MessageInfo(QWidget* parent, const QString& text, const QString& title)
{
    notify(parent, MessageKind::Information, text, title);
}

void MessageError(QWidget* parent, const QString& text, const QString& title)
{
    notify(parent, MessageKind::Error, text, title);
}

void MessagePlain(QWidget* parent, const QString& text, const QString& title)
{
    notify(parent, MessageKind::Plain, text, title);
}

void AskConfirm(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons,
                const QString& title, ButtonAnswer done)
{
    QMessageBox::StandardButton answer = QMessageBox::No;
    // No is both the automatic answer and the box's default button, whatever buttons were asked
    // for.
    if (answered(parent, {MessageKind::Confirmation, text, titleOr(title)}, QMessageBox::No,
                 answer)) {
        if (done)
            done(answer);
        return;
    }
    QMessageBox* box =
        makeBox(parent, MessageKind::Confirmation, text, title, buttons, QMessageBox::No);
    // A box closed without a button (Escape on a box without Cancel) answers No.
    QObject::connect(box, &QMessageBox::finished, box, [box, done = std::move(done)](int) {
        QAbstractButton* clicked = box->clickedButton();
        const QMessageBox::StandardButton button =
            clicked != nullptr ? box->standardButton(clicked) : QMessageBox::NoButton;
        if (done)
            done(button == QMessageBox::NoButton ? QMessageBox::No : button);
    });
    box->show();
}

QString QtFileFilter(const QString& filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Takes the parts in pairs, and a last description with no patterns after it is dropped. For
    // example "HTML|*.htm;*.html|All|*.*" splits into four parts and gives "HTML (*.htm
    // *.html);;All (*)".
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
    // The pipe form is converted and its pattern details hidden from the filter list; an empty
    // filter leaves the dialog's own default.
    if (filter.contains(QLatin1Char('|'))) {
        dialog.setOption(QFileDialog::HideNameFilterDetails, true);
        dialog.setNameFilters(QtFileFilter(filter).split(QStringLiteral(";;")));
    } else if (!filter.isEmpty()) {
        dialog.setNameFilters(filter.split(QStringLiteral(";;")));
    }
}

} // namespace

namespace {

// A file dialog that frees itself and calls back when it closes.
QFileDialog* openDialog(QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter, FilesAnswer done)
{
    auto* dialog = new QFileDialog(parent, caption, dir);
    prepareDialog(*dialog, filter);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    QObject::connect(
        dialog, &QDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
            // A rejected dialog gives an empty list, which callers read as cancelled.
            if (done)
                done(result == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
        });
    return dialog;
}

FilesAnswer firstOf(FileAnswer done)
{
    // Adapts a single-name continuation to the list form: the first file, or an empty name for an
    // empty list.
    return [done = std::move(done)](const QStringList& files) {
        if (done)
            done(files.value(0));
    };
}

} // namespace

void AskOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                     const QString& filter, FileAnswer done)
{
    QStringList files;
    // False when no answers are attached, or when none are queued outside automatic mode; then the
    // real dialog is shown.
    if (takeFiles(parent, files)) {
        if (done)
            done(files.value(0));
        return;
    }
    QFileDialog* dialog = openDialog(parent, caption, dir, filter, firstOf(std::move(done)));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->show();
}

void AskOpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
                      const QString& filter, FilesAnswer done)
{
    QStringList files;
    if (takeFiles(parent, files)) {
        if (done)
            done(files);
        return;
    }
    QFileDialog* dialog = openDialog(parent, caption, dir, filter, std::move(done));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->show();
}

void AskSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                     const QString& filter, const QString& defaultSuffix, bool confirmOverwrite,
                     FileAnswer done)
{
    QStringList files;
    if (takeFiles(parent, files)) {
        QString file = files.value(0);
        // An answered save gets the default suffix the dialog would add: with suffix "htm",
        // "report" becomes "report.htm", while "report.txt" and an empty (cancelled) name stay as
        // they are.
        if (!file.isEmpty() && !defaultSuffix.isEmpty() && QFileInfo(file).suffix().isEmpty())
            file += QLatin1Char('.') + defaultSuffix;
        if (done)
            done(file);
        return;
    }
    QFileDialog* dialog = openDialog(parent, caption, dir, filter, firstOf(std::move(done)));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!defaultSuffix.isEmpty())
        dialog->setDefaultSuffix(defaultSuffix);
    // The option is the inverse of the flag: confirmOverwrite true leaves the overwrite question
    // on.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    dialog->show();
}

void AskExistingDirectory(QWidget* parent, const QString& caption, const QString& dir,
                          FileAnswer done)
{
    QStringList files;
    if (takeFiles(parent, files)) {
        if (done)
            done(files.value(0));
        return;
    }
    // No filter for a directory choice, so prepareDialog leaves the name filters alone.
    QFileDialog* dialog = openDialog(parent, caption, dir, QString(), firstOf(std::move(done)));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->show();
}

void QueueMessageAnswer(QMessageBox::StandardButton answer)
{
    // Each hook attaches answers to the application on first use, after which every box with no
    // nearer answers is logged.
    MessageAnswers::forApplication()->queueMessageAnswer(answer);
}

void QueueFileAnswer(const QStringList& files)
{
    MessageAnswers::forApplication()->queueFileAnswer(files);
}

void SetAutoAnswer(bool on)
{
    MessageAnswers::forApplication()->setAutoAnswer(on);
}

bool AutoAnswer()
{
    return MessageAnswers::forApplication()->autoAnswer();
}

QList<ShownMessage> ShownMessages()
{
    return MessageAnswers::forApplication()->shownMessages();
}

void ClearShownMessages()
{
    // Clears the log and both queues; the automatic mode is kept.
    MessageAnswers::forApplication()->clear();
}

} // namespace Messages
