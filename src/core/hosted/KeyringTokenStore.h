#pragma once

#include "BlogService.h"
#include "TokenStore.h"

#include <QString>

// A sign-in's tokens in the system keyring, one entry per service kind and blog address, so
// that the command line's sign-in and every publisher of that blog share them. Calls wait for
// the keyring: only from a job's worker thread or the command line. From a worker thread the
// keyring call runs in the main thread, which must keep its event loop running, as a window does.
class KeyringTokenStore : public TokenStore
{
public:
    KeyringTokenStore(ServiceKind kind, const QString& site,
                      const QString& service = QStringLiteral("Marlet"));

    // "signin-blogger-https://example.org/": the keyring key of a blog's sign-in.
    static QString keyFor(ServiceKind kind, const QString& site);

    // An empty value when nothing is stored; throws BlogError when no keyring answers.
    OAuthTokens load() override;
    void save(const OAuthTokens& tokens) override;
    void remove();

private:
    QString m_key;
    QString m_service;
};
