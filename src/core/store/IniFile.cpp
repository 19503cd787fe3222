/*
 * Keeps the file as a list of lines, each holding its own bytes and its own line end, so writing
 * the list back gives the loaded bytes unchanged. A read finds the first header whose name
 * matches, then the first key line before the next header. A write edits that key line in place,
 * inserts a new key after the section's last non-blank line, or appends a header and key at the
 * end. save() creates a missing folder as a private one and writes the whole list through
 * QSaveFile with owner-only modes.
 */
#include "IniFile.h"

#include "MarletError.h"
#include "PrivateFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
QByteArray trimmed(const QByteArray& text)
{
    // A UTF-8 byte order mark written by an editor belongs to no section or key name.
    if (text.startsWith("\xEF\xBB\xBF"))
        return text.mid(3).trimmed();
    return text.trimmed();
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A header is any trimmed line of at least two bytes framed by '[' and ']'; the name inside is
// trimmed too, so "[ Main ]" names "Main". A null name only tests the line.
bool sectionName(const QByteArray& line, QString* name)
{
    const QByteArray t = trimmed(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']')
        return false;
    if (name)
        *name = QString::fromUtf8(t.mid(1, t.size() - 2)).trimmed();
    return true;
}
} // namespace

IniFile::IniFile(const QString& fileName)
{
    load(fileName);
}

// The lines are dropped before the file is opened, so a missing file gives an empty document that
// save() will create.
bool IniFile::load(const QString& fileName)
{
    m_fileName = fileName;
    m_lines.clear();
    QFile file(fileName);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    loadFromData(file.readAll());
    return true;
}

// "\r\n" ends a line only as a pair; a lone '\r' or '\n' ends one by itself. For example,
// "a\r\nb\rc" gives ("a","\r\n"), ("b","\r"), ("c",""), and "a\n\n" gives ("a","\n"), ("","\n").
void IniFile::loadFromData(const QByteArray& data)
{
    m_lines.clear();
    qsizetype start = 0;
    const qsizetype n = data.size();
    while (start < n) {
        qsizetype i = start;
        while (i < n && data.at(i) != '\n' && data.at(i) != '\r')
            ++i;
        Line line;
        line.text = data.mid(start, i - start);
        if (i < n) {
            if (data.at(i) == '\r' && i + 1 < n && data.at(i + 1) == '\n') {
                line.eol = "\r\n";
                i += 2;
            } else {
                line.eol = data.mid(i, 1);
                ++i;
            }
        }
        m_lines.append(line);
        start = i;
    }
}

QByteArray IniFile::data() const
{
    QByteArray out;
    for (const Line& line : m_lines)
        out += line.text + line.eol;
    return out;
}

void IniFile::save() const
{
    if (m_fileName.isEmpty())
        throw MarletError(QStringLiteral("The settings file has no name."));
    // The settings folder of an installed copy may not exist yet; settings are the user's alone.
    const QString folder = QFileInfo(m_fileName).absolutePath();
    if (!QFileInfo(folder).isDir())
        PrivateFiles::MakePrivateFolder(folder);
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw MarletError(
            QStringLiteral("Cannot write %1: %2").arg(m_fileName, file.errorString()));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(data());
    // Until the commit succeeds, the file on disk keeps its old contents.
    if (!file.commit())
        throw MarletError(
            QStringLiteral("Cannot write %1: %2").arg(m_fileName, file.errorString()));
}

// New lines take the first line end found in the file, so they match its style; "\n" is used when
// no line has one.
QByteArray IniFile::defaultEol() const
{
    for (const Line& line : m_lines) {
        if (!line.eol.isEmpty())
            return line.eol;
    }
    return "\n";
}

// The key is what comes before the first '=' and the value is everything after it, so "a=b=c"
// gives "b=c". A line starting with '=' is not a key.
bool IniFile::parseKey(const QByteArray& line, QString* key, QString* value)
{
    const QByteArray t = trimmed(line);
    if (t.isEmpty() || t.front() == ';' || t.front() == '#' || t.front() == '[')
        return false;
    const qsizetype eq = t.indexOf('=');
    if (eq <= 0)
        return false;
    if (key)
        *key = QString::fromUtf8(t.left(eq)).trimmed();
    if (value)
        *value = QString::fromUtf8(t.mid(eq + 1)).trimmed();
    return true;
}

int IniFile::findSection(const QString& section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        QString name;
        if (sectionName(m_lines.at(i).text, &name) && sameName(name, section))
            return i;
    }
    return -1;
}

// Trailing blank lines of a section stay after an inserted key. For example, with "[A]", "x=1",
// "", "[B]" the result is 2, between "x=1" and the blank line.
int IniFile::sectionEnd(int sectionLine) const
{
    int end = sectionLine + 1;
    int lastContent = sectionLine + 1;
    for (; end < m_lines.size(); ++end) {
        if (sectionName(m_lines.at(end).text, nullptr))
            break;
        if (!trimmed(m_lines.at(end).text).isEmpty())
            lastContent = end + 1;
    }
    return lastContent;
}

int IniFile::findKey(int sectionLine, const QString& key) const
{
    for (int i = sectionLine + 1; i < m_lines.size(); ++i) {
        if (sectionName(m_lines.at(i).text, nullptr))
            break;
        QString name;
        if (parseKey(m_lines.at(i).text, &name, nullptr) && sameName(name, key))
            return i;
    }
    return -1;
}

// A key with an empty value returns the empty text, not the fallback.
QString IniFile::readString(const QString& section, const QString& key,
                            const QString& fallback) const
{
    const int s = findSection(section);
    if (s < 0)
        return fallback;
    const int k = findKey(s, key);
    if (k < 0)
        return fallback;
    QString value;
    parseKey(m_lines.at(k).text, nullptr, &value);
    return value;
}

// Decimal is tried first, then "0x" or "$" hex, so "$1F" gives 31. An empty or unparsable value
// gives the fallback.
int IniFile::readInteger(const QString& section, const QString& key, int fallback) const
{
    const QString text = readString(section, key, QString());
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    int value = text.toInt(&ok);
    if (!ok && (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ||
                text.startsWith(QLatin1Char('$'))))
        value = text.mid(text.startsWith(QLatin1Char('$')) ? 1 : 2).toInt(&ok, 16);
    return ok ? value : fallback;
}

bool IniFile::readBool(const QString& section, const QString& key, bool fallback) const
{
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    const QByteArray text = key.toUtf8() + '=' + value.toUtf8();
    int s = findSection(section);
    if (s < 0) {
        // A last line without a line end gets one first, so the new header starts on its own line.
        if (!m_lines.isEmpty() && m_lines.last().eol.isEmpty())
            m_lines.last().eol = defaultEol();
        const QByteArray eol = defaultEol();
        m_lines.append(Line{'[' + section.toUtf8() + ']', eol});
        m_lines.append(Line{text, eol});
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        QString oldValue;
        parseKey(m_lines.at(k).text, nullptr, &oldValue);
        // An unchanged value leaves the line byte-identical.
        if (oldValue != value) {
            // The key keeps its own spelling and the blanks before the '='.
            const QByteArray& line = m_lines.at(k).text;
            // For example, "Key = old" becomes "Key =new": the new value follows the '=' with no
            // blank.
            m_lines[k].text = line.left(line.indexOf('=') + 1) + value.toUtf8();
        }
        return;
    }
    const int at = sectionEnd(s);
    if (at > 0 && at - 1 < m_lines.size() && m_lines[at - 1].eol.isEmpty())
        m_lines[at - 1].eol = defaultEol();
    m_lines.insert(at, Line{text, defaultEol()});
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    const int s = findSection(section);
    return s >= 0 && findKey(s, key) >= 0;
}
