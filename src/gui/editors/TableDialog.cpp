/*
 * Builds the table-properties dialog as two side-by-side group boxes, table settings and cell
 * settings, and moves values between their widgets and the TableAttrs and TableCellAttrs records.
 * FillTableGroup and FillCellGroup load the widgets before the dialog is shown. TableValues and
 * CellValues read the widgets back. ApplyTableDialog stores those records in an HtmlEditView. Each
 * alignment radio button's id is its index in the caption list, and that id is cast to and from
 * the alignment enums, so the order of captions and the order of enum values must match. The two
 * "..." buttons open a file picker that writes the chosen picture path into the matching line
 * edit.
 */
#include "TableDialog.h"

#include "ColorComboBox.h"
#include "HtmlEditView.h"
#include "Messages.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// The \d* validator accepts digits only and also accepts an empty text. With maxLength, a field of
// 3 holds at most 999 and a field of 4 holds at most 9999.
QLineEdit* digits(QWidget* parent, const char* name, int maxLength, const char* initial)
{
    auto* e = new QLineEdit(QString::fromLatin1(initial), parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), e));
    e->setMaximumWidth(60);
    return e;
}

// Button ids are 0..n-1 in caption order. With vertical false the buttons are laid out in a row.
// The group is a child of the box, so it is deleted with the box.
QButtonGroup* radioGroup(QGroupBox* box, const char* name, const QStringList& captions,
                         bool vertical = true)
{
    auto* group = new QButtonGroup(box);
    group->setObjectName(QString::fromLatin1(name));
    QBoxLayout* l =
        vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(box)) : new QHBoxLayout(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto* r = new QRadioButton(captions[i], box);
        group->addButton(r, i);
        l->addWidget(r);
    }
    // The first caption must exist, because button(0) is dereferenced. Checking it makes "Default"
    // the starting choice of every group built here.
    group->button(0)->setChecked(true);
    return group;
}

// toInt gives 0 for an empty or unparsable text, so an empty Rows box makes Rows() return 0 rather
// than fail.
int number(const QLineEdit* e)
{
    return e->text().trimmed().toInt();
}

} // namespace

TableDialog::TableDialog(QWidget* parent) : BaseDialog(parent)
{
    setObjectName(QStringLiteral("dlg_HTMLTable"));
    setWindowTitle(tr("Table Properties"));
    QWidget* client = clientArea();
    auto* main = new QHBoxLayout(client);

    // ---- Table ----
    auto* table = new QGroupBox(tr("Table"), client);
    table->setObjectName(QStringLiteral("cxgb_Table"));
    auto* tl = new QGridLayout(table);
    EditCols = digits(table, "EditCols", 3, "2");
    EditRows = digits(table, "EditRows", 3, "3");
    EditWidth = digits(table, "EditWidth", 4, "100");
    CheckBoxPercent = new QCheckBox(QStringLiteral("%"), table);
    CheckBoxPercent->setObjectName(QStringLiteral("CheckBoxPercent"));
    CheckBoxPercent->setChecked(true);
    EditCaption = new QLineEdit(table);
    EditCaption->setObjectName(QStringLiteral("EditCaption"));
    EditCellSpacing = digits(table, "EditCellSpacing", 3, "1");
    EditCellPadding = digits(table, "EditCellPadding", 3, "1");
    tl->addWidget(new QLabel(tr("Columns"), table), 0, 0);
    tl->addWidget(EditCols, 0, 1);
    tl->addWidget(new QLabel(tr("Rows"), table), 0, 2);
    tl->addWidget(EditRows, 0, 3);
    tl->addWidget(new QLabel(tr("Width:"), table), 1, 0);
    tl->addWidget(EditWidth, 1, 1);
    tl->addWidget(CheckBoxPercent, 1, 2);
    tl->addWidget(new QLabel(tr("Caption:"), table), 2, 0);
    tl->addWidget(EditCaption, 2, 1, 1, 3);
    tl->addWidget(new QLabel(tr("Cell spacing:"), table), 3, 0);
    tl->addWidget(EditCellSpacing, 3, 1);
    tl->addWidget(new QLabel(tr("Cell padding:"), table), 3, 2);
    tl->addWidget(EditCellPadding, 3, 3);
    auto* alignBox = new QGroupBox(tr("Alignment"), table);
    // The ids 0..3 follow the order Default, Left, Right, Center. TableValues casts them to
    // HorizontalAlign, and FillTableGroup uses the enum value as a button id.
    cxrg_TableAlignment = radioGroup(alignBox, "cxrg_TableAlignment",
                                     {tr("Default"), tr("Left"), tr("Right"), tr("Center")}, false);
    tl->addWidget(alignBox, 4, 0, 1, 4);
    auto* border = new QGroupBox(tr("Border"), table);
    auto* bl = new QFormLayout(border);
    cxme_BorderWidth = digits(border, "cxme_BorderWidth", 3, "1");
    cxColor_TableBorder = new ColorComboBox(border);
    cxColor_TableBorder->setObjectName(QStringLiteral("cxColor_TableBorder"));
    bl->addRow(tr("Width"), cxme_BorderWidth);
    bl->addRow(tr("Color"), cxColor_TableBorder);
    tl->addWidget(border, 5, 0, 1, 4);
    auto* background = new QGroupBox(tr("Background"), table);
    auto* bgl = new QFormLayout(background);
    cxColor_TableBackground = new ColorComboBox(background);
    cxColor_TableBackground->setObjectName(QStringLiteral("cxColor_TableBackground"));
    cxbe_TableBackground = new QLineEdit(background);
    cxbe_TableBackground->setObjectName(QStringLiteral("cxbe_TableBackground"));
    auto* tablePicture = new QPushButton(QStringLiteral("..."), background);
    tablePicture->setObjectName(QStringLiteral("cxbtn_TableBackground"));
    tablePicture->setFixedWidth(28);
    auto* tpRow = new QHBoxLayout;
    tpRow->addWidget(cxbe_TableBackground);
    tpRow->addWidget(tablePicture);
    bgl->addRow(tr("Color"), cxColor_TableBackground);
    bgl->addRow(tr("Picture"), tpRow);
    tl->addWidget(background, 6, 0, 1, 4);
    main->addWidget(table, 1);

    // ---- Cell ----
    cxgb_Cell = new QGroupBox(tr("Cell"), client);
    cxgb_Cell->setObjectName(QStringLiteral("cxgb_Cell"));
    auto* cl = new QVBoxLayout(cxgb_Cell);
    auto* cellAlign = new QGroupBox(tr("Alignment"), cxgb_Cell);
    cxrg_CellAlignment = radioGroup(cellAlign, "cxrg_CellAlignment",
                                    {tr("Default"), tr("Left"), tr("Right"), tr("Center")}, false);
    auto* vAlign = new QGroupBox(tr("Vertical Alignment"), cxgb_Cell);
    // The ids 0..4 run from Default to Baseline and map onto VerticalAlign in that order.
    cxrg_CellVertAlign =
        radioGroup(vAlign, "cxrg_CellVertAlign",
                   {tr("Default"), tr("Top"), tr("Middle"), tr("Bottom"), tr("Baseline")}, false);
    cxcb_CellNoWrap = new QCheckBox(tr("No Wrap"), cxgb_Cell);
    cxcb_CellNoWrap->setObjectName(QStringLiteral("cxcb_CellNoWrap"));
    auto* effects = new QGroupBox(tr("Effects"), cxgb_Cell);
    effects->setObjectName(QStringLiteral("cxgb_Effects"));
    auto* el = new QFormLayout(effects);
    cxColor_CellBorder = new ColorComboBox(effects);
    cxColor_CellBorder->setObjectName(QStringLiteral("cxColor_CellBorder"));
    cxColor_CellBG = new ColorComboBox(effects);
    cxColor_CellBG->setObjectName(QStringLiteral("cxColor_CellBG"));
    cxbe_CellBackground = new QLineEdit(effects);
    cxbe_CellBackground->setObjectName(QStringLiteral("cxbe_CellBackground"));
    auto* cellPicture = new QPushButton(QStringLiteral("..."), effects);
    cellPicture->setObjectName(QStringLiteral("cxbtn_CellBackground"));
    cellPicture->setFixedWidth(28);
    auto* cpRow = new QHBoxLayout;
    cpRow->addWidget(cxbe_CellBackground);
    cpRow->addWidget(cellPicture);
    el->addRow(tr("Border Color"), cxColor_CellBorder);
    el->addRow(tr("BG Color"), cxColor_CellBG);
    el->addRow(tr("Background Picture"), cpRow);
    cl->addWidget(cellAlign);
    cl->addWidget(vAlign);
    cl->addWidget(cxcb_CellNoWrap);
    cl->addWidget(effects);
    cl->addStretch(1);
    main->addWidget(cxgb_Cell, 1);

    // The callback holds a QPointer, so if the target line edit no longer exists when a file name
    // arrives, the name is dropped. An empty name leaves the current text as it was.
    auto pick = [this](QLineEdit* target) {
        Messages::AskOpenFileName(this, tr("Picture"), QString(),
                                  QStringLiteral("*.jpg;*.png;*.gif|*.jpg;*.png;*.gif"),
                                  [target = QPointer<QLineEdit>(target)](const QString& file) {
                                      if (target && !file.isEmpty())
                                          target->setText(file);
                                  });
    };
    connect(tablePicture, &QPushButton::clicked, this,
            [pick, this] { pick(cxbe_TableBackground); });
    connect(cellPicture, &QPushButton::clicked, this, [pick, this] { pick(cxbe_CellBackground); });

    // Fixed size: the layouts are not free to grow or shrink the dialog.
    setFixedSize(760, 470);
}

void TableDialog::EnableCellGroup(bool enabled)
{
    // Every control inside, nested groups included.
    cxgb_Cell->setEnabled(enabled);
    // Disabling the group alone would only grey out its children while it is disabled. Setting
    // each descendant's own flag makes a later call with true re-enable every control, even one
    // that was disabled directly.
    for (QWidget* w : cxgb_Cell->findChildren<QWidget*>())
        w->setEnabled(enabled);
}

int TableDialog::Rows() const
{
    return number(EditRows);
}
int TableDialog::Columns() const
{
    return number(EditCols);
}
QString TableDialog::Caption() const
{
    return EditCaption->text();
}

TableAttrs TableDialog::TableValues() const
{
    TableAttrs t;
    // Width and the percent box together give the width. For example, "100" with the box ticked
    // gives Width 100 and WidthInPercent true, which is a 100% wide table.
    t.Width = number(EditWidth);
    t.WidthInPercent = CheckBoxPercent->isChecked();
    // checkedId is -1 when no button is checked, and qMax turns that into 0, the Default
    // alignment.
    t.Align = HorizontalAlign(qMax(0, cxrg_TableAlignment->checkedId()));
    t.BorderSize = number(cxme_BorderWidth);
    t.BorderColor = cxColor_TableBorder->color();
    t.BgColor = cxColor_TableBackground->color();
    t.Background = cxbe_TableBackground->text();
    t.CellSpacing = number(EditCellSpacing);
    t.CellPadding = number(EditCellPadding);
    return t;
}

TableCellAttrs TableDialog::CellValues() const
{
    TableCellAttrs c;
    c.Align = HorizontalAlign(qMax(0, cxrg_CellAlignment->checkedId()));
    c.VAlign = VerticalAlign(qMax(0, cxrg_CellVertAlign->checkedId()));
    c.NoWrap = cxcb_CellNoWrap->isChecked();
    c.BorderColor = cxColor_CellBorder->color();
    c.BgColor = cxColor_CellBG->color();
    c.Background = cxbe_CellBackground->text();
    return c;
}

// Call this before exec(). The alignment button is found by using the enum value as the button id,
// the reverse of the cast in TableValues.
void TableDialog::FillTableGroup(int rows, int cols, const QString& caption, const TableAttrs& t)
{
    EditCols->setText(QString::number(cols));
    EditRows->setText(QString::number(rows));
    EditCaption->setText(caption);
    EditWidth->setText(QString::number(t.Width));
    CheckBoxPercent->setChecked(t.WidthInPercent);
    EditCellSpacing->setText(QString::number(t.CellSpacing));
    EditCellPadding->setText(QString::number(t.CellPadding));
    cxrg_TableAlignment->button(int(t.Align))->setChecked(true);
    cxme_BorderWidth->setText(QString::number(t.BorderSize));
    cxColor_TableBorder->setColor(t.BorderColor);
    cxColor_TableBackground->setColor(t.BgColor);
    cxbe_TableBackground->setText(t.Background);
}

void TableDialog::FillCellGroup(const TableCellAttrs& c)
{
    cxrg_CellAlignment->button(int(c.Align))->setChecked(true);
    cxrg_CellVertAlign->button(int(c.VAlign))->setChecked(true);
    cxcb_CellNoWrap->setChecked(c.NoWrap);
    cxColor_CellBorder->setColor(c.BorderColor);
    cxColor_CellBG->setColor(c.BgColor);
    cxbe_CellBackground->setText(c.Background);
}

void TableDialog::ApplyTableDialog(HtmlEditView* edit, ApplyMode mode)
{
    // The table attributes are always replaced. The cell attributes are replaced only in modify
    // mode or when the editor's caret is in a cell, so inserting a table outside a cell leaves the
    // editor's stored cell attributes as they were.
    edit->tableAttrs() = TableValues();
    if (mode == ApplyMode::Modify || edit->inTableCell())
        edit->tableCellAttrs() = CellValues();
    // In modify mode the editor applies both sets to the table and cell at the caret in one step
    // together with rows, columns and caption (setTableProperties).
}
