// The calls the editor page's script accepts, as one table. The application reaches the page
// only through marletEditor.dispatch({fn, args}); fn is one of the names below, which are also
// the script's own list (marletEditor.CALLS; a test compares the two). Each call says whether
// typing must wait for it: a call that moves the caret or changes the text holds the keys
// pressed after it until it has run; one that only reads lets them through.
//
// To add a call: a function in the page script and its name in its CALLS list, a BridgeCall
// value and its row here.
#pragma once

#include <QString>

#include <optional>
#include <span>

enum class BridgeCall : int
{
    State,
    Html,
    BodyHtml,
    Counts,
    SpellState,
    SpellSegments,
    SelectedText,
    TableInfo,
    WordAt,
    SaveSelection,
    ClearModified,
    MarkModified,
    SetShowBorders,
    SetSpelling,
    SpellRefresh,
    Exec,
    SetJustify,
    RestoreSelection,
    InsertLink,
    InsertImage,
    ReplaceSelection,
    Find,
    SpellSelect,
    SpellReplace,
    InsertTable,
    TableCommand,
    ApplyTable,
    Focus,
    ReplaceBody,
    PasteHtml,
    CaretAt,
    ReplaceContextWord,
    SwapDocument,
};

struct BridgeCallSpec
{
    BridgeCall id;
    // The function's name in the page script.
    const char* name;
    // Keys pressed after the call wait until it has run.
    bool holdsTyping;
};

namespace EditorCalls {

std::span<const BridgeCallSpec> all();
QString name(BridgeCall call);
bool holdsTyping(BridgeCall call);
std::optional<BridgeCall> byName(const QString& name);

} // namespace EditorCalls
