#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A Windows-style ini file read and written line by line: lines the program does not change stay
// byte-identical, new keys go to the end of their section, new sections to the end of the file.
// Section and key names compare without ASCII case. Integers are decimal; booleans are written
// 1/0 and read as true for any non-zero integer. A missing file, section or key gives the
// default. save() replaces the file atomically.
class IniFile
{
public:
    IniFile() = default;
    explicit IniFile(const QString& fileName); // loads it when it exists

    bool load(const QString& fileName); // false when the file could not be read (still usable)
    void loadFromData(const QByteArray& data);
    // Writes the file (QSaveFile); throws MarletError when it cannot.
    void save() const;
    QByteArray data() const;
    QString fileName() const { return m_fileName; }

    QString readString(const QString& section, const QString& key,
                       const QString& fallback = QString()) const;
    int readInteger(const QString& section, const QString& key, int fallback) const;
    bool readBool(const QString& section, const QString& key, bool fallback) const;
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);

    bool valueExists(const QString& section, const QString& key) const;

private:
    struct Line
    {
        QByteArray text; // without the line end
        QByteArray eol;  // "\r\n", "\n", "\r" or empty on a last line without one
    };
    int findSection(const QString& section) const;          // index of the "[...]" line or -1
    int sectionEnd(int sectionLine) const;                  // index after its last line
    int findKey(int sectionLine, const QString& key) const; // index of the key line or -1
    static bool parseKey(const QByteArray& line, QString* key, QString* value);
    QByteArray defaultEol() const;

    QString m_fileName;
    QList<Line> m_lines;
};
