#pragma once

#include "NewItemValues.h"

#include <QString>
#include <QStringView>

// CommonMark with GitHub's tables, strikethrough and task lists, both ways.
namespace Markdown {

// Markdown for an HTML document (its body). What Markdown cannot say (merged table cells, a
// figure with its caption, embedded video, elements with classes or styles) stays as raw HTML
// inside the Markdown, so that rendering the result gives the same document.
QString fromHtml(QStringView html);

// The HTML of a Markdown text (raw HTML inside it kept); never fails.
QString toHtml(QStringView markdown);

// The text after a leading front matter block ("---" or "+++" lines), or all of it.
QStringView withoutFrontMatter(QStringView text);

// A Markdown file dropped or opened: an HTML item of its rendered text, titled by its front
// matter's title, else its first heading, else its file name. Throws MarletError when the file
// cannot be read.
NewItemValues newItemOfFile(const QString& path);

} // namespace Markdown
