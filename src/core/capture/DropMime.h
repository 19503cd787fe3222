#pragma once

#include "DropInputs.h"

#include <QByteArray>
#include <QString>

class QMimeData;

// Reads the formats a drag or the clipboard offers (QMimeData) into the four inputs of
// ConvertDrop, so that one conversion serves every platform and both programs.
namespace DropMime {

DropInputs FromMimeData(const QMimeData& mime);

// The text data of a source that offers HTML (with the page address when known) and its own
// text form: the HTML as clipboard HTML marked as the source's HTML, and the text form, or the
// HTML's text when the source gives none.
DropTextData TextFromHTML(const QString& html, const QString& sourceURL, const QString& text);

// Clipboard HTML as the 8-bit text ConvertDrop reads: the fixed header (StartFragment on line 4,
// EndFragment on line 5, SourceURL on line 8 when there is one), then the HTML with the fragment
// between "<!--StartFragment-->" and "<!--EndFragment-->". The text holds the UTF-8 bytes of the
// HTML one character per byte, and the offsets count those characters. HTML that already holds
// both markers keeps them as its fragment bounds.
QString BuildClipboardHTML(const QString& html, const QString& sourceURL);

// Raw bytes of a clipboard format as 8-bit text, one character per byte (Windows-1252).
QString BytesToAnsiText(const QByteArray& bytes);

// Unicode text as 8-bit text holding its UTF-8 bytes.
QString UnicodeToAnsiText(const QString& text);

} // namespace DropMime
