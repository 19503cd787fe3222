#pragma once

#include <QString>

namespace uFunc_HtmlEntities {

// Text taken from HTML (an attribute value, a text node) with its character references decoded:
// numeric ones and the named ones of HTML 4 for Latin-1 and common punctuation. A reference that
// is not known stays as written.
QString DecodeCharacterReferences(const QString& text);

} // namespace uFunc_HtmlEntities
