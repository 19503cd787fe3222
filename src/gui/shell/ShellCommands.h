#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

class QAction;
class QObject;
class QWidget;

// Commands of the main window and its parts.
namespace ShellCommands {

// Runs a command: an error ends it and is shown over parent; the window keeps running.
void Run(QWidget* parent, const std::function<void()>& command);

// A named action owned by owner whose trigger runs handler as a command (errors shown over the
// window errorParent belongs to).
QAction* MakeAction(QObject* owner, QWidget* errorParent, const char* name, const QString& caption,
                    std::function<void()> handler);

// Gives the action its keys on the view only: while a text field or an in-place edit has the
// focus, the keys are the field's own.
void bindKeys(QWidget* view, QAction* action, const QList<QKeySequence>& keys);
// Paste: Ctrl+V and Shift+Insert. Open: Enter and Return.
QList<QKeySequence> pasteKeys();
QList<QKeySequence> openKeys();

} // namespace ShellCommands
