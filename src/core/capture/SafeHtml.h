#pragma once

#include <QString>

// Dropped HTML is stored, previewed, edited and published: whatever could run in a page is
// taken out when it comes in.
namespace SafeHtml {

// The HTML without scripts and other active content: SCRIPT, IFRAME, OBJECT and APPLET elements
// go with their content; EMBED, FRAME, FRAMESET, BASE and META tags go; event attributes
// ("on..."), "javascript:" and "vbscript:" addresses and SRCDOC go from every tag. Everything
// else, including the spelling of the tags that stay, is kept as written. One pass over the
// text.
QString RemoveActiveContent(const QString& html);

} // namespace SafeHtml
