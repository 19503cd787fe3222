#pragma once

#include <QString>

// The HTML source view's text.
namespace HtmlSource {

// One block element per line, indented by its depth; inline markup and text stay on their
// block's line, preformatted text stays exactly as it is. Parsing the result gives the same
// document.
QString PrettyPrint(const QString& html);

// The markup between <body ...> and </body>; the whole text when there is no body element.
QString BodyOf(const QString& html);
// Everything before the body's content (doctype, head): what BodyOf leaves out at the start.
QString HeadOf(const QString& html);

} // namespace HtmlSource
