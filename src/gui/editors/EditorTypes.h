#pragma once

#include <QColor>
#include <QString>

// Editing commands of the HTML editing control, by their numeric identifiers.
enum class EditCommand : int
{
    Bold = 5000,
    Copy = 5002,
    Cut = 5003,
    DeleteCells = 5005,
    DeleteCols = 5006,
    DeleteRows = 5007,
    FindText = 5008,
    Font = 5009,
    GetForeColor = 5015,
    Hyperlink = 5016,
    Image = 5017,
    Indent = 5018,
    InsertCell = 5019,
    InsertCol = 5020,
    InsertRow = 5021,
    InsertTable = 5022,
    Italic = 5023,
    MergeCells = 5029,
    OrderList = 5030,
    Outdent = 5031,
    Paste = 5032,
    Redo = 5033,
    SetFontName = 5044,
    SetFontSize = 5045,
    SetForeColor = 5046,
    SplitCell = 5047,
    Underline = 5048,
    Undo = 5049,
    UnorderList = 5051,
    HorizontalLine = 2150,
    // Ours: the clipboard's text without any formatting.
    PastePlain = 9001,
};

enum class Justify
{
    JustifyNone,
    JustifyLeft,
    JustifyCenter,
    JustifyRight,
    JustifyFull
};
enum class HorizontalAlign
{
    haDefault,
    haLeft,
    haRight,
    haCenter
};
enum class VerticalAlign
{
    haVDefault,
    haTop,
    haMiddle,
    haBottom,
    haBaseline
};

// Attributes of a table as the table commands read and write them. An invalid colour is
// "no colour".
struct TableAttrs
{
    int Width = 75;
    bool WidthInPercent = true;
    HorizontalAlign Align = HorizontalAlign::haDefault;
    int BorderSize = 1;
    QColor BorderColor;
    QColor BgColor;
    QString Background;
    int CellSpacing = 1;
    int CellPadding = 1;
};

struct TableCellAttrs
{
    HorizontalAlign Align = HorizontalAlign::haDefault;
    VerticalAlign VAlign = VerticalAlign::haVDefault;
    bool NoWrap = false;
    QColor BorderColor;
    QColor BgColor;
    QString Background;
};

// HTML font sizes 1..7 and the point sizes they stand for.
int PointsToHTMLFontSize(int points);
int HTMLFontSizeToPoints(int htmlSize);
