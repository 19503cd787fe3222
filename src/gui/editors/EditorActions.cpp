// The tables of the HTML editor's actions, menus and toolbars (see EditorActions.h).
#include "EditorActions.h"

#include <QAction>

#include <iterator>

namespace {

using A = EditorAction;
using C = EditCommand;
using Menu = EditorMenuEntry::Kind;
using Bar = EditorToolbarEntry::Kind;

// In the order of EditorAction: entry() looks a row up by its id.
constexpr EditorActionSpec kActions[] = {
    {A::SaveAndClose, "act_FileSaveAndClose", QT_TRANSLATE_NOOP("EditorActions", "Save and Close"),
     QT_TRANSLATE_NOOP("EditorActions", "Save and Close"), "Ctrl+Return"},
    {A::SaveToFile, "act_FileSaveToFile", QT_TRANSLATE_NOOP("EditorActions", "Save To File...")},
    {A::LoadFromFile, "act_FileLoadFromFile",
     QT_TRANSLATE_NOOP("EditorActions", "Load From File...")},
    {A::SaveRtf, "act_FileSaveRTF", QT_TRANSLATE_NOOP("EditorActions", "Save as RTF...")},
    {A::Print, "act_FilePrint", QT_TRANSLATE_NOOP("EditorActions", "Print"), "", "", "",
     QKeySequence::Print, false, std::nullopt, true},
    {A::Preview, "act_FilePreview", QT_TRANSLATE_NOOP("EditorActions", "Preview..."), "", "", "",
     QKeySequence::UnknownKey, false, std::nullopt, true},
    {A::Close, "act_FileClose", QT_TRANSLATE_NOOP("EditorActions", "Close"),
     QT_TRANSLATE_NOOP("EditorActions", "Close")},
    {A::Cut, "act_Cut", QT_TRANSLATE_NOOP("EditorActions", "Cut"), "", "Ctrl+X", "",
     QKeySequence::UnknownKey, false, C::Cut, true},
    {A::Copy, "act_Copy", QT_TRANSLATE_NOOP("EditorActions", "Copy"), "", "Ctrl+C", "",
     QKeySequence::UnknownKey, false, C::Copy, true},
    {A::Paste, "act_Paste", QT_TRANSLATE_NOOP("EditorActions", "Paste"), "", "Ctrl+V", "",
     QKeySequence::UnknownKey, false, C::Paste, true},
    {A::PastePlain, "act_PastePlain", QT_TRANSLATE_NOOP("EditorActions", "Paste as Plain Text"), "",
     "Ctrl+Shift+V", "", QKeySequence::UnknownKey, false, C::PastePlain},
    {A::Undo, "act_EditUndo", QT_TRANSLATE_NOOP("EditorActions", "Undo"), "", "Ctrl+Z", "",
     QKeySequence::UnknownKey, false, C::Undo, true},
    {A::Redo, "act_EditRedo", QT_TRANSLATE_NOOP("EditorActions", "Redo"), "", "Ctrl+Y",
     "Shift+Ctrl+Z", QKeySequence::UnknownKey, false, C::Redo, true},
    {A::Find, "act_Find", QT_TRANSLATE_NOOP("EditorActions", "Find..."), "", "Ctrl+F", "",
     QKeySequence::UnknownKey, false, C::FindText, true},
    {A::Bold, "act_Bold", QT_TRANSLATE_NOOP("EditorActions", "Bold"), "", "Ctrl+B", "",
     QKeySequence::UnknownKey, true, C::Bold, true},
    {A::Italic, "act_Italic", QT_TRANSLATE_NOOP("EditorActions", "Italic"), "", "Ctrl+I", "",
     QKeySequence::UnknownKey, true, C::Italic, true},
    {A::Underline, "act_Underline", QT_TRANSLATE_NOOP("EditorActions", "Underline"), "", "Ctrl+U",
     "", QKeySequence::UnknownKey, true, C::Underline, true},
    {A::FontSelect, "act_FontSelect", QT_TRANSLATE_NOOP("EditorActions", "Select Font..."), "", "",
     "", QKeySequence::UnknownKey, false, C::Font},
    {A::AddHyperlink, "act_HTMLAddHyperlink",
     QT_TRANSLATE_NOOP("EditorActions", "Add Hyperlink..."), "", "Ctrl+K", "",
     QKeySequence::UnknownKey, false, C::Hyperlink, true},
    {A::AddImage, "act_HTMLAddImage", QT_TRANSLATE_NOOP("EditorActions", "Add Image..."), "", "",
     "", QKeySequence::UnknownKey, false, C::Image, true},
    {A::AddRule, "act_HTMLAddHR", QT_TRANSLATE_NOOP("EditorActions", "Add HR"), "", "", "",
     QKeySequence::UnknownKey, false, C::HorizontalLine, true},
    {A::IndentIncrease, "act_Paragraph_Indent_Increase",
     QT_TRANSLATE_NOOP("EditorActions", "Increase Indent"), "", "", "", QKeySequence::UnknownKey,
     false, C::Indent, true},
    {A::IndentDecrease, "act_Paragraph_Indent_Decrease",
     QT_TRANSLATE_NOOP("EditorActions", "Decrease Indent"), "", "", "", QKeySequence::UnknownKey,
     false, C::Outdent, true},
    {A::BulletsNone, "act_Paragraph_Bullets_None", QT_TRANSLATE_NOOP("EditorActions", "None"), "",
     "", "", QKeySequence::UnknownKey, true, std::nullopt, true},
    {A::Bullets, "act_Paragraph_Bullets_Bullets", QT_TRANSLATE_NOOP("EditorActions", "Bullets"), "",
     "Ctrl+Shift+8", "", QKeySequence::UnknownKey, true, C::UnorderList, true},
    {A::Numbers, "act_Paragraph_Bullets_Numbers", QT_TRANSLATE_NOOP("EditorActions", "Numbers"), "",
     "Ctrl+Shift+7", "", QKeySequence::UnknownKey, true, C::OrderList, true},
    {A::AlignNone, "act_Paragraph_Align_None", QT_TRANSLATE_NOOP("EditorActions", "None"), "", "",
     "", QKeySequence::UnknownKey, true, std::nullopt, true},
    {A::AlignLeft, "act_Paragraph_Align_Left", QT_TRANSLATE_NOOP("EditorActions", "Left"), "", "",
     "", QKeySequence::UnknownKey, true, std::nullopt, true},
    {A::AlignCenter, "act_Paragraph_Align_Center", QT_TRANSLATE_NOOP("EditorActions", "Center"), "",
     "", "", QKeySequence::UnknownKey, true, std::nullopt, true},
    {A::AlignRight, "act_Paragraph_Align_Right", QT_TRANSLATE_NOOP("EditorActions", "Right"), "",
     "", "", QKeySequence::UnknownKey, true, std::nullopt, true},
    {A::AlignJustify, "act_Paragraph_Align_Justify", QT_TRANSLATE_NOOP("EditorActions", "Justify"),
     "", "", "", QKeySequence::UnknownKey, true, std::nullopt, true},
    {A::InsertTable, "act_Table_Insert_Table", QT_TRANSLATE_NOOP("EditorActions", "Insert Table"),
     "", "", "", QKeySequence::UnknownKey, false, std::nullopt, true},
    {A::InsertRow, "act_Table_Insert_Row", QT_TRANSLATE_NOOP("EditorActions", "Insert Row"), "", "",
     "", QKeySequence::UnknownKey, false, C::InsertRow, true},
    {A::InsertColumn, "act_Table_Insert_Column",
     QT_TRANSLATE_NOOP("EditorActions", "Insert Column"), "", "", "", QKeySequence::UnknownKey,
     false, C::InsertCol, true},
    {A::InsertCell, "act_Table_Insert_Cell", QT_TRANSLATE_NOOP("EditorActions", "Insert Cell"), "",
     "", "", QKeySequence::UnknownKey, false, C::InsertCell, true},
    {A::DeleteRow, "act_Table_Delete_Row", QT_TRANSLATE_NOOP("EditorActions", "Delete Row"), "", "",
     "", QKeySequence::UnknownKey, false, C::DeleteRows, true},
    {A::DeleteColumn, "act_Table_Delete_Column",
     QT_TRANSLATE_NOOP("EditorActions", "Delete Column"), "", "", "", QKeySequence::UnknownKey,
     false, C::DeleteCols, true},
    {A::DeleteCells, "act_Table_Delete_Cells", QT_TRANSLATE_NOOP("EditorActions", "Delete Cell(s)"),
     "", "", "", QKeySequence::UnknownKey, false, C::DeleteCells, true},
    {A::MergeCells, "act_Table_MergeCells", QT_TRANSLATE_NOOP("EditorActions", "Merge Cells"), "",
     "", "", QKeySequence::UnknownKey, false, C::MergeCells, true},
    {A::SplitCells, "act_Table_SplitCells", QT_TRANSLATE_NOOP("EditorActions", "Split Cells"), "",
     "", "", QKeySequence::UnknownKey, false, C::SplitCell, true},
    {A::TableProperties, "act_Table_Properties", QT_TRANSLATE_NOOP("EditorActions", "Properties"),
     "", "", "", QKeySequence::UnknownKey, false, std::nullopt, true},
    {A::ShowGridlines, "act_Table_ShowGridlines",
     QT_TRANSLATE_NOOP("EditorActions", "Show Gridlines"), "", "", "", QKeySequence::UnknownKey,
     true},
    {A::SpellCheck, "act_SpellCheck", QT_TRANSLATE_NOOP("EditorActions", "Spell Check"), "", "F7"},
    {A::Thesaurus, "act_Thesaurus", QT_TRANSLATE_NOOP("EditorActions", "Thesaurus")},
    {A::SpellSetup, "act_SpellSetup", QT_TRANSLATE_NOOP("EditorActions", "Spell Setup...")},
    {A::SpellAsYouType, "act_SpellAsYouType",
     QT_TRANSLATE_NOOP("EditorActions", "Check Spelling as You Type"), "", "", "",
     QKeySequence::UnknownKey, true},
    {A::BlogPost, "act_BlogPost", QT_TRANSLATE_NOOP("EditorActions", "Publish"),
     QT_TRANSLATE_NOOP("EditorActions", "Blog")},
    {A::UploadFile, "act_UploadFile", QT_TRANSLATE_NOOP("EditorActions", "Upload File...")},
    {A::BlogConfigure, "act_BlogConfigure",
     QT_TRANSLATE_NOOP("EditorActions", "Configure Publishers..."),
     QT_TRANSLATE_NOOP("EditorActions", "Configure Publishers|Configure Publishers...")},
    {A::Save, "act_FileSave", QT_TRANSLATE_NOOP("EditorActions", "Save"),
     QT_TRANSLATE_NOOP("EditorActions", "Save|Saves the document and goes on editing"), "", "",
     QKeySequence::Save},
};

// Checked at compile time by the static_assert below. The loop stops at the first row whose id
// differs from its position, so adding an action to the enum without putting its row in the
// matching place fails the build instead of making entry() return another action's row. Example: a
// new value inserted before Save, with its row appended after Save's, leaves Save's row at
// position 49 holding id 50, and the loop returns false there.
constexpr bool inIdOrder()
{
    // The cast turns the enum into the index where its row must sit: in a correct table, row i
    // holds the value i.
    for (std::size_t i = 0; i < std::size(kActions); ++i)
        if (static_cast<std::size_t>(kActions[i].id) != i)
            return false;
    return true;
}
// Together with the size check below, this gives a one-to-one mapping of rows 0 to n-1 onto ids 0
// to n-1, so no id repeats and none is skipped inside the table.
static_assert(inIdOrder(), "the action table lists every action once, in the order of its id");
// Save is the last enumerator, so Save + 1 is the number of actions, 50 here. A missing last row
// passes the order check above but fails this one, and so does an extra row.
static_assert(std::size(kActions) == static_cast<std::size_t>(EditorAction::Save) + 1,
              "every action has its row");

// Builds a menu row that places action id in the menu at path; title keeps its empty default.
constexpr EditorMenuEntry act(const char* path, EditorAction id)
{
    return {path, Menu::Action, id};
}
// A separator row names no action, so action and title keep their defaults.
constexpr EditorMenuEntry sep(const char* path)
{
    return {path, Menu::Separator};
}
// A submenu row: path is the parent menu and title the new menu's caption. Under the header's
// convention its own path is path, a slash and title, so "Edit" with "Table" gives "Edit/Table",
// the path the Table rows below use.
constexpr EditorMenuEntry sub(const char* path, const char* title)
{
    // Close fills the action slot only because title comes after action in the aggregate, so some
    // value has to stand there; it is the same value the field's default gives.
    return {path, Menu::Submenu, EditorAction::Close, title};
}

// Rows run in display order, and each submenu row comes before every row under its path, so the
// table can be read top to bottom with each parent menu made before its entries. Actions are named
// by id, not by row, so Save leads the File menu although its row is the last in kActions.
const EditorMenuEntry kMenus[] = {
    sub("", QT_TRANSLATE_NOOP("EditorActions", "File")),
    act("File", A::Save),
    act("File", A::SaveAndClose),
    act("File", A::SaveToFile),
    act("File", A::LoadFromFile),
    act("File", A::SaveRtf),
    sep("File"),
    act("File", A::Print),
    act("File", A::Preview),
    sep("File"),
    act("File", A::Close),

    sub("", QT_TRANSLATE_NOOP("EditorActions", "Edit")),
    sub("Edit", QT_TRANSLATE_NOOP("EditorActions", "Format")),
    act("Edit/Format", A::Bold),
    act("Edit/Format", A::Italic),
    act("Edit/Format", A::Underline),
    sub("Edit", QT_TRANSLATE_NOOP("EditorActions", "Paragraph")),
    sub("Edit/Paragraph", QT_TRANSLATE_NOOP("EditorActions", "Alignment")),
    act("Edit/Paragraph/Alignment", A::AlignNone),
    act("Edit/Paragraph/Alignment", A::AlignLeft),
    act("Edit/Paragraph/Alignment", A::AlignCenter),
    act("Edit/Paragraph/Alignment", A::AlignRight),
    act("Edit/Paragraph/Alignment", A::AlignJustify),
    sub("Edit/Paragraph", QT_TRANSLATE_NOOP("EditorActions", "Bullets")),
    act("Edit/Paragraph/Bullets", A::BulletsNone),
    act("Edit/Paragraph/Bullets", A::Bullets),
    act("Edit/Paragraph/Bullets", A::Numbers),
    sep("Edit/Paragraph"),
    act("Edit/Paragraph", A::IndentIncrease),
    act("Edit/Paragraph", A::IndentDecrease),
    // Filled by the window: boxes of their own, then Select Font.
    sub("Edit", QT_TRANSLATE_NOOP("EditorActions", "Font")),
    sub("Edit", QT_TRANSLATE_NOOP("EditorActions", "HTML")),
    act("Edit/HTML", A::AddHyperlink),
    act("Edit/HTML", A::AddImage),
    act("Edit/HTML", A::AddRule),
    sub("Edit", QT_TRANSLATE_NOOP("EditorActions", "Table")),
    sub("Edit/Table", QT_TRANSLATE_NOOP("EditorActions", "Insert")),
    act("Edit/Table/Insert", A::InsertRow),
    act("Edit/Table/Insert", A::InsertColumn),
    act("Edit/Table/Insert", A::InsertCell),
    sep("Edit/Table/Insert"),
    act("Edit/Table/Insert", A::InsertTable),
    sub("Edit/Table", QT_TRANSLATE_NOOP("EditorActions", "Delete")),
    act("Edit/Table/Delete", A::DeleteRow),
    act("Edit/Table/Delete", A::DeleteColumn),
    act("Edit/Table/Delete", A::DeleteCells),
    sep("Edit/Table"),
    act("Edit/Table", A::MergeCells),
    act("Edit/Table", A::SplitCells),
    sep("Edit/Table"),
    act("Edit/Table", A::TableProperties),
    act("Edit/Table", A::ShowGridlines),
    sep("Edit"),
    act("Edit", A::Cut),
    act("Edit", A::Copy),
    act("Edit", A::Paste),
    act("Edit", A::PastePlain),
    sep("Edit"),
    act("Edit", A::Undo),
    act("Edit", A::Redo),
    sep("Edit"),
    act("Edit", A::Find),

    sub("", QT_TRANSLATE_NOOP("EditorActions", "Spelling")),
    act("Spelling", A::SpellCheck),
    act("Spelling", A::Thesaurus),
    act("Spelling", A::SpellSetup),
    sep("Spelling"),
    act("Spelling", A::SpellAsYouType),

    sub("", QT_TRANSLATE_NOOP("EditorActions", "Publish")),
    act("Publish", A::BlogPost),
    act("Publish", A::UploadFile),
    sep("Publish"),
    // Filled by the window: one entry per publisher, mirroring the publisher box.
    sub("Publish", QT_TRANSLATE_NOOP("EditorActions", "Server")),
    act("Publish", A::BlogConfigure),
};

// The name is the key that kToolbarEntries uses to place an entry on a bar. The last field is the
// bar's row, 0 or 1: Publish, Edit and Table share row 0, and the other four bars share row 1.
const EditorToolbarSpec kToolbars[] = {
    {"dxBarPublish", QT_TRANSLATE_NOOP("EditorActions", "Publish Bar"), 0},
    {"dxBarEdit", QT_TRANSLATE_NOOP("EditorActions", "Edit Bar"), 0},
    {"dxBarTable", QT_TRANSLATE_NOOP("EditorActions", "Table bar"), 0},
    {"dxBarFont", QT_TRANSLATE_NOOP("EditorActions", "Font Bar"), 1},
    {"dxBarFormat", QT_TRANSLATE_NOOP("EditorActions", "Format Bar"), 1},
    {"dxBarParagraph", QT_TRANSLATE_NOOP("EditorActions", "Paragraph bar"), 1},
    {"dxBarHTML", QT_TRANSLATE_NOOP("EditorActions", "HTML Bar"), 1},
};

// Grouped by bar, in the order shown on each bar, and every bar named here has its row in
// kToolbars. ServerBox and FontBoxes rows carry no action: they mark the places the window fills
// with its own boxes, and their action slot keeps the default Close. Not every action has a
// button; Find, Print and SpellSetup, for instance, appear only in the menus.
const EditorToolbarEntry kToolbarEntries[] = {
    {"dxBarPublish", Bar::Action, A::SaveAndClose},
    {"dxBarPublish", Bar::Separator},
    {"dxBarPublish", Bar::Action, A::BlogPost},
    {"dxBarPublish", Bar::Separator},
    {"dxBarPublish", Bar::ServerBox},
    {"dxBarPublish", Bar::Action, A::BlogConfigure},

    {"dxBarEdit", Bar::Action, A::Cut},
    {"dxBarEdit", Bar::Action, A::Copy},
    {"dxBarEdit", Bar::Action, A::Paste},
    {"dxBarEdit", Bar::Separator},
    {"dxBarEdit", Bar::Action, A::Undo},
    {"dxBarEdit", Bar::Action, A::Redo},
    {"dxBarEdit", Bar::Separator},
    {"dxBarEdit", Bar::Action, A::SpellCheck},

    {"dxBarTable", Bar::Action, A::InsertRow},
    {"dxBarTable", Bar::Action, A::InsertColumn},
    {"dxBarTable", Bar::Separator},
    {"dxBarTable", Bar::Action, A::DeleteRow},
    {"dxBarTable", Bar::Action, A::DeleteColumn},
    {"dxBarTable", Bar::Separator},
    {"dxBarTable", Bar::Action, A::TableProperties},

    {"dxBarFont", Bar::FontBoxes},
    {"dxBarFont", Bar::Separator},
    {"dxBarFont", Bar::Action, A::FontSelect},

    {"dxBarFormat", Bar::Action, A::Bold},
    {"dxBarFormat", Bar::Action, A::Italic},
    {"dxBarFormat", Bar::Action, A::Underline},

    {"dxBarParagraph", Bar::Action, A::IndentIncrease},
    {"dxBarParagraph", Bar::Action, A::IndentDecrease},
    {"dxBarParagraph", Bar::Separator},
    {"dxBarParagraph", Bar::Action, A::Bullets},
    {"dxBarParagraph", Bar::Action, A::Numbers},
    {"dxBarParagraph", Bar::Action, A::AlignLeft},
    {"dxBarParagraph", Bar::Action, A::AlignCenter},
    {"dxBarParagraph", Bar::Action, A::AlignRight},
    {"dxBarParagraph", Bar::Action, A::AlignJustify},

    {"dxBarHTML", Bar::Action, A::AddHyperlink},
    {"dxBarHTML", Bar::Action, A::AddImage},
    {"dxBarHTML", Bar::Action, A::AddRule},
};

} // namespace

namespace EditorActions {

// The span views the static table, so it stays valid for the whole run of the program; it is in id
// order, with row i for id i.
std::span<const EditorActionSpec> actions()
{
    return kActions;
}

// Reaches a row in constant time by using the id as the index, which the two static_asserts above
// make correct: entry(EditorAction::Save) reads row 49, Save's row. This holds for the declared
// enumerators, whose values run from 0 to 49.
const EditorActionSpec& entry(EditorAction id)
{
    return kActions[static_cast<std::size_t>(id)];
}

// The menu rows in display order, with each submenu row ahead of the rows under it.
std::span<const EditorMenuEntry> menus()
{
    return kMenus;
}

// The seven bars with their rows, in the table's order.
std::span<const EditorToolbarSpec> toolbars()
{
    return kToolbars;
}

// The entries of all bars in one span: one bar's entries are those whose bar field equals its
// name, in the order they appear here.
std::span<const EditorToolbarEntry> toolbarEntries()
{
    return kToolbarEntries;
}

// Maps an action back to its id through the integer kept in QAction::data(). A null action, data
// that does not convert to an int, or an int outside 0 to 49 gives nullopt.
std::optional<EditorAction> idOf(const QAction* action)
{
    bool ok = false;
    // A null action becomes -1, which the range check below rejects, so a null pointer is never
    // dereferenced. When data() converts, ok is set to true.
    const int id = action ? action->data().toInt(&ok) : -1;
    // The upper bound is the table's size, 50: data 49 gives Save, and data 50 gives nullopt.
    if (!ok || id < 0 || id >= int(std::size(kActions)))
        return std::nullopt;
    // Every int that gets this far, 0 to 49, is a declared action, by the range check above and
    // the id-order asserts.
    return EditorAction(id);
}

} // namespace EditorActions
