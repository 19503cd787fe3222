#pragma once

#include "IniFile.h"

#include <QString>

// The drop pad's settings file (MarletDropPad.ini) as typed values: the section and every key
// name are spelled here once. Reading loads the file; nothing is written until save().
class DropPadSettings
{
public:
    // Section "Main". The window's place has no fixed default (it depends on the screen), so
    // the caller passes the defaults in.
    struct Values
    {
        int Top = 0;
        int Left = 0;
        int Width = 0;
        int Height = 0;
        bool BeepOnDrop = true;
        bool DropPadVisible = true;
        bool FadeDropPad = true;
    };

    explicit DropPadSettings(const QString& iniFile);

    // The stored values; a key that is missing keeps its value from `defaults`.
    Values values(const Values& defaults) const;
    // Sets every key (a new file gets them in the order of Values).
    void setValues(const Values& values);

    // Writes the file atomically; throws MarletError when it cannot.
    void save() const { m_ini.save(); }

private:
    IniFile m_ini;
};
