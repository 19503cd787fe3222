/*
 * Holds a test's queued answers, its automatic mode and the log of boxes shown, and finds which
 * instance serves a given widget. Messages logs each box here and then asks for an answer; a
 * queued answer is always taken before the automatic one, so with auto mode on and one Yes queued,
 * the first box gets Yes and later ones the fallback.
 */
#include "MessageAnswers.h"

#include <QCoreApplication>

MessageAnswers::MessageAnswers(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("messageAnswers"));
}

void MessageAnswers::queueMessageAnswer(QMessageBox::StandardButton answer)
{
    m_messageAnswers.enqueue(answer);
}

void MessageAnswers::queueFileAnswer(const QStringList& files)
{
    m_fileAnswers.enqueue(files);
}

void MessageAnswers::setAutoAnswer(bool on)
{
    m_auto = on;
}

bool MessageAnswers::autoAnswer() const
{
    return m_auto;
}

QList<Messages::ShownMessage> MessageAnswers::shownMessages() const
{
    return m_shown;
}

// The automatic mode is left as it was.
void MessageAnswers::clear()
{
    m_shown.clear();
    m_messageAnswers.clear();
    m_fileAnswers.clear();
}

MessageAnswers* MessageAnswers::nearest(const QObject* parent)
{
    // Walks from the widget up through its parents and takes the first one with answers as a
    // direct child, so answers on a window win over those on the application; a null parent goes
    // straight to the application.
    for (const QObject* o = parent; o != nullptr; o = o->parent())
        if (auto* own = o->findChild<MessageAnswers*>(QString(), Qt::FindDirectChildrenOnly))
            return own;
    QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr ? app->findChild<MessageAnswers*>(QString(), Qt::FindDirectChildrenOnly)
                          : nullptr;
}

MessageAnswers* MessageAnswers::forApplication()
{
    QCoreApplication* app = QCoreApplication::instance();
    Q_ASSERT(app != nullptr);
    if (auto* own = app->findChild<MessageAnswers*>(QString(), Qt::FindDirectChildrenOnly))
        return own;
    // Made a child of the application, which owns and later frees it; later calls find this same
    // instance.
    return new MessageAnswers(app);
}

void MessageAnswers::record(const Messages::ShownMessage& message)
{
    m_shown.append(message);
}

bool MessageAnswers::takeMessageAnswer(QMessageBox::StandardButton fallback,
                                       QMessageBox::StandardButton& answer)
{
    if (!m_messageAnswers.isEmpty()) {
        answer = m_messageAnswers.dequeue();
        return true;
    }
    if (m_auto) {
        answer = fallback;
        return true;
    }
    return false;
}

bool MessageAnswers::takeFiles(QStringList& files)
{
    if (!m_fileAnswers.isEmpty()) {
        files = m_fileAnswers.dequeue();
        return true;
    }
    if (m_auto) {
        // An empty list in automatic mode reaches the callers as a cancelled dialog.
        files.clear();
        return true;
    }
    return false;
}
