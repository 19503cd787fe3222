#include "PublisherPasswords.h"

#include "ContentStore.h"
#include "PasswordScramble.h"

#include <QEventLoop>
#include <QLoggingCategory>
#include <QTimer>

#include <qt6keychain/keychain.h>

Q_LOGGING_CATEGORY(lcPasswords, "marlet.passwords")

PublisherPasswords::PublisherPasswords(ContentStore& store, const QString& service, QObject* parent)
    : QObject(parent), m_store(store), m_service(service)
{
}

PublisherPasswords::~PublisherPasswords()
{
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
        auto* job = new QKeychain::ReadPasswordJob(m_service, this);
        job->setKey(KeyOf(p.UniqueID));
        job->setProperty("publisher", p.UniqueID);
        startJob(job);
    }
}

void PublisherPasswords::startJob(QKeychain::Job* job)
{
    job->setAutoDelete(false);
    // Never the library's own plain-text file: the table's scrambled column is our fallback.
    job->setInsecureFallback(false);
    ++m_running;
    connect(job, &QKeychain::Job::finished, this, [this](QKeychain::Job* j) { jobDone(j); });
    job->start();
}

void PublisherPasswords::jobDone(QKeychain::Job* job)
{
    job->deleteLater();
    const int id = job->property("publisher").toInt();
    const QKeychain::Error error = job->error();
    if (error == QKeychain::NoError) {
        m_keyring = KeyringState::Available;
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(job)) {
            m_passwords.insert(id, read->textData());
        } else if (qobject_cast<QKeychain::WritePasswordJob*>(job)) {
            const QString password = job->property("password").toString();
            m_passwords.insert(id, password);
            if (m_store.ClearStoredPassword(id, password))
                Q_EMIT movedToKeyring(id);
        }
    } else if (error == QKeychain::EntryNotFound) {
        m_keyring = KeyringState::Available;
    } else if (error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented ||
               error == QKeychain::OtherError || error == QKeychain::AccessDenied ||
               error == QKeychain::AccessDeniedByUser) {
        markUnavailable(job->errorString());
    }
    if (--m_running == 0)
        Q_EMIT idle();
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
    auto* job = new QKeychain::WritePasswordJob(m_service, this);
    job->setKey(KeyOf(publisherID));
    job->setTextData(password);
    job->setProperty("publisher", publisherID);
    job->setProperty("password", password);
    startJob(job);
}

QString PublisherPasswords::PasswordFor(int publisherID, const QString& storedColumn) const
{
    // A scrambled column is the newest password: it is emptied only once the keyring has it.
    if (!storedColumn.isEmpty())
        return PasswordScramble::Unscramble(storedColumn);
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
    m_passwords.remove(publisherID);
    if (m_keyring == KeyringState::Unavailable)
        return;
    auto* job = new QKeychain::DeletePasswordJob(m_service, this);
    job->setKey(KeyOf(publisherID));
    job->setProperty("publisher", publisherID);
    startJob(job);
}

bool PublisherPasswords::waitIdle(int timeoutMs)
{
    if (m_running == 0)
        return true;
    // Only marlet-cli (before it exits) and tests wait here; the windows never call this, they
    // follow idle() and busy() instead.
    QEventLoop loop;
    connect(this, &PublisherPasswords::idle, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return m_running == 0;
}
