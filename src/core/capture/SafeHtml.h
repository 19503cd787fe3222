#pragma once

#include <QList>
#include <QString>

// Dropped HTML is stored, previewed, edited and published: whatever could run in a page is
// taken out when it comes in.
namespace SafeHtml {

struct TagAttribute
{
    QString name;  // ASCII lower case, as a browser keys it
    QString value; // as written, character references not decoded
    bool hasValue = false;
};

struct HtmlTag
{
    QString name; // ASCII lower case
    bool closing = false;
    bool selfClosing = false;
    QList<TagAttribute> attributes;
};

// The HTML without scripts and other active content. The text is read the way a browser's
// tokenizer reads it, and whatever goes is taken out as whole tokens:
// - SCRIPT, STYLE, IFRAME, OBJECT, APPLET, NOSCRIPT, NOEMBED and NOFRAMES go with their content;
//   EMBED, FRAME, FRAMESET, BASE, META, LINK, PARAM, PORTAL and the SVG animation tags go;
// - event attributes ("on..."), SRCDOC, any value that is a "javascript:", "vbscript:" or
//   "livescript:" address (but TITLE and ALT, which are shown, not followed), and STYLE attributes
//   with expressions, imports or script addresses go from every tag;
// - declarations other than DOCTYPE and processing instructions go;
// - a tag cut off by the text's end goes (a browser drops it too).
// A tag that loses something is written out again from its tokens; everything else keeps its
// spelling. The result read again gives the same tags, so filtering it again changes nothing.
QString RemoveActiveContent(const QString& html);

// The start and end tags of an HTML text as a browser's tokenizer reads them (the content of
// SCRIPT, STYLE, TITLE, TEXTAREA and the like is text, not tags); tags cut off by the text's end
// are left out.
QList<HtmlTag> tagsOf(const QString& html);

} // namespace SafeHtml
