#pragma once

#include <QString>

// The desktop's autostart entry of a program ($XDG_CONFIG_HOME/autostart/<id>.desktop), which
// desktops following the XDG autostart rules start at login.
namespace Autostart {

// The entry's file for a desktop file id ("org.marlet.MarletDropPad").
QString EntryFile(const QString& desktopId);

// True when the entry exists and is not hidden or disabled.
bool IsEnabled(const QString& desktopId);

// Writes the entry starting `executable` (an absolute path, so a portable copy starts itself),
// or removes it. Returns an empty string on success, else the reason.
QString SetEnabled(const QString& desktopId, bool enabled, const QString& name,
                   const QString& executable, const QString& icon);

} // namespace Autostart
