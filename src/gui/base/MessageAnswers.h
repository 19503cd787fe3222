#pragma once

#include "Messages.h"

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QQueue>
#include <QStringList>

class QWidget;

// Answers given in advance to the message boxes and file dialogs of Messages, and the log of
// what was asked: for tests, which hand one in as a child of the application object or of a
// window. A box shown over a widget takes the answers nearest to it: those attached to the
// widget or one of its parents, else those attached to the application. Where none are attached
// (the programs themselves) every box is shown and nothing is logged.
class MessageAnswers : public QObject
{
    Q_OBJECT

public:
    explicit MessageAnswers(QObject* owner);

    // While answers are queued, the wrappers show nothing and take the next answer instead (a
    // message box without a queued answer gets its default: OK, or No for a confirmation).
    void queueMessageAnswer(QMessageBox::StandardButton answer);
    void queueFileAnswer(const QStringList& files);
    // The automatic mode answers every box without showing it, for tests that do not care.
    void setAutoAnswer(bool on);
    bool autoAnswer() const;
    QList<Messages::ShownMessage> shownMessages() const;
    // Forgets the log and every queued answer.
    void clear();

    // The answers for a box shown over `parent` (may be null), or null.
    static MessageAnswers* nearest(const QObject* parent);
    // The answers attached to the application object, attached first if there are none.
    static MessageAnswers* forApplication();

    void record(const Messages::ShownMessage& message);
    // True, with the answer, when the box must not be shown.
    bool takeMessageAnswer(QMessageBox::StandardButton fallback,
                           QMessageBox::StandardButton& answer);
    // True, with the files (none in the automatic mode), when the dialog must not be shown.
    bool takeFiles(QStringList& files);

private:
    QQueue<QMessageBox::StandardButton> m_messageAnswers;
    QQueue<QStringList> m_fileAnswers;
    QList<Messages::ShownMessage> m_shown;
    bool m_auto = false;
};
