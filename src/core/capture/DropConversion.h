#pragma once

#include "DropInputs.h"
#include "NewItemValues.h"

#include <QString>

// Turns the formats of one drop into one item. Both programs use it, so the same drop gives the
// same item whether it lands on the main window or on the drop pad.
namespace DropConversion {

// Looks at the inputs in the order image, link, files, text and returns the item (undated: it
// is dated when stored or packed). Text that is
// HTML the source offered (DropTextData::SourceHTML) stays HTML even without rich text; HTML
// content loses scripts and event attributes; titles and previews show characters, never
// character references. Throws
// MarletError with "Embedded bitmaps not currently supported." for a picture without an
// address, and for a clipboard HTML header whose fragment offset is not a whole number; nothing
// is returned then.
NewItemValues ConvertDrop(const DropInputs& inputs);

struct ClipboardFragment
{
    QString Fragment;
    QString SourceURL;
};

// The fragment of clipboard HTML ("HTML Format": header lines, byte offsets, fragment markers)
// with its links made absolute against the header's SourceURL. Data that is not clipboard HTML
// gives its body (when it holds a tag) or its text turned into HTML. Throws MarletError when an
// offset is not a whole number.
ClipboardFragment ClipboardHTMLToFragment(const QString& data);

// ClipboardHTMLToFragment without the source address.
QString TextToFragment(const QString& data);

} // namespace DropConversion
