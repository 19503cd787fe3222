/*
 * Emits initPopup before opening the list, so a connected slot can fill the list first.
 */
#include "TMRTCategoryComboBox.h"

void TMRTCategoryComboBox::showPopup()
{
    Q_EMIT initPopup();
    TMRTCheckComboBox::showPopup();
}
