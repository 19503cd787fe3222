#pragma once

#include "PasswordKeeper.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class ContentStore;
struct KeyringAnswer;

// Publisher passwords in the system keyring (Secret Service on Linux), keyed by publisher id.
// A password is read from the keyring each time the store hands it out, so one that marlet-cli
// or another copy changed is the one used; what was read last stays as the answer for a keyring
// that does not answer in time. A password is written to the Publishers table scrambled first
// and its column is emptied once the keyring holds it, so a keyring that fails never loses a
// password; this also moves the scrambled passwords of older databases into the keyring the
// first time they are used. When no keyring service answers, the table keeps them scrambled, as
// it always did, and the log says so once.
//
// Every keyring call of the process runs in one thread of its own: the keyring library queues
// its calls in the thread that made the first, and a read that the caller waits for must not
// need the caller's event loop.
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
    // The label the keyring shows for a publisher's password: "Marlet: My Blog".
    static QString labelOf(const QString& service, const QString& publisherName);

    // The keyring's entry for `key` now; nullopt when it has none or does not answer within
    // `timeoutMs`. Blocks the calling thread (never the keyring's own).
    static std::optional<QString> readEntry(const QString& service, const QString& key,
                                            int timeoutMs = kReadTimeoutMs);

    KeyringState keyring() const { return m_keyring; }
    // True while keyring calls are under way.
    bool busy() const { return m_running > 0; }
    // Blocks until no keyring call runs (the command-line tool and tests; never a window).
    // `stillWaiting` is called once when the keyring has not answered after a few seconds
    // (it may be asking the user to unlock it).
    bool waitIdle(int timeoutMs = 30000, const std::function<void()>& stillWaiting = {});

    // PasswordKeeper
    QString PasswordFor(int publisherID, const QString& storedColumn) const override;
    std::optional<QString> currentPassword(int publisherID) const override;
    void PasswordSaved(int publisherID, const QString& password) override;
    void PublisherDeleted(int publisherID) override;

    // How long a read waits for the keyring before the last known password is used.
    static constexpr int kReadTimeoutMs = 5000;

Q_SIGNALS:
    // No keyring call runs any more.
    void idle();
    // A password now lives in the keyring only.
    void movedToKeyring(int publisherID);

private:
    enum class Call
    {
        Read,
        Write,
        Delete
    };
    struct Relay;
    void start();
    void call(Call kind, int publisherID, const QString& password = {});
    void answered(Call kind, int publisherID, const QString& password, const KeyringAnswer& answer);
    void markUnavailable(const QString& reason);
    void moveToKeyring(int publisherID, const QString& password);
    void remember(int publisherID, const QString& password) const;

    ContentStore& m_store;
    QString m_service;
    std::atomic<KeyringState> m_keyring = KeyringState::Unknown;
    // What the keyring gave or took last, for a keyring that does not answer in time.
    mutable QMutex m_mutex;
    mutable QHash<int, QString> m_passwords;
    // Carries answers from the keyring's thread to this object while it lives; counts the reads
    // that timed out and have not come back (later reads do not wait for them again).
    std::shared_ptr<Relay> m_relay;
    int m_running = 0;
};
