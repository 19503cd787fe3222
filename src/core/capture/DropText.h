#pragma once

#include "Html.h"

#include <QString>
#include <QStringView>

// Text shown for a dropped item: titles and previews read as characters, never as HTML
// references.
namespace DropText {

// Every character reference decoded as a browser reads it: numeric ones ("&#233;", "&#xE9;";
// 128 to 159 are the Windows-1252 characters of those bytes, so "&#133;" is U+2026) and every
// named one of HTML 4 ("&eacute;", "&mdash;", "&alpha;", ...). A reference that is not known
// stays as written.
QString DecodeReferences(QStringView text);

// The preview (at most Html::PreviewTextLength characters, then "...") and the short
// title (at most Html::ShortTitleLength characters of the preview, then "...") of a
// plain text, cut as Html::MakePreview cuts the text of HTML.
Html::PreviewAndTitle PreviewOfText(const QString& text);

// The text a reader sees of an HTML document or fragment: without its head, styles, scripts and
// templates, block ends as line breaks (Html::HTMLToText), every character reference decoded.
QString VisibleText(const QString& html);

// The preview and short title of an HTML document: its text (Html::HTMLToText) with every
// character reference decoded. `eightBit` says the document holds UTF-8 bytes one character per
// byte (the clipboard's 8-bit form); they are read back as characters first.
Html::PreviewAndTitle PreviewOfHTML(const QString& html, bool eightBit);

} // namespace DropText
