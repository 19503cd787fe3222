// The small dialogs the editing view opens for its commands: find, font, hyperlink and picture.
// Each opens without waiting and applies its values to the view when accepted; the selection is
// saved first and restored before the change, since the dialog takes the keyboard meanwhile.
#pragma once

class HtmlEditView;

namespace EditorDialogs {

// One find window per editor window; it stays open beside the document.
void openFind(HtmlEditView* edit);
void openFont(HtmlEditView* edit);
void openLink(HtmlEditView* edit);
void openImage(HtmlEditView* edit);

} // namespace EditorDialogs
