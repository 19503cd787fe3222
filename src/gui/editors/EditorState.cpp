/*
 * Fills the state from a page report and clears the parts that belong to one document.
 */
#include "EditorState.h"

#include "EditorJson.h"

#include <QVariantList>

void EditorState::read(const QVariantMap& state)
{
    // commands maps a command number, given as a string key, to a two-element list of enabled and
    // latched; for example "5000": [true, false] means Bold is enabled but not latched. Entries of
    // any other length are skipped.
    const QVariantMap cmds = state.value(QStringLiteral("commands")).toMap();
    commands.clear();
    for (auto it = cmds.cbegin(); it != cmds.cend(); ++it) {
        const QVariantList pair = it.value().toList();
        if (pair.size() == 2)
            commands.insert(it.key().toInt(), {pair[0].toBool(), pair[1].toBool()});
    }
    fontName = state.value(QStringLiteral("fontName")).toString();
    htmlFontSize = state.value(QStringLiteral("fontSize")).toInt();
    foreColor = EditorJson::colorFrom(state.value(QStringLiteral("foreColor")).toString());
    justify = EditorJson::justifyFromName(state.value(QStringLiteral("justify")).toString());
    justifyEnabled = state.value(QStringLiteral("justifyEnabled")).toBool();
    inTable = state.value(QStringLiteral("inTable")).toBool();
    inCell = state.value(QStringLiteral("inCell")).toBool();
    tableRows = state.value(QStringLiteral("tableRows")).toInt();
    tableCols = state.value(QStringLiteral("tableCols")).toInt();
    modified = state.value(QStringLiteral("modified")).toBool();
}

// Font name, size, colour and justify are kept; only modification, commands and the table position
// are reset.
void EditorState::forgetDocument()
{
    modified = false;
    commands.clear();
    inTable = inCell = false;
    tableRows = tableCols = 0;
}
