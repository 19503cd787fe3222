#pragma once

#include "TMRTEditTypes.h"
#include "BaseDialog.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class TMRTColorComboBox;
class TMRTHTMLEdit;

// Attributes of an HTML table and of one of its cells, for "Insert Table" and "Properties".
class Tdlg_HTMLTable : public BaseDialog
{
    Q_OBJECT

public:
    enum class TApplyMode
    {
        Insert,
        Modify
    };

    explicit Tdlg_HTMLTable(QWidget* parent = nullptr);

    void EnableCellGroup(bool enabled);
    void FillTableGroup(int rows, int cols, const QString& caption, const TTableAttrs& attrs);
    void FillCellGroup(const TTableCellAttrs& attrs);
    // Copies the dialog's values into the control's table (and cell) attributes; in modify mode
    // also applies them to the table and cell at the caret.
    void ApplyTableDialog(TMRTHTMLEdit* edit, TApplyMode mode);

    int Rows() const;
    int Columns() const;
    QString Caption() const;
    TTableAttrs TableValues() const;
    TTableCellAttrs CellValues() const;

    QLineEdit* EditCols = nullptr;
    QLineEdit* EditRows = nullptr;
    QLineEdit* EditWidth = nullptr;
    QCheckBox* CheckBoxPercent = nullptr;
    QLineEdit* EditCaption = nullptr;
    QLineEdit* EditCellSpacing = nullptr;
    QLineEdit* EditCellPadding = nullptr;
    QButtonGroup* cxrg_TableAlignment = nullptr;
    QLineEdit* cxme_BorderWidth = nullptr;
    TMRTColorComboBox* cxColor_TableBorder = nullptr;
    TMRTColorComboBox* cxColor_TableBackground = nullptr;
    QLineEdit* cxbe_TableBackground = nullptr;
    QGroupBox* cxgb_Cell = nullptr;
    QButtonGroup* cxrg_CellAlignment = nullptr;
    QButtonGroup* cxrg_CellVertAlign = nullptr;
    QCheckBox* cxcb_CellNoWrap = nullptr;
    TMRTColorComboBox* cxColor_CellBorder = nullptr;
    TMRTColorComboBox* cxColor_CellBG = nullptr;
    QLineEdit* cxbe_CellBackground = nullptr;
};
