#pragma once

#include <QString>

// Our own RTF reader and writer. Both functions take RTF, HTML or plain text, recognised by
// content, and never fail: malformed input (unbalanced braces, cut-off files, deep nesting,
// binary junk) gives the best result that can be made of it, and the output is always
// well-formed. Characters are Unicode throughout; RTF input is read one character per byte
// where it is not escaped.
namespace RtfToHtml {

// The HTML of the document's body only (no HTML, HEAD or BODY elements). RTF is converted; HTML
// gives its body; plain text becomes escaped paragraphs. An empty input gives an empty result.
QString ConvertToHTML(const QString& text);

// A complete RTF document. Characters outside ASCII are written as \uN with a "?" fallback;
// local PNG and JPEG images are embedded, remote ones are written as links and never fetched.
QString ConvertToRTF(const QString& text);

} // namespace RtfToHtml
