/*
 * Answers version questions about an executable path: ProductVersion, FileVersion and
 * LegalCopyright return compiled-in values only when the file existed at construction, else empty
 * strings, while FileDate checks the file again on each call.
 */
#include "VersionInfo.h"

#include <QFileInfo>

VersionInfo::VersionInfo(const QString& fileName) : m_fileName(fileName)
{
    // The compiled-in data belongs to the running program only.
    m_valid = QFileInfo::exists(fileName);
}

QString VersionInfo::ProductVersion() const
{
    if (!m_valid)
        return QString();
    return QStringLiteral(MARLET_VERSION_STRING);
}

QString VersionInfo::FileVersion() const
{
    if (!m_valid)
        return QString();
    return QStringLiteral("%1.%2.%3.%4")
        .arg(MARLET_VERSION_MAJOR)
        .arg(MARLET_VERSION_MINOR)
        .arg(MARLET_VERSION_PATCH)
        .arg(MARLET_BUILD_NUMBER);
}

QString VersionInfo::LegalCopyright() const
{
    if (!m_valid)
        return QString();
    return QStringLiteral("Copyright \u00A9 2026 The Marlet developers");
}

QDateTime VersionInfo::FileDate() const
{
    const QFileInfo info(m_fileName);
    if (!info.exists())
        return QDateTime();
    return info.lastModified();
}
