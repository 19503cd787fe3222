/*
 * Wraps main-window commands so that an exception ends only that command. Run catches MarletError
 * and std::exception, ends any busy state and shows the message over the parent's top-level
 * window. MakeAction sends an action's trigger through Run. bindKeys and the key lists give
 * actions shortcuts that work only inside one view.
 */
#include "ShellCommands.h"

#include "Gui.h"
#include "MarletError.h"
#include "Messages.h"

#include <QAction>
#include <QWidget>

#include <exception>

namespace ShellCommands {

void Run(QWidget* parent, const std::function<void()>& command)
{
    // A null parent gives a null window for the message.
    QWidget* window = parent ? parent->window() : nullptr;
    // Only MarletError and std::exception are caught; any other exception leaves Run.
    try {
        command();
    } catch (const MarletError& e) {
        Gui::ForceEndBusy();
        Messages::MessageError(window, e.message());
    } catch (const std::exception& e) {
        Gui::ForceEndBusy();
        Messages::MessageError(window, QString::fromLocal8Bit(e.what()));
    }
}

QAction* MakeAction(QObject* owner, QWidget* errorParent, const char* name, const QString& caption,
                    std::function<void()> handler)
{
    auto* action = new QAction(caption, owner);
    action->setObjectName(QString::fromLatin1(name));
    // The connection's context is owner, so the handler lives as long as the owner does.
    QObject::connect(action, &QAction::triggered, owner,
                     [errorParent, handler = std::move(handler)] { Run(errorParent, handler); });
    return action;
}

void bindKeys(QWidget* view, QAction* action, const QList<QKeySequence>& keys)
{
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WidgetShortcut);
    view->addAction(action);
}

QList<QKeySequence> pasteKeys()
{
    return {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)};
}

QList<QKeySequence> openKeys()
{
    return {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)};
}

} // namespace ShellCommands
