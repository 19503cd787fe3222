// The table of the page script's calls (see EditorCalls.h).
#include "EditorCalls.h"

#include <iterator>

namespace {

using B = BridgeCall;

// In the order of BridgeCall.
constexpr BridgeCallSpec kCalls[] = {
    {B::State, "state", false},
    {B::Html, "html", false},
    {B::BodyHtml, "bodyHTML", false},
    {B::Counts, "counts", false},
    {B::SpellState, "spellState", false},
    {B::SpellSegments, "spellSegments", false},
    {B::SelectedText, "selectedText", false},
    {B::TableInfo, "tableInfo", false},
    {B::WordAt, "wordAt", false},
    // Touch nothing the caret or the text depend on.
    {B::SaveSelection, "saveSelection", false},
    {B::ClearModified, "clearModified", false},
    {B::MarkModified, "markModified", false},
    {B::SetShowBorders, "setShowBorders", false},
    {B::SetSpelling, "setSpelling", false},
    {B::SpellRefresh, "spellRefresh", false},
    // Move the caret or change the document.
    {B::Exec, "exec", true},
    {B::SetJustify, "setJustify", true},
    {B::RestoreSelection, "restoreSelection", true},
    {B::InsertLink, "insertLink", true},
    {B::InsertImage, "insertImage", true},
    {B::ReplaceSelection, "replaceSelection", true},
    {B::Find, "find", true},
    {B::SpellSelect, "spellSelect", true},
    {B::SpellReplace, "spellReplace", true},
    {B::InsertTable, "insertTable", true},
    {B::TableCommand, "tableCommand", true},
    {B::ApplyTable, "applyTable", true},
    {B::Focus, "focus", true},
    {B::ReplaceBody, "replaceBody", true},
    {B::PasteHtml, "pasteHTML", true},
    {B::CaretAt, "caretAt", true},
    {B::ReplaceContextWord, "replaceContextWord", true},
    {B::SwapDocument, "swapDocument", true},
};

// A compile-time check for the static_assert below. It fails at the first row whose id is not its
// position, which is what lets name() and holdsTyping() index the table by id.
constexpr bool inIdOrder()
{
    for (std::size_t i = 0; i < std::size(kCalls); ++i)
        if (static_cast<std::size_t>(kCalls[i].id) != i)
            return false;
    return true;
}
static_assert(inIdOrder(), "the call table lists every call once, in the order of its id");
// The table must have SwapDocument + 1 rows, 33 as listed; a row dropped or added at the end fails
// this check even when the order check passes.
static_assert(std::size(kCalls) == static_cast<std::size_t>(BridgeCall::SwapDocument) + 1,
              "every call has its row");

} // namespace

namespace EditorCalls {

std::span<const BridgeCallSpec> all()
{
    return kCalls;
}

// Indexes by id, as holdsTyping() does. EditorBridge::script puts this name in the fn field of the
// dispatch message and in the time-out message.
QString name(BridgeCall call)
{
    return QString::fromLatin1(kCalls[static_cast<std::size_t>(call)].name);
}

// True for the calls that move the caret or change the document. EditorBridge::call counts these
// as edits in flight, and the view holds typing until they answer.
bool holdsTyping(BridgeCall call)
{
    return kCalls[static_cast<std::size_t>(call)].holdsTyping;
}

// A linear scan of the rows that compares the exact, case-sensitive text, so "bodyHTML" finds
// BodyHtml but "bodyhtml" gives nullopt. The names are distinct, so at most one row matches.
std::optional<BridgeCall> byName(const QString& name)
{
    for (const BridgeCallSpec& entry : kCalls)
        if (name == QLatin1String(entry.name))
            return entry.id;
    return std::nullopt;
}

} // namespace EditorCalls
