#pragma once

#include "CheckComboBox.h"

// The editor's category list: tells its owner before the list opens, so that the categories
// are fetched from the blog only when the user first looks at them.
class CategoryComboBox : public CheckComboBox
{
    Q_OBJECT

public:
    using CheckComboBox::CheckComboBox;
    void showPopup() override;

Q_SIGNALS:
    void initPopup();
};
