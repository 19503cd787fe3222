#pragma once

#include <functional>

class TMarletStore;
class Tdlg_MRTHTMLEditor;

namespace ufunc_MRTPublishWorkPad {

// "Publish...": renders the WorkPad, opens the editor in its publish review and, when the user
// leaves with "Save as Draft", stores the edited document as a Library HTML item in the folder
// targetFolder() answers (asked only then; -1 stores nothing). Returns the new item's
// UniqueID, 0 when nothing was stored. The WorkPad is left as it was.
int PublishWorkPad(TMarletStore& store, Tdlg_MRTHTMLEditor& editor, const std::function<int()>& targetFolder);

} // namespace ufunc_MRTPublishWorkPad
