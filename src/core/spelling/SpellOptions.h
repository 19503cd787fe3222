#pragma once

#include <QString>

// What the interactive spell check skips or flags, and which main dictionary it uses.
// Kept per user in "Spell.cfg" of the app folder (SpellSettings).
struct SpellOptions
{
    bool skipInternet = true; // internet and e-mail addresses
    bool skipCapitals = true; // words written in capitals (abbreviations)
    bool skipQuoted = false;  // lines that start with the quote character
    bool flagRepeated = true; // the same word twice in a row
    bool flagDualCaps = true; // two leading capitals ("THe")
    QString quoteChar = QStringLiteral(">");
    QString mainDictionary = QStringLiteral("American");

    bool operator==(const SpellOptions&) const = default;
};
