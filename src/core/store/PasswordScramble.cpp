/*
 * Scrambles and unscrambles text with a position-dependent rotation that maps the printable ASCII
 * range onto itself.
 */
#include "PasswordScramble.h"

namespace {

int shiftAt(qsizetype position)
{
    return int((position * 7 + 13) % 96);
}

// direction +1 scrambles, -1 unscrambles.
QString rotate(const QString& text, int direction)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t c = out.at(i).unicode();
        if (c >= 32 && c <= 127)
            out[i] = QChar(char16_t(32 + (c - 32 + 96 + direction * shiftAt(i)) % 96));
    }
    return out;
}

} // namespace

namespace PasswordScramble {

QString Scramble(const QString& plain)
{
    return rotate(plain, +1);
}

QString Unscramble(const QString& stored)
{
    return rotate(stored, -1);
}

} // namespace PasswordScramble
