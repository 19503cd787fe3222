#pragma once

#include "DropInputs.h"
#include "NewItemValues.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Turns the formats of one drop into one item. Both programs use it, so the same drop gives the
// same item whether it lands on the main window or on the drop pad.
namespace DropConversion {

struct DropOptions
{
    // HTML keeps the source site's presentation (fonts, colours, classes); otherwise it gets the
    // clean-up of a paste into the editor.
    bool KeepSourceFormatting = false;
    // Renders a Markdown file (IsMarkdownFile) into its item; the renderer lives in a library
    // this one does not link. Unset: such a file is read as plain text.
    std::function<NewItemValues(const QString& fileName)> ReadMarkdown;
};

// Whether a file name is that of a Markdown text (.md, .markdown, .mdown, .mkd), which a drop
// or an open renders through DropOptions::ReadMarkdown.
bool IsMarkdownFile(const QString& fileName);

// Looks at the inputs in the order image, link, files, text and returns the item (undated: it
// is dated when stored or packed). Text that is
// HTML the source offered (DropTextData::SourceHTML) stays HTML even without rich text; HTML
// content loses scripts and event attributes and has every address absolute where the base is
// known; titles and previews show characters, never character references; stored addresses are
// valid URIs. A drop whose HTML is one picture is a picture item with the picture's largest
// candidate. Files give what ConvertDropItems gives first. Throws MarletError with "Embedded
// bitmaps not currently supported." for a picture without an address, and for a clipboard HTML
// header whose fragment offset is not a whole number; nothing is returned then.
NewItemValues ConvertDrop(const DropInputs& inputs, const DropOptions& options = {});

// Every item of a drop, with what the user should hear of the changes made (NoticesOf). A drop
// of files gives one item per picture file (a picture item of the local file), HTML file or
// text file (an HTML item) and, for the other files, one item offering them for upload
// (EmbeddedFile); other drops give the one item of ConvertDrop. Throws MarletError as
// ConvertDrop does and when a file cannot be read.
struct DropResult
{
    QList<NewItemValues> Items;
    QStringList Notices;
};
DropResult ConvertDropItems(const DropInputs& inputs, const DropOptions& options = {});

// The item a local file gives when it is dropped or handed to the program: a picture item, an
// HTML item for an HTML or text file, an upload offer otherwise.
NewItemValues ConvertFile(const QString& fileName, const DropOptions& options = {},
                          QStringList* notices = nullptr);

struct ClipboardFragment
{
    QString Fragment;
    QString SourceURL;
};

// The fragment of clipboard HTML ("HTML Format": header lines, byte offsets, fragment markers)
// with its addresses made absolute (RelativeLinkFixer::FixClipURLs, the header's SourceURL as
// the page). Data that is not clipboard HTML
// gives its body (when it holds a tag) or its text turned into HTML. Throws MarletError when an
// offset is not a whole number.
// `knownAddresses` are absolute addresses of the same drop that help find the folder the
// fragment's relative addresses belong to.
ClipboardFragment ClipboardHTMLToFragment(const QString& data,
                                          const QStringList& knownAddresses = {});

// ClipboardHTMLToFragment without the source address.
QString TextToFragment(const QString& data);

} // namespace DropConversion
