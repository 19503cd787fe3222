/*
 * Manages the user's XDG autostart entry for one desktop file id. EntryFile gives the path that
 * IsEnabled and SetEnabled share. IsEnabled scans that file for keys that switch the entry off.
 * SetEnabled either deletes the file or writes a whole new entry through QSaveFile, quoting the
 * executable for the Exec key.
 */
#include "Autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Exec values quote an argument holding blanks or reserved characters; inside the quotes `"`,
// "`", "$" and "\" are escaped with a backslash.
QString execArgument(const QString& value)
{
    // A value with any of these characters is quoted, so "/opt/My App/marlet" becomes "/opt/My
    // App/marlet" in quotes, while "/usr/bin/marlet" stays bare.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool quote = false;
    for (const QChar c : value)
        quote = quote || reserved.contains(c);
    if (!quote)
        return value;
    QString out;
    for (const QChar c : value) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    // The value itself is a string of the key file, where a backslash is escaped once more.
    out.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

} // namespace

namespace Autostart {

QString EntryFile(const QString& desktopId)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/") + desktopId + QStringLiteral(".desktop");
}

bool IsEnabled(const QString& desktopId)
{
    QFile file(EntryFile(desktopId));
    // A missing or unreadable entry counts as disabled.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Desktops switch an entry off with Hidden=true or X-GNOME-Autostart-enabled=false.
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines without '=', such as the [Desktop Entry] group header, are skipped.
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("Hidden") && value == QLatin1String("true"))
            return false;
        if (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false"))
            return false;
    }
    // An existing entry with neither switch-off key, even one lacking X-GNOME-Autostart-enabled
    // entirely, counts as enabled.
    return true;
}

QString SetEnabled(const QString& desktopId, bool enabled, const QString& name,
                   const QString& executable, const QString& icon)
{
    const QString fileName = EntryFile(desktopId);
    if (!enabled) {
        QFile file(fileName);
        // Disabling when no entry exists succeeds.
        if (file.exists() && !file.remove())
            return QStringLiteral("Cannot remove %1: %2").arg(fileName, file.errorString());
        return {};
    }
    // Creates the autostart folder under the config location when it is missing.
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        return QStringLiteral("Cannot create the folder of %1.").arg(fileName);
    // Only the executable is quoted; name and icon are inserted as given.
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=%1\n"
                                        "Exec=%2\n"
                                        "Icon=%3\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(name, execArgument(executable), icon);
    // The entry is replaced only on commit, so a failed write leaves any previous entry as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString());
    file.write(text.toUtf8());
    if (!file.commit())
        return QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString());
    return {};
}

} // namespace Autostart
