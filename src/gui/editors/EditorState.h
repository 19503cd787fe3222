// What the editor's page last reported about its document and the selection: which commands are
// enabled and latched, the font at the selection, alignment, the table around the caret, and
// whether the document was modified. The page sends a report after every burst of selection or
// content changes and answers the state call with one; the view keeps the last one here. No
// widgets: a value read from the page's JSON.
#pragma once

#include "EditorTypes.h"

#include <QColor>
#include <QHash>
#include <QPair>
#include <QString>
#include <QVariantMap>

struct EditorState
{
    // A full report (one that says whether the page is ready).
    void read(const QVariantMap& report);
    // Nothing of a document leaving may be taken for the next one.
    void forgetDocument();

    bool enabled(EditCommand command) const { return commands.value(int(command)).first; }
    bool latched(EditCommand command) const { return commands.value(int(command)).second; }
    // Point size of the selection (one of 8, 10, 12, 14, 18, 24, 36), 0 when unknown.
    int fontPoints() const { return HTMLFontSizeToPoints(htmlFontSize); }

    // Per command number: enabled, latched.
    QHash<int, QPair<bool, bool>> commands;
    QString fontName;
    int htmlFontSize = 0;
    QColor foreColor;
    Justify justify = Justify::JustifyNone;
    bool justifyEnabled = false;
    bool inTable = false;
    bool inCell = false;
    int tableRows = 0;
    int tableCols = 0;
    bool modified = false;
};
