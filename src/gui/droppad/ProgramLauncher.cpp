/*
 * Finds out which processes are running and starts programs detached. On Linux,
 * RunningProcessNames reads /proc when it is mounted; otherwise it runs tasklist or ps. Either
 * way, each entry is cut down to a bare executable file name, and IsProcessRunning compares those
 * names without regard to case. IsMainProgramRunning ignores the process list and asks SecondStart
 * instead.
 */
#include "ProgramLauncher.h"

#include "SecondStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace ProgramLauncher {

namespace {

#ifdef Q_OS_LINUX
// The state letter of /proc/<pid>/stat follows the last ')' (the name itself may hold one).
bool isZombie(const QString& procDir)
{
    QFile stat(procDir + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return true; // gone meanwhile
    // Example: in "12 (a) b) S 1 ...", the last ')' is the one before " S", so close + 2 is the
    // letter S.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    // A line too short to hold the state letter counts as a running process.
    if (close < 0 || close + 2 >= line.size())
        return false;
    const char state = line.at(close + 2);
    // Z is a zombie and X a dead process; neither is running any longer.
    return state == 'Z' || state == 'X';
}

QStringList procNames()
{
    QStringList names;
    const QDir proc(QStringLiteral("/proc"));
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isPid = false;
        // Only numeric entries are processes; entries such as "self" or "sys" are skipped.
        entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QString dir = QStringLiteral("/proc/") + entry;
        if (isZombie(dir))
            continue;
        // The link names the file that was executed; a program replaced on disk since shows as
        // "<path> (deleted)".
        QString target = QFile::symLinkTarget(dir + QStringLiteral("/exe"));
        if (!target.isEmpty()) {
            const QString deleted = QStringLiteral(" (deleted)");
            if (target.endsWith(deleted))
                target.chop(deleted.size());
            names << QFileInfo(target).fileName();
            continue;
        }
        // Another user's process: its "comm" name is the executable file name cut to 15 bytes.
        QFile comm(dir + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly)) {
            // comm ends in a newline, which trimmed() removes.
            const QString name = QString::fromLocal8Bit(comm.readAll()).trimmed();
            if (!name.isEmpty())
                names << name;
        }
    }
    return names;
}
#endif

// Where there is no /proc: the system's own process list tool.
QStringList toolNames()
{
    QProcess process;
#ifdef Q_OS_WIN
    process.start(QStringLiteral("tasklist"),
                  {QStringLiteral("/fo"), QStringLiteral("csv"), QStringLiteral("/nh")});
#else
    process.start(QStringLiteral("ps"),
                  {QStringLiteral("-A"), QStringLiteral("-o"), QStringLiteral("comm=")});
#endif
    // Waits up to 10 s; a tool that fails to start or does not finish gives an empty list.
    if (!process.waitForFinished(10000))
        return {};
    QStringList names;
    const QStringList lines = QString::fromLocal8Bit(process.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString line : lines) {
        line = line.trimmed();
#ifdef Q_OS_WIN
        // "Image Name","PID",...
        if (line.startsWith(QLatin1Char('"')))
            line = line.mid(1, line.indexOf(QLatin1Char('"'), 1) - 1);
#endif
        // ps may print a full path, so only the file name is kept.
        line = QFileInfo(line).fileName();
        if (!line.isEmpty())
            names << line;
    }
    return names;
}

} // namespace

QString MainProgramFileName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Marlet.exe");
#else
    return QStringLiteral("Marlet");
#endif
}

QStringList RunningProcessNames()
{
#ifdef Q_OS_LINUX
    // Checked at run time, so a Linux system without /proc mounted falls back to ps.
    if (QFileInfo(QStringLiteral("/proc/self/stat")).exists())
        return procNames();
#endif
    return toolNames();
}

bool IsProcessRunning(const QString& fileName)
{
    const QStringList names = RunningProcessNames();
    for (const QString& name : names) {
        if (name.compare(fileName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool IsMainProgramRunning(const QString& dataFolder)
{
    // Counts only an instance found through SecondStart for this data folder, not any process of
    // that name.
    return SecondStart::isRunning(QStringLiteral("Marlet"), dataFolder);
}

bool LaunchProgram(const QString& path)
{
    // No arguments are passed; the working folder is the program's own folder.
    return QProcess::startDetached(path, {}, QFileInfo(path).absolutePath());
}

} // namespace ProgramLauncher
