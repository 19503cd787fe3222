#pragma once

#include <QString>

// The scramble of the Publishers table's PWD column: each character in 32..127 is rotated
// inside that range by an amount that depends on its position; every other character is left
// as it is. Reversible and length-keeping, so stored passwords stay readable by older copies.
namespace PasswordScramble {

QString Scramble(const QString& plain);
QString Unscramble(const QString& stored);

} // namespace PasswordScramble
