/*
 * Publishes the WorkPad as a Library item. It renders the WorkPad and lets the user edit the
 * rendered title and HTML. Only when the editor accepts and a folder is chosen does it add an HTML
 * item dated now, with a preview taken from the edited HTML.
 */
#include "ufunc_MRTPublishWorkPad.h"

#include "TMarletStore.h"
#include "Tdlg_MRTHTMLEditor.h"
#include "ufunc_HTML.h"

#include <QDateTime>

namespace ufunc_MRTPublishWorkPad {

int PublishWorkPad(TMarletStore& store, Tdlg_MRTHTMLEditor& editor, const std::function<int()>& targetFolder)
{
  const int workPadRow = store.CurrentItemID(TItemTable::WorkPad);
  const TRenderedPost post = store.RenderWorkPad();
  // Puts back the WorkPad row read before rendering, so the call leaves the WorkPad's current item
  // as it was.
  store.SetCurrentItemID(TItemTable::WorkPad, workPadRow);
  QString title = post.Title;
  QString html = post.HTML;
  if (!editor.EditPublishContent(title, html))
    return 0;
  const int folder = targetFolder ? targetFolder() : -1;
  if (folder == -1)
    return 0;
  TNewItemValues values;
  values.ItemType = TItemType::HTML;
  values.Title = title;
  values.Content = html.toUtf8();
  values.PreviewText = ufunc_HTML::MakePreview(html).Preview;
  values.CreationDate = QDateTime::currentDateTime();
  return store.AddLibraryItem(folder, values);
}

} // namespace ufunc_MRTPublishWorkPad
