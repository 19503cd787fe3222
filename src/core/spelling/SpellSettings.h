#pragma once

#include "IniFile.h"
#include "SpellOptions.h"

#include <QString>

// The spelling settings file ("Spell.cfg" in the app folder) as typed values: one section per
// user, every key spelled here once. Lines the program does not change stay as they were, other
// users' sections included.
class SpellSettings
{
public:
    explicit SpellSettings(const QString& cfgFile);

    // The user's options; missing keys keep their defaults.
    SpellOptions options(const QString& userName) const;
    void setOptions(const QString& userName, const SpellOptions& options);

    // Writes the file atomically; throws MarletError when it cannot.
    void save() const { m_ini.save(); }

private:
    IniFile m_ini;
};
