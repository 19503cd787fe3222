#include "PublisherPasswords.h"

#include "ContentStore.h"
#include "PasswordScramble.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <chrono>
#include <future>

Q_LOGGING_CATEGORY(lcPasswords, "marlet.passwords")

struct KeyringAnswer
{
    QKeychain::Error error = QKeychain::NoError;
    QString errorString;
    QString text;
};

struct PublisherPasswords::Relay
{
    QMutex mutex;
    PublisherPasswords* keeper = nullptr;
    std::atomic<int> overdueReads = 0;
};

namespace {

// The one thread of the process that talks to the keyring. It lives until the application
// object goes; jobs still running then are dropped with it.
class KeyringThread
{
public:
    static KeyringThread& instance()
    {
        static QMutex mutex;
        QMutexLocker lock(&mutex);
        if (!s_instance) {
            s_instance = new KeyringThread;
            qAddPostRoutine(&KeyringThread::stop);
        }
        return *s_instance;
    }

    bool isCurrent() const { return QThread::currentThread() == m_thread; }

    // Makes and starts a job in the keyring thread; `done` runs there with its answer.
    void run(std::function<QKeychain::Job*()> make, std::function<void(const KeyringAnswer&)> done)
    {
        QMetaObject::invokeMethod(
            m_context,
            [context = m_context, make = std::move(make), done = std::move(done)] {
                QKeychain::Job* job = make();
                job->setParent(context);
                job->setAutoDelete(false);
                // Never the library's own plain-text file: the table's scrambled column is the
                // fallback.
                job->setInsecureFallback(false);
                QObject::connect(
                    job, &QKeychain::Job::finished, context, [done](QKeychain::Job* finished) {
                        KeyringAnswer answer;
                        answer.error = finished->error();
                        answer.errorString = finished->errorString();
                        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished))
                            answer.text = read->textData();
                        finished->deleteLater();
                        done(answer);
                    });
                job->start();
            },
            Qt::QueuedConnection);
    }

private:
    KeyringThread() : m_thread(new QThread), m_context(new QObject)
    {
        m_thread->setObjectName(QStringLiteral("keyring"));
        m_context->moveToThread(m_thread);
        m_thread->start();
    }

    static void stop()
    {
        KeyringThread* self = s_instance;
        s_instance = nullptr;
        QObject* context = self->m_context;
        QMetaObject::invokeMethod(
            context, [context] { delete context; }, Qt::BlockingQueuedConnection);
        self->m_thread->quit();
        self->m_thread->wait();
        delete self->m_thread;
        delete self;
    }

    static inline KeyringThread* s_instance = nullptr;
    QThread* m_thread;
    QObject* m_context;
};

// Reads one entry and waits for the answer; nullopt when none came within `timeoutMs`.
// `late` runs in the keyring thread with an answer that came too late.
std::optional<KeyringAnswer> readAndWait(const QString& service, const QString& key, int timeoutMs,
                                         std::function<void()> late = {})
{
    KeyringThread& keyring = KeyringThread::instance();
    Q_ASSERT(!keyring.isCurrent());
    auto promise = std::make_shared<std::promise<KeyringAnswer>>();
    auto waiting = std::make_shared<std::atomic<bool>>(true);
    std::future<KeyringAnswer> future = promise->get_future();
    keyring.run(
        [service, key]() -> QKeychain::Job* {
            auto* job = new QKeychain::ReadPasswordJob(service);
            job->setKey(key);
            return job;
        },
        [promise, waiting, late = std::move(late)](const KeyringAnswer& answer) {
            promise->set_value(answer);
            if (!waiting->exchange(false) && late)
                late();
        });
    if (future.wait_for(std::chrono::milliseconds(timeoutMs)) == std::future_status::ready)
        return future.get();
    if (!waiting->exchange(false))
        return future.get(); // came just now
    return std::nullopt;
}

// The keyring library names every item after its service ("Marlet"); the desktop's keyring
// window should show whose password it is. The item is found by the attributes the library
// stores (its key and service), so the keys stay what they are; only the label changes.
// Runs in the keyring thread; a keyring without the Secret Service (KWallet's own interface)
// keeps its labels.
void relabelItem(const QString& service, const QString& key, const QString& label)
{
    const QString secrets = QStringLiteral("org.freedesktop.secrets");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage search = QDBusMessage::createMethodCall(
        secrets, QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    using Attributes = QMap<QString, QString>;
    static const QMetaType registered = qDBusRegisterMetaType<Attributes>();
    Q_UNUSED(registered);
    const Attributes attributes{{QStringLiteral("user"), key}, {QStringLiteral("server"), service}};
    search << QVariant::fromValue(attributes);
    const QDBusMessage found = bus.call(search, QDBus::Block, PublisherPasswords::kReadTimeoutMs);
    if (found.type() != QDBusMessage::ReplyMessage || found.arguments().isEmpty())
        return;
    const auto unlocked = qdbus_cast<QList<QDBusObjectPath>>(found.arguments().constFirst());
    for (const QDBusObjectPath& item : unlocked) {
        QDBusMessage set = QDBusMessage::createMethodCall(
            secrets, item.path(), QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Set"));
        set << QStringLiteral("org.freedesktop.Secret.Item") << QStringLiteral("Label")
            << QVariant::fromValue(QDBusVariant(label));
        bus.call(set, QDBus::Block, PublisherPasswords::kReadTimeoutMs);
    }
}

bool meansUnavailable(QKeychain::Error error)
{
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented ||
           error == QKeychain::OtherError || error == QKeychain::AccessDenied ||
           error == QKeychain::AccessDeniedByUser;
}

} // namespace

PublisherPasswords::PublisherPasswords(ContentStore& store, const QString& service, QObject* parent)
    : QObject(parent), m_store(store), m_service(service), m_relay(std::make_shared<Relay>())
{
    m_relay->keeper = this;
}

PublisherPasswords::~PublisherPasswords()
{
    {
        // Answers on their way are dropped from now on.
        QMutexLocker lock(&m_relay->mutex);
        m_relay->keeper = nullptr;
    }
    if (m_store.passwordKeeper() == this)
        m_store.SetPasswordKeeper(nullptr);
}

PublisherPasswords* PublisherPasswords::Attach(ContentStore& store, const QString& service)
{
    auto* keeper = new PublisherPasswords(store, service, &store);
    store.SetPasswordKeeper(keeper);
    keeper->start();
    return keeper;
}

QString PublisherPasswords::KeyOf(int publisherID)
{
    return QStringLiteral("publisher-%1").arg(publisherID);
}

std::optional<QString> PublisherPasswords::readEntry(const QString& service, const QString& key,
                                                     int timeoutMs)
{
    const std::optional<KeyringAnswer> answer = readAndWait(service, key, timeoutMs);
    if (!answer || answer->error != QKeychain::NoError)
        return std::nullopt;
    return answer->text;
}

void PublisherPasswords::start()
{
    // Reading the rows through the store would ask this keeper; the columns are what counts.
    PasswordKeeper* self = m_store.passwordKeeper();
    m_store.SetPasswordKeeper(nullptr);
    const QList<PublisherRecord> publishers = m_store.Publishers();
    m_store.SetPasswordKeeper(self);

    for (const PublisherRecord& p : publishers) {
        if (!p.PWD.isEmpty()) {
            // Still scrambled in the table (an older database, or a keyring that failed).
            moveToKeyring(p.UniqueID, p.PWD);
            continue;
        }
        // Finds out whether a keyring answers, and what to use should it stop answering.
        call(Call::Read, p.UniqueID);
    }
}

QString PublisherPasswords::labelOf(const QString& service, const QString& publisherName)
{
    return publisherName.isEmpty() ? service : service + QStringLiteral(": ") + publisherName;
}

void PublisherPasswords::call(Call kind, int publisherID, const QString& password)
{
    ++m_running;
    const QString service = m_service;
    const QString key = KeyOf(publisherID);
    QString label;
    if (kind == Call::Write) {
        try {
            if (const auto row = m_store.Publisher(publisherID))
                label = labelOf(service, row->DisplayName);
        } catch (const std::exception&) {
            // Without the name the item keeps the library's label; the password is what counts.
        }
    }
    KeyringThread::instance().run(
        [kind, service, key, password]() -> QKeychain::Job* {
            switch (kind) {
            case Call::Write: {
                auto* job = new QKeychain::WritePasswordJob(service);
                job->setKey(key);
                job->setTextData(password);
                return job;
            }
            case Call::Delete: {
                auto* job = new QKeychain::DeletePasswordJob(service);
                job->setKey(key);
                return job;
            }
            case Call::Read:
                break;
            }
            auto* job = new QKeychain::ReadPasswordJob(service);
            job->setKey(key);
            return job;
        },
        [relay = m_relay, kind, publisherID, password, service, key,
         label](const KeyringAnswer& answer) {
            if (kind == Call::Write && answer.error == QKeychain::NoError && !label.isEmpty())
                relabelItem(service, key, label);
            // Posted while the keeper cannot go away; once it went, the event goes with it.
            QMutexLocker lock(&relay->mutex);
            if (PublisherPasswords* keeper = relay->keeper)
                QMetaObject::invokeMethod(
                    keeper,
                    [keeper, kind, publisherID, password, answer] {
                        keeper->answered(kind, publisherID, password, answer);
                    },
                    Qt::QueuedConnection);
        });
}

void PublisherPasswords::answered(Call kind, int publisherID, const QString& password,
                                  const KeyringAnswer& answer)
{
    if (answer.error == QKeychain::NoError) {
        m_keyring = KeyringState::Available;
        if (kind == Call::Read) {
            remember(publisherID, answer.text);
        } else if (kind == Call::Write) {
            remember(publisherID, password);
            if (m_store.ClearStoredPassword(publisherID, password))
                Q_EMIT movedToKeyring(publisherID);
        }
    } else if (answer.error == QKeychain::EntryNotFound) {
        m_keyring = KeyringState::Available;
    } else if (meansUnavailable(answer.error)) {
        markUnavailable(answer.errorString);
    }
    if (--m_running == 0)
        Q_EMIT idle();
}

void PublisherPasswords::remember(int publisherID, const QString& password) const
{
    QMutexLocker lock(&m_mutex);
    if (password.isEmpty())
        m_passwords.remove(publisherID);
    else
        m_passwords.insert(publisherID, password);
}

void PublisherPasswords::markUnavailable(const QString& reason)
{
    if (m_keyring == KeyringState::Unavailable)
        return;
    m_keyring = KeyringState::Unavailable;
    qCInfo(lcPasswords).noquote()
        << QStringLiteral("No keyring service answers (%1); publisher passwords stay in the "
                          "database, scrambled.")
               .arg(reason);
}

void PublisherPasswords::moveToKeyring(int publisherID, const QString& password)
{
    if (m_keyring == KeyringState::Unavailable)
        return;
    call(Call::Write, publisherID, password);
}

std::optional<QString> PublisherPasswords::currentPassword(int publisherID) const
{
    if (m_keyring == KeyringState::Unavailable)
        return std::nullopt;
    if (m_relay->overdueReads > 0)
        return std::nullopt; // the keyring is asking the user something; do not wait again
    const std::optional<KeyringAnswer> answer =
        readAndWait(m_service, KeyOf(publisherID), kReadTimeoutMs,
                    [relay = m_relay] { --relay->overdueReads; });
    if (!answer) {
        ++m_relay->overdueReads;
        qCInfo(lcPasswords) << "The keyring did not answer in time; the last known password of"
                            << KeyOf(publisherID) << "is used.";
        return std::nullopt;
    }
    if (answer->error == QKeychain::NoError) {
        remember(publisherID, answer->text);
        return answer->text;
    }
    if (answer->error == QKeychain::EntryNotFound) {
        // Removed by another program (a password cleared with marlet-cli).
        remember(publisherID, QString());
        return QString();
    }
    return std::nullopt;
}

QString PublisherPasswords::PasswordFor(int publisherID, const QString& storedColumn) const
{
    // A scrambled column is the newest password: it is emptied only once the keyring has it.
    if (!storedColumn.isEmpty())
        return PasswordScramble::Unscramble(storedColumn);
    if (const std::optional<QString> current = currentPassword(publisherID))
        return *current;
    QMutexLocker lock(&m_mutex);
    return m_passwords.value(publisherID);
}

void PublisherPasswords::PasswordSaved(int publisherID, const QString& password)
{
    if (password.isEmpty()) {
        PublisherDeleted(publisherID);
        return;
    }
    moveToKeyring(publisherID, password);
}

void PublisherPasswords::PublisherDeleted(int publisherID)
{
    remember(publisherID, QString());
    if (m_keyring == KeyringState::Unavailable)
        return;
    call(Call::Delete, publisherID);
}

bool PublisherPasswords::waitIdle(int timeoutMs, const std::function<void()>& stillWaiting)
{
    if (m_running == 0)
        return true;
    // Only marlet-cli (before it exits) and tests wait here; the windows never call this, they
    // follow idle() and busy() instead.
    constexpr int kQuietMs = 3000;
    QEventLoop loop;
    connect(this, &PublisherPasswords::idle, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (stillWaiting && timeoutMs > kQuietMs)
        QTimer::singleShot(kQuietMs, &loop, stillWaiting);
    loop.exec();
    return m_running == 0;
}
