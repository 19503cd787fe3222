#pragma once

#include <QDateTime>
#include <QString>

// Version information of an executable. Linux executables carry no version resource, so the
// texts come from the version data compiled into the program (CMake project version and build
// number); the date is the executable's own modification time.
class VersionInfo
{
public:
    explicit VersionInfo(const QString& fileName);

    bool Valid() const { return m_valid; }
    QString FileName() const { return m_fileName; }
    QString ProductVersion() const;
    QString FileVersion() const;
    QString LegalCopyright() const;
    // Last modification of the file; an invalid QDateTime when the file does not exist.
    QDateTime FileDate() const;

private:
    QString m_fileName;
    bool m_valid = false;
};
