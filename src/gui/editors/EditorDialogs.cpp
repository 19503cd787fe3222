/*
 * Opens each editing dialog without blocking and applies its result through the view once it is
 * accepted. Font, link and picture save the view's selection before their dialog takes the
 * keyboard. Font restores the selection before its changes, while link and picture hand their
 * values to the view's insert calls. Find and link first ask the page for the selected text, so
 * their dialog appears only when that asynchronous answer arrives.
 */
#include "EditorDialogs.h"

#include "FindDialog.h"
#include "FontDialog.h"
#include "HtmlEditView.h"
#include "ImageDialog.h"
#include "LinkDialog.h"

#include <QLineEdit>
#include <QPointer>

namespace EditorDialogs {

void openFind(HtmlEditView* edit)
{
    // The dialog is looked up among the window's children, so repeated opens reuse one dialog per
    // window; it is not set to delete on close, which is what lets it be found again.
    auto* dlg = edit->window()->findChild<FindDialog*>();
    if (!dlg)
        dlg = new FindDialog(edit, edit->window());
    // The answer may arrive after the dialog is gone, hence the guarded pointer; an empty or
    // failed answer keeps whatever text the field already held.
    edit->selectedText([dlg = QPointer<FindDialog>(dlg)](const BridgeReply& r) {
        if (!dlg)
            return;
        if (r.ok && !r.value.toString().isEmpty())
            dlg->textEdit()->setText(r.value.toString());
        dlg->show();
        dlg->raise();
        dlg->activateWindow();
    });
}

void openFont(HtmlEditView* edit)
{
    edit->saveSelection();
    auto* dlg = new FontDialog(edit->window());
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    // The latched states read here are the baseline; at acceptance each style whose checkbox
    // differs from it gets one exec call by name.
    const bool bold = edit->queryLatched(EditCommand::Bold);
    const bool italic = edit->queryLatched(EditCommand::Italic);
    const bool underline = edit->queryLatched(EditCommand::Underline);
    dlg->setValues(edit->fontName(), edit->fontSize(), bold, italic, underline, edit->foreColor());
    // Only what the user changed is applied: OK on an unchanged dialog leaves the document as
    // it was (no font elements repeating what the text already shows).
    const QString name0 = dlg->fontName();
    const int size0 = dlg->fontSize();
    const QColor color0 = dlg->color();
    QObject::connect(
        dlg, &QDialog::accepted, edit, [edit, dlg, name0, size0, color0, bold, italic, underline] {
            edit->restoreSelection();
            auto exec = [edit](const char* name) {
                edit->call(BridgeCall::Exec, {{QStringLiteral("name"), QString::fromLatin1(name)}});
            };
            if (!dlg->fontName().isEmpty() && dlg->fontName() != name0)
                edit->setFontName(dlg->fontName());
            if (dlg->fontSize() != size0)
                edit->setFontSize(dlg->fontSize());
            if (dlg->bold() != bold)
                exec("bold");
            if (dlg->italic() != italic)
                exec("italic");
            if (dlg->underline() != underline)
                exec("underline");
            if (dlg->color().isValid() && dlg->color() != color0)
                edit->setForeColor(dlg->color());
        });
    dlg->open();
}

void openLink(HtmlEditView* edit)
{
    edit->saveSelection();
    edit->selectedText([edit = QPointer<HtmlEditView>(edit)](const BridgeReply& r) {
        if (!edit)
            return;
        const QString sel = r.value.toString();
        auto* dlg = new LinkDialog(edit->window());
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->setText(sel);
        QObject::connect(dlg, &QDialog::accepted, edit, [edit, dlg, sel] {
            // An accepted dialog with no URL inserts nothing.
            if (dlg->url().isEmpty())
                return;
            // With a selection the selection becomes the link's text unless the user typed
            // another.
            edit->insertHyperlink(dlg->url(), dlg->text() == sel ? QString() : dlg->text(),
                                  dlg->target());
        });
        dlg->open();
    });
}

void openImage(HtmlEditView* edit)
{
    edit->saveSelection();
    auto* dlg = new ImageDialog(edit->window());
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dlg, &QDialog::accepted, edit, [edit, dlg] {
        if (dlg->source().isEmpty())
            return;
        edit->insertImage(dlg->source(), dlg->alternateText(), dlg->alignment(), dlg->border(),
                          dlg->pictureWidth(), dlg->pictureHeight());
    });
    dlg->open();
}

} // namespace EditorDialogs
