#pragma once

#include <QString>

// Stateless helpers that treat HTML as text with markers rather than as a document tree.
// Positions and offsets are 0-based QString indices; "not found" is -1.
// Case-insensitive comparison and upper-casing affect the ASCII letters only; trimming removes
// leading and trailing characters whose code is 32 or less.
namespace Html {

// Longest preview text and short title, in characters, before "..." is appended.
inline constexpr qsizetype PreviewTextLength = 252;
inline constexpr qsizetype ShortTitleLength = 46;

// The text without leading and trailing characters whose code is 32 or less (control
// characters and the blank; other white space stays).
QString TrimControls(const QString& text);

// True when the text holds a "<" and its first "<" comes before its first ">".
bool ContainsTag(const QString& text);

// Removes every CR; every LF becomes one blank when keepBlank is set, else it is removed.
QString RemoveLineBreaks(const QString& text, bool keepBlank);

// Plain text of an HTML fragment: block tags become line breaks, tags are stripped, four
// entities are decoded, the result is trimmed.
QString HTMLToText(const QString& html);

// The part inside a plain "<BODY>" ... "</BODY>"; the text unchanged when there is no "<BODY>".
QString ExtractBody(const QString& html);

// A preview text (at most PreviewTextLength characters, then "...") and a short title (at most
// ShortTitleLength characters of the preview, then "...").
struct PreviewAndTitle
{
    QString Preview;
    QString Title;
};
PreviewAndTitle MakePreview(const QString& html);
// The same from plain text.
PreviewAndTitle PreviewOfText(const QString& text);
void MakePreview(const QString& html, QString& preview, QString& title);

// "&#" + the character's Windows-1252 code (its Unicode code point when it has none) + ";".
QString NumericEntity(QChar c);

// The numeric entity when the character is in the escape set, else the character itself.
QString CharToHTML(QChar c);

// True when the character is one of the high characters of the escape set (the escape set
// without "&", "<" and ">").
bool IsHighChar(QChar c);

// Every high character of the escape set written as its numeric entity; "&", "<", ">" stay.
QString EscapeHighChars(const QString& text);

// Plain text to HTML: one DIV per line with the escape set written as entities; text that
// already holds a tag only gets its high characters escaped.
QString TextToHTML(const QString& text);

// Repairs UTF-8 that was read as Windows-1252: each known byte sequence (as the characters
// Windows-1252 maps its bytes to, such as U+00C3 U+00A9) becomes an HTML entity ("&eacute;").
QString ReplaceUTF8Sequences(const QString& text);

// An item title as a line of a post (a link, a bold title, or plain text).
QString FormatTitleLink(const QString& title, const QString& url, bool asLink);

// An image as a link (asAnchor), an IMG tag (asHTML) or the address alone.
QString FormatImage(const QString& title, const QString& url, bool asAnchor, bool asHTML);

// Index of the first ASCII-case-insensitive occurrence of `sought` in `text` at or after
// `from`, or -1. An empty `sought` is found at `from`.
qsizetype FindTextCI(const QString& text, const QString& sought, qsizetype from = 0);

// The first element from the start marker through the end marker (both found ignoring case),
// or empty.
QString ExtractBetween(const QString& text, const QString& startMarker, const QString& endMarker);

// The element (start marker through end marker) that encloses `offset`. Returns false, with
// an empty element and both offsets -1, when there is none. `endOffset` is one past the
// element's last character.
bool FindEnclosing(const QString& text, const QString& startMarker, const QString& endMarker,
                   qsizetype offset, QString& element, qsizetype& startOffset,
                   qsizetype& endOffset);

// The value of `attribute` (written with its "=", such as "SRC=") in the first element from
// the start marker through the end marker; empty when absent.
QString AttributeValue(const QString& text, const QString& startMarker, const QString& endMarker,
                       const QString& attribute);

// The smaller of two indices that is not -1 (-1 when both are -1).
qsizetype NearerPosition(qsizetype first, qsizetype second);

// The position just after the end tag "</name ...>" found at or after `from` (case-insensitive);
// the text's end when there is none.
qsizetype PastEndTag(const QString& html, QStringView name, qsizetype from);

} // namespace Html
