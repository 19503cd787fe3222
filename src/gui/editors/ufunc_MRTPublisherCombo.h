#pragma once

class QComboBox;
class TMRTBlogManager;

namespace ufunc_MRTPublisherCombo {

// Refills a publisher box from the publisher table: DisplayName shown, UniqueID as item data.
// The selected publisher stays selected when it still exists; with nothing selected before, the
// first entry is selected; a publisher that was deleted leaves the selected position as it was.
void FillPublisherCombo(TMRTBlogManager& blog, QComboBox* combo);

// The UniqueID of the selected entry, -1 when nothing is selected.
int SelectedPublisherID(const QComboBox* combo);

} // namespace ufunc_MRTPublisherCombo
