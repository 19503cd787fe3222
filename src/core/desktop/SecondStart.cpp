#include "SecondStart.h"

#include "OpenArguments.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

namespace {

// A message is a QDataStream of: magic, version, argument list. Anything else is dropped.
constexpr quint32 kMagic = 0x4D524C54; // "MRLT"
constexpr quint32 kVersion = 1;
// Far more than any argument list; a peer sending more is not one of us.
constexpr qint64 kMaxMessage = 4 * 1024 * 1024;

QString userName()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    return name;
}

QString runtimeFolder()
{
    // The user's own runtime folder keeps other users from reaching (or squatting) the socket.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    return folder;
}

QByteArray encode(const QStringList& arguments)
{
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << kMagic << kVersion << arguments;
    QByteArray message;
    QDataStream frame(&message, QIODevice::WriteOnly);
    frame << quint32(body.size());
    return message + body;
}

bool isAddress(const QString& argument)
{
    const QUrl url(argument, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                             scheme == QLatin1String("ftp"));
}

// Sends one message and waits until it left; false when nobody listens under `name`.
bool send(const QString& name, const QByteArray& message, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs))
            return false;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

QString readInstance(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(4096)).trimmed();
}

// A lock held by a living process, whoever it is; its owner's pid (0 when unknown).
bool lockHeldElsewhere(const QString& lockName, qint64* pid = nullptr)
{
    QLockFile probe(lockName);
    probe.setStaleLockTime(0);
    if (probe.tryLock(0)) {
        probe.unlock();
        return false;
    }
    if (probe.error() != QLockFile::LockFailedError)
        return false;
    if (pid) {
        QString host;
        QString app;
        probe.getLockInfo(pid, &host, &app);
    }
    return true;
}

} // namespace

SecondStart::SecondStart(const QString& program, const QString& dataFolder, QObject* parent)
    : QObject(parent), m_program(program), m_dataFolder(dataFolder),
      m_name(ServerName(program, dataFolder))
{
}

SecondStart::~SecondStart()
{
    // The name goes with the copy; a newer copy may have written its own meanwhile.
    if (m_dataLock && isListening() &&
        readInstance(instanceFileName(m_program, m_dataFolder)) == m_server->fullServerName())
        QFile::remove(instanceFileName(m_program, m_dataFolder));
}

QString SecondStart::lockFileName(const QString& program, const QString& dataFolder)
{
    return QDir(dataFolder).filePath(program + QStringLiteral(".lock"));
}

QString SecondStart::instanceFileName(const QString& program, const QString& dataFolder)
{
    return QDir(dataFolder).filePath(program + QStringLiteral(".instance"));
}

bool SecondStart::isRunning(const QString& program, const QString& dataFolder)
{
    if (lockHeldElsewhere(lockFileName(program, dataFolder)))
        return true;
    // A copy of a version that kept no lock in the folder still answers on its socket.
    QLocalSocket socket;
    socket.connectToServer(ServerName(program, dataFolder));
    const bool answers = socket.waitForConnected(1000);
    socket.abort();
    return answers;
}

bool SecondStart::takeDataFolder()
{
    if (m_dataLock)
        return true;
    auto lock = std::make_unique<QLockFile>(lockFileName(m_program, m_dataFolder));
    // Held for the whole run: only a dead owner makes it stale, never its age.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    m_dataLock = std::move(lock);
    return true;
}

QString SecondStart::ServerName(const QString& program, const QString& dataFolder)
{
    const QString folder = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
    const QByteArray key =
        (userName() + QLatin1Char('\n') + QDir::homePath() + QLatin1Char('\n') + folder).toUtf8();
    // A short hash keeps the socket path inside the platform's limit (108 bytes on Linux).
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
    const QString name = program + QLatin1Char('-') + hash;
    const QString folder2 = runtimeFolder();
    return folder2.isEmpty() ? name : folder2 + QLatin1Char('/') + name;
}

QStringList SecondStart::NormalizeArguments(const QStringList& arguments,
                                            const QString& workingFolder)
{
    QStringList out;
    const QDir base(workingFolder);
    for (const QString& argument : arguments) {
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
            continue; // options belong to the program that was started (Qt's own, for example)
        if (isAddress(argument) || OpenArguments::isSignInAnswer(argument)) {
            out.append(argument);
            continue;
        }
        const QUrl url(argument);
        if (url.isLocalFile()) {
            out.append(QDir::cleanPath(url.toLocalFile()));
            continue;
        }
        out.append(QDir::cleanPath(base.absoluteFilePath(argument)));
    }
    return out;
}

bool SecondStart::TryHandOver(const QStringList& arguments, const QString& workingFolder,
                              int timeoutMs)
{
    // Two copies started at the same moment must not both decide to listen: the check and the
    // listening happen under one lock, released once Listen() has run.
    if (!m_startLock) {
        const QString lockName =
            QFileInfo(m_name).isAbsolute() ? m_name : QDir::tempPath() + QLatin1Char('/') + m_name;
        m_startLock = std::make_unique<QLockFile>(lockName + QStringLiteral(".lock"));
        m_startLock->setStaleLockTime(0);
        if (!m_startLock->tryLock(timeoutMs))
            m_startLock.reset();
    }

    const QByteArray message = encode(NormalizeArguments(arguments, workingFolder));
    bool handed = send(m_name, message, timeoutMs);
    if (!handed && !takeDataFolder()) {
        // Another copy holds the data folder, started with another runtime folder (or still
        // starting): its socket is named in the folder.
        const QString instance = instanceFileName(m_program, m_dataFolder);
        const QDeadlineTimer deadline(timeoutMs);
        while (!handed) {
            const QString name = readInstance(instance);
            if (!name.isEmpty() && name != m_name)
                handed = send(name, message, timeoutMs);
            if (handed || deadline.hasExpired() ||
                !lockHeldElsewhere(lockFileName(m_program, m_dataFolder)))
                break;
            // No window exists yet: a short sleep while the other copy starts is all this costs.
            QThread::msleep(50);
        }
    }
    if (handed && m_startLock)
        m_startLock->unlock();
    return handed;
}

bool SecondStart::Listen()
{
    if (m_server && m_server->isListening())
        return true;
    m_error.clear();
    if (!takeDataFolder()) {
        qint64 pid = 0;
        if (lockHeldElsewhere(lockFileName(m_program, m_dataFolder), &pid)) {
            m_error = tr("%1 already runs on the data folder %2 (process %3) and did not answer.")
                          .arg(m_program, QDir::toNativeSeparators(m_dataFolder))
                          .arg(pid);
            releaseStartLock();
            return false;
        }
        // A folder that cannot hold the lock (read-only, missing) keeps no second copy out of
        // the database either way; the socket alone decides, as it always did.
    }
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* socket = m_server->nextPendingConnection()) {
                connect(socket, &QLocalSocket::readyRead, this,
                        [this, socket] { readClient(socket); });
                connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
                    readClient(socket);
                    socket->deleteLater();
                });
                readClient(socket);
            }
        });
    }
    bool ok = m_server->listen(m_name);
    if (!ok && m_server->serverError() == QAbstractSocket::AddressInUseError) {
        // Nobody answered TryHandOver: the socket file is left from a copy that died.
        QLocalServer::removeServer(m_name);
        ok = m_server->listen(m_name);
    }
    if (ok && m_dataLock) {
        // Written whole or not at all, readable by the owner only.
        QSaveFile instance(instanceFileName(m_program, m_dataFolder));
        if (instance.open(QIODevice::WriteOnly)) {
            instance.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            instance.write(m_server->fullServerName().toUtf8());
            instance.commit();
        }
    }
    if (!ok)
        m_error = m_server->errorString();
    releaseStartLock();
    return ok;
}

void SecondStart::releaseStartLock()
{
    if (m_startLock) {
        m_startLock->unlock();
        m_startLock.reset();
    }
}

bool SecondStart::isListening() const
{
    return m_server && m_server->isListening();
}

void SecondStart::readClient(QLocalSocket* socket)
{
    if (socket->property("done").toBool())
        return;
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    if (buffer.size() < 4) {
        socket->setProperty("buffer", buffer);
        return;
    }
    quint32 length = 0;
    {
        QDataStream in(buffer.left(4));
        in >> length;
    }
    if (length > kMaxMessage) {
        socket->setProperty("done", true);
        socket->abort();
        return;
    }
    if (buffer.size() < qsizetype(4 + length)) {
        socket->setProperty("buffer", buffer);
        return;
    }
    socket->setProperty("done", true);
    socket->setProperty("buffer", QByteArray());

    QDataStream in(buffer.mid(4, length));
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint32 version = 0;
    QStringList arguments;
    in >> magic >> version;
    if (magic != kMagic || version != kVersion)
        return;
    in >> arguments;
    if (in.status() != QDataStream::Ok)
        return;
    Q_EMIT activationRequested();
    if (!arguments.isEmpty())
        Q_EMIT argumentsReceived(arguments);
}
