#pragma once

#include "PasswordKeeper.h"

#include <QHash>
#include <QObject>
#include <QString>

class ContentStore;

namespace QKeychain {
class Job;
}

// Publisher passwords in the system keyring (Secret Service on Linux), keyed by publisher id.
// The keyring answers asynchronously, so the passwords are read once into memory when the store
// is attached and the store's reads are answered from there. A password is written to the
// Publishers table scrambled first and its column is emptied once the keyring holds it, so a
// keyring that fails never loses a password; this also moves the scrambled passwords of older
// databases into the keyring the first time they are used. When no keyring service answers,
// the table keeps them scrambled, as it always did, and the log says so once.
class PublisherPasswords : public QObject, public PasswordKeeper
{
    Q_OBJECT

public:
    enum class KeyringState
    {
        Unknown,
        Available,
        Unavailable
    };

    // service: the keyring's service name; tests use their own.
    explicit PublisherPasswords(ContentStore& store,
                                const QString& service = QStringLiteral("Marlet"),
                                QObject* parent = nullptr);
    ~PublisherPasswords() override;

    // Creates a keeper as a child of the store, hands it to the store and starts reading the
    // keyring (and moving scrambled passwords into it).
    static PublisherPasswords* Attach(ContentStore& store,
                                      const QString& service = QStringLiteral("Marlet"));

    static QString KeyOf(int publisherID); // "publisher-1001"

    KeyringState keyring() const { return m_keyring; }
    // True while keyring calls are under way.
    bool busy() const { return m_running > 0; }
    // Blocks until no keyring call runs (the command-line tool and tests; never a window).
    bool waitIdle(int timeoutMs = 30000);

    // PasswordKeeper
    QString PasswordFor(int publisherID, const QString& storedColumn) const override;
    void PasswordSaved(int publisherID, const QString& password) override;
    void PublisherDeleted(int publisherID) override;

Q_SIGNALS:
    // No keyring call runs any more.
    void idle();
    // A password now lives in the keyring only.
    void movedToKeyring(int publisherID);

private:
    void start();
    void startJob(QKeychain::Job* job);
    void jobDone(QKeychain::Job* job);
    void markUnavailable(const QString& reason);
    void moveToKeyring(int publisherID, const QString& password);

    ContentStore& m_store;
    QString m_service;
    KeyringState m_keyring = KeyringState::Unknown;
    QHash<int, QString> m_passwords; // read from or written to the keyring
    int m_running = 0;
};
