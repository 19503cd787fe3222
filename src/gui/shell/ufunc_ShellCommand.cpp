/*
 * Runs shell commands so that the errors they throw end as a message and do not escape the caller.
 * Run catches the program's own error type and standard exceptions, ends any busy state by force
 * and shows the text in the parent's window. MakeAction builds a named QAction whose triggered
 * signal goes through Run.
 */
#include "ufunc_ShellCommand.h"

#include "MarletError.h"
#include "ufunc_MRTGui.h"
#include "ufunc_MRTMessages.h"

#include <QAction>
#include <QWidget>

#include <exception>

namespace ufunc_ShellCommand {

void Run(QWidget* parent, const std::function<void()>& command)
{
    QWidget* window = parent ? parent->window() : nullptr;
    try {
        command();
    } catch (const MarletError& e) {
        ufunc_MRTGui::ForceEndBusy();
        ufunc_MRTMessages::MessageError(window, e.message());
    } catch (const std::exception& e) {
        ufunc_MRTGui::ForceEndBusy();
        ufunc_MRTMessages::MessageError(window, QString::fromLocal8Bit(e.what()));
    }
}

QAction* MakeAction(QObject* owner, QWidget* errorParent, const char* name, const QString& caption,
                    std::function<void()> handler)
{
    auto* action = new QAction(caption, owner);
    action->setObjectName(QString::fromLatin1(name));
    QObject::connect(action, &QAction::triggered, owner,
                     [errorParent, handler = std::move(handler)] { Run(errorParent, handler); });
    return action;
}

} // namespace ufunc_ShellCommand
