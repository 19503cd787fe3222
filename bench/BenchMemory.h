#pragma once

// Resident memory of this process, read from Linux's /proc (0 where it cannot be read).

#include <QByteArray>
#include <QFile>

namespace BenchMemory {

inline qint64 statusValue(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toLongLong() *
                   1024;
    return 0;
}

// Bytes resident now.
inline qint64 ResidentBytes()
{
    return statusValue("VmRSS:");
}

// The high-water mark of resident bytes since the process started or since ResetPeak().
inline qint64 PeakResidentBytes()
{
    return statusValue("VmHWM:");
}

// Starts a new high-water mark at the current resident size.
inline void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace BenchMemory
