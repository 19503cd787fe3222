#pragma once

#include "TMRTCheckComboBox.h"

// The editor's category list: tells its owner before the list opens, so that the categories
// are fetched from the blog only when the user first looks at them.
class TMRTCategoryComboBox : public TMRTCheckComboBox
{
    Q_OBJECT

public:
    using TMRTCheckComboBox::TMRTCheckComboBox;
    void showPopup() override;

Q_SIGNALS:
    void initPopup();
};
