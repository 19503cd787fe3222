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
// Start-up order: TryHandOver() (true: end this process), then Listen().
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

    // Starts listening; a socket left by a copy that died is replaced. False when the name
    // cannot be taken (another copy listens: TryHandOver should have found it).
    bool Listen();
    bool isListening() const;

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

    QString m_name;
    std::unique_ptr<QLockFile> m_startLock;
    QLocalServer* m_server = nullptr;
};
