/*
 * Reads and writes one user's spelling options in a plain bracketed-section text file directly,
 * without IniFile. load() scans the file for the user's section and parses its key=value lines.
 * save() rebuilds the whole file, with a fresh section for the user, and writes it through
 * QSaveFile. A missing file reads as no lines, so a first save creates a file holding only that
 * section.
 */
#include "TMRTSpellOptions.h"

#include "EMarletError.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace {

// Only "1" and "0" count, after trimming: " 1 " gives true, while "on", "true" or an empty value
// return def.
bool toBool(const QString& v, bool def)
{
    const QString t = v.trimmed();
    if (t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("0"))
        return false;
    return def;
}

QStringList readLines(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    // Windows line ends become plain newlines, so splitting on '\n' leaves no trailing '\r' on any
    // line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final newline leaves an empty last piece. Dropping it keeps save(), which appends its own
    // newline, from adding a blank line on every rewrite.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool isSection(const QString& line, QString* name)
{
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return false;
    *name = t.mid(1, t.size() - 2);
    return true;
}

} // namespace

TMRTSpellOptions TMRTSpellOptions::load(const QString& cfgFile, const QString& userName)
{
    TMRTSpellOptions o;
    bool inSection = false;
    for (const QString& line : readLines(cfgFile)) {
        QString name;
        if (isSection(line, &name)) {
            // Section names match the user name case-insensitively, while keys are compared
            // exactly. A second section of the same user is read too, and its keys override the
            // first one's.
            inSection = name.compare(userName, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines without '=' (-1) and lines that start with it (0), since neither has a key.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1);
        if (key == QLatin1String("SkipInternet"))
            o.skipInternet = toBool(value, o.skipInternet);
        else if (key == QLatin1String("SkipCapitals"))
            o.skipCapitals = toBool(value, o.skipCapitals);
        else if (key == QLatin1String("SkipQuoted"))
            o.skipQuoted = toBool(value, o.skipQuoted);
        else if (key == QLatin1String("FlagRepeated"))
            o.flagRepeated = toBool(value, o.flagRepeated);
        else if (key == QLatin1String("FlagDualCaps"))
            o.flagDualCaps = toBool(value, o.flagDualCaps);
        else if (key == QLatin1String("QuoteChar") && !value.trimmed().isEmpty())
            o.quoteChar = value.trimmed();
        else if (key == QLatin1String("MainDictionary") && !value.trimmed().isEmpty())
            o.mainDictionary = value.trimmed();
    }
    return o;
}

void TMRTSpellOptions::save(const QString& cfgFile, const QString& userName) const
{
    auto b = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
    const QStringList mine = {
        QLatin1Char('[') + userName + QLatin1Char(']'),
        QStringLiteral("MainDictionary=") + mainDictionary,
        QStringLiteral("SkipInternet=") + b(skipInternet),
        QStringLiteral("SkipCapitals=") + b(skipCapitals),
        QStringLiteral("SkipQuoted=") + b(skipQuoted),
        QStringLiteral("FlagRepeated=") + b(flagRepeated),
        QStringLiteral("FlagDualCaps=") + b(flagDualCaps),
        QStringLiteral("QuoteChar=") + quoteChar,
    };

    // Other users' sections stay untouched; ours is replaced where it stood.
    QStringList out;
    bool inSection = false;
    bool written = false;
    for (const QString& line : readLines(cfgFile)) {
        QString name;
        if (isSection(line, &name)) {
            inSection = name.compare(userName, Qt::CaseInsensitive) == 0;
            // Only the first matching section is replaced by ours. The lines of that section, and
            // of any later section of the same user, are dropped, unknown keys included.
            if (inSection && !written) {
                out += mine;
                written = true;
            }
            if (inSection)
                continue;
        }
        if (!inSection)
            out << line;
    }
    if (!written)
        out += mine;

    QSaveFile f(cfgFile);
    if (!f.open(QIODevice::WriteOnly))
        throw EMarletError(QStringLiteral("Cannot write %1: %2").arg(cfgFile, f.errorString()));
    f.write(out.join(QLatin1Char('\n')).toUtf8() + '\n');
    if (!f.commit())
        throw EMarletError(QStringLiteral("Cannot write %1: %2").arg(cfgFile, f.errorString()));
}
