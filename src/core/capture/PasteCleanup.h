#pragma once

#include <QString>

// Clean-up of HTML that comes in from the clipboard or the source view.
namespace PasteCleanup {

// Rich text pasted from browsers and office programs: keeps the structure (paragraphs, headings,
// lists, links, bold/italic/underline, tables, pictures, line breaks) and drops the rest:
// scripts, styles, comments, event attributes, class/style/id noise, office namespace elements
// (<o:p>), fonts that set nothing and empty inline wrappers. Office list paragraphs become
// lists, styled spans of online word processors become b/i/u, a div becomes a paragraph, and no
// block element is left inside a paragraph.
QString CleanPastedHTML(const QString& html);

// Markup written by the user (the source view): removes script elements, event attributes and
// javascript: addresses and leaves everything else exactly as written.
QString StripActiveContent(const QString& html);

} // namespace PasteCleanup
