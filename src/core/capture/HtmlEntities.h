#pragma once

#include <QString>
#include <QStringView>

namespace HtmlEntities {

// Text taken from HTML (an attribute value, a text node) with its character references decoded:
// numeric ones and the named ones of HTML 4 (NamedCharacter). A reference that is not known
// stays as written.
QString DecodeCharacterReferences(const QString& text);

// The same scan with the named references a markup language knows: `named` gives the character
// of a name (without '&' and ';') or 0 for a name it does not know. Numeric references
// ("&#233;", "&#xE9;") are decoded for every language; anything unknown stays as written.
using EntityLookup = char32_t (*)(QStringView name);
QString DecodeCharacterReferences(QStringView text, EntityLookup named);

// The character HTML 4 names `name` (without '&' and ';'), or 0 for a name it does not know.
// The one table of named references: every decoder of HTML text looks names up here.
char32_t NamedCharacter(QStringView name);

// HTML's name of the Latin-1 character U+00A0 + index (index 0 to 95), without '&' and ';'.
const char* Latin1ReferenceName(int index);

} // namespace HtmlEntities
