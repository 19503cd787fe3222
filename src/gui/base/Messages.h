#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Every message box and file dialog of the main program goes through these wrappers, so that
// tests can answer them in advance and see what was asked. The notices (information, error,
// plain) never wait: the box is shown application-modal and the caller goes on. Questions and
// file dialogs (the Ask* forms) show the window and call back with the answer when it closes (at
// once when a test answered in advance).
namespace Messages {

enum class MessageKind
{
    Information,
    Error,
    Confirmation,
    Plain
};

struct ShownMessage
{
    MessageKind kind;
    QString text;
    QString title;
};

// Information box with an OK button.
void MessageInfo(QWidget* parent, const QString& text, const QString& title = QString());
// Error box with an OK button.
void MessageError(QWidget* parent, const QString& text, const QString& title = QString());
// Plain box (no icon) with an OK button.
void MessagePlain(QWidget* parent, const QString& text, const QString& title = QString());
// Confirmation box, asked without waiting; buttons is QMessageBox::Yes | QMessageBox::No
// (default) or with Cancel. done runs with the answer (the default No when the box is closed).
using ButtonAnswer = std::function<void(QMessageBox::StandardButton)>;
void AskConfirm(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons,
                const QString& title, ButtonAnswer done);

// A filter is either Qt's form ("HTML Files (*.htm *.html);;...") or the
// "description|patterns|description|patterns" form, whose patterns are separated by ';' and
// whose descriptions are shown exactly as written.
QString QtFileFilter(const QString& filter);

// File dialogs without waiting: done runs with the choice when the dialog closes; an empty name
// (or list) means the user cancelled. For a save, a name typed without an extension gets
// `defaultSuffix` before the overwrite question, so the question is asked about the file that
// will really be written; `confirmOverwrite` false writes over an existing file without asking.
using FileAnswer = std::function<void(const QString&)>;
using FilesAnswer = std::function<void(const QStringList&)>;
void AskOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                     const QString& filter, FileAnswer done);
void AskOpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
                      const QString& filter, FilesAnswer done);
void AskSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                     const QString& filter, const QString& defaultSuffix, bool confirmOverwrite,
                     FileAnswer done);
void AskExistingDirectory(QWidget* parent, const QString& caption, const QString& dir,
                          FileAnswer done);

// Test hooks on the answers attached to the application object (see MessageAnswers, which a
// test may also attach to one window of its own).
void QueueMessageAnswer(QMessageBox::StandardButton answer);
void QueueFileAnswer(const QStringList& files);
void SetAutoAnswer(bool on);
bool AutoAnswer();
QList<ShownMessage> ShownMessages();
void ClearShownMessages();

} // namespace Messages
