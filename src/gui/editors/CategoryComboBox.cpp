/*
 * Emits initPopup before opening the list, so the owner can fill it first.
 */
#include "CategoryComboBox.h"

void CategoryComboBox::showPopup()
{
    Q_EMIT initPopup();
    CheckComboBox::showPopup();
}
