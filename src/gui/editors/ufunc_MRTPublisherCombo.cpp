/*
 * Fills a publisher combo box from the blog manager's publisher list and reads the selection back
 * as the UniqueID stored as each entry's item data.
 */
#include "ufunc_MRTPublisherCombo.h"

#include "TMRTBlogManager.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace ufunc_MRTPublisherCombo {

int SelectedPublisherID(const QComboBox* combo)
{
  // A null box and an empty selection both give -1.
  if (!combo || combo->currentIndex() < 0)
    return -1;
  return combo->currentData().toInt();
}

void FillPublisherCombo(TMRTBlogManager& blog, QComboBox* combo)
{
  const int before = combo->currentIndex();
  // Index and id are read before clear(), which empties both.
  const int remembered = SelectedPublisherID(combo);
  const QList<TPublisherRecord> list = blog.PublisherList();
  int target = -1;
  {
    // One change notification at the end, not one per entry.
    const QSignalBlocker block(combo);
    combo->setUpdatesEnabled(false);
    combo->clear();
    for (const TPublisherRecord& p : list)
      combo->addItem(p.DisplayName, p.UniqueID);
    if (remembered >= 0)
      target = combo->findData(remembered);
    if (target < 0 && before < 0 && combo->count() > 0)
      target = 0;
    if (target < 0 && before >= 0)
      target = before < combo->count() ? before : combo->count() - 1;
    combo->setCurrentIndex(target);
    combo->setUpdatesEnabled(true);
  }
}

} // namespace ufunc_MRTPublisherCombo
