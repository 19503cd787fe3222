/*
 * Keeps a blog's sign-in tokens in the system keyring through QtKeychain jobs. run() drives one
 * job to its end, in place when called on the main thread or without an application, otherwise by
 * queuing it to the main thread and waiting on a semaphore. load(), save() and remove() each build
 * a read, write or delete job for the same service name and key, and turn keyring failures into
 * BlogError.
 */
#include "KeyringTokenStore.h"

#include "BlogError.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSemaphore>
#include <QThread>
#include <QUrl>

#include <functional>
#include <memory>

#include <qt6keychain/keychain.h>

namespace {

struct Outcome
{
    // The default is a failure, so an outcome nobody filled in, as after a timeout, reads as an
    // error.
    QKeychain::Error error = QKeychain::OtherError;
    QString errorString;
    QString text;
};

void keep(Outcome& outcome, QKeychain::Job& job)
{
    outcome.error = job.error();
    outcome.errorString = job.errorString();
    // Only read jobs carry text; write and delete jobs leave it empty.
    if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(&job))
        outcome.text = read->textData();
}

// Runs a keyring job to its end. The keyring library serves its jobs from one executor in the
// main thread and is not safe to drive from another, so a worker thread hands the job to the
// main thread and waits for its outcome there.
Outcome run(const std::function<QKeychain::Job*(QObject* parent)>& make)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        QEventLoop loop;
        std::unique_ptr<QKeychain::Job> job(make(nullptr));
        // The unique_ptr owns the job here, so the library must not delete it as well.
        job->setAutoDelete(false);
        // The library's unencrypted fallback is refused: with no keyring the call fails instead.
        job->setInsecureFallback(false);
        QObject::connect(job.get(), &QKeychain::Job::finished, &loop, &QEventLoop::quit);
        job->start();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        Outcome outcome;
        keep(outcome, *job);
        return outcome;
    }
    // Outcome and semaphore are shared with the queued lambda so they stay valid however the two
    // threads finish.
    auto outcome = std::make_shared<Outcome>();
    auto done = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(
        app,
        [make, outcome, done, app]() {
            QKeychain::Job* job = make(app);
            job->setAutoDelete(true);
            job->setInsecureFallback(false);
            QObject::connect(job, &QKeychain::Job::finished, job,
                             [outcome, done](QKeychain::Job* finished) {
                                 keep(*outcome, *finished);
                                 done->release();
                             });
            job->start();
        },
        Qt::QueuedConnection);
    // The worker waits at most 120000 ms, two minutes, for the main thread to run the job.
    if (!done->tryAcquire(1, 120000)) {
        outcome->error = QKeychain::OtherError;
        outcome->errorString = QStringLiteral("the keyring did not answer");
    }
    // A copy is returned, so the caller owns its result apart from the shared one.
    return *outcome;
}

BlogError keyringError(const Outcome& outcome)
{
    return BlogError(QStringLiteral("The keyring could not be used for the sign-in: %1")
                         .arg(outcome.errorString));
}

} // namespace

KeyringTokenStore::KeyringTokenStore(ServiceKind kind, const QString& site, const QString& service)
    : m_key(keyFor(kind, site)), m_service(service)
{
}

QString KeyringTokenStore::keyFor(ServiceKind kind, const QString& site)
{
    QUrl url(site.trimmed(), QUrl::TolerantMode);
    if (url.path().isEmpty())
        url.setPath(QStringLiteral("/"));
    url.setHost(url.host().toLower());
    return QStringLiteral("signin-") + serviceKindName(kind) + QLatin1Char('-') +
           url.toString(QUrl::RemoveUserInfo | QUrl::RemoveFragment | QUrl::RemoveQuery);
}

OAuthTokens KeyringTokenStore::load()
{
    // Copies of the service name and key are captured instead of this, so the job maker carries
    // its own values into the main thread.
    const QString service = m_service;
    const QString key = m_key;
    const Outcome outcome = run([service, key](QObject* parent) {
        auto* job = new QKeychain::ReadPasswordJob(service, parent);
        job->setKey(key);
        return job;
    });
    // A missing entry is not an error: it loads as empty tokens.
    if (outcome.error == QKeychain::EntryNotFound)
        return {};
    if (outcome.error != QKeychain::NoError)
        throw keyringError(outcome);
    return OAuthTokens::fromSecret(outcome.text);
}

void KeyringTokenStore::save(const OAuthTokens& tokens)
{
    const QString service = m_service;
    const QString key = m_key;
    const QString text = tokens.toSecret();
    const Outcome outcome = run([service, key, text](QObject* parent) {
        auto* job = new QKeychain::WritePasswordJob(service, parent);
        job->setKey(key);
        job->setTextData(text);
        return job;
    });
    if (outcome.error != QKeychain::NoError)
        throw keyringError(outcome);
}

void KeyringTokenStore::remove()
{
    const QString service = m_service;
    const QString key = m_key;
    const Outcome outcome = run([service, key](QObject* parent) {
        auto* job = new QKeychain::DeletePasswordJob(service, parent);
        job->setKey(key);
        return job;
    });
    // Deleting an entry that is not there counts as done, so removing twice does not throw.
    if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound)
        throw keyringError(outcome);
}
