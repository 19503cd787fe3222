#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Windows-1252, the 8-bit code page of package strings and of the clipboard's 8-bit forms.
// The five bytes the code page leaves undefined map to the C1 controls of the same number, as
// Windows maps them, so every byte has a character and decoding never loses anything.
namespace Cp1252 {

// Every byte becomes one character.
QString decode(QByteArrayView bytes);

// The character for one byte.
char16_t toUnicode(unsigned char byte);

// The byte for a character, or -1 when the code page has none.
int fromUnicode(char16_t ch);

// Characters the code page holds become their byte; any other character (outside the code page)
// is written as its UTF-8 bytes so that it is never lost.
QByteArray encode(QStringView text);

// 8-bit text that carries UTF-8 byte sequences (one character per byte, as the clipboard's
// "HTML Format" does) back to Unicode: every complete UTF-8 sequence becomes its character, every
// other byte stays the character it stands for.
QString utf8BytesToUnicode(QStringView eightBit);

} // namespace Cp1252
