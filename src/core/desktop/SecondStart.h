#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// Lets one copy of a program run per user and data folder. A second start hands its arguments
// to the running copy over a local socket and ends; the running copy raises its window and takes
// the arguments. The socket name holds the program, the user and the data folder, so copies
// with other data folders (portable copies in other folders) run side by side.
//
// The socket lives in the user's runtime folder, which another session (or a start without
// XDG_RUNTIME_DIR) does not share. So the running copy also holds a lock inside the data folder
// itself ("<program>.lock") and names its socket there ("<program>.instance"): a start that
// finds the folder taken hands over to that socket, and never runs on the same data.
//
// Start-up order: TryHandOver() (true: end this process), then Listen() (false: another copy
// holds the data folder and did not answer; end with errorString()).
class SecondStart : public QObject
{
    Q_OBJECT

public:
    // program: "Marlet" or "MarletDropPad"; dataFolder: the folder that tells copies apart.
    SecondStart(const QString& program, const QString& dataFolder, QObject* parent = nullptr);
    ~SecondStart() override;

    // The socket name (a full path in the user's runtime folder where the platform has one).
    static QString ServerName(const QString& program, const QString& dataFolder);
    QString serverName() const { return m_name; }

    // Gives `arguments` to a running copy. True when a copy took them: this process should end.
    // Relative file names are made absolute against `workingFolder` first. Waits at most
    // `timeoutMs` for the running copy (this runs before any window exists).
    bool TryHandOver(const QStringList& arguments, const QString& workingFolder,
                     int timeoutMs = 3000);

    // Takes the data folder and starts listening; a socket or lock left by a copy that died is
    // replaced. False when another living copy holds the data folder or the name cannot be
    // taken; errorString() says why.
    bool Listen();
    bool isListening() const;
    QString errorString() const { return m_error; }

    // Whether a living copy of `program` holds `dataFolder` (this process's own copy included).
    // Asks the lock and the socket, so it counts only this user's copy for this data folder.
    static bool isRunning(const QString& program, const QString& dataFolder);

    // The files inside the data folder: the lock and the socket name of the running copy.
    static QString lockFileName(const QString& program, const QString& dataFolder);
    static QString instanceFileName(const QString& program, const QString& dataFolder);

    // Arguments as they are sent: options dropped, files absolute, addresses unchanged.
    static QStringList NormalizeArguments(const QStringList& arguments,
                                          const QString& workingFolder);

Q_SIGNALS:
    // Another start asked for this copy's window.
    void activationRequested();
    // The arguments of another start (already normalized); empty lists are not signalled.
    void argumentsReceived(const QStringList& arguments);

private:
    void readClient(QLocalSocket* socket);
    // True when this process holds the data folder's lock (taking it when free).
    bool takeDataFolder();
    void releaseStartLock();

    QString m_program;
    QString m_dataFolder;
    QString m_name;
    QString m_error;
    std::unique_ptr<QLockFile> m_startLock;
    std::unique_ptr<QLockFile> m_dataLock;
    QLocalServer* m_server = nullptr;
};
