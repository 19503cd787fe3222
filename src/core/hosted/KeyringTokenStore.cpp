#include "KeyringTokenStore.h"

#include "BlogError.h"

#include <QEventLoop>
#include <QUrl>

#include <qt6keychain/keychain.h>

namespace {

// Runs a keyring job to its end; returns its error.
QKeychain::Error run(QKeychain::Job& job)
{
    QEventLoop loop;
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return job.error();
}

BlogError keyringError(const QKeychain::Job& job)
{
    return BlogError(
        QStringLiteral("The keyring could not be used for the sign-in: %1").arg(job.errorString()));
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
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(m_key);
    const QKeychain::Error error = run(job);
    if (error == QKeychain::EntryNotFound)
        return {};
    if (error != QKeychain::NoError)
        throw keyringError(job);
    return OAuthTokens::fromSecret(job.textData());
}

void KeyringTokenStore::save(const OAuthTokens& tokens)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(m_key);
    job.setTextData(tokens.toSecret());
    if (run(job) != QKeychain::NoError)
        throw keyringError(job);
}

void KeyringTokenStore::remove()
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(m_key);
    const QKeychain::Error error = run(job);
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
        throw keyringError(job);
}
