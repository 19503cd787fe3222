/*
 * Helpers shared by the windows. They split action hints into tool and status tips and fill in
 * missing hints from captions. They give one cached icon per item type, keep a busy pointer on the
 * application's override-cursor stack, and show dialogs application-modal without blocking the
 * caller.
 */
#include "Gui.h"

#include <QDialog>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QIcon>

// Outside any namespace, as the resource macro requires.
static void initBaseResources()
{
    Q_INIT_RESOURCE(marlet_base);
}

namespace Gui {

void FillActionHints(const QList<QAction*>& actions)
{
    for (QAction* action : actions) {
        // Actions that already carry a hint keep it, so calling this again after adding actions
        // changes only the new ones.
        if (!action || !ActionHint(action).isEmpty())
            continue;
        QString caption = action->text();
        caption.remove(QLatin1Char('&'));
        if (caption.isEmpty())
            continue;
        // "&Save" becomes "Save|Save", giving the same text as tool tip and status tip.
        SetActionHint(action, caption + QLatin1Char('|') + caption);
    }
}

void SetActionHint(QAction* action, const QString& hint)
{
    if (!action)
        return;
    action->setProperty("hint", hint);
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    // Splits at the first bar: "Open|Opens a file" gives tool tip "Open" and status tip "Opens a
    // file".
    const QString shortHint = bar < 0 ? hint : hint.left(bar);
    const QString longHint = bar < 0 ? hint : hint.mid(bar + 1);
    action->setToolTip(shortHint);
    action->setStatusTip(longHint);
}

QString ActionHint(const QAction* action)
{
    return action ? action->property("hint").toString() : QString();
}

void FillActionHints(QObject* owner)
{
    if (owner)
        FillActionHints(owner->findChildren<QAction*>());
}

QIcon ItemTypeIcon(ItemKind itemType)
{
    // Made once: an icon built per cell would decode its picture on every paint.
    static const QList<QIcon> icons = [] {
        initBaseResources();
        return QList<QIcon>{QIcon(QStringLiteral(":/marlet/base/type-folder.svg")),
                            QIcon(QStringLiteral(":/marlet/base/type-link.svg")),
                            QIcon(QStringLiteral(":/marlet/base/type-file.svg")),
                            QIcon(QStringLiteral(":/marlet/base/type-html.svg")),
                            QIcon(QStringLiteral(":/marlet/base/type-image.svg"))};
    }();
    const int n = ItemTypeNumber(itemType);
    // A type number outside the five icons gives a null icon.
    return n >= 0 && n < icons.size() ? icons.at(n) : QIcon();
}

void BeginBusy()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void EndBusy()
{
    // Only pops when a cursor is set, so an extra EndBusy does nothing.
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void ForceEndBusy()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void OpenModal(QDialog* dialog, std::function<void(bool accepted)> done)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog itself is the connection's context, so the callback goes away with the dialog
    // deleted on close.
    QObject::connect(dialog, &QDialog::finished, dialog, [done = std::move(done)](int result) {
        if (done)
            done(result == QDialog::Accepted);
    });
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
}

} // namespace Gui
