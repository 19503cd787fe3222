#pragma once

#include "HttpSession.h"
#include "TokenStore.h"

#include <QString>
#include <QUrl>

#include <memory>

// Calls a service with the bearer token of a browser sign-in. An expired token is refreshed
// first, and a refused one once more, without asking; the new tokens go back to the store. When
// the service still refuses (the sign-in was revoked, or never made), SignInNeededError tells
// the user to sign in again; nothing was changed on the blog then.
class OAuthSession
{
public:
    OAuthSession(HttpSession& http, std::shared_ptr<TokenStore> store, QString serviceName,
                 QString signInHint);

    // Used when the stored tokens do not name them (tokens of older sign-ins, a token given).
    void setRefreshClient(const QUrl& tokenUrl, const QString& clientId,
                          const QString& clientSecret);

    HttpAnswer send(HttpRequest request);
    // Throws SignInNeededError when there is no token at all.
    OAuthTokens tokens();
    [[noreturn]] void signInAgain(const QString& reason) const;

private:
    bool refresh(QString& refusal);

    HttpSession& m_http;
    std::shared_ptr<TokenStore> m_store;
    QString m_serviceName;
    QString m_signInHint;
    QUrl m_tokenUrl;
    QString m_clientId;
    QString m_clientSecret;
    OAuthTokens m_tokens;
    bool m_loaded = false;
};
