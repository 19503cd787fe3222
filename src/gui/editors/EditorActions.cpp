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
    {A::SaveAndClose, "act_FileSaveAndClose", "Save and Close", "Save and Close", "Ctrl+Return"},
    {A::SaveToFile, "act_FileSaveToFile", "Save To File..."},
    {A::LoadFromFile, "act_FileLoadFromFile", "Load From File..."},
    {A::SaveRtf, "act_FileSaveRTF", "Save as RTF..."},
    {A::Print, "act_FilePrint", "Print", "", "", "", QKeySequence::Print, false, std::nullopt,
     true},
    {A::Preview, "act_FilePreview", "Preview...", "", "", "", QKeySequence::UnknownKey, false,
     std::nullopt, true},
    {A::Close, "act_FileClose", "Close", "Close"},
    {A::Cut, "act_Cut", "Cut", "", "Ctrl+X", "", QKeySequence::UnknownKey, false, C::Cut, true},
    {A::Copy, "act_Copy", "Copy", "", "Ctrl+C", "", QKeySequence::UnknownKey, false, C::Copy, true},
    {A::Paste, "act_Paste", "Paste", "", "Ctrl+V", "", QKeySequence::UnknownKey, false, C::Paste,
     true},
    {A::PastePlain, "act_PastePlain", "Paste as Plain Text", "", "Ctrl+Shift+V", "",
     QKeySequence::UnknownKey, false, C::PastePlain},
    {A::Undo, "act_EditUndo", "Undo", "", "Ctrl+Z", "", QKeySequence::UnknownKey, false, C::Undo,
     true},
    {A::Redo, "act_EditRedo", "Redo", "", "Ctrl+Y", "Shift+Ctrl+Z", QKeySequence::UnknownKey, false,
     C::Redo, true},
    {A::Find, "act_Find", "Find...", "", "Ctrl+F", "", QKeySequence::UnknownKey, false, C::FindText,
     true},
    {A::Bold, "act_Bold", "Bold", "", "Ctrl+B", "", QKeySequence::UnknownKey, true, C::Bold, true},
    {A::Italic, "act_Italic", "Italic", "", "Ctrl+I", "", QKeySequence::UnknownKey, true, C::Italic,
     true},
    {A::Underline, "act_Underline", "Underline", "", "Ctrl+U", "", QKeySequence::UnknownKey, true,
     C::Underline, true},
    {A::FontSelect, "act_FontSelect", "Select Font...", "", "", "", QKeySequence::UnknownKey, false,
     C::Font},
    {A::AddHyperlink, "act_HTMLAddHyperlink", "Add Hyperlink...", "", "Ctrl+K", "",
     QKeySequence::UnknownKey, false, C::Hyperlink, true},
    {A::AddImage, "act_HTMLAddImage", "Add Image...", "", "", "", QKeySequence::UnknownKey, false,
     C::Image, true},
    {A::AddRule, "act_HTMLAddHR", "Add HR", "", "", "", QKeySequence::UnknownKey, false,
     C::HorizontalLine, true},
    {A::IndentIncrease, "act_Paragraph_Indent_Increase", "Increase Indent", "", "", "",
     QKeySequence::UnknownKey, false, C::Indent, true},
    {A::IndentDecrease, "act_Paragraph_Indent_Decrease", "Decrease Indent", "", "", "",
     QKeySequence::UnknownKey, false, C::Outdent, true},
    {A::BulletsNone, "act_Paragraph_Bullets_None", "None", "", "", "", QKeySequence::UnknownKey,
     true, std::nullopt, true},
    {A::Bullets, "act_Paragraph_Bullets_Bullets", "Bullets", "", "Ctrl+Shift+8", "",
     QKeySequence::UnknownKey, true, C::UnorderList, true},
    {A::Numbers, "act_Paragraph_Bullets_Numbers", "Numbers", "", "Ctrl+Shift+7", "",
     QKeySequence::UnknownKey, true, C::OrderList, true},
    {A::AlignNone, "act_Paragraph_Align_None", "None", "", "", "", QKeySequence::UnknownKey, true,
     std::nullopt, true},
    {A::AlignLeft, "act_Paragraph_Align_Left", "Left", "", "", "", QKeySequence::UnknownKey, true,
     std::nullopt, true},
    {A::AlignCenter, "act_Paragraph_Align_Center", "Center", "", "", "", QKeySequence::UnknownKey,
     true, std::nullopt, true},
    {A::AlignRight, "act_Paragraph_Align_Right", "Right", "", "", "", QKeySequence::UnknownKey,
     true, std::nullopt, true},
    {A::AlignJustify, "act_Paragraph_Align_Justify", "Justify", "", "", "",
     QKeySequence::UnknownKey, true, std::nullopt, true},
    {A::InsertTable, "act_Table_Insert_Table", "Insert Table", "", "", "", QKeySequence::UnknownKey,
     false, std::nullopt, true},
    {A::InsertRow, "act_Table_Insert_Row", "Insert Row", "", "", "", QKeySequence::UnknownKey,
     false, C::InsertRow, true},
    {A::InsertColumn, "act_Table_Insert_Column", "Insert Column", "", "", "",
     QKeySequence::UnknownKey, false, C::InsertCol, true},
    {A::InsertCell, "act_Table_Insert_Cell", "Insert Cell", "", "", "", QKeySequence::UnknownKey,
     false, C::InsertCell, true},
    {A::DeleteRow, "act_Table_Delete_Row", "Delete Row", "", "", "", QKeySequence::UnknownKey,
     false, C::DeleteRows, true},
    {A::DeleteColumn, "act_Table_Delete_Column", "Delete Column", "", "", "",
     QKeySequence::UnknownKey, false, C::DeleteCols, true},
    {A::DeleteCells, "act_Table_Delete_Cells", "Delete Cell(s)", "", "", "",
     QKeySequence::UnknownKey, false, C::DeleteCells, true},
    {A::MergeCells, "act_Table_MergeCells", "Merge Cells", "", "", "", QKeySequence::UnknownKey,
     false, C::MergeCells, true},
    {A::SplitCells, "act_Table_SplitCells", "Split Cells", "", "", "", QKeySequence::UnknownKey,
     false, C::SplitCell, true},
    {A::TableProperties, "act_Table_Properties", "Properties", "", "", "", QKeySequence::UnknownKey,
     false, std::nullopt, true},
    {A::ShowGridlines, "act_Table_ShowGridlines", "Show Gridlines", "", "", "",
     QKeySequence::UnknownKey, true},
    {A::SpellCheck, "act_SpellCheck", "Spell Check", "", "F7"},
    {A::Thesaurus, "act_Thesaurus", "Thesaurus"},
    {A::SpellSetup, "act_SpellSetup", "Spell Setup..."},
    {A::SpellAsYouType, "act_SpellAsYouType", "Check Spelling as You Type", "", "", "",
     QKeySequence::UnknownKey, true},
    {A::BlogPost, "act_BlogPost", "Publish", "Blog"},
    {A::UploadFile, "act_UploadFile", "Upload File..."},
    {A::BlogConfigure, "act_BlogConfigure", "Configure Publishers...",
     "Configure Publishers|Configure Publishers..."},
    {A::Save, "act_FileSave", "Save", "Save|Saves the document and goes on editing", "", "",
     QKeySequence::Save},
};

constexpr bool inIdOrder()
{
    for (std::size_t i = 0; i < std::size(kActions); ++i)
        if (static_cast<std::size_t>(kActions[i].id) != i)
            return false;
    return true;
}
static_assert(inIdOrder(), "the action table lists every action once, in the order of its id");
static_assert(std::size(kActions) == static_cast<std::size_t>(EditorAction::Save) + 1,
              "every action has its row");

constexpr EditorMenuEntry act(const char* path, EditorAction id)
{
    return {path, Menu::Action, id};
}
constexpr EditorMenuEntry sep(const char* path)
{
    return {path, Menu::Separator};
}
constexpr EditorMenuEntry sub(const char* path, const char* title)
{
    return {path, Menu::Submenu, EditorAction::Close, title};
}

const EditorMenuEntry kMenus[] = {
    sub("", "File"),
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

    sub("", "Edit"),
    sub("Edit", "Format"),
    act("Edit/Format", A::Bold),
    act("Edit/Format", A::Italic),
    act("Edit/Format", A::Underline),
    sub("Edit", "Paragraph"),
    sub("Edit/Paragraph", "Alignment"),
    act("Edit/Paragraph/Alignment", A::AlignNone),
    act("Edit/Paragraph/Alignment", A::AlignLeft),
    act("Edit/Paragraph/Alignment", A::AlignCenter),
    act("Edit/Paragraph/Alignment", A::AlignRight),
    act("Edit/Paragraph/Alignment", A::AlignJustify),
    sub("Edit/Paragraph", "Bullets"),
    act("Edit/Paragraph/Bullets", A::BulletsNone),
    act("Edit/Paragraph/Bullets", A::Bullets),
    act("Edit/Paragraph/Bullets", A::Numbers),
    sep("Edit/Paragraph"),
    act("Edit/Paragraph", A::IndentIncrease),
    act("Edit/Paragraph", A::IndentDecrease),
    // Filled by the window: boxes of their own, then Select Font.
    sub("Edit", "Font"),
    sub("Edit", "HTML"),
    act("Edit/HTML", A::AddHyperlink),
    act("Edit/HTML", A::AddImage),
    act("Edit/HTML", A::AddRule),
    sub("Edit", "Table"),
    sub("Edit/Table", "Insert"),
    act("Edit/Table/Insert", A::InsertRow),
    act("Edit/Table/Insert", A::InsertColumn),
    act("Edit/Table/Insert", A::InsertCell),
    sep("Edit/Table/Insert"),
    act("Edit/Table/Insert", A::InsertTable),
    sub("Edit/Table", "Delete"),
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

    sub("", "Spelling"),
    act("Spelling", A::SpellCheck),
    act("Spelling", A::Thesaurus),
    act("Spelling", A::SpellSetup),
    sep("Spelling"),
    act("Spelling", A::SpellAsYouType),

    sub("", "Publish"),
    act("Publish", A::BlogPost),
    act("Publish", A::UploadFile),
    sep("Publish"),
    // Filled by the window: one entry per publisher, mirroring the publisher box.
    sub("Publish", "Server"),
    act("Publish", A::BlogConfigure),
};

const EditorToolbarSpec kToolbars[] = {
    {"dxBarPublish", "Publish Bar", 0}, {"dxBarEdit", "Edit Bar", 0},
    {"dxBarTable", "Table bar", 0},     {"dxBarFont", "Font Bar", 1},
    {"dxBarFormat", "Format Bar", 1},   {"dxBarParagraph", "Paragraph bar", 1},
    {"dxBarHTML", "HTML Bar", 1},
};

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

std::span<const EditorActionSpec> actions()
{
    return kActions;
}

const EditorActionSpec& entry(EditorAction id)
{
    return kActions[static_cast<std::size_t>(id)];
}

std::span<const EditorMenuEntry> menus()
{
    return kMenus;
}

std::span<const EditorToolbarSpec> toolbars()
{
    return kToolbars;
}

std::span<const EditorToolbarEntry> toolbarEntries()
{
    return kToolbarEntries;
}

std::optional<EditorAction> idOf(const QAction* action)
{
    bool ok = false;
    const int id = action ? action->data().toInt(&ok) : -1;
    if (!ok || id < 0 || id >= int(std::size(kActions)))
        return std::nullopt;
    return EditorAction(id);
}

} // namespace EditorActions
