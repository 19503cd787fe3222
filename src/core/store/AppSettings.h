#pragma once

#include "IniFile.h"
#include "StoredItem.h"

#include <QString>

// The main program's settings file (Marlet.ini) as typed values: every section and key name is
// spelled here once. Reading loads the file; nothing is written until save().
class AppSettings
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

    // Pictures sent to a blog, section "Pictures".
    struct Pictures
    {
        int MaxLongSide = 2048;    // longer side in pixels; 0: never scaled
        bool KeepMetadata = false; // location and camera details
        bool PreferWebP = false;   // where the blog accepts it
    };

    // Sections "Blog" and "Network": how XML-RPC blogs are reached. Empty and 0: the program's
    // own application key, deadline and answer limit.
    struct BlogConnection
    {
        QString AppKey;
        int TimeoutSeconds = 0; // a whole call, in seconds
        int MaxAnswerMB = 0;    // the largest answer read
    };

    explicit AppSettings(const QString& iniFile);

    // Section "General".
    int currentStyleID() const;
    void setCurrentStyleID(int uniqueID);
    // Sections "WorkPad", "DragDrop" and "Item".
    RenderOptions options() const;
    void setOptions(const RenderOptions& options);
    Desktop desktop() const;
    // Whether a window layout was saved; the first start has none.
    bool hasDesktop() const;
    void setDesktop(const Desktop& desktop);
    Pictures pictures() const;
    void setPictures(const Pictures& pictures);
    BlogConnection blogConnection() const;
    static BlogConnection blogConnection(const IniFile& ini);
    // Section "DragDrop": dropped HTML keeps the source site's presentation instead of getting
    // the clean-up of a paste into the editor (off by default).
    bool keepDropFormatting() const;
    void setKeepDropFormatting(bool keep);

    // Writes the file atomically; throws MarletError when it cannot.
    void save() const { m_ini.save(); }

private:
    IniFile m_ini;
};
