#pragma once

#include "TMarletIniFile.h"
#include "TMarletItem.h"

#include <QString>

// The main program's settings file (Marlet.ini) as typed values: every section and key name is
// spelled here once. Reading loads the file; nothing is written until save().
class TMarletSettings
{
public:
    // The window's layout, section "Desktop".
    struct Desktop
    {
        int LibraryHeight = 230;
        int LeftWidth = 325;
        int WorkPadPreviewLines = 5;
        int LibraryPreviewLines = 5;
        bool ViewPreview = true;
        bool WorkPadPreview = true;
        bool LibraryPreview = true;
        int Width = 775;
        int Height = 575;
        int Left = 0;
        int Top = 10;
    };

    explicit TMarletSettings(const QString& iniFile);

    // Section "General".
    int currentStyleID() const;
    void setCurrentStyleID(int uniqueID);
    // Sections "WorkPad", "DragDrop" and "Item".
    TMarletOptions options() const;
    void setOptions(const TMarletOptions& options);
    Desktop desktop() const;
    void setDesktop(const Desktop& desktop);

    // Writes the file atomically; throws MarletError when it cannot.
    void save() const { m_ini.save(); }

private:
    TMarletIniFile m_ini;
};
