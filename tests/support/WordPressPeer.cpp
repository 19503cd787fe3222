/*
 * Starts the WordPress script under python3, waits up to three minutes for the first line of JSON
 * it prints, and keeps the home address, user, passwords and folder it names. stop() first closes
 * the script's standard input and allows 30 s for the script to end what it started, then
 * terminates it and finally kills it; the destructor calls stop(). setXmlRpcBlocked() only creates
 * or removes a file named block-xmlrpc in the script's folder.
 */
#include "WordPressPeer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

WordPressPeer::~WordPressPeer()
{
    stop();
}

QString WordPressPeer::scriptPath()
{
    return QStringLiteral(MARLET_TEST_SUPPORT_DIR "/marlet_wordpress_peer.py");
}

bool WordPressPeer::start()
{
    m_process.setProgram(QStringLiteral("python3"));
    m_process.setArguments({scriptPath()});
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    if (!m_process.waitForStarted(30000)) {
        m_error = m_process.errorString();
        return false;
    }
    // The script prints one JSON line once WordPress answers.
    QDeadlineTimer deadline(180000);
    QByteArray out;
    // The loop also ends when the script exits; each wait lasts at most a second, so the process
    // state is checked again that often.
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(int(std::min<qint64>(1000, deadline.remainingTime())));
        out += m_process.readAllStandardOutput();
        const qsizetype eol = out.indexOf('\n');
        if (eol < 0)
            continue;
        // Only the first line is read: if it lacks home or appPassword, start fails at once
        // instead of waiting for another line.
        const QJsonObject o = QJsonDocument::fromJson(out.left(eol)).object();
        m_home = o.value(QStringLiteral("home")).toString();
        m_user = o.value(QStringLiteral("user")).toString();
        m_password = o.value(QStringLiteral("password")).toString();
        m_appPassword = o.value(QStringLiteral("appPassword")).toString();
        m_folder = o.value(QStringLiteral("folder")).toString();
        if (!m_home.isEmpty() && !m_appPassword.isEmpty())
            return true;
        break;
    }
    // The error keeps everything the script printed, standard output and standard error, for the
    // test's failure message.
    m_error = QStringLiteral("WordPress did not start: ") +
              QString::fromLocal8Bit(out + m_process.readAllStandardError());
    stop();
    return false;
}

void WordPressPeer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Closing its input asks the script to end what it started and remove its folder.
    m_process.closeWriteChannel();
    // Each step runs only when the one before did not end the script: its own clean-up, then a
    // terminate, then a kill.
    if (!m_process.waitForFinished(30000)) {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
}

// The flag is the file's existence: an empty file is enough, and removing it clears the block.
void WordPressPeer::setXmlRpcBlocked(bool blocked) const
{
    const QString flag = QDir(m_folder).filePath(QStringLiteral("block-xmlrpc"));
    if (blocked) {
        QFile f(flag);
        if (f.open(QIODevice::WriteOnly))
            f.close();
    } else {
        QFile::remove(flag);
    }
}
