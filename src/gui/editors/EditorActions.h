// The HTML editor's commands as data. Every action of the editor window is one row of the
// action table: its id (kept in QAction::data(), so a handler asks the action what it is, never
// its name), its object name (tests and the glyph files go by it), caption, hint, shortcuts and
// the page command it runs, if any. The menus and toolbars are two more tables that list the
// ids in the order they are shown. HtmlEditorDialog builds its actions, menus and toolbars from
// these tables and dispatches a triggered action by its id.
//
// To add a command: a new EditorAction value, one row in the action table, its places in the
// menu and toolbar tables, and its case in HtmlEditorDialog::runAction().
#pragma once

#include "EditorTypes.h"

#include <QKeySequence>

#include <optional>
#include <span>

class QAction;

enum class EditorAction : int
{
    SaveAndClose,
    SaveToFile,
    LoadFromFile,
    SaveRtf,
    Print,
    Preview,
    Close,
    Cut,
    Copy,
    Paste,
    PastePlain,
    Undo,
    Redo,
    Find,
    Bold,
    Italic,
    Underline,
    FontSelect,
    AddHyperlink,
    AddImage,
    AddRule,
    IndentIncrease,
    IndentDecrease,
    BulletsNone,
    Bullets,
    Numbers,
    AlignNone,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    InsertTable,
    InsertRow,
    InsertColumn,
    InsertCell,
    DeleteRow,
    DeleteColumn,
    DeleteCells,
    MergeCells,
    SplitCells,
    TableProperties,
    ShowGridlines,
    SpellCheck,
    Thesaurus,
    SpellSetup,
    SpellAsYouType,
    BlogPost,
    UploadFile,
    BlogConfigure,
    Save,
};

struct EditorActionSpec
{
    EditorAction id;
    // The action's object name.
    const char* name;
    const char* caption;
    // "short|long" (see Gui::SetActionHint); empty: the caption.
    const char* hint = "";
    // Portable key texts; key is the primary shortcut.
    const char* key = "";
    const char* altKey = "";
    // A platform's standard key, used when keys is empty.
    QKeySequence::StandardKey standardKey = QKeySequence::UnknownKey;
    bool checkable = false;
    // The page command the action runs and whose state it shows; none for the window's own.
    std::optional<EditCommand> command = std::nullopt;
    // Meaningful only on the WYSIWYG page: disabled while another page shows.
    bool onDocument = false;
};

// One entry of a menu: an action, a separator, or a submenu (title) under the menu at path
// ("" is the menu bar, "Edit/Table" the Table menu inside Edit).
struct EditorMenuEntry
{
    enum class Kind
    {
        Action,
        Separator,
        Submenu
    };
    const char* path;
    Kind kind;
    EditorAction action = EditorAction::Close;
    const char* title = "";
};

struct EditorToolbarSpec
{
    const char* name;
    const char* caption;
    // Toolbars are laid out in two rows, 0 and 1.
    int row;
};

// One entry of the toolbar named bar: an action, a separator, or a place the window fills with
// its boxes.
struct EditorToolbarEntry
{
    enum class Kind
    {
        Action,
        Separator,
        ServerBox,
        FontBoxes
    };
    const char* bar;
    Kind kind;
    EditorAction action = EditorAction::Close;
};

namespace EditorActions {

std::span<const EditorActionSpec> actions();
const EditorActionSpec& entry(EditorAction id);
std::span<const EditorMenuEntry> menus();
std::span<const EditorToolbarSpec> toolbars();
std::span<const EditorToolbarEntry> toolbarEntries();

// The id an action of the table carries; nullopt for any other action.
std::optional<EditorAction> idOf(const QAction* action);

} // namespace EditorActions
