#pragma once

#include "BaseDialog.h"
#include "EditorTypes.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class ColorComboBox;
class HtmlEditView;

// Attributes of an HTML table and of one of its cells, for "Insert Table" and "Properties".
class TableDialog : public BaseDialog
{
    Q_OBJECT

public:
    enum class ApplyMode
    {
        Insert,
        Modify
    };

    explicit TableDialog(QWidget* parent = nullptr);

    void EnableCellGroup(bool enabled);
    void FillTableGroup(int rows, int cols, const QString& caption, const TableAttrs& attrs);
    void FillCellGroup(const TableCellAttrs& attrs);
    // Copies the dialog's values into the control's table (and cell) attributes; in modify mode
    // also applies them to the table and cell at the caret.
    void ApplyTableDialog(HtmlEditView* edit, ApplyMode mode);

    int Rows() const;
    int Columns() const;
    QString Caption() const;
    TableAttrs TableValues() const;
    TableCellAttrs CellValues() const;

    QLineEdit* EditCols = nullptr;
    QLineEdit* EditRows = nullptr;
    QLineEdit* EditWidth = nullptr;
    QCheckBox* CheckBoxPercent = nullptr;
    QLineEdit* EditCaption = nullptr;
    QLineEdit* EditCellSpacing = nullptr;
    QLineEdit* EditCellPadding = nullptr;
    QButtonGroup* cxrg_TableAlignment = nullptr;
    QLineEdit* cxme_BorderWidth = nullptr;
    ColorComboBox* cxColor_TableBorder = nullptr;
    ColorComboBox* cxColor_TableBackground = nullptr;
    QLineEdit* cxbe_TableBackground = nullptr;
    QGroupBox* cxgb_Cell = nullptr;
    QButtonGroup* cxrg_CellAlignment = nullptr;
    QButtonGroup* cxrg_CellVertAlign = nullptr;
    QCheckBox* cxcb_CellNoWrap = nullptr;
    ColorComboBox* cxColor_CellBorder = nullptr;
    ColorComboBox* cxColor_CellBG = nullptr;
    QLineEdit* cxbe_CellBackground = nullptr;
};
